/*
 * Checks how keyboard, d-pad and stick move a focus between buttons, and how that focus gets on
 * with touches, text fields and pad aiming. FocusScene turns each input into SDL events, feeds
 * them to the real SDL source and steps the world, so a test covers the whole path from event to
 * focused button. The first step or submit while no focus shows merely reveals it, which is why
 * many tests send one extra key before the move they are about. Outcomes are read from the focused
 * button's name, the button counters and the ring object.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/SdlInputSource.h"
#include "engine/input/TextInput.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "support/SdlEvents.h"
#include "tests/engine/ui/UITestScene.h"

namespace Corvel::UI
{
namespace
{

// An arbitrary joystick id; what matters is that all pad events of a test carry the same one, so
// they come from one pad.
constexpr SDL_JoystickID kPad = 4;

/// A screen canvas of buttons read through the SDL source, on a screen of the reference size (so
/// screen pixels are canvas units, the canvas origin at the screen's centre).
class FocusScene
{
public:
    // The scene's input keeps working from this address, so sdl is declared before scene and is
    // destroyed after it.
    FocusScene() { scene.input.SetSource(&sdl); }

    // Creates an image and makes it a counted button. The order of the calls matters to the tests:
    // among buttons of one canvas, the first one added is where the focus first appears. With a
    // parent, the position is relative to that parent.
    Testing::CountedButton& AddButton(const std::string& name, glm::vec2 position,
                                      glm::vec2 size = {300, 160}, GameObject* parent = nullptr)
    {
        Image& image = scene.ImageElement(name, parent, position, size);
        buttons.emplace_back();
        buttons.back().Attach(image.gameObject());
        return buttons.back();
    }
    /// One SDL event, then a frame.
    void Send(const SDL_Event& event)
    {
        sdl.Feed(event);
        scene.world.Step();
    }
    // Press and release each get a frame of their own, so a key press costs two steps of the
    // world.
    void Key(SDL_Keycode key)
    {
        Send(Corvel::Testing::KeyEvent(key, true));
        Send(Corvel::Testing::KeyEvent(key, false));
    }
    void PadButton(int button)
    {
        Send(Corvel::Testing::PadButtonEvent(button, true, kPad));
        Send(Corvel::Testing::PadButtonEvent(button, false, kPad));
    }
    /// Pushes the left stick (SDL's y runs down) and lets it rest.
    void LeftStick(float x, float y)
    {
        // The x value is fed without a step and travels in the same frame as the y value, so a
        // push never appears as two separate moves. The second pair brings the stick back to rest
        // in a further frame, which lets the next call count as a new push.
        sdl.Feed(Corvel::Testing::PadAxisEvent(SDL_CONTROLLER_AXIS_LEFTX, x, kPad));
        Send(Corvel::Testing::PadAxisEvent(SDL_CONTROLLER_AXIS_LEFTY, y, kPad));
        sdl.Feed(Corvel::Testing::PadAxisEvent(SDL_CONTROLLER_AXIS_LEFTX, 0.0f, kPad));
        Send(Corvel::Testing::PadAxisEvent(SDL_CONTROLLER_AXIS_LEFTY, 0.0f, kPad));
    }
    void Tap(glm::vec2 at)
    {
        // The finger events take the screen size along with the pixel position; it has to match
        // the size of the scene's screen.
        const glm::vec2 screen(1080.0f, 1920.0f);
        Send(Corvel::Testing::FingerEvent(SDL_FINGERDOWN, at, screen));
        Send(Corvel::Testing::FingerEvent(SDL_FINGERUP, at, screen));
    }
    // Gives the name of the focused button, or "none" when no focus shows. No button in these
    // tests may be called "none".
    std::string Focused() const
    {
        const Button* button = scene.events->focusedButton();
        return button != nullptr ? button->gameObject().name() : "none";
    }
    /// The ring's object, or null while there is none.
    GameObject* Ring() const
    {
        // The ring sits as first child in a canvas of its own below the event system's object. It
        // is returned even when inactive, so a caller has to check activeInHierarchy to learn
        // whether it can be seen.
        for (const auto& child : scene.events->gameObject().children())
        {
            if (child->name() == "FocusRingCanvas")
            {
                return child->children().empty() ? nullptr : child->children().front().get();
            }
        }
        return nullptr;
    }

    SdlInputSource sdl;
    Testing::UITestScene scene;
    // A deque keeps its elements in place when it grows at the end, so the references returned by
    // AddButton stay valid while more buttons are added. A vector could move them.
    std::deque<Testing::CountedButton> buttons;
};

// The device a navigation step is sent through. The same focus rules are expected of all three.
enum class Via
{
    Keys,
    DPad,
    Stick,
};

// Sends one step by the chosen device. The command's value is the index into the three tables, so
// their order up, down, left, right has to follow NavigationCommand, and only these four
// directions may be passed.
void StepWith(FocusScene& f, Via device, NavigationCommand step)
{
    static const SDL_Keycode keys[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
    static const int pad[] = {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                              SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    // Up is -1 here because the values go out as raw SDL axes, whose y runs down.
    static const glm::vec2 stick[] = {{0.0f, -1.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}};
    const auto index = static_cast<std::size_t>(step);
    switch (device)
    {
    case Via::Keys:
        f.Key(keys[index]);
        break;
    case Via::DPad:
        f.PadButton(pad[index]);
        break;
    case Via::Stick:
        f.LeftStick(stick[index].x, stick[index].y);
        break;
    }
}

TEST(UIFocusNavigation, StepsGoToTheNearestButtonInTheirDirection)
{
    using N = NavigationCommand;
    // Each layout tests a different rule: the grid the four directions and the edges, the list
    // buttons whose centres are not in line, the raised one the choice between a near and a level
    // button.
    enum class Layout
    {
        Grid,   ///< A B over C D
        List,   ///< L0 to L3 from the top, of different widths
        Raised, ///< X, Y up and to the right of it, Z level with X further right
    };
    // steps and focused run in parallel and need the same length, since the loop reads focused at
    // each index of steps.
    struct Case
    {
        const char* what;
        Layout layout;
        Via device;
        std::vector<N> steps;
        std::vector<std::string> focused; ///< after each step
    };
    const Case cases[] = {
        {"grid by keys: the first step shows the focus, then round the square",
         Layout::Grid,
         Via::Keys,
         {N::Down, N::Right, N::Down, N::Left, N::Up, N::Left, N::Up},
         {"A", "B", "D", "C", "A", "A", "A"}},
        {"grid by d-pad: no wrapping at the edges",
         Layout::Grid,
         Via::DPad,
         {N::Right, N::Right, N::Right, N::Down, N::Down, N::Up},
         {"A", "B", "B", "D", "D", "B"}},
        {"list by stick: down and back up, sideways stays",
         Layout::List,
         Via::Stick,
         {N::Down, N::Down, N::Down, N::Down, N::Down, N::Up, N::Left, N::Right},
         {"L0", "L1", "L2", "L3", "L3", "L2", "L2", "L2"}},
        {"list by keys: nothing above the top",
         Layout::List,
         Via::Keys,
         {N::Up, N::Up, N::Down},
         {"L0", "L0", "L1"}},
        {"the button level with the focus beats a nearer one off the axis",
         Layout::Raised,
         Via::Keys,
         {N::Right, N::Right, N::Left, N::Up, N::Left},
         {"X", "Z", "X", "Y", "X"}},
    };
    for (const Case& c : cases)
    {
        // A new scene for each case, so the focus starts out hidden and nothing is remembered from
        // the case before.
        FocusScene f;
        switch (c.layout)
        {
        case Layout::Grid:
            f.AddButton("A", {-200, 200});
            f.AddButton("B", {200, 200});
            f.AddButton("C", {-200, -200});
            f.AddButton("D", {200, -200});
            break;
        case Layout::List:
            f.AddButton("L0", {0, 450}, {600, 160});
            f.AddButton("L1", {0, 200}, {300, 160});
            // The centres shift sideways by -50 and 40 units, yet a step down still has to find
            // the next row.
            f.AddButton("L2", {-50, -50}, {700, 160});
            f.AddButton("L3", {40, -300}, {400, 160});
            break;
        case Layout::Raised:
            // From X, Y is 300 right and 250 up, about 390 away, while Z is 500 away but level. A
            // step right has to choose Z, so distance alone cannot decide.
            f.AddButton("X", {-300, 0}, {200, 160});
            f.AddButton("Y", {0, 250}, {200, 160});
            f.AddButton("Z", {200, 0}, {200, 160});
            break;
        }
        f.scene.world.Step();
        EXPECT_EQ(f.Focused(), "none") << c.what;
        for (std::size_t i = 0; i < c.steps.size(); ++i)
        {
            StepWith(f, c.device, c.steps[i]);
            EXPECT_EQ(f.Focused(), c.focused[i]) << c.what << ", step " << i;
        }
        for (const Testing::CountedButton& button : f.buttons)
        {
            // Navigation must leave the pointer handlers alone, so both counters stay at zero
            // after the whole sequence.
            EXPECT_EQ(button.clicks + button.downs, 0) << c.what << ": steps press nothing";
        }
    }
}

TEST(UIFocusNavigation, SubmitPressesTheFocusedButtonOnceThroughItsPointerHandlers)
{
    struct Case
    {
        const char* what;
        bool pad;
    };
    for (const Case& c : {Case{"Return", false}, Case{"the pad's A", true}})
    {
        FocusScene f;
        Testing::CountedButton& left = f.AddButton("Left", {-200, 0});
        Testing::CountedButton& right = f.AddButton("Right", {200, 0});
        // One full press and release on the device under test. The arrow key further down stays a
        // keyboard key in both runs, so the pad run also mixes the two devices.
        const auto submit = [&]
        {
            if (c.pad)
            {
                f.PadButton(SDL_CONTROLLER_BUTTON_A);
            }
            else
            {
                f.Key(SDLK_RETURN);
            }
        };
        f.scene.world.Step();
        submit(); // shows the focus without pressing what the player has not seen
        EXPECT_EQ(f.Focused(), "Left") << c.what;
        EXPECT_EQ(left.clicks, 0) << c.what;
        f.Key(SDLK_RIGHT);
        submit();
        EXPECT_EQ(right.clicks, 1) << c.what;
        EXPECT_EQ(right.downs, 1) << c.what;
        // One submit gives a press, a release and a click, as a finger would, so handlers written
        // for touches work unchanged.
        EXPECT_EQ(right.ups, 1) << c.what;
        EXPECT_FALSE(right.button->isPressed()) << c.what;
        EXPECT_EQ(left.clicks + left.downs, 0) << c.what;
        // A button that stops being interactable neither clicks nor keeps the focus.
        right.button->interactable = false;
        // There is no step between the flag and this submit. The focus leaves the disabled button
        // first, and the same submit then clicks Left, taking its count from 0 to 1.
        submit();
        EXPECT_EQ(right.clicks, 1) << c.what;
        EXPECT_EQ(left.clicks, 1) << c.what << ": the focus moved to the first button left";
        EXPECT_EQ(f.Focused(), "Left") << c.what;
    }
}

TEST(UIFocusNavigation, BackFromThePadIsTheBackKeyAndPressesNothing)
{
    FocusScene f;
    Testing::CountedButton& only = f.AddButton("Only", {0, 0});
    // Shows the focus first, so there is a button that the pad's B could wrongly press.
    f.Key(SDLK_DOWN);
    // Press and release are sent one by one instead of through PadButton, because GetKeyDown and
    // GetKeyUp each hold for the frame of their own event.
    f.Send(Corvel::Testing::PadButtonEvent(SDL_CONTROLLER_BUTTON_B, true, kPad));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    f.Send(Corvel::Testing::PadButtonEvent(SDL_CONTROLLER_BUTTON_B, false, kPad));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_EQ(only.clicks + only.downs, 0);
    EXPECT_EQ(f.Focused(), "Only");
}

TEST(UIFocusNavigation, TheFocusRootLimitsWhatTheFocusReaches)
{
    FocusScene f;
    GameObject& panel = f.scene.Element("Panel", nullptr, {0, -200}, {1000, 400});
    // The panel's centre is 200 below the canvas centre, so P1 and P2 lie straight under Q1 and
    // Q2, 500 units lower. A step down from Q1 can reach P1 when no root prevents it.
    f.AddButton("P1", {-200, 0}, {300, 160}, &panel);
    Testing::CountedButton& p2 = f.AddButton("P2", {200, 0}, {300, 160}, &panel);
    // The popup is its own canvas over the panel's.
    GameObject& popup = f.scene.runtime().CreateObject("Popup");
    popup.AddComponent<Canvas>()->sortingOrder = 10;
    popup.AddComponent<RectTransform>();
    f.AddButton("Q1", {-200, 300}, {300, 160}, &popup);
    f.AddButton("Q2", {200, 300}, {300, 160}, &popup);
    f.scene.world.Step();

    // No root: every canvas, the topmost first.
    f.Key(SDLK_DOWN);
    EXPECT_EQ(f.Focused(), "Q1");
    f.Key(SDLK_DOWN);
    EXPECT_EQ(f.Focused(), "P1");

    f.scene.events->SetFocusRoot(&popup);
    // Setting the root is followed by one frame, in which the focus notices that P1 is outside it.
    f.scene.world.Step();
    EXPECT_EQ(f.Focused(), "Q1") << "the focus left the root: it goes to the root's first button";
    f.Key(SDLK_DOWN);
    // P1 is still active below Q1, and the same key reached it before; now the root holds the
    // focus back.
    EXPECT_EQ(f.Focused(), "Q1");
    f.Key(SDLK_RIGHT);
    EXPECT_EQ(f.Focused(), "Q2");

    // The popup closes: the panel is on top again.
    popup.SetActive(false);
    f.scene.events->SetFocusRoot(&panel);
    f.scene.world.Step();
    EXPECT_EQ(f.Focused(), "P1");
    f.Key(SDLK_UP);
    EXPECT_EQ(f.Focused(), "P1");
    f.Key(SDLK_RIGHT);
    EXPECT_EQ(f.Focused(), "P2");
    f.Key(SDLK_RETURN);
    // The submit goes to the button inside the root, after the focus has come back from the closed
    // popup.
    EXPECT_EQ(p2.clicks, 1);
    // An inactive focused button hands the focus on.
    p2.button->gameObject().SetActive(false);
    f.scene.world.Step();
    EXPECT_EQ(f.Focused(), "P1");
}

TEST(UIFocusNavigation, ARingFollowsTheFocusUntilAFingerHidesIt)
{
    FocusScene f;
    Testing::CountedButton& a = f.AddButton("A", {-200, 0});
    f.AddButton("B", {200, 0});
    f.scene.world.Step();
    EXPECT_EQ(f.Ring(), nullptr) << "no ring before the keyboard or a pad is used";

    f.Key(SDLK_RIGHT);
    // The first key shows the focus on A, the second moves it to B.
    f.Key(SDLK_RIGHT);
    ASSERT_EQ(f.Focused(), "B");
    GameObject* ring = f.Ring();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->activeInHierarchy());
    UIRect ringRect;
    UIRect buttonRect;
    ASSERT_TRUE(FocusNavigator::ScreenRect(*ring, ringRect));
    ASSERT_TRUE(FocusNavigator::ScreenRect(f.buttons[1].button->gameObject(), buttonRect));
    // Holding both opposite corners means holding the whole button, so the ring surrounds it and
    // does not cut into it.
    EXPECT_TRUE(ringRect.Contains(buttonRect.min) && ringRect.Contains(buttonRect.max()));
    EXPECT_NEAR(ringRect.center().x, buttonRect.center().x, 0.5f);
    EXPECT_NEAR(ringRect.center().y, buttonRect.center().y, 0.5f);
    // The upper limit adds padding, the largest growth of the pulse and the line width on both
    // sides, plus one pixel of slack, so the check holds at any moment of the pulse.
    EXPECT_LE(ringRect.size.x, buttonRect.size.x +
                                   2.0f * (FocusNavigator::kRingPadding + FocusNavigator::kPulseGrow +
                                           FocusNavigator::kRingWidth) +
                                   1.0f);
    const Image* image = ring->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    // The ring lies over the button it marks; as a raycast target it would take the touches meant
    // for that button.
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_GT(image->outlineWidth, 0.0f);
    EXPECT_GT(image->cornerRadius, 0.0f);
    // It breathes: a quarter of a pulse later it has a different size and strength.
    const float alpha = image->outlineColor.a;
    const float width = ringRect.size.x;
    f.scene.world.StepSeconds(FocusNavigator::kPulsePeriod * 0.25);
    FocusNavigator::ScreenRect(*ring, ringRect);
    // Adds the change in strength to the change in width, so the check does not depend on which of
    // them moves more at this moment.
    EXPECT_GT(std::abs(image->outlineColor.a - alpha) + std::abs(ringRect.size.x - width), 0.05f);

    // A finger on nothing hides the focus; a tap on a button still just clicks it.
    f.Tap({540.0f, 1700.0f});
    EXPECT_EQ(f.Focused(), "none");
    // The pointer fetched earlier is still used: hiding switches the ring's object off and does
    // not destroy it.
    EXPECT_FALSE(ring->activeInHierarchy());
    f.Tap({340.0f, 960.0f});
    EXPECT_EQ(a.clicks, 1);
    EXPECT_EQ(f.Focused(), "none");
    // The next step shows it again where it was, without moving.
    f.Key(SDLK_LEFT);
    // A lies to the left, so a real move would have given "A". The key was used up by showing the
    // focus again.
    EXPECT_EQ(f.Focused(), "B");
    EXPECT_TRUE(ring->activeInHierarchy());
}

TEST(UIFocusNavigation, TypingIntoATextFieldKeepsTheKeysButAPadStepEndsTheEdit)
{
    FocusScene f;
    Testing::CountedButton& ok = f.AddButton("Ok", {0, -300});
    GameObject& fieldObject = f.scene.Element("Name", nullptr, {0, 200}, {600, 120});
    // The label inside lets touches through, so this image is what gives the field an area to tap.
    fieldObject.AddComponent<Image>();
    InputField* field = fieldObject.AddComponent<InputField>();
    Text* label = f.scene.Element("Text", &fieldObject, {0, 0}, {600, 120}).AddComponent<Text>();
    field->textComponent = Ref<Text>(label);
    // Text input is switched on and off through static calls, so it is set to off at both ends of
    // the test and carries nothing over.
    TextInput::Stop();
    f.scene.world.Step();

    f.Key(SDLK_DOWN); // the focus shows on the only button
    // Pixel y 1160 is 200 above the centre, the middle of the field.
    f.Tap({540.0f, 1160.0f});
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(f.Focused(), "none");
    f.Key(SDLK_DOWN);
    f.Key(SDLK_UP);
    EXPECT_EQ(f.Focused(), "none") << "the arrows belong to the field";
    f.Key(SDLK_RETURN);
    EXPECT_FALSE(field->isFocused()) << "Return ends the edit";
    EXPECT_EQ(ok.clicks, 0) << "and presses nothing";
    // The Return that ends the edit is used up by it: it neither presses Ok nor brings back the
    // focus.
    EXPECT_EQ(f.Focused(), "none");

    f.Tap({540.0f, 1160.0f});
    ASSERT_TRUE(field->isFocused());
    // Unlike the arrow keys, the d-pad has no use inside a text field, so it ends the edit and
    // shows the focus in one press.
    f.PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(f.Focused(), "Ok");
    TextInput::Stop();
}

/// An aiming surface: it takes presses and drags but has no click.
class DragSurface : public Component,
                    public IPointerDownHandler,
                    public IDragHandler,
                    public IPointerUpHandler
{
    CORVEL_COMPONENT(DragSurface)
public:
    int downs = 0;
    int drags = 0;
    int ups = 0;
    // The handlers just count. What sets this class apart from a button is that it implements no
    // click interface.
    void OnPointerDown(const PointerEventData&) override { ++downs; }
    void OnDrag(const PointerEventData&) override { ++drags; }
    void OnPointerUp(const PointerEventData&) override { ++ups; }
};

TEST(UIFocusNavigation, ThePadsAimingTouchDrivesDragSurfacesButPressesNothingClickable)
{
    FocusScene f;
    // A full-screen aiming surface, with a button over the aim's anchor (0.5, 0.6 of the screen).
    Image& surfaceImage = f.scene.ImageElement("Surface", nullptr, {0, 0}, {1080, 1920});
    DragSurface* surface = surfaceImage.gameObject().AddComponent<DragSurface>();
    // Made after the surface, so it lies over it. Its centre is 192 above the middle, at pixel y
    // 1152, which is 0.6 of 1920, and the aiming touch starts on it.
    Image& buttonImage = f.scene.ImageElement("Under", nullptr, {0, 192}, {400, 200});
    Testing::CountedButton under;
    under.Attach(buttonImage.gameObject());
    f.scene.world.Step();

    struct Case
    {
        const char* what;
        bool buttonThere;
    };
    for (const Case& c : {Case{"over a button: taken, nothing pressed", true},
                          Case{"over the surface: its press and drag", false}})
    {
        buttonImage.gameObject().SetActive(c.buttonThere);
        surface->downs = surface->drags = surface->ups = 0;
        f.Send(Corvel::Testing::PadAxisEvent(SDL_CONTROLLER_AXIS_RIGHTY, 1.0f, kPad));
        // Pushing the right stick creates a touch of its own, marked Indirect so it can be told
        // from a finger.
        ASSERT_EQ(Input::touchCount(), 1) << c.what;
        const int finger = Input::GetTouch(0).fingerId;
        EXPECT_EQ(Input::GetTouch(0).type, TouchType::Indirect) << c.what;
        EXPECT_TRUE(EventSystem::IsTouchTakenByUI(finger)) << c.what;
        // The button takes the touch without receiving a press, and the surface behind it gets
        // nothing either; with the button inactive, the press reaches the surface.
        EXPECT_EQ(f.scene.events->PressReceiver(finger), c.buttonThere ? nullptr : &surfaceImage.gameObject())
            << c.what;
        // The stick is still held in this second frame, which is where the one expected drag comes
        // from.
        f.scene.world.Step();
        f.Send(Corvel::Testing::PadAxisEvent(SDL_CONTROLLER_AXIS_RIGHTY, 0.0f, kPad));
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended) << c.what;
        // A further frame, so that the next case does not begin on the one that still reports this
        // touch as Ended.
        f.scene.world.Step();
        EXPECT_EQ(under.clicks + under.downs, 0) << c.what;
        EXPECT_EQ(surface->downs, c.buttonThere ? 0 : 1) << c.what;
        EXPECT_EQ(surface->drags, c.buttonThere ? 0 : 1) << c.what;
        EXPECT_EQ(surface->ups, c.buttonThere ? 0 : 1) << c.what;
        EXPECT_EQ(f.Focused(), "none") << c.what << ": aiming does not show the focus";
    }
}

} // namespace
} // namespace Corvel::UI
