/*
 * Drives sequences and delayed calls through hand-picked time steps and checks the floats they
 * write and the order in which their callbacks run. A test lays out its timeline first, because a
 * sequence refuses additions once it has played, then advances it and compares the floats with
 * what their slots give at that moment. Callbacks append a name to the shared `events` list, which
 * tests clear between phases so a check sees just the latest steps. Tweens are linear, so progress
 * equals the elapsed share of a slot.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"

using namespace Corvel;

namespace
{

// GoogleTest builds a new fixture for each TEST_F, so the manager and the log start empty every
// time.
class SequenceTest : public ::testing::Test
{
protected:
    /// A linear tween of `v` to `end`.
    Tween To(float& v, float end, float duration)
    {
        // Both lambdas hold `v` by reference, so the float has to stay alive for as long as the
        // tween may run.
        return tweens.To([&v] { return v; }, [&v](float x) { v = x; }, end, duration).SetEase(Ease::Linear);
    }
    std::function<void()> Log(const char* what)
    {
        // Keeps the pointer and copies the text only when the callback runs, so `what` must live
        // that long; string literals do.
        return [this, what] { events.push_back(what); };
    }
    // Feeds both clocks the same delta, which makes scaled and unscaled tweens advance alike.
    void Step(float delta) { tweens.Update(delta, delta); }

    TweenManager tweens;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

} // namespace

TEST_F(SequenceTest, AppendJoinInsertAndIntervalsPlaceTweensOnTheTimeline)
{
    float a = 0, b = 0, c = -1, d = 0;
    Sequence s = tweens.CreateSequence();
    s.Append(To(a, 1, 1.0f))            // 0 .. 1
        .Join(To(b, 1, 0.5f))           // 0 .. 0.5
        .AppendInterval(0.5f)           // 1 .. 1.5
        .Append(To(c, 1, 1.0f))         // 1.5 .. 2.5, starts from -1
        .Insert(0.25f, To(d, 1, 0.5f)); // 0.25 .. 0.75
    s.OnComplete(Log("done"));
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    EXPECT_EQ(tweens.ActiveCount(), 1) << "the tweens inside belong to the sequence";

    Step(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_FLOAT_EQ(d, 0.5f);
    EXPECT_FLOAT_EQ(c, -1.0f);
    // Now at 2.0 s, half a second into the slot of `c`: -1 + 2 * 0.5 = 0.
    Step(1.5f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(d, 1.0f);
    EXPECT_FLOAT_EQ(c, 0.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(c, 1.0f);
    EXPECT_EQ(events, Events{"done"});
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, PrependMovesEverythingLater)
{
    float a = 0, b = 0;
    float j = 0;
    Sequence s = tweens.CreateSequence();
    // Each prepend shifts what is already there: `b` pushes `a` to 0.5 s, then the interval pushes
    // both by another 0.25 s.
    s.Append(To(a, 1, 1.0f)).Prepend(To(b, 1, 0.5f)).PrependInterval(0.25f);
    // b 0.25 .. 0.75, a 0.75 .. 1.75; a tween with its own delay starts that much later.
    s.Insert(1.0f, To(j, 1, 0.5f).SetDelay(0.5f)); // 1.5 .. 2
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_FLOAT_EQ(a, 0.0f);
    // At 1.25 s `a` is halfway, while `j`, inserted at 1.0, still sits in its own delay until 1.5.
    Step(0.75f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(j, 0.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(j, 0.5f);
}

TEST_F(SequenceTest, CallbacksFireInTimeOrderOncePerLoop)
{
    float v = 0;
    Sequence s = tweens.CreateSequence();
    s.AppendCallback(Log("start"))
        .Append(To(v, 1, 1.0f).OnComplete(Log("tween done")))
        .InsertCallback(0.5f, Log("half"))
        .AppendCallback(Log("end"))
        .SetLoops(2)
        .OnStepComplete(Log("loop"))
        .OnComplete(Log("done"));

    Step(0.6f);
    EXPECT_EQ(events, (Events{"start", "half"}));
    events.clear();
    Step(0.6f); // across the end of the first loop into the second
    // The loop's own callback comes last: the step from 0.6 to 1.2 s first runs the timeline
    // callbacks on both sides of the boundary, so the second "start" precedes "loop".
    EXPECT_EQ(events, (Events{"tween done", "end", "start", "loop"}));
    events.clear();
    Step(0.6f);
    EXPECT_EQ(events, (Events{"half"}));
    events.clear();
    // Overshoots the end at 2 s by far, yet the remaining callbacks run once and in order.
    Step(5.0f);
    EXPECT_EQ(events, (Events{"tween done", "end", "loop", "done"}));

    // One long step plays every loop's callbacks in order.
    events.clear();
    float w = 0;
    Sequence once = tweens.CreateSequence();
    once.Append(To(w, 1, 1.0f)).InsertCallback(0.5f, Log("half")).SetLoops(3).OnComplete(Log("done"));
    Step(10.0f);
    EXPECT_EQ(events, (Events{"half", "half", "half", "done"}));
    EXPECT_FLOAT_EQ(w, 1.0f);
}

TEST_F(SequenceTest, YoyoPlaysTheTimelineBackwards)
{
    float a = 0, b = 0;
    Sequence s = tweens.CreateSequence();
    s.Append(To(a, 10, 1.0f)).Append(To(b, 10, 1.0f)).InsertCallback(1.0f, Log("middle"));
    s.SetLoops(2, LoopType::Yoyo);
    Step(1.5f);
    EXPECT_FLOAT_EQ(a, 10.0f);
    EXPECT_FLOAT_EQ(b, 5.0f);
    Step(1.0f); // turned at 2 s, now 0.5 s back
    EXPECT_FLOAT_EQ(b, 5.0f);
    EXPECT_FLOAT_EQ(a, 10.0f);
    // 3.5 s in total is 1.5 s into the backward loop, so the timeline stands at 0.5 s: `b` is back
    // at its start and `a` is halfway.
    Step(1.0f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    EXPECT_FLOAT_EQ(a, 5.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(a, 0.0f);
    // Crossed at 1 s going forward and at 3 s going back, so a callback also fires in reverse
    // play.
    EXPECT_EQ(events, (Events{"middle", "middle"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, RestartingLoopsRewindToTheStartValuesReadOnce)
{
    // A star that shrinks, grows back, rests, and repeats for ever.
    float scale = 1, glow = 0;
    Sequence s = tweens.CreateSequence();
    // The interval is appended at the end of the grow, 0.6 s, which makes one loop last 1.0 s.
    s.Insert(0.0f, To(scale, 0, 0.1f)).Insert(0.1f, To(scale, 1, 0.5f)).AppendInterval(0.4f).SetLoops(-1);
    s.Insert(0.5f, To(glow, 1, 0.25f));
    // With false the loops are left out; this sequence repeats without end.
    EXPECT_FLOAT_EQ(s.Duration(false), 1.0f);
    Step(0.05f);
    EXPECT_FLOAT_EQ(scale, 0.5f);
    Step(0.1f);
    EXPECT_NEAR(scale, 0.1f, 1e-5f) << "the grow reads its start (0) when it begins";
    Step(0.65f);
    EXPECT_FLOAT_EQ(scale, 1.0f);
    EXPECT_FLOAT_EQ(glow, 1.0f);
    scale = 7; // moved meanwhile: the next loop still plays from the values read the first time
    // 1.05 s in total: 0.05 s into the second loop, so the shrink is halfway from 1, not from 7.
    Step(0.25f);
    EXPECT_NEAR(scale, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(glow, 0.0f) << "rewound to its start although its turn has not come yet";
    Step(10.0f);
    EXPECT_TRUE(s.IsPlaying());
    // 11.05 s over loops of 1.0 s gives 11 finished ones and again a position of 0.05 s.
    EXPECT_EQ(s.CompletedLoops(), 11);
    EXPECT_NEAR(scale, 0.5f, 1e-4f);
}

TEST_F(SequenceTest, TweensInsideKeepTheirLoopsAndDelay)
{
    float v = 0, u = 0;
    Sequence s = tweens.CreateSequence();
    s.Append(To(v, 1, 0.35f).SetLoops(2, LoopType::Yoyo).SetDelay(0.1f))
        .Join(To(u, 1, 0.35f).SetLoops(-1, LoopType::Yoyo)); // endless inside a sequence: one loop
    // The 0.1 s delay plus two loops of 0.35 s; the single loop left to `u` ends earlier, at 0.35
    // s.
    EXPECT_FLOAT_EQ(s.Duration(), 0.8f);
    Step(0.45f);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_FLOAT_EQ(u, 1.0f);
    // 0.625 s: 0.175 s into the way back of `v`, half of its 0.35 s.
    Step(0.175f);
    EXPECT_NEAR(v, 0.5f, 1e-5f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, CompleteAndKillActOnTheWholeSequence)
{
    float a = 0, b = 0;
    Sequence s = tweens.CreateSequence();
    s.Append(To(a, 1, 1.0f).OnComplete(Log("a done")))
        .AppendCallback(Log("callback"))
        .Append(To(b, 1, 1.0f))
        .OnComplete(Log("done"))
        .OnKill(Log("killed"));
    Step(0.5f);
    // Jumps to the end from 0.5 s, so `b` gets its end value without having had a turn.
    s.Complete();
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_EQ(events, (Events{"a done", "done", "killed"})) << "a jump skips the timeline's callbacks";

    events.clear();
    float c = 0, d = 0;
    Sequence k = tweens.CreateSequence();
    k.Append(To(c, 1, 1.0f))
        .AppendCallback([&] { k.Kill(); })
        .AppendCallback(Log("after kill"))
        .Append(To(d, 1, 1));
    Step(0.5f);
    // Pausing through a copy works because a handle refers to the sequence and does not own a
    // separate one.
    Sequence(k).Pause();
    Step(1.0f);
    EXPECT_FLOAT_EQ(c, 0.5f);
    k.Play();
    Step(1.0f);
    EXPECT_FLOAT_EQ(c, 1.0f);
    EXPECT_FLOAT_EQ(d, 0.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(k.IsActive());

    float e = 0;
    Sequence byTarget = tweens.CreateSequence();
    byTarget.Append(To(e, 1, 1.0f)).SetTarget(&e);
    Step(0.5f);
    // Passing true completes before killing, hence the end value; the result counts the sequence
    // as one match.
    EXPECT_EQ(tweens.Kill(&e, true), 1);
    EXPECT_FLOAT_EQ(e, 1.0f);
}

TEST_F(SequenceTest, TheLayoutLocksOnceItPlaysAndTweensInsideObeyTheSequence)
{
    float a = 0, late = 0, lone = 0;
    Tween inside = To(a, 1, 1.0f);
    Sequence s = tweens.CreateSequence();
    s.Append(inside);
    Step(0.25f);
    Tween tooLate = To(late, 1, 1.0f);
    s.Append(tooLate);
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    Tween started = To(lone, 1, 1.0f);
    // Lets `started` play on its own for a moment, so that it counts as running when it is offered
    // to `other` below.
    Step(0.25f);
    EXPECT_FLOAT_EQ(late, 0.25f) << "refused by the sequence, it plays on its own";

    // Calls on a tween inside a sequence have no effect; only the sequence decides, so `a` goes on
    // to 0.75.
    inside.Kill();
    inside.Pause();
    inside.Complete();
    Step(0.25f);
    EXPECT_FLOAT_EQ(a, 0.75f);
    EXPECT_TRUE(inside.IsActive());

    Sequence other = tweens.CreateSequence();
    other.Append(started).Append(inside).Append(other);
    EXPECT_FLOAT_EQ(other.Duration(), 0.0f) << "started, sequenced and self are all refused";
    s.Kill();
    EXPECT_FALSE(inside.IsActive());
}

TEST_F(SequenceTest, SequencesNestAndLifetimesInsideAreHonoured)
{
    float a = 0, b = 0;
    auto owner = std::make_shared<int>(0);
    Sequence inner = tweens.CreateSequence();
    inner.Append(To(a, 1, 1.0f)).Join(To(b, 1, 1.0f).SetLifetime(owner)).AppendCallback(Log("inner end"));
    Sequence outer = tweens.CreateSequence();
    outer.AppendInterval(0.5f).Append(inner).AppendCallback(Log("outer end"));
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
    // The outer time of 1.0 s is 0.5 s inside `inner`, which begins after the interval.
    Step(1.0f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    owner.reset(); // b's owner is gone: b is left alone, the rest plays on
    Step(1.0f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    // Both callbacks are due at 1.5 s of outer time; the nested sequence plays its own before the
    // outer one continues.
    EXPECT_EQ(events, (Events{"inner end", "outer end"}));
}

TEST_F(SequenceTest, DelayedCallsWaitOnTheirClock)
{
    tweens.DelayedCall(1.0f, Log("game time"));
    tweens.DelayedCall(1.0f, Log("real time")).SetUpdate(true);
    // Update takes game time first and real time second. Two calls bring the real clock to 1.2 s
    // while game time stands still, so only the call with SetUpdate(true) is due.
    tweens.Update(0.0f, 0.6f);
    tweens.Update(0.0f, 0.6f);
    EXPECT_EQ(events, (Events{"real time"}));
    tweens.Update(1.0f, 0.0f);
    EXPECT_EQ(events, (Events{"real time", "game time"}));
}
