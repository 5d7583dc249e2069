/*
 * Runs coroutines on a component inside a headless world and pins down when each wait lets them go
 * on. Sequencer's coroutines append to its log, often with the frame number, so a test starts one,
 * steps the world and compares the log with the exact frames expected. The tests also cover how
 * sequences end: by finishing, by handle, or because their owner is deactivated or destroyed. Each
 * test gets a fresh fixture, so the log begins empty.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
class Sequencer : public Component
{
    CORVEL_COMPONENT(Sequencer)
public:
    std::vector<std::string> log;

    // text is taken by value so that the coroutine frame owns a copy; a reference could dangle
    // once the first wait suspends it and the caller's temporary is gone.
    Coroutine WaitThenLog(float seconds, std::string text)
    {
        co_await WaitForSeconds(seconds);
        log.push_back(text + "@" + std::to_string(Time::frameCount));
    }
    Coroutine RealWait(float seconds)
    {
        co_await WaitForSecondsRealtime(seconds);
        log.push_back("real@" + std::to_string(Time::frameCount));
    }
    Coroutine Outer()
    {
        log.push_back("outer-begin");
        co_await Inner(2);
        log.push_back("outer-end@" + std::to_string(Time::frameCount));
    }
    Coroutine Inner(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            co_await NextFrame();
            log.push_back("inner@" + std::to_string(Time::frameCount));
        }
    }
    Coroutine Immediate()
    {
        log.push_back("immediate");
        co_return;
    }
    // The flag stays with the caller and is read through the pointer, so it must outlive the wait.
    Coroutine Until(const bool* flag)
    {
        co_await WaitUntil([flag] { return *flag; });
        log.push_back("until@" + std::to_string(Time::frameCount));
    }
    Coroutine Forever()
    {
        while (true)
        {
            co_await NextFrame();
            log.push_back("tick");
        }
    }
    Coroutine DeactivateOwner()
    {
        co_await NextFrame();
        log.push_back("before");
        gameObject().SetActive(false);
        log.push_back("after"); // runs: the sequence is freed at its next wait
        co_await NextFrame();
        log.push_back("never");
    }
    Coroutine DestroyOwner()
    {
        co_await NextFrame();
        runtime().Destroy(gameObject());
        co_await NextFrame();
        log.push_back("never");
    }
};

struct CoroutineFixture : ::testing::Test
{
    HeadlessWorld world;
    // Its initialiser needs world, so the two members must keep this order. The pointer dangles
    // once the object is destroyed.
    Sequencer* s = world.runtime().CreateObject("s").AddComponent<Sequencer>();
};
} // namespace

TEST_F(CoroutineFixture, GameTimeWaitsFreezeWithTheClockAndRealTimeWaitsDoNot)
{
    s->StartCoroutine(s->WaitThenLog(0.5f, "game"));
    s->StartCoroutine(s->RealWait(0.5f));
    // Half a second takes 30 frames here. The real-time wait ends at frame 30 despite the freeze;
    // the game-time wait gets 10 frames before it and needs 20 more after the 40 frozen ones,
    // hence 10 + 40 + 20 = 70.
    world.Step(10);
    Time::timeScale = 0.0f;
    world.Step(40);
    EXPECT_EQ(s->log, (std::vector<std::string>{"real@30"}));
    Time::timeScale = 1.0f;
    world.Step(20);
    EXPECT_EQ(s->log, (std::vector<std::string>{"real@30", "game@70"}));
}

TEST_F(CoroutineFixture, NestedSequencesRunAtOnceAndResumeTheirCaller)
{
    s->StartCoroutine(s->Outer());
    EXPECT_EQ(s->log, (std::vector<std::string>{"outer-begin"}));
    world.Step(3);
    // The caller resumes in the same frame its inner sequence ends, so outer-end carries frame 2,
    // not 3.
    EXPECT_EQ(s->log, (std::vector<std::string>{"outer-begin", "inner@1", "inner@2", "outer-end@2"}));
    EXPECT_EQ(world.runtime().runningCoroutineCount(), 0u);
}

TEST_F(CoroutineFixture, ASequenceWithoutWaitsFinishesInsideStartCoroutine)
{
    s->StartCoroutine(s->Immediate());
    EXPECT_EQ(s->log, (std::vector<std::string>{"immediate"}));
    EXPECT_EQ(world.runtime().runningCoroutineCount(), 0u);
}

TEST_F(CoroutineFixture, WaitUntilChecksOnLaterFrames)
{
    bool flag = true;
    s->StartCoroutine(s->Until(&flag));
    // The condition already holds, yet the wait is not satisfied inside StartCoroutine.
    EXPECT_TRUE(s->log.empty());
    world.Step();
    EXPECT_EQ(s->log, (std::vector<std::string>{"until@1"}));
}

TEST_F(CoroutineFixture, StoppedByHandleByOwnerDeactivationAndDestruction)
{
    auto handle = s->StartCoroutine(s->Forever());
    world.Step(2);
    s->StopCoroutine(handle);
    s->StopCoroutine(handle); // twice is harmless
    world.Step(2);
    EXPECT_EQ(s->log.size(), 2u);

    s->log.clear();
    s->StartCoroutine(s->Forever());
    s->gameObject().SetActive(false);
    s->gameObject().SetActive(true);
    world.Step(2);
    EXPECT_TRUE(s->log.empty()) << "deactivation stops sequences for good";

    s->StartCoroutine(s->Forever());
    world.runtime().Destroy(s->gameObject());
    world.Step(3);
    EXPECT_EQ(world.runtime().runningCoroutineCount(), 0u);
}

TEST_F(CoroutineFixture, ASequenceMayDeactivateOrDestroyItsOwnObject)
{
    s->StartCoroutine(s->DeactivateOwner());
    world.Step(3);
    EXPECT_EQ(s->log, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(world.runtime().runningCoroutineCount(), 0u);

    s->gameObject().SetActive(true);
    Ref<GameObject> ref(&s->gameObject());
    s->StartCoroutine(s->DestroyOwner());
    world.Step(3);
    // The log cannot be checked here, because s went with the object.
    EXPECT_FALSE(ref);
}

TEST_F(CoroutineFixture, InactiveObjectsCannotStartSequences)
{
    Testing::LogCapture capture;
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->StartCoroutine(s->Forever()));
    EXPECT_TRUE(capture.Contains("Sequencer - StartCoroutine(): not started"));
}
