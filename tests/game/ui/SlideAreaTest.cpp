/*
 * Feeds scripted touches and keys through the event system into a SlideArea and checks the finger
 * count, the position relative to the centre and the per-frame slide delta it derives from them.
 * Most tests use one full-screen area on a half-size screen canvas, with counters subscribed to
 * its press and slide actions. Buttons placed above it show that a touch belongs to whatever it
 * was pressed on. The last two tests move the area to a world canvas and put an InputManager on
 * top of it, which accepts as aims only touches the area has taken.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RaycastArea.h"
#include "game/match/InputManager.h"
#include "game/ui/SlideArea.h"
#include "tests/engine/ui/UITestScene.h"

namespace Corvel
{
namespace
{

// A half-size screen: the canvas scale factor is 0.5 (1080 x 1920 reference), so canvas units are
// two pixels; the main camera's orthographic size is 4.
constexpr int kWidth = 540;
constexpr int kHeight = 960;
// Together with the screen height this sets the drag scale: 2 * 4 / 960 makes one pixel 1/120 of a
// world unit.
constexpr float kOrthographicSize = 4.0f;

/// A full-screen touch area on a screen canvas, fed by the event system from scripted touches.
class SlideAreaTest : public ::testing::Test
{
protected:
    SlideAreaTest()
    {
        GameObject& cameraObject = scene.runtime().CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.AddComponent<Camera>()->orthographicSize = kOrthographicSize;
        GameObject& object = scene.runtime().CreateObject("Touch", scene.canvasObject);
        UI::RectTransform* rect = object.AddComponent<UI::RectTransform>();
        // Anchors on opposite corners with no extra size stretch the area over the whole canvas,
        // so every screen point outside a button lands on it.
        rect->anchorMin = glm::vec2(0.0f);
        rect->anchorMax = glm::vec2(1.0f);
        rect->sizeDelta = glm::vec2(0.0f);
        area = object.AddComponent<SlideArea>();
        downSub = area->onPointerDownAction.Subscribe([this] { ++downs; });
        slideSub = area->onHorizontalSlideAction.Subscribe([this] { ++slides; });
        scene.world.Step();
    }

    /// A button of 100 x 100 pixels with its lower-left corner at `corner` (pixels), above the area.
    UI::Button& ButtonAt(glm::vec2 corner)
    {
        GameObject& object = scene.runtime().CreateObject("Button", scene.canvasObject);
        UI::RectTransform* rect = object.AddComponent<UI::RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = glm::vec2(0.0f);
        // Pixels become canvas units at two per pixel: corner (20, 800) turns into (40, 1600) and
        // the 200-unit side covers 100 pixels. That button spans 20 to 120 by 800 to 900, with its
        // centre at (70, 850), where the tests press it.
        rect->anchoredPosition = corner * 2.0f;
        rect->sizeDelta = glm::vec2(200.0f);
        object.AddComponent<UI::Image>();
        return *object.AddComponent<UI::Button>();
    }

    UI::Testing::UITestScene scene{kWidth, kHeight};
    SlideArea* area = nullptr;
    // Held as members so the counters keep working for the whole test, and declared after the
    // scene so they are destroyed before the area they listen to.
    Subscription downSub;
    Subscription slideSub;
    int downs = 0;
    int slides = 0;
};

TEST_F(SlideAreaTest, DownDragAndUpComeThroughTheEventSystemScaledByCanvasAndCamera)
{
    ASSERT_NE(area->gameObject().GetComponent<UI::RaycastArea>(), nullptr) << "it catches touches by itself";
    // Switched off so that the vertical part of the drag can be checked as well; the vertical drag
    // test leaves it alone and sees y stay at zero.
    area->horizontalOnly = false;
    // 135 px right of and 240 px above the centre (270, 480): 270 x 480 canvas units, times the scale 0.5.
    scene.touches.Down(1, {405.0f, 720.0f});
    scene.world.Step();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(area->touchCount(), 1);
    EXPECT_TRUE(area->isMoving());
    EXPECT_EQ(area->touchPosition(), glm::vec2(135.0f, 240.0f));
    // The position divided by half the screen: 135 / 270 and 240 / 480 both give 0.5.
    EXPECT_EQ(area->touchPosRatio(), glm::vec2(0.5f, 0.5f));
    // A press alone is no movement, even though the finger already counts as down.
    EXPECT_FALSE(area->moved());

    scene.touches.Move(1, {453.0f, 696.0f});
    scene.world.Step();
    EXPECT_EQ(slides, 1);
    // 2 * (48, -24) / 960 px * orthographic size 4, handed out this frame.
    EXPECT_FLOAT_EQ(area->delta().x, 0.4f);
    EXPECT_FLOAT_EQ(area->delta().y, -0.2f);
    EXPECT_TRUE(area->moved());
    EXPECT_EQ(area->pointerDelta(), glm::vec2(0.0f)) << "one drag notification feeds one frame";
    // Follows the finger from the centre: 453 - 270 = 183 and 696 - 480 = 216.
    EXPECT_EQ(area->touchPosition(), glm::vec2(183.0f, 216.0f));
    scene.world.Step();
    // The finger is still down but did not move in this frame, so the last delta must not be
    // repeated.
    EXPECT_EQ(area->delta(), glm::vec2(0.0f));
    EXPECT_FALSE(area->moved());

    scene.touches.Up(1);
    scene.world.Step();
    EXPECT_EQ(area->touchCount(), 0);
    EXPECT_FALSE(area->isMoving());
    // With no finger left the position falls back to zero instead of keeping the last place
    // touched.
    EXPECT_EQ(area->touchPosition(), glm::vec2(0.0f));
    EXPECT_EQ(area->touchPosRatio(), glm::vec2(0.0f));
    EXPECT_EQ(downs, 1);
}

TEST_F(SlideAreaTest, CountsEachFingerNeverBelowZeroAndForgetsThemWhenReenabled)
{
    scene.touches.Down(1, {100.0f, 100.0f});
    scene.touches.Down(2, {400.0f, 800.0f});
    scene.world.Step();
    EXPECT_EQ(area->touchCount(), 2);
    EXPECT_EQ(downs, 2);
    scene.touches.Up(1);
    scene.world.Step();
    EXPECT_EQ(area->touchCount(), 1);
    // One lifted finger does not end the touch while another is still down.
    EXPECT_TRUE(area->isMoving());
    scene.touches.Cancel(2);
    scene.world.Step();
    EXPECT_EQ(area->touchCount(), 0) << "a cancelled finger is lifted too";

    // A lift that was never counted leaves the count at zero.
    area->OnPointerUp(PointerEventData{});
    EXPECT_EQ(area->touchCount(), 0);

    scene.touches.Down(3, {100.0f, 100.0f});
    scene.world.Step();
    ASSERT_EQ(area->touchCount(), 1);
    // Finger 3 is still held here. Re-enabling starts from zero, so a finger whose lift is missed
    // while the area is off cannot leave it counted for good.
    area->SetEnabled(false);
    area->SetEnabled(true);
    EXPECT_EQ(area->touchCount(), 0);
}

TEST_F(SlideAreaTest, VerticalDragIsNoHorizontalSlide)
{
    scene.touches.Down(1, {270.0f, 300.0f});
    scene.world.Step();
    scene.touches.Move(1, {270.0f, 400.0f});
    scene.world.Step();
    // Only y changed, so neither the slide action nor the delta may react.
    EXPECT_EQ(slides, 0);
    EXPECT_EQ(area->delta(), glm::vec2(0.0f));
    // Sideways it slides, and horizontalOnly keeps only x.
    scene.touches.Move(1, {300.0f, 450.0f});
    scene.world.Step();
    EXPECT_EQ(slides, 1);
    // 30 pixels to the right give 2 * 30 / 960 * 4 = 0.25, while the 50 pixels upwards in the same
    // move are dropped.
    EXPECT_FLOAT_EQ(area->delta().x, 2.0f * 30.0f / 960.0f * kOrthographicSize);
    EXPECT_EQ(area->delta().y, 0.0f);
}

TEST_F(SlideAreaTest, ArrowKeySlidesTwoScreenUnitsPerSecond)
{
    scene.touches.KeyDown(KeyCode::RightArrow);
    for (int frame = 0; frame < 3; ++frame)
    {
        scene.world.Step();
        // A held key gives the same step in each frame, 2 units per second at 60 frames per
        // second, without adding up and without any touch.
        EXPECT_FLOAT_EQ(area->delta().x, 2.0f / 60.0f);
    }
}

TEST_F(SlideAreaTest, AButtonAboveKeepsItsTouches)
{
    UI::Button& button = ButtonAt({20.0f, 800.0f});
    int clicks = 0;
    Subscription click = button.onClick.Subscribe([&] { ++clicks; });
    scene.world.Step();

    scene.Tap({70.0f, 850.0f});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(area->touchCount(), 0);
    // Pressed on the button and dragged onto the area: still the button's.
    scene.touches.Down(1, {70.0f, 850.0f});
    scene.world.Step();
    scene.touches.Move(1, {270.0f, 400.0f});
    scene.world.Step();
    // The press decides the owner. Although the finger is now over the area, the area neither
    // counts it nor slides.
    EXPECT_EQ(area->touchCount(), 0);
    EXPECT_EQ(slides, 0);
    scene.touches.Up(1);
    scene.world.Step();

    // The same point the drag ended on, now pressed afresh, so it is the place of the press that
    // makes the difference.
    scene.Tap({270.0f, 400.0f});
    EXPECT_EQ(downs, 1) << "beside the button the area has it";
}

TEST_F(SlideAreaTest, OnAWorldCanvasPositionsComeFromThePressCamera)
{
    // A world canvas 10 units in front of its own camera (not the main one, which looks away);
    // a canvas unit is 0.01 world units.
    GameObject& eye = scene.runtime().CreateObject("Eye");
    Camera* camera = eye.AddComponent<Camera>();
    eye.transform().SetPosition({50.0f, 0.0f, 0.0f});
    GameObject& worldCanvas = scene.runtime().CreateObject("WorldCanvas");
    UI::Canvas* canvas = worldCanvas.AddComponent<UI::Canvas>();
    canvas->renderMode = UI::RenderMode::WorldSpace;
    // The camera the area has to use for its positions. The main camera is turned away below, so a
    // conversion through that one would miss the expected point.
    canvas->worldCamera = camera->ref<Camera>();
    worldCanvas.AddComponent<UI::RectTransform>()->sizeDelta = glm::vec2(1000.0f);
    worldCanvas.transform().SetPosition({50.0f, 0.0f, 10.0f});
    worldCanvas.transform().SetLocalScale(glm::vec3(0.01f));
    // The screen canvas holds the fixture's full-screen area, which could otherwise take the
    // touch.
    scene.canvasObject->SetActive(false);
    GameObject& object = scene.runtime().CreateObject("WorldTouch", &worldCanvas);
    object.AddComponent<UI::RectTransform>()->sizeDelta = glm::vec2(1000.0f);
    SlideArea* onWorld = object.AddComponent<SlideArea>();
    Camera::main()->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
    scene.world.Step();

    // The screen point that shows canvas point (200, 100), i.e. world (52, 1, 10).
    const glm::vec3 seen = camera->WorldToScreenPoint({52.0f, 1.0f, 10.0f});
    scene.touches.Down(1, glm::vec2(seen));
    scene.world.Step();
    ASSERT_EQ(onWorld->touchCount(), 1);
    // The point goes from world to pixels and back to canvas units, so half a unit of rounding is
    // allowed.
    EXPECT_NEAR(onWorld->touchPosition().x, 200.0f, 0.5f);
    EXPECT_NEAR(onWorld->touchPosition().y, 100.0f, 0.5f);
}

TEST_F(SlideAreaTest, TheInputManagerAimsWithTouchesOnTheAreaOnly)
{
    ButtonAt({20.0f, 800.0f});
    GameObject& holder = scene.runtime().CreateObject("Input");
    InputManager* manager = holder.AddComponent<InputManager>();
    manager->m_slideArea = area->ref<SlideArea>();
    // A second manager, to show that the first one stays the instance and that the newcomer's
    // object is gone after a step.
    GameObject& second = scene.runtime().CreateObject("Input 2");
    second.AddComponent<InputManager>();
    EXPECT_EQ(InputManager::touchPosition(), glm::vec3(0.0f));
    EXPECT_EQ(InputManager::Instance(), manager);
    scene.world.Step();
    EXPECT_EQ(scene.runtime().FindObject("Input 2"), nullptr);

    scene.touches.Down(5, {200.0f, 300.0f});
    scene.world.Step();
    // Down, held and up are separate states: the first frame reports only down, the following
    // frames only held, and the release frame only up.
    EXPECT_TRUE(InputManager::touchDown()) << "the area took the touch, and it is an aim";
    EXPECT_FALSE(InputManager::isTouching());
    EXPECT_TRUE(InputManager::isMoving());
    // The manager hands out raw screen pixels with z at zero, unlike the area's own position,
    // which is measured from the centre.
    EXPECT_EQ(InputManager::touchPosition(), glm::vec3(200.0f, 300.0f, 0.0f));

    scene.touches.Down(6, {70.0f, 850.0f}); // a second finger, on the button, does not change the first
    scene.world.Step();
    EXPECT_FALSE(InputManager::touchDown());
    EXPECT_TRUE(InputManager::isTouching());
    EXPECT_EQ(InputManager::touchPosition(), glm::vec3(200.0f, 300.0f, 0.0f));

    scene.touches.Up(5);
    scene.world.Step();
    EXPECT_TRUE(InputManager::touchUp());
    EXPECT_FALSE(InputManager::isTouching());
    scene.world.Step();
    // The release is reported for a single frame.
    EXPECT_FALSE(InputManager::touchUp());
    // Finger 6, on the button, is now the first touch: the interface's, never an aim.
    EXPECT_FALSE(InputManager::touchDown() || InputManager::isTouching() || InputManager::touchUp());
    scene.touches.Up(6);
    scene.world.Step();
    // A touch that never was an aim must not end as one either, or lifting a finger off a button
    // would look like a release.
    EXPECT_FALSE(InputManager::touchUp());

    scene.touches.Down(7, {70.0f, 850.0f});
    scene.world.Step();
    EXPECT_FALSE(InputManager::touchDown());
    // Finger 7 is the only touch and sits on the button, so the area counts nothing and no
    // movement is reported.
    EXPECT_FALSE(InputManager::isMoving());
    scene.touches.Up(7);
    scene.world.Step();
    EXPECT_FALSE(InputManager::touchUp());
}

} // namespace
} // namespace Corvel
