/*
 * Drives a scripted ads agent in a headless world, to check when its pacing rule allows an
 * interstitial and how a rewarded video's listener hears the outcome. Stepping the world moves the
 * agent's clock, but only once Initialise() has run; until then it reads -1. The pacing test
 * copies each table row into the agent's settings and replays its requests in order, with the
 * clock and the request counter carrying over from one request to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedAdsAgent.h"

using namespace Corvel;

namespace
{

/// One step of a pacing case: let game time run, optionally report a displayed interstitial, then
/// ask once and expect the rule's answer.
struct Ask
{
    float wait = 0.0f; ///< s of game time before the request
    bool expected = false;
    // The display is reported after the wait and before the request, so that request already meets
    // a clock of 0 and counts as the first.
    bool displayedBefore = false;
};

struct PacingCase
{
    const char* name;
    // While events are owed, every request is refused, so the rows that test the other settings
    // use 0.
    int events = 2;
    // A 0 leaves the decision to the count when an interval is set; a negative value always
    // allows.
    int delay = 30;
    int first = 30;
    int interval = 0;
    // True demands both the time and the count; false lets either one allow.
    bool both = false;
    std::vector<Ask> asks;
};

/// An agent on an object of a runtime, so that its clock runs with the frames.
struct AgentWorld
{
    Testing::HeadlessWorld world;
    // The runtime owns the agent, so world has to be declared first and outlive this pointer.
    Testing::ScriptedAdsAgent* agent =
        world.runtime().CreateObject("AdsAgent").AddComponent<Testing::ScriptedAdsAgent>();

    // Release(true) completes the pending initialisation, which calls the callback. A failed
    // ASSERT here leaves only this helper, and the calling test goes on.
    void Initialise()
    {
        bool done = false;
        agent->Initialize([&done](bool ok) { done = ok; });
        ASSERT_TRUE(agent->Release(true));
        ASSERT_TRUE(done);
    }
};

} // namespace

TEST(AdsPacing, InterstitialRuleAnswersEveryCaseAndCountsEachRequest)
{
    const std::vector<PacingCase> cases = {
        {"defaults refuse everything while events are owed",
         2,
         30,
         30,
         0,
         false,
         {{0.0f, false}, {31.0f, false}, {120.0f, false}}},
        {"time rule: 30 s after start, then 30 s after each interstitial",
         0,
         30,
         30,
         0,
         false,
         {{0.0f, false}, {29.0f, false}, {1.5f, true}, {0.0f, false, true}, {29.0f, false}, {1.5f, true}}},
        {"count rule: the 3rd request after the last interstitial",
         0,
         0,
         30,
         3,
         false,
         {{0.0f, false}, {0.0f, false}, {0.0f, true}, {0.0f, false, true}, {0.0f, false}, {0.0f, true}}},
        {"both rules: 30 s and 3 requests",
         0,
         30,
         30,
         3,
         true,
         {{31.0f, false},
          {0.0f, false},
          {0.0f, true},
          {0.0f, false, true},
          {0.0f, false},
          {0.0f, false},
          {31.0f, true}}},
        {"either rule: the count allows before the time", 0, 30, 30, 2, false, {{0.0f, false}, {0.0f, true}}},
        {"no delay and no interval: always", 0, 0, 0, 0, false, {{0.0f, true}, {0.0f, true}}},
        {"a negative delay always allows", 0, -1, 0, 0, false, {{0.0f, true}}},
        {"an earlier first interstitial", 0, 30, 10, 0, false, {{9.0f, false}, {1.5f, true}}},
    };
    for (const PacingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new world for each row, so no clock or counter carries over between rows.
        AgentWorld w;
        Testing::ScriptedAdsAgent& agent = *w.agent;
        // The settings go in before Initialise(), which works out the clock's start from them.
        agent.m_numEventsBeforeFirstInterstitial = c.events;
        agent.m_delayBetweenInterstitials = c.delay;
        agent.m_timeBeforeFirstInterstitial = c.first;
        agent.m_intervalBetweenInterstitials = c.interval;
        agent.m_useTimeAndInterval = c.both;
        EXPECT_FLOAT_EQ(agent.timeSinceLastAd(), -1.0f) << "not counting before initialisation";
        w.world.StepSeconds(5.0);
        EXPECT_FLOAT_EQ(agent.timeSinceLastAd(), -1.0f);
        w.Initialise();
        // The clock starts ahead by the difference. A delay of 30 with 10 before the first starts
        // it at 20: after 9 s it reads 29 and refuses, 1.5 s later 30.5 and allows.
        EXPECT_FLOAT_EQ(agent.timeSinceLastAd(), static_cast<float>(c.delay - c.first));
        int requests = 0;
        for (std::size_t i = 0; i < c.asks.size(); ++i)
        {
            const Ask& ask = c.asks[i];
            SCOPED_TRACE("request " + std::to_string(i + 1));
            w.world.StepSeconds(ask.wait);
            if (ask.displayedBefore)
            {
                // Being allowed does not reset anything by itself; only a reported display does.
                agent.Displayed();
                requests = 0;
                EXPECT_EQ(agent.interstitialCounter(), 0);
                EXPECT_FLOAT_EQ(agent.timeSinceLastAd(), 0.0f);
            }
            agent.IsInterstitialReady("I_end_game", 0);
            ++requests;
            EXPECT_EQ(agent.pacingAnswer, ask.expected);
            EXPECT_EQ(agent.interstitialCounter(), requests) << "every request counts";
        }
    }
}

TEST(AdsPacing, TheClockStandsStillWhileGameTimeIsFrozen)
{
    AgentWorld w;
    w.Initialise();
    w.world.StepSeconds(2.0);
    const float running = w.agent->timeSinceLastAd();
    EXPECT_NEAR(running, 2.0f, 0.05f);
    Time::timeScale = 0.0f;
    w.world.StepSeconds(10.0);
    EXPECT_FLOAT_EQ(w.agent->timeSinceLastAd(), running) << "an ad freezes game time and the pacing with it";
    // The time scale is static and shared, so restoring it also protects the tests that run
    // afterwards.
    Time::timeScale = 1.0f;
    w.world.StepSeconds(1.0);
    EXPECT_NEAR(w.agent->timeSinceLastAd(), running + 1.0f, 0.05f);
}

TEST(AdsPacing, RewardedVideosAreAlwaysAskedForAtShowTime)
{
    AgentWorld w;
    // The qualified name calls the base class's own answer, bypassing any override.
    EXPECT_TRUE(w.agent->AAdsAgent::IsRewardedAdReady("RV_LosePopUp_Retry"));
}

TEST(AdsPacing, AListenerHearsOneOutcomeAndASecondShowReplacesIt)
{
    AgentWorld w;
    w.Initialise();
    std::vector<std::string> heard;
    w.agent->ShowRewardedVideo([&](RewardedVideoEvent e)
                               { heard.push_back("first " + std::to_string(int(e))); },
                               "RV_LosePopUp_Retry");
    w.agent->ShowRewardedVideo([&](RewardedVideoEvent e)
                               { heard.push_back("second " + std::to_string(int(e))); },
                               "RV_LosePopUp_Skip");
    EXPECT_TRUE(w.agent->hasPendingRewardedVideo());
    // The first report reaches the second listener and clears it, so the Closed that follows finds
    // nobody.
    w.agent->Report(RewardedVideoEvent::Rewarded);
    w.agent->Report(RewardedVideoEvent::Closed);
    EXPECT_EQ(heard, (std::vector<std::string>{"second 1"})) << "cleared after the first notice";
    EXPECT_FALSE(w.agent->hasPendingRewardedVideo());
    EXPECT_EQ(w.agent->rewardedShown, (std::vector<std::string>{"RV_LosePopUp_Retry", "RV_LosePopUp_Skip"}));
    // The enumerations' values are what listeners compare.
    static_assert(static_cast<int>(RewardedVideoEvent::Closed) == 0 &&
                  static_cast<int>(RewardedVideoEvent::Rewarded) == 1 &&
                  static_cast<int>(RewardedVideoEvent::Failed) == 2);
    static_assert(static_cast<int>(InterstitialEvent::Closed) == 0 &&
                  static_cast<int>(InterstitialEvent::Failed) == 1);
}
