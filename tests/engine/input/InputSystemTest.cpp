/*
 * Checks how raw contacts and key events become the touches, key states and axes that Input gives
 * for a frame. Most tests script events into a source and step a headless world, because phases
 * are worked out per frame from what arrived since the last one. A source's contact ids are mapped
 * to small finger ids that are used again once free. The last test feeds SDL events to an
 * SdlInputSource directly and drains it, with no InputSystem and no frames.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/input/SdlInputSource.h"
#include "engine/platform/Device.h"
#include "support/HeadlessWorld.h"

namespace Corvel
{
namespace
{

class InputSystemTest : public ::testing::Test
{
protected:
    Testing::HeadlessWorld world;
    ScriptedTouchSource source;
    // Holds a pointer to source and uses the world's runtime, so it is declared last and destroyed
    // first.
    InputSystem input{world.runtime(), &source};
};

TEST_F(InputSystemTest, PhasesOverFramesForDownMoveHoldUp)
{
    source.Down(7, {100.0f, 200.0f});
    world.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // Contact 7 becomes finger 0, as no other finger is down: callers never see the source's own
    // number.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100.0f, 200.0f));

    source.Move(7, {110.0f, 150.0f});
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The difference from the last frame's position: 110 - 100 = 10 and 150 - 200 = -50.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(10.0f, -50.0f));

    world.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0.0f));
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(110.0f, 150.0f));

    source.Up(7);
    world.Step();
    // A lifted touch stays listed for one frame, so that Ended can be seen; the step after it
    // takes the touch away.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(110.0f, 150.0f));

    world.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputSystemTest, TapWithinOneFrameIsSeenDownThenUp)
{
    source.Down(1, {50.0f, 60.0f});
    source.Move(1, {55.0f, 60.0f});
    source.Up(1);
    source.Down(1, {300.0f, 300.0f}); // a second tap of the same finger, later in the same frame
    // The down and the move merge into one Began at (55, 60). The up waits for the next frame and
    // the second down for the one after, so a quick tap never loses a phase.
    world.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(55.0f, 60.0f));

    world.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    world.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(300.0f, 300.0f));
}

TEST_F(InputSystemTest, TwoFingersKeepTheirIdsAndOrder)
{
    source.Down(100, {10.0f, 10.0f});
    world.Step();
    source.Down(200, {500.0f, 500.0f});
    world.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    source.Up(100);
    source.Move(200, {520.0f, 480.0f});
    world.Step();
    // The lifted finger keeps index 0 during its last frame, so finger 1 does not shift yet.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    world.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    // The index shifts when an earlier touch goes, while the finger id stays. To follow a finger
    // over frames, go by its id.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);

    // The freed id goes to the next finger.
    source.Down(300, {0.0f, 0.0f});
    world.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    // The new touch is listed behind the older one although its id is lower: the order is that of
    // arrival, not of ids.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
}

TEST_F(InputSystemTest, CancelledTouchReportsCanceled)
{
    source.Down(1, {0.0f, 0.0f});
    world.Step();
    source.Cancel(1);
    world.Step();
    // Like Ended, Canceled is reported for one frame before the touch disappears.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    world.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputSystemTest, KeysAndAxes)
{
    source.KeyDown(KeyCode::RightArrow);
    source.KeyDown(KeyCode::Escape);
    world.Step();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    source.KeyDown(KeyCode::LeftArrow);
    source.KeyDown(KeyCode::DownArrow);
    world.Step();
    // True only in the frame of the press; GetKey below goes on for as long as the key is held.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    // Right is still held from the first frame and left has joined it, so the two cancel out.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1.0f);
    source.KeyUp(KeyCode::Escape);
    world.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST(SdlInputSourceTest, FingersAndMouseWithoutSynthesizedDuplicates)
{
    // The screen size is shared by the whole program, so it is kept here and put back at the end
    // of the test.
    const int width = Device::screenWidth();
    const int height = Device::screenHeight();
    Device::SetScreenSize(1000, 2000);
    SdlInputSource sdl;
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 3;
    finger.tfinger.fingerId = 42;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    sdl.Feed(finger);

    SDL_Event fromFinger{};
    fromFinger.type = SDL_MOUSEBUTTONDOWN;
    // SDL gives this id to mouse events it makes up from touches. The finger itself was already
    // fed, so passing this one on would count the contact twice.
    fromFinger.button.which = SDL_TOUCH_MOUSEID;
    fromFinger.button.button = SDL_BUTTON_LEFT;
    sdl.Feed(fromFinger);

    SDL_Event fromMouse{};
    fromMouse.type = SDL_FINGERDOWN;
    // The opposite case: a finger event that SDL makes up from the mouse, which has to be dropped
    // for the same reason.
    fromMouse.tfinger.touchId = SDL_MOUSE_TOUCHID;
    sdl.Feed(fromMouse);

    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.which = 0;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.windowID = 0; // no such window: points are taken as pixels
    mouse.button.x = 100;
    mouse.button.y = 500;
    sdl.Feed(mouse);

    std::vector<InputEvent> events;
    sdl.Drain(events);
    // Four events went in; the two that SDL would have made up are gone.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::TouchDown);
    EXPECT_EQ(events[0].contactId, 42);
    // SDL gives fingers as fractions of the window with y running down: x is 0.25 * 1000 = 250 and
    // y is (1 - 0.75) * 2000 = 500.
    EXPECT_EQ(events[0].position, glm::vec2(250.0f, 500.0f));
    EXPECT_EQ(events[1].contactId, SdlInputSource::kMouseContactId);
    // Mouse points are flipped in the same way: 2000 - 500 = 1500.
    EXPECT_EQ(events[1].position, glm::vec2(100.0f, 1500.0f));
    // Drained again into the same vector: still two entries, so Drain keeps what the vector held
    // and hands out each event once.
    sdl.Drain(events);
    EXPECT_EQ(events.size(), 2u);
    Device::SetScreenSize(width, height);
}

} // namespace
} // namespace Corvel
