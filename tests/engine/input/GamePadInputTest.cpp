/*
 * Follows pad and keyboard input from SDL events to navigation steps, keys and touches. The first
 * test feeds events straight into an SdlInputSource and compares what it drains, written as short
 * strings. PadAimTest puts an InputSystem behind the source and steps a headless world, so that a
 * pull of the right stick can be watched as one touch that begins, moves, rests and lifts. The
 * last tests cover pads coming and going, with a virtual joystick where SDL offers one. An event
 * must be fed before the drain or step that is to see it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputSource.h"
#include "engine/platform/Device.h"
#include "support/HeadlessWorld.h"
#include "support/SdlEvents.h"

namespace Corvel
{
namespace
{

// The pad that events come from unless a test says otherwise. A removal has to name the same id to
// end an aim made with it.
constexpr SDL_JoystickID kPad = 7;

SDL_Event PadButton(int button, bool down, SDL_JoystickID pad = kPad)
{
    return Testing::PadButtonEvent(button, down, pad);
}

SDL_Event PadAxis(int axis, float value, SDL_JoystickID pad = kPad)
{
    return Testing::PadAxisEvent(axis, value, pad);
}

SDL_Event Key(SDL_Keycode key, bool down, bool repeat = false)
{
    return Testing::KeyEvent(key, down, repeat);
}

// Writes an event as a short text, so that whole sequences compare at once and a mismatch can be
// read. Stick deflections become rounded hundredths: (-1, -0.5) gives "Aim -100,-50".
std::string Describe(const InputEvent& event)
{
    // Indexed by the value of the command, so the order must match that of NavigationCommand.
    static const char* const commands[] = {"Up", "Down", "Left", "Right", "Submit", "Back"};
    switch (event.kind)
    {
    case InputEvent::Kind::KeyDown:
        return "KeyDown " + std::to_string(static_cast<int>(event.key));
    case InputEvent::Kind::KeyUp:
        return "KeyUp " + std::to_string(static_cast<int>(event.key));
    case InputEvent::Kind::Navigate:
        // A device other than the keyboard reads as Pad.
        return std::string(event.device == InputDevice::Keyboard ? "Keys " : "Pad ") +
               commands[static_cast<int>(event.command)];
    case InputEvent::Kind::AimStick:
        return "Aim " + std::to_string(std::lround(event.position.x * 100.0f)) + "," +
               std::to_string(std::lround(event.position.y * 100.0f));
    case InputEvent::Kind::PadRemoved:
        return "Removed " + std::to_string(event.contactId);
    default:
        // Other kinds still leave an entry, so an event no case expects makes the comparison fail.
        return "Other";
    }
}

// Feeds the whole batch and drains once, so the result shows the order across all its events. What
// the source remembers, such as a stick held over, carries on into the next call.
std::vector<std::string> Translate(SdlInputSource& sdl, const std::vector<SDL_Event>& events)
{
    for (const SDL_Event& event : events)
    {
        sdl.Feed(event);
    }
    std::vector<InputEvent> out;
    sdl.Drain(out);
    std::vector<std::string> described;
    for (const InputEvent& event : out)
    {
        described.push_back(Describe(event));
    }
    return described;
}

TEST(SdlInputSourceNavigation, KeysAndPadButtonsAndSticksBecomeSteps)
{
    const std::string escape = std::to_string(static_cast<int>(KeyCode::Escape));
    const std::string down = std::to_string(static_cast<int>(KeyCode::DownArrow));
    const std::string enter = std::to_string(static_cast<int>(KeyCode::Return));
    struct Case
    {
        const char* what;
        std::vector<SDL_Event> events;
        // In drain order. One SDL event can give several entries, as Return gives a key and a
        // step, or none, as a key repeat does.
        std::vector<std::string> expected;
    };
    // In the left stick case 0.7 steps Down. The 0.9, 0.5 and 0.7 after it add nothing, since 0.5
    // does not yet count as letting go. At 0.2 the stick is released, so -0.65 on x steps Left,
    // and after x returns to 0, -0.8 on y steps Up. The right stick keeps both axes: its second
    // event changes x alone but still reports y as -50.
    const Case cases[] = {
        {"an arrow is a key and a step; its repeats are neither",
         {Key(SDLK_DOWN, true), Key(SDLK_DOWN, true, true), Key(SDLK_DOWN, false)},
         {"KeyDown " + down, "Keys Down", "KeyUp " + down}},
        {"Return submits, Escape goes back",
         {Key(SDLK_RETURN, true), Key(SDLK_ESCAPE, true)},
         {"KeyDown " + enter, "Keys Submit", "KeyDown " + escape, "Keys Back"}},
        {"d-pad and A step on press only",
         {PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false),
          PadButton(SDL_CONTROLLER_BUTTON_A, true), PadButton(SDL_CONTROLLER_BUTTON_A, false)},
         {"Pad Left", "Pad Submit"}},
        {"B is the back key down and up",
         {PadButton(SDL_CONTROLLER_BUTTON_B, true), PadButton(SDL_CONTROLLER_BUTTON_B, false)},
         {"KeyDown " + escape, "Pad Back", "KeyUp " + escape}},
        {"the left stick steps once per push, along its stronger axis",
         {PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0.7f), PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0.9f),
          PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0.5f), PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0.7f),
          PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0.2f), PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -0.65f),
          PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f), PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -0.8f)},
         {"Pad Down", "Pad Left", "Pad Up"}},
        {"the right stick reports its deflection, y up",
         {PadAxis(SDL_CONTROLLER_AXIS_RIGHTY, 0.5f), PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, -1.0f)},
         {"Aim 0,-50", "Aim -100,-50"}},
        {"triggers and other buttons are not read",
         {PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f), PadButton(SDL_CONTROLLER_BUTTON_X, true)},
         {}},
    };
    for (const Case& c : cases)
    {
        // A new source for each case, so that a stick left pushed in one does not swallow the
        // first step of the next.
        SdlInputSource sdl;
        EXPECT_EQ(Translate(sdl, c.events), c.expected) << c.what;
    }
}

/// The input system reading a pad through the SDL source, on a 1000 x 2000 screen.
class PadAimTest : public ::testing::Test
{
protected:
    // The screen size is shared by the whole program, so the old one is kept here and put back by
    // the destructor. Otherwise later tests would run on this screen.
    PadAimTest() : m_width(Device::screenWidth()), m_height(Device::screenHeight())
    {
        Device::SetScreenSize(1000, 2000);
    }
    ~PadAimTest() override { Device::SetScreenSize(m_width, m_height); }

    /// Sets the right stick (SDL's y runs down: positive is pulled back) and runs a frame.
    void Stick(float x, float y)
    {
        // Both axes go in before the step, so the frame sees where the stick ended up and not x
        // alone.
        sdl.Feed(PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, x));
        sdl.Feed(PadAxis(SDL_CONTROLLER_AXIS_RIGHTY, y));
        world.Step();
    }
    void Press(int button)
    {
        sdl.Feed(PadButton(button, true));
        world.Step();
        // Only queued here: the release is read by the next step, so after Press the test still
        // looks at the frame of the press.
        sdl.Feed(PadButton(button, false));
    }
    /// The one touch of this frame.
    Touch Only() const
    {
        // Notes a failure and goes on, since GoogleTest's ASSERT macros cannot be used in a
        // function that returns a value.
        EXPECT_EQ(Input::touchCount(), 1);
        return Input::GetTouch(0);
    }

    Testing::HeadlessWorld world;
    SdlInputSource sdl;
    // Declared after world and sdl, both of which it is given, so it is destroyed before them.
    InputSystem input{world.runtime(), &sdl};
    const glm::vec2 anchor{500.0f, 1200.0f}; // the default anchor (0.5, 0.6) of the screen

private:
    int m_width;
    int m_height;
};

TEST_F(PadAimTest, PullingTheStickIsADragFromTheAnchorThatLiftsWhereItWasAimed)
{
    struct Case
    {
        const char* what;
        glm::vec2 stick; ///< as SDL reports it
        // With the stick at (0.5, 0.5) the touch goes 200 right and 300 down. Touch positions have
        // y running up, so start minus end is (-200, 300).
        glm::vec2 pull;  ///< pixels from the touch's start back to where it lifts
    };
    // A full deflection pulls the default reach: 40 % of the width, 30 % of the height.
    const Case cases[] = {
        {"straight back, full", {0.0f, 1.0f}, {0.0f, 600.0f}},
        {"half back and right", {0.5f, 0.5f}, {-200.0f, 300.0f}},
        {"back and left", {-1.0f, 0.8f}, {400.0f, 480.0f}},
    };
    for (const Case& c : cases)
    {
        Stick(c.stick.x, c.stick.y);
        Touch touch = Only();
        EXPECT_EQ(touch.phase, TouchPhase::Began) << c.what;
        EXPECT_EQ(touch.type, TouchType::Indirect) << c.what;
        EXPECT_NEAR(glm::distance(touch.position, anchor), 0.0f, 0.5f) << c.what;
        const glm::vec2 start = touch.position;

        // The touch began at the anchor although the stick was already pulled. It reaches the
        // aimed place in this second frame, so a game sees a start and then a drag.
        world.Step();
        touch = Only();
        EXPECT_EQ(touch.phase, TouchPhase::Moved) << c.what;
        EXPECT_NEAR(glm::distance(start - touch.position, c.pull), 0.0f, 0.5f) << c.what;

        world.Step();
        EXPECT_EQ(Only().phase, TouchPhase::Stationary) << c.what;

        // The stick springs back over two frames: the touch lifts where it was aimed.
        Stick(c.stick.x * 0.4f, c.stick.y * 0.4f);
        // Falling to 40 % within one frame is too quick to be aiming, so the touch stays put
        // instead of following the stick home. The next frame, with the stick at rest, ends it
        // there.
        touch = Only();
        EXPECT_EQ(touch.phase, TouchPhase::Stationary) << c.what;
        Stick(0.0f, 0.0f);
        touch = Only();
        EXPECT_EQ(touch.phase, TouchPhase::Ended) << c.what;
        EXPECT_NEAR(glm::distance(start - touch.position, c.pull), 0.0f, 0.5f) << c.what;
        // An ended touch is listed for one frame. This step clears it, so the next case starts
        // with none.
        world.Step();
        EXPECT_EQ(Input::touchCount(), 0) << c.what;
    }
}

TEST_F(PadAimTest, EasingOffSlowlyFollowsAndTheDeadZoneNeverAims)
{
    Stick(0.0f, 0.2f); // inside the dead zone
    EXPECT_EQ(Input::touchCount(), 0);
    Stick(0.0f, 1.0f);
    // The first frame only puts the touch at the anchor; the full pull shows from the second.
    world.Step();
    const float fullY = Only().position.y;
    // A tenth of the deflection per frame is the player easing off, not a spring back.
    Stick(0.0f, 0.9f);
    EXPECT_EQ(Only().phase, TouchPhase::Moved);
    // The anchor is at y = 1200, so a full pull lies at 600. At 0.9 the touch is at 1200 - 540 =
    // 660, which is 60 pixels back towards the anchor.
    EXPECT_NEAR(Only().position.y - fullY, 0.1f * 600.0f, 0.5f);
}

TEST_F(PadAimTest, AThrowsWhileAimingAndSubmitsOtherwise)
{
    Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(Input::navigation().size(), 1u);
    EXPECT_EQ(Input::navigation()[0], (NavigationEvent{NavigationCommand::Submit, InputDevice::GamePad}));

    Stick(0.0f, 1.0f);
    world.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Moved);
    // With a touch under way the same button ends it, although the stick is still pulled back.
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Only().phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::navigation().empty()) << "the A that throws is not a submit";
    // Still held back: no new aim until the stick rests.
    world.Step(3);
    EXPECT_EQ(Input::touchCount(), 0);
    // Letting the stick rest starts nothing by itself; it only allows the next pull to begin a new
    // touch.
    Stick(0.0f, 0.0f);
    EXPECT_EQ(Input::touchCount(), 0);
    Stick(0.0f, 1.0f);
    EXPECT_EQ(Only().phase, TouchPhase::Began);
}

TEST_F(PadAimTest, APadPulledOutMidAimCancelsTheThrow)
{
    Stick(0.0f, 1.0f);
    world.Step();
    sdl.Feed(Testing::PadRemovedEvent(kPad));
    world.Step();
    // Canceled and not Ended, so that code which throws on Ended does not act when the pad is
    // lost.
    EXPECT_EQ(Only().phase, TouchPhase::Canceled);
    world.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(PadAimTest, BIsTheBackKey)
{
    sdl.Feed(PadButton(SDL_CONTROLLER_BUTTON_B, true));
    world.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    // Nothing is fed for this frame: the key is still held, but the moment of its press is over.
    world.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    sdl.Feed(PadButton(SDL_CONTROLLER_BUTTON_B, false));
    world.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(SdlInputSourcePads, HeadlessSourcesLeaveSdlsControllerSupportAlone)
{
    // SDL_WasInit returns which of the asked subsystems are running. Comparing before and after
    // also holds when another test has already started controller support.
    const Uint32 before = SDL_WasInit(SDL_INIT_GAMECONTROLLER);
    {
        SdlInputSource sdl;
        sdl.Feed(PadButton(SDL_CONTROLLER_BUTTON_A, true));
        sdl.Feed(Testing::PadRemovedEvent(3)); // never opened
        EXPECT_EQ(sdl.padCount(), 0);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), before);
}

/// Every event SDL has queued, through the source.
std::vector<std::string> Pump(SdlInputSource& sdl)
{
    // Makes SDL read the joysticks, so that state set on a virtual pad turns into queued events
    // for the loop below.
    SDL_JoystickUpdate();
    std::vector<SDL_Event> events;
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        events.push_back(event);
    }
    return Translate(sdl, events);
}

TEST(SdlInputSourcePads, AVirtualPadPluggedInAndOutOpensAndCloses)
{
    SdlInputSource sdl;
    ASSERT_TRUE(sdl.EnableGamePads());
    Pump(sdl);
    // Pads really plugged into the machine are opened by the first Pump, so the test compares
    // against this count rather than against zero.
    const int before = sdl.padCount();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // As many axes and buttons as SDL's controller enums have, so that the enum values can serve
    // as joystick indices below.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    // A negative index means SDL could not attach the pad. That says nothing about the source, so
    // the test is skipped and not failed.
    if (index < 0)
    {
        GTEST_SKIP() << "no virtual joysticks here: " << SDL_GetError();
    }
    Pump(sdl);
    ASSERT_EQ(sdl.padCount(), before + 1);

    // The test needs a handle of its own to set the pad's state. SDL counts how often a joystick
    // is opened, so closing this one leaves the source's open.
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    // The top of SDL's axis range. SDL's y runs down, so a full pull back is reported as -100.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTY, 32767);
    const std::vector<std::string> moved = Pump(sdl);
    // Looks for the entry instead of comparing the whole list, since a real pad may add events of
    // its own.
    EXPECT_NE(std::find(moved.begin(), moved.end(), "Pad Submit"), moved.end());
    EXPECT_NE(std::find(moved.begin(), moved.end(), "Aim 0,-100"), moved.end());

    // Read while the joystick is still open. The removal event carries this instance id, not the
    // device index used to attach and detach.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    const std::vector<std::string> removed = Pump(sdl);
    EXPECT_EQ(sdl.padCount(), before);
    EXPECT_NE(std::find(removed.begin(), removed.end(), "Removed " + std::to_string(id)), removed.end());
}

} // namespace
} // namespace Corvel
