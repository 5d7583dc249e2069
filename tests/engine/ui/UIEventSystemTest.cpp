/*
 * Feeds scripted touches into a small UI scene and checks which element receives them. Each test
 * builds its own scene and steps the world once before the first touch, then steps again after
 * each press, move or release, because input takes effect in the next frame. Results are read from
 * the buttons' press, release and click counters, and from EventSystem::IsTouchTakenByUI while the
 * finger is still down. The cases cover fade groups, masks, the pairing of press and release
 * behind a click, and the order of overlapping elements.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestScene.h"

namespace Corvel::UI
{
namespace
{

// Screen pixels equal canvas units here (1080 x 1920); the canvas origin is the screen centre.
constexpr glm::vec2 kCentre{540.0f, 960.0f};

TEST(UIEventSystem, FadeGroupsDecideWhetherTouchesStopOrPassThrough)
{
    Testing::UITestScene scene;
    // The back button comes first and the group with the smaller front button after it, all
    // centred. A touch at the centre therefore lies on both buttons, and the group's two flags
    // alone decide who gets it.
    Image& back = scene.ImageElement("Back", nullptr, {0, 0}, {400, 400});
    Testing::CountedButton below;
    below.Attach(back.gameObject());
    GameObject& groupObject = scene.Element("Group", nullptr, {0, 0}, {400, 400});
    FadeGroup* group = groupObject.AddComponent<FadeGroup>();
    Image& front = scene.ImageElement("Front", &groupObject, {0, 0}, {200, 200});
    Testing::CountedButton above;
    above.Attach(front.gameObject());
    scene.world.Step();

    struct Case
    {
        const char* what;
        bool blocksRaycasts;
        bool interactable;
        int aboveClicks, belowClicks;
        bool taken;
    };
    const Case cases[] = {
        {"blocking and interactable: the front button", true, true, 1, 0, true},
        {"not blocking: through to the button beneath", false, true, 0, 1, true},
        {"blocking, not interactable: stopped without a click", true, false, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        group->blocksRaycasts = c.blocksRaycasts;
        group->interactable = c.interactable;
        // The same two buttons serve every case, so their counts restart from zero.
        above.clicks = below.clicks = 0;
        scene.touches.Down(1, kCentre);
        scene.world.Step();
        // This has to be asked between Down and Up, while the touch is live. The source was given
        // id 1, but the UI is asked about finger 0: the two numberings differ.
        EXPECT_EQ(EventSystem::IsTouchTakenByUI(0), c.taken) << c.what;
        scene.touches.Up(1);
        scene.world.Step();
        EXPECT_EQ(above.clicks, c.aboveClicks) << c.what;
        EXPECT_EQ(below.clicks, c.belowClicks) << c.what;
    }
    // Outside every element the touch belongs to the game.
    scene.touches.Down(1, {20.0f, 20.0f});
    // Pixel (20, 20) is (-520, -940) from the centre, far outside the 400-unit back image.
    scene.world.Step();
    EXPECT_FALSE(EventSystem::IsTouchTakenByUI(0));
    scene.touches.Up(1);
    scene.world.Step();
    // Labels let touches through unless asked.
    Text* label = scene.Element("Label", nullptr, {-400, 0}, {200, 100}).AddComponent<Text>();
    label->text = "Hi";
    scene.touches.Down(1, kCentre + glm::vec2(-400.0f, 0.0f));
    scene.world.Step();
    // The label spans x -500 to -300 around the touch at -400, while the back image ends at -200.
    // The label is thus the one element that could have taken it.
    EXPECT_FALSE(EventSystem::IsTouchTakenByUI(0));
    scene.touches.Up(1);
    scene.world.Step();
}

TEST(UIEventSystem, MasksClipTouchesToTheirRectangle)
{
    Testing::UITestScene scene;
    GameObject& viewport = scene.Element("Viewport", nullptr, {0, 0}, {200, 200});
    viewport.AddComponent<Mask>();
    // Half of the content sticks out to the right of the mask.
    Image& content = scene.ImageElement("Content", &viewport, {100, 0}, {200, 100});
    Testing::CountedButton button;
    button.Attach(content.gameObject());
    scene.world.Step();

    // Measured from the centre, the mask spans x -100 to 100 and the content 0 to 200. A tap at 50
    // lies in both, a tap at 150 in the content alone.
    scene.Tap(kCentre + glm::vec2(50.0f, 0.0f));
    EXPECT_EQ(button.clicks, 1) << "inside the mask";
    scene.Tap(kCentre + glm::vec2(150.0f, 0.0f));
    EXPECT_EQ(button.clicks, 1) << "outside the mask";
    scene.touches.Down(1, kCentre + glm::vec2(150.0f, 0.0f));
    scene.world.Step();
    EXPECT_FALSE(EventSystem::IsTouchTakenByUI(0)) << "a clipped element takes nothing";
    scene.touches.Up(1);
    scene.world.Step();
}

TEST(UIEventSystem, AClickNeedsThePressAndReleaseOnTheSameButton)
{
    Testing::UITestScene scene;
    Testing::CountedButton left;
    left.Attach(scene.ImageElement("Left", nullptr, {-200, 0}, {200, 200}).gameObject());
    Testing::CountedButton right;
    right.Attach(scene.ImageElement("Right", nullptr, {200, 0}, {200, 200}).gameObject());
    scene.world.Step();

    // Down on the left, up on the right: a press and a release for the left, no click anywhere.
    scene.touches.Down(1, kCentre + glm::vec2(-200.0f, 0.0f));
    scene.world.Step();
    EXPECT_TRUE(left.button->isPressed());
    EXPECT_EQ(left.button->targetGraphic->tint, left.button->pressedColor);
    // The buttons span x -300 to -100 and 100 to 300, so the finger leaves the left one completely
    // before it lifts.
    scene.touches.Move(1, kCentre + glm::vec2(200.0f, 0.0f));
    scene.world.Step();
    scene.touches.Up(1);
    scene.world.Step();
    EXPECT_EQ(left.downs, 1);
    // The release goes to the button that was pressed, not to the one under the finger. Without
    // that the left button would keep its pressed look.
    EXPECT_EQ(left.ups, 1);
    EXPECT_EQ(left.clicks, 0);
    EXPECT_EQ(right.downs, 0);
    EXPECT_EQ(right.clicks, 0);
    EXPECT_FALSE(left.button->isPressed());
    EXPECT_EQ(left.button->targetGraphic->tint, left.button->normalColor);

    // Down and up on the right, with a small slide inside it: one click.
    scene.touches.Down(1, kCentre + glm::vec2(200.0f, 0.0f));
    scene.world.Step();
    scene.touches.Move(1, kCentre + glm::vec2(230.0f, 10.0f));
    scene.world.Step();
    scene.touches.Up(1);
    scene.world.Step();
    EXPECT_EQ(right.clicks, 1);

    // A button that is not interactable takes the touch, looks disabled and does nothing.
    right.button->interactable = false;
    // No touch is involved here: one frame is enough for the flag to reach the tint.
    scene.world.Step();
    EXPECT_EQ(right.button->targetGraphic->tint, right.button->disabledColor);
    scene.Tap(kCentre + glm::vec2(200.0f, 0.0f));
    EXPECT_EQ(right.clicks, 1);
    // The single press counted is the one from the earlier slide, so this tap added none.
    EXPECT_EQ(right.downs, 1);

    // The pressed look can be a shrink instead of a tint.
    left.button->transition = ButtonTransition::Scale;
    scene.touches.Down(1, kCentre + glm::vec2(-200.0f, 0.0f));
    scene.world.Step();
    EXPECT_FLOAT_EQ(left.button->transform().localScale().x, left.button->pressedScale);
    scene.touches.Up(1);
    scene.world.Step();
    EXPECT_FLOAT_EQ(left.button->transform().localScale().x, 1.0f);
}

TEST(UIEventSystem, TheTopmostCanvasAndTheLastSiblingWin)
{
    Testing::UITestScene scene;
    Testing::CountedButton first;
    first.Attach(scene.ImageElement("First", nullptr, {0, 0}, {300, 300}).gameObject());
    Testing::CountedButton second;
    second.Attach(scene.ImageElement("Second", nullptr, {0, 0}, {300, 300}).gameObject());
    GameObject& overlay = scene.runtime().CreateObject("Overlay");
    Canvas* top = overlay.AddComponent<Canvas>();
    overlay.AddComponent<RectTransform>();
    Testing::CountedButton onTop;
    onTop.Attach(scene.ImageElement("OnTop", &overlay, {0, 0}, {100, 100}).gameObject());
    scene.world.Step();

    // The centre lies inside all three buttons, so the order of drawing decides, not the position.
    scene.Tap(kCentre);
    EXPECT_EQ(onTop.clicks, 1);
    EXPECT_EQ(second.clicks, 0);
    // A negative order puts the overlay's canvas under the scene's, which leaves the two siblings
    // to compete.
    top->sortingOrder = -1;
    scene.Tap(kCentre);
    EXPECT_EQ(second.clicks, 1) << "the later sibling lies over the earlier one";
    EXPECT_EQ(first.clicks, 0);
    EXPECT_EQ(onTop.clicks, 1);
}

} // namespace
} // namespace Corvel::UI
