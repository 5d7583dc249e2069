/*
 * Drives the gesture generator without the game and examines the raw input events it sends.
 * Record() calls Frame() once per frame and drains the touch source straight after, so each event
 * carries the frame it was sent on. The tests compare whole recordings, replay one while tracking
 * which fingers and keys are down, or break gestures off with LetGo(). Time is only the number of
 * loop passes, so the results don't depend on the machine's speed.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "engine/input/ScriptedTouchSource.h"
#include "game/devtools/TouchMonkey.h"

using namespace Corvel;

namespace
{
constexpr glm::vec2 kScreen{540.0f, 960.0f};

struct Sent
{
    int frame = 0;
    InputEvent event;
};

/// Everything the monkey sends over `frames` frames, frame by frame, as the input system drains it.
std::vector<Sent> Record(std::uint32_t seed, int frames, TouchMonkey* keep = nullptr)
{
    TouchMonkey local(seed);
    // A caller that wants to read the gesture counts afterwards passes its own monkey. The seed
    // argument then has no effect on the events, because that monkey was already seeded.
    TouchMonkey& monkey = keep != nullptr ? *keep : local;
    ScriptedTouchSource touches;
    std::vector<Sent> sent;
    for (int frame = 0; frame < frames; ++frame)
    {
        monkey.Frame(touches, kScreen);
        std::vector<InputEvent> events;
        // Draining once after the loop would lose the frame each event belongs to.
        touches.Drain(events);
        for (const InputEvent& event : events)
        {
            sent.push_back({frame, event});
        }
    }
    return sent;
}

// The fields that must repeat for one seed. Positions are compared exactly, with no tolerance, as
// the same seed has to give the same numbers.
auto Key(const Sent& s)
{
    return std::make_tuple(s.frame, static_cast<int>(s.event.kind), s.event.contactId, s.event.position.x,
                           s.event.position.y, static_cast<int>(s.event.key),
                           static_cast<int>(s.event.command));
}

bool Same(const std::vector<Sent>& a, const std::vector<Sent>& b)
{
    // The loop indexes both lists by the length of the first, so the lengths must match before it
    // starts.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (Key(a[i]) != Key(b[i]))
            return false;
    }
    return true;
}
} // namespace

TEST(TouchMonkey, ASeedGivesTheSameEventsOnTheSameFrames)
{
    const auto first = Record(11, 6000);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(Same(first, Record(11, 6000)));
    EXPECT_FALSE(Same(first, Record(12, 6000))) << "another seed, other events";
}

TEST(TouchMonkey, SendsEveryGestureWithWholeTouchesOnTheScreen)
{
    TouchMonkey monkey(5);
    const auto sent = Record(5, 12000, &monkey);
    ASSERT_GT(monkey.events(), 100);
    long long total = 0;
    for (int i = 0; i < TouchMonkey::kGestureCount; ++i)
    {
        const auto gesture = static_cast<TouchMonkey::Gesture>(i);
        EXPECT_GT(monkey.count(gesture), 5) << TouchMonkey::Name(gesture);
        total += monkey.count(gesture);
    }
    // The counts add up to the total, so no event is left out or counted under two gestures.
    EXPECT_EQ(total, monkey.events());

    // Each finger goes down once, moves only while down and lifts once; the back key is pressed
    // and released; at most two fingers are down at a time.
    std::set<long long> down;
    // Kept apart from the set of fingers now down, which forgets a finger when it lifts and so
    // couldn't show that its number was used again.
    std::map<long long, int> downs;
    int keysDown = 0;
    int backSteps = 0;
    std::size_t mostDown = 0;
    int longest = 0;
    std::map<long long, int> downAt;
    for (const Sent& s : sent)
    {
        const InputEvent& e = s.event;
        switch (e.kind)
        {
        case InputEvent::Kind::TouchDown:
            // insert() reports false when the finger is already in the set, which would mean a
            // second touch without a lift.
            EXPECT_TRUE(down.insert(e.contactId).second) << "finger " << e.contactId << " already down";
            EXPECT_GE(e.contactId, TouchMonkey::kFirstFinger);
            ++downs[e.contactId];
            downAt[e.contactId] = s.frame;
            // A touch-down has a position too, so it goes through the same screen bounds. Its
            // finger was added just above and passes the first check.
            [[fallthrough]];
        case InputEvent::Kind::TouchMove:
            EXPECT_EQ(down.count(e.contactId), 1u) << "finger " << e.contactId << " moves while up";
            EXPECT_GE(e.position.x, 0.0f);
            EXPECT_LE(e.position.x, kScreen.x);
            EXPECT_GE(e.position.y, 0.0f);
            EXPECT_LE(e.position.y, kScreen.y);
            break;
        case InputEvent::Kind::TouchUp:
            // erase() returns 0 for a finger that is not down, so a lift without a touch fails
            // here.
            EXPECT_EQ(down.erase(e.contactId), 1u) << "finger " << e.contactId << " lifted while up";
            longest = std::max(longest, s.frame - downAt[e.contactId]);
            break;
        case InputEvent::Kind::KeyDown:
            EXPECT_EQ(e.key, KeyCode::Escape);
            // The old value is compared here and the new one on release, so a press must start
            // from zero keys down and a release must return there.
            EXPECT_EQ(keysDown++, 0);
            break;
        case InputEvent::Kind::KeyUp:
            EXPECT_EQ(--keysDown, 0);
            break;
        case InputEvent::Kind::Navigate:
            EXPECT_EQ(e.command, NavigationCommand::Back);
            ++backSteps;
            break;
        default:
            ADD_FAILURE() << "unexpected event kind " << static_cast<int>(e.kind);
        }
        // Measured after each event, not each frame, so two fingers that overlap within one frame
        // are still seen.
        mostDown = std::max(mostDown, down.size());
    }
    EXPECT_EQ(mostDown, 2u) << "two-finger touches";
    // 0.8 s at 60 frames per second is 48 frames.
    EXPECT_GE(longest, 48) << "long presses hold for at least 0.8 s";
    // Each back gesture must give exactly one navigation step, besides its key press and release.
    EXPECT_EQ(backSteps, monkey.count(TouchMonkey::Gesture::Back));
    for (const auto& [finger, times] : downs)
    {
        EXPECT_LE(times, 1) << "finger " << finger << " reused";
    }
}

TEST(TouchMonkey, LettingGoLiftsWhatIsHeld)
{
    TouchMonkey monkey(9);
    ScriptedTouchSource touches;
    std::set<long long> down;
    int letGo = 0;
    // The frame limit ends the loop even if the monkey never gets busy; the count after the loop
    // then fails.
    for (int frame = 0; frame < 20000 && letGo < 20; ++frame)
    {
        monkey.Frame(touches, kScreen);
        // Cutting in on each seventh frame, and only while something is going on, catches gestures
        // at different stages.
        if (!monkey.resting() && frame % 7 == 0)
        {
            monkey.LetGo(touches);
            ++letGo;
            EXPECT_TRUE(monkey.resting());
        }
        // Drained after LetGo(), so the lifts it sends are handled in the same frame as the check
        // below.
        std::vector<InputEvent> events;
        touches.Drain(events);
        for (const InputEvent& e : events)
        {
            if (e.kind == InputEvent::Kind::TouchDown)
            {
                down.insert(e.contactId);
            }
            // A held finger may end in a lift or a cancel; both count as released.
            if (e.kind == InputEvent::Kind::TouchUp || e.kind == InputEvent::Kind::TouchCancel)
            {
                EXPECT_EQ(down.erase(e.contactId), 1u);
            }
        }
        // This also holds for gestures that end by themselves: a resting monkey may not leave a
        // finger on the screen.
        if (monkey.resting())
        {
            EXPECT_TRUE(down.empty()) << "frame " << frame;
        }
    }
    EXPECT_EQ(letGo, 20);
}
