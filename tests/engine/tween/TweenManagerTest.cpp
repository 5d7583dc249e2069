/*
 * Checks how single tweens move values through time: eases, delays, loops, callbacks, clocks,
 * handles and lookups by target or id. A test starts tweens on a shared manager, advances it in
 * chosen steps and compares the written values with ones worked out by hand. Tweens reach their
 * values through getter and setter lambdas that refer to locals, so those locals must outlive the
 * tweens or the tweens must be killed first. Counting writes as well as values shows when a tween
 * ought to have left its target alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/tween/TweenManager.h"

using namespace Corvel;

namespace
{

/// A float that counts how often tweens write it.
struct Value
{
    float value = 0.0f;
    // Tells a tween that wrote the same value again from one that wrote nothing, which `value`
    // alone can't show.
    int writes = 0;
    TweenManager::Getter<float> get()
    {
        // Captures `this`, so the object must neither move nor die while a tween uses it.
        return [this] { return value; };
    }
    TweenManager::Setter<float> set()
    {
        return [this](float v)
        {
            value = v;
            ++writes;
        };
    }
};

// The manager is made anew for each test, so counts such as ActiveCount start from zero.
class TweenManagerTest : public ::testing::Test
{
protected:
    Tween Linear(Value& v, float end, float duration)
    {
        // Linear ease makes the expected value start + (end - start) * time / duration. Writes
        // pass through set() and are counted.
        return tweens.To(v.get(), v.set(), end, duration).SetEase(Ease::Linear);
    }
    void Step(float delta, int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            // Advances game time and real time together; tests that need them apart call Update
            // directly.
            tweens.Update(delta, delta);
        }
    }

    TweenManager tweens;
};

} // namespace

TEST_F(TweenManagerTest, EveryValueTypeFollowsItsEase)
{
    Value f;
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    glm::quat q{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 spin{0.0f};
    glm::vec3 shortWay{0.0f, 350.0f, 0.0f};
    Linear(f, 10.0f, 1.0f);
    tweens.To([&] { return v2; }, [&](glm::vec2 v) { v2 = v; }, glm::vec2(4.0f, 8.0f),
              1.0f); // default OutQuad
    tweens.To([&] { return v3; }, [&](glm::vec3 v) { v3 = v; }, glm::vec3(0.0f, 4.0f, 0.0f), 1.0f)
        .SetEase(Ease::InQuad);
    tweens
        .To([&] { return colour; }, [&](glm::vec4 v) { colour = v; }, glm::vec4(1.0f, 0.0f, 0.0f, 0.0f), 1.0f)
        .SetEase(Ease::Linear);
    tweens
        .ToQuaternion([&] { return q; }, [&](glm::quat v) { q = v; },
                      glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)), 1.0f)
        .SetEase(Ease::Linear);
    // FastBeyond360 takes the angles as given, so 720 means two full turns instead of none.
    tweens
        .ToEuler([&] { return spin; }, [&](glm::vec3 v) { spin = v; }, glm::vec3(0.0f, 720.0f, 0.0f), 1.0f,
                 RotateMode::FastBeyond360)
        .SetEase(Ease::Linear);
    // The default mode turns the short way: from 350 to 10 degrees is +20, so the end becomes 370
    // and the value is not wrapped back to 10.
    tweens
        .ToEuler([&] { return shortWay; }, [&](glm::vec3 v) { shortWay = v; }, glm::vec3(0.0f, 10.0f, 0.0f),
                 1.0f)
        .SetEase(Ease::Linear);

    Step(0.5f);
    EXPECT_FLOAT_EQ(f.value, 5.0f);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, giving 3 of 4 and 6 of 8.
    EXPECT_FLOAT_EQ(v2.x, 3.0f);
    EXPECT_FLOAT_EQ(v2.y, 6.0f);
    // InQuad at half time is 0.5 * 0.5 = 0.25, giving 1 of 4.
    EXPECT_FLOAT_EQ(v3.y, 1.0f);
    EXPECT_FLOAT_EQ(colour.g, 0.5f);
    EXPECT_FLOAT_EQ(colour.a, 0.5f);
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(spin.y, 360.0f);     // half of two full turns
    EXPECT_FLOAT_EQ(shortWay.y, 360.0f); // 350 -> 370 through 360, not back through 180
    Step(0.5f);
    EXPECT_FLOAT_EQ(spin.y, 720.0f);
    EXPECT_FLOAT_EQ(shortWay.y, 370.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenManagerTest, ZeroDurationCompletesOnItsFirstUpdateOnce)
{
    Value a, b;
    int completions = 0;
    const Tween t = Linear(a, 5.0f, 0.0f).OnComplete([&] { ++completions; });
    Linear(b, 3.0f, 0.0f);
    EXPECT_EQ(a.writes, 0) << "nothing moves before the first update";
    tweens.Update(0.0f, 0.0f); // even a frozen frame finishes a tween that needs no time
    EXPECT_FLOAT_EQ(a.value, 5.0f);
    EXPECT_FLOAT_EQ(b.value, 3.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    // Further frames must not bring the finished tween back: no second completion and no second
    // write.
    Step(0.1f, 3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(a.writes, 1);
}

TEST_F(TweenManagerTest, DelayReadsTheStartValueWhenItEnds)
{
    Value v;
    int starts = 0;
    Linear(v, 10.0f, 1.0f).SetDelay(0.5f).OnStart([&] { ++starts; });
    Step(0.3f);
    EXPECT_EQ(v.writes, 0);
    EXPECT_EQ(starts, 0);
    v.value = 4.0f; // moved by something else while the tween waits
    Step(0.3f);     // 0.1 s past the delay
    EXPECT_EQ(starts, 1);
    // The 0.1 s left over from the delay is played in the same update: 4 + (10 - 4) * 0.1 = 4.6.
    EXPECT_NEAR(v.value, 4.6f, 1e-5f);
    // 1.5 s in total, the delay plus the duration, so the tween ends here.
    Step(0.9f);
    EXPECT_FLOAT_EQ(v.value, 10.0f);
    EXPECT_EQ(starts, 1);
}

// Each case plays a 1 s tween from 0 to 10, so the whole part of the summed steps is the number of
// finished loops and the rest is the position in the next. Yoyo, endless, 0.5 + 4.25 = 4.75 s:
// four loops done, the fifth runs forward again, value 7.5. Incremental after 1.5 s: 10 from the
// first loop plus 5, value 15. Past the last loop the value stays at its end.
TEST_F(TweenManagerTest, LoopsLandOnTheRightLoopAndValue)
{
    struct Case
    {
        LoopType type;
        int loops;
        std::vector<float> steps;
        float expected;
        int stepCompletes;
        bool complete;
    };
    const Case cases[] = {
        {LoopType::Restart, 3, {1.25f}, 2.5f, 1, false},
        {LoopType::Restart, 2, {1.0f}, 0.0f, 1, false}, // exactly on a loop boundary: the next loop's start
        {LoopType::Restart, 3, {0.5f, 2.75f}, 10.0f, 3, true},
        {LoopType::Restart, 2, {100.0f}, 10.0f, 2, true},
        {LoopType::Yoyo, 2, {1.25f}, 7.5f, 1, false},
        {LoopType::Yoyo, 2, {5.0f}, 0.0f, 2, true},
        {LoopType::Yoyo, 3, {2.5f}, 5.0f, 2, false},
        {LoopType::Yoyo, 3, {10.0f}, 10.0f, 3, true},
        {LoopType::Yoyo, -1, {0.5f, 4.25f}, 7.5f, 4, false},
        {LoopType::Incremental, 3, {1.5f}, 15.0f, 1, false},
        {LoopType::Incremental, 3, {0.1f, 7.0f}, 30.0f, 3, true},
    };
    for (const auto& c : cases)
    {
        Value v;
        int steps = 0;
        int completions = 0;
        const Tween t = Linear(v, 10.0f, 1.0f)
                            .SetLoops(c.loops, c.type)
                            .OnStepComplete([&] { ++steps; })
                            .OnComplete([&] { ++completions; });
        for (const float s : c.steps)
        {
            Step(s);
        }
        // Names the failing case; without it, a failure in the loop would not tell which row it
        // came from.
        const std::string label = std::string(EnumNames(c.type)[static_cast<int>(c.type)]) + " x" +
                                  std::to_string(c.loops) + " after " + std::to_string(c.steps.back());
        EXPECT_NEAR(v.value, c.expected, 1e-4f) << label;
        // A long step reports each loop it crosses: 100 s over two loops still counts 2.
        EXPECT_EQ(steps, c.stepCompletes) << label;
        EXPECT_EQ(completions, c.complete ? 1 : 0) << label;
        EXPECT_EQ(t.IsActive(), !c.complete) << label;
        // Unfinished cases leave a tween whose lambdas refer to `v`, `steps` and `completions`. It
        // must go before they do at the end of this pass.
        tweens.KillAll();
    }
}

TEST_F(TweenManagerTest, AnEndlessLoopNeverCompletes)
{
    Value v;
    bool completed = false;
    const Tween t = Linear(v, 1.0f, 0.3f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
    // 1000 frames of 1/60 s are about 16.67 s, and 16.67 / 0.3 = 55.6, so 55 loops are finished.
    // The fraction lies well away from a boundary, so rounding over many small steps can't change
    // the count.
    Step(1.0f / 60.0f, 1000);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_FALSE(completed);
    EXPECT_EQ(t.CompletedLoops(), 55);
    // Duration counts the loops by default, so an endless tween reports infinity.
    EXPECT_TRUE(std::isinf(t.Duration()));
}

TEST_F(TweenManagerTest, CompleteJumpsToTheEndAndFiresOnce)
{
    struct Case
    {
        LoopType type;
        int loops;
        float playedFirst;
        float expected;
    };
    const Case cases[] = {
        {LoopType::Restart, 1, 0.2f, 10.0f},
        {LoopType::Yoyo, 2, 0.2f, 0.0f}, // an even yoyo ends where it started
        {LoopType::Yoyo, 3, 0.2f, 10.0f},
        {LoopType::Incremental, 2, 0.2f, 20.0f},
        {LoopType::Restart, -1, 2.5f, 10.0f}, // endless: finishes the loop under way
        {LoopType::Yoyo, -1, 1.5f, 0.0f},     // ... which here runs backwards
    };
    for (const auto& c : cases)
    {
        Value v;
        std::vector<std::string> events;
        const Tween t = Linear(v, 10.0f, 1.0f)
                            .SetLoops(c.loops, c.type)
                            .OnComplete([&] { events.push_back("complete"); })
                            .OnKill([&] { events.push_back("kill"); });
        Step(c.playedFirst);
        // `t` is const, so the call goes through a temporary copy of the handle, which acts on the
        // same tween.
        Tween(t).Complete();
        EXPECT_FLOAT_EQ(v.value, c.expected) << c.loops;
        EXPECT_EQ(events, (std::vector<std::string>{"complete", "kill"})) << c.loops;
        EXPECT_FALSE(t.IsActive());
        // The tween is gone by now, so a second Complete and a later update must add neither an
        // event nor a write.
        Tween(t).Complete();
        Step(1.0f);
        EXPECT_EQ(events.size(), 2u);
        EXPECT_FLOAT_EQ(v.value, c.expected);
    }
}

TEST_F(TweenManagerTest, KillStopsInPlaceAndKillWithCompleteFinishesFirst)
{
    Value a, b;
    std::vector<std::string> events;
    Tween stopped = Linear(a, 10.0f, 1.0f)
                        .OnComplete([&] { events.push_back("a complete"); })
                        .OnKill([&] { events.push_back("a kill"); });
    Tween finished = Linear(b, 10.0f, 1.0f)
                         .OnComplete([&] { events.push_back("b complete"); })
                         .OnKill([&] { events.push_back("b kill"); });
    Step(0.5f);
    // Killed at half time without completing: `a` stays at 5 and gets a kill event but no complete
    // event.
    stopped.Kill();
    finished.Kill(true);
    Step(0.5f);
    EXPECT_FLOAT_EQ(a.value, 5.0f);
    EXPECT_FLOAT_EQ(b.value, 10.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"a kill", "b complete", "b kill"}));
    // Killing again through the old handle must not fire OnKill a second time.
    stopped.Kill();
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(TweenManagerTest, CallbacksFireInOrder)
{
    Value v;
    std::vector<std::string> events;
    const auto log = [&](const char* what) { return [&events, what] { events.push_back(what); }; };
    Linear(v, 1.0f, 1.0f)
        .SetLoops(2)
        .OnStart(log("start"))
        .OnUpdate(log("update"))
        .OnStepComplete(log("step"))
        .OnComplete(log("complete"))
        .OnKill(log("kill"));
    Step(0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "update"}));
    events.clear();
    // Runs from 0.5 to 1.5 s, across the end of the first loop. OnStart is not repeated for the
    // second loop, and OnUpdate comes before OnStepComplete.
    Step(1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"update", "step"}));
    events.clear();
    Step(0.0f); // nothing moves, nothing fires
    EXPECT_TRUE(events.empty());
    // The last update ends the second loop and the tween, so the step, completion and kill events
    // follow one another in that order.
    Step(1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"update", "step", "complete", "kill"}));
}

TEST_F(TweenManagerTest, KillingAndMakingTweensInsideCallbacksIsSafe)
{
    Value a, b, c, d;
    // Declared ahead of `first` because its callback captures these handles by reference; `second`
    // is assigned before the first Step runs that callback.
    Tween second;
    Tween made;
    Tween first = Linear(a, 1.0f, 1.0f)
                      .OnUpdate(
                          [&]
                          {
                              second.Kill(); // not updated yet this frame
                              made = Linear(c, 10.0f, 1.0f);
                          });
    second = Linear(b, 1.0f, 1.0f);
    Tween self = Linear(d, 1.0f, 1.0f);
    // The value is written before OnUpdate runs, so a tween that kills itself there has written
    // exactly once.
    self.OnUpdate([&] { self.Kill(); });
    Step(0.5f);
    // `first` was made earlier and is updated earlier, so `second` dies before its turn in the
    // same frame and writes nothing.
    EXPECT_EQ(b.writes, 0);
    EXPECT_FALSE(second.IsActive());
    EXPECT_EQ(d.writes, 1);
    EXPECT_EQ(c.writes, 0) << "a tween made during Update starts in the next one";
    EXPECT_TRUE(made.IsActive());
    // Completing (still active in its own OnComplete) and the made one, before it plays.
    first.OnUpdate({}).OnComplete([&] { EXPECT_EQ(tweens.KillAll(), 2); });
    Step(0.5f);
    EXPECT_FLOAT_EQ(a.value, 1.0f);
    EXPECT_FALSE(made.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
    Step(0.5f);
    EXPECT_EQ(c.writes, 0);
}

TEST_F(TweenManagerTest, AnExpiredLifetimeKillsSilently)
{
    Value v;
    int callbacks = 0;
    // The tween must not keep the owner alive: this is the sole shared pointer in the test, and
    // resetting it has to end the tween.
    auto owner = std::make_shared<int>(0);
    Tween t = Linear(v, 10.0f, 1.0f)
                  .SetLifetime(owner)
                  .OnUpdate([&] { ++callbacks; })
                  .OnComplete([&] { ++callbacks; })
                  .OnKill([&] { ++callbacks; });
    Step(0.1f);
    ASSERT_EQ(v.writes, 1);
    // Drops the OnUpdate call of the first step, so that anything counted from here on comes after
    // the owner's death.
    callbacks = 0;
    owner.reset();
    // Handle and count already see the tween as gone, with no Update in between.
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
    // Completing would write the end value into something whose owner no longer exists, so both
    // calls must do nothing and fire no callback.
    t.Kill(true);
    t.Complete();
    Step(1.0f);
    EXPECT_EQ(v.writes, 1);
    EXPECT_EQ(callbacks, 0);
}

TEST_F(TweenManagerTest, ScaledTweensStopWithGameTimeWhileUnscaledOnesKeepGoing)
{
    Value scaled, unscaled, fast;
    Linear(scaled, 10.0f, 1.0f);
    Linear(unscaled, 10.0f, 1.0f).SetUpdate(true);
    Linear(fast, 10.0f, 1.0f).SetTimeScale(2.0f);
    // No game time passes here, only 0.25 s of real time, so just the unscaled tween moves.
    tweens.Update(0.0f, 0.25f);
    EXPECT_FLOAT_EQ(scaled.value, 0.0f);
    EXPECT_FLOAT_EQ(fast.value, 0.0f);
    EXPECT_FLOAT_EQ(unscaled.value, 2.5f);
    tweens.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(scaled.value, 2.5f);
    // The time scale multiplies the tween's delta: 0.25 * 2 = 0.5 s, half of the way to 10.
    EXPECT_FLOAT_EQ(fast.value, 5.0f);
    EXPECT_FLOAT_EQ(unscaled.value, 5.0f);
}

TEST_F(TweenManagerTest, PauseCompleteAndKillByHandleAndByTarget)
{
    int disc = 0, rope = 0;
    Value a, b, c;
    Tween onDisc = Linear(a, 10.0f, 1.0f).SetTarget(&disc);
    Linear(b, 10.0f, 1.0f).SetTarget(&disc).SetId("grow");
    Linear(c, 10.0f, 1.0f).SetTarget(&rope);

    EXPECT_EQ(tweens.Pause(&disc), 2);
    Step(0.5f);
    EXPECT_FLOAT_EQ(a.value, 0.0f);
    EXPECT_FLOAT_EQ(c.value, 5.0f);
    EXPECT_TRUE(tweens.IsTweening(&disc));
    // The second argument asks for playing tweens only; both on this target are paused.
    EXPECT_FALSE(tweens.IsTweening(&disc, true));
    EXPECT_FALSE(onDisc.IsPlaying());

    // Resumes a single tween through its handle; `b` has the same target but stays paused.
    onDisc.TogglePause();
    Step(0.25f);
    EXPECT_FLOAT_EQ(a.value, 2.5f);
    EXPECT_FLOAT_EQ(b.value, 0.0f);
    // Returns 2 although `a` was already playing: the result counts the tweens matched, not those
    // whose state changed.
    EXPECT_EQ(tweens.Play(&disc), 2);
    EXPECT_EQ(tweens.Complete(&rope), 1);
    EXPECT_FLOAT_EQ(c.value, 10.0f);
    EXPECT_FALSE(tweens.IsTweening(&rope));

    EXPECT_EQ(tweens.KillById("grow"), 1);
    // `b` went by its id and `c` by completing, which leaves `a` alone on the target.
    EXPECT_EQ(tweens.ActiveCount(), 1);
    EXPECT_EQ(tweens.Kill(&disc), 1);
    EXPECT_FALSE(tweens.IsTweening(&disc));
    EXPECT_EQ(tweens.ActiveCount(), 0);
    Step(1.0f);
    EXPECT_FLOAT_EQ(a.value, 2.5f);
}

TEST_F(TweenManagerTest, HandlesOfGoneTweensDoNothing)
{
    Value v;
    // A handle that never had a tween must act like one whose tween was killed; the loop runs both
    // through the same calls.
    Tween none;
    Tween gone = Linear(v, 1.0f, 1.0f);
    gone.Kill();
    for (Tween* t : {&none, &gone})
    {
        // The setters still return a usable handle so the chain can go on, and the callback is
        // dropped; had it been kept and run, FAIL would report it.
        t->SetDelay(1).SetLoops(3).SetEase(Ease::OutBack).SetRelative().From().OnComplete([] { FAIL(); });
        t->Pause();
        t->Play();
        t->Goto(0.5f);
        t->Restart();
        t->Complete();
        t->Kill(true);
        EXPECT_FALSE(t->IsActive());
        EXPECT_FALSE(static_cast<bool>(*t));
        EXPECT_FLOAT_EQ(t->Duration(), 0.0f);
        EXPECT_FLOAT_EQ(t->Elapsed(), 0.0f);
    }
    Sequence noSequence;
    noSequence.Append(gone).AppendInterval(1.0f).AppendCallback([] {}).Kill();
    EXPECT_EQ(v.writes, 0);
    Step(1.0f);
}

TEST_F(TweenManagerTest, FromRelativeGotoAndRestart)
{
    Value from, relative, fromRelative, moved;
    from.value = relative.value = fromRelative.value = 2.0f;
    // From swaps the ends: the tween runs from 5 to the value found, 2, and is at 3.5 halfway.
    Linear(from, 5.0f, 1.0f).From();
    EXPECT_FLOAT_EQ(from.value, 5.0f) << "a from-tween jumps to its start at once";
    Linear(relative, 3.0f, 1.0f).SetRelative();
    // From(true) reads 3 as an offset: it starts at 2 + 3 = 5 and ends at 2.
    Linear(fromRelative, 3.0f, 1.0f).From(true);
    EXPECT_FLOAT_EQ(fromRelative.value, 5.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(from.value, 3.5f);
    EXPECT_FLOAT_EQ(relative.value, 3.5f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(from.value, 2.0f);
    EXPECT_FLOAT_EQ(relative.value, 5.0f);
    EXPECT_FLOAT_EQ(fromRelative.value, 2.0f);

    Tween t = Linear(moved, 10.0f, 2.0f).SetDelay(1.0f);
    t.Goto(1.0f); // skips the delay, stays paused
    EXPECT_FLOAT_EQ(moved.value, 5.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(moved.value, 5.0f);
    // Passing true plays on from there: at 0.5 s of 2 s the value is 2.5, and the next half second
    // brings it to 5.
    t.Goto(0.5f, true);
    Step(0.5f);
    EXPECT_FLOAT_EQ(moved.value, 5.0f);
    // Elapsed leaves the 1 s delay out.
    EXPECT_FLOAT_EQ(t.Elapsed(), 1.0f);
    moved.value = 100.0f;
    t.Restart(); // back to the start value read the first time, and the delay again
    EXPECT_FLOAT_EQ(moved.value, 0.0f);
    // 1.0 s goes to the delay and 0.5 s to the tween: a quarter of the way, 2.5.
    Step(1.5f);
    EXPECT_FLOAT_EQ(moved.value, 2.5f);
}

TEST_F(TweenManagerTest, ADesignerCurveEasesTheWholeTween)
{
    Value v;
    // Up and back down over a curve drawn from 0 to 1; the tween stretches it over 2 s.
    const AnimationCurve hump(
        {{0.0f, 0.0f, 0.0f, 2.0f}, {0.5f, 1.0f, 2.0f, -2.0f}, {1.0f, 0.0f, -2.0f, 0.0f}});
    tweens.To(v.get(), v.set(), 10.0f, 2.0f).SetEase(hump);
    Step(0.5f);
    // A quarter of the 2 s reads the curve at 0.25, where it has risen to 0.5.
    EXPECT_NEAR(v.value, 5.0f, 1e-4f);
    Step(0.5f);
    EXPECT_NEAR(v.value, 10.0f, 1e-4f);
    Step(1.0f);
    // The tween ends where the curve ends, at 0, not at its target of 10.
    EXPECT_NEAR(v.value, 0.0f, 1e-4f);

    Value scaled;
    // Only time is stretched: a quarter of the tween reads the curve at 1 s, where its value is
    // 0.5, and that value is used as it stands, not divided by the curve's top of 2.
    tweens.To(scaled.get(), scaled.set(), 1.0f, 1.0f).SetEase(AnimationCurve::Linear(0.0f, 0.0f, 4.0f, 2.0f));
    Step(0.25f);
    EXPECT_NEAR(scaled.value, 0.5f, 1e-5f) << "a curve over 0..4 s is stretched over the 1 s tween";
}
