/*
 * Drives the ad flow of the current scene manager against a scripted ads agent, so that each
 * outcome comes exactly when a test reports it. Every test builds an AdScene, which boots a whole
 * game, then asks for an ad, steps the simulated world and reads the results from three places:
 * the loading popup, the global time scale, and the listeners. Outcomes travel from the agent's
 * Report through the scene manager to the caller's callback and, for failures, to the static
 * onAdFailed event. Time::timeScale is shared by the whole process, so the fixture puts it back to
 * 1 at its end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/app/ASceneManager.h"
#include "game/app/ApplicationManager.h"
#include "game/ui/AUIManager.h"
#include "game/ui/ProcessingPopup.h"
#include "support/GameWorld.h"
#include "support/ScriptedAdsAgent.h"

using namespace Corvel;

namespace
{

/// The game booted with a scripted ads agent that has ads ready; the test decides each outcome.
struct AdScene
{
    // The order inside matters: the agent is held back for three steps, then released, and only
    // when the configuration counts as initialized do ads become ready. The readiness flags are
    // set last, so nothing during boot finds an ad to show.
    explicit AdScene(bool enableAds = true)
        : game(
              [&]
              {
                  Testing::GameWorld::Setup setup;
                  setup.adsAgent = &agent;
                  // The content is edited before the game boots, so the ad switch and the limit
                  // are in place from the first frame. The 20 second limit is the number the
                  // time-out test steps around.
                  setup.editContent = [enableAds](GameConfig& config, GameAssets&)
                  {
                      config.application.enableAds = enableAds;
                      config.adsAgent.showTimeout = 20.0f;
                  };
                  return setup;
              }())
    {
        game.world().Step(3);
        agent.Release(true);
        // At most 600 steps are allowed, so a boot that hangs fails here instead of looping
        // forever.
        EXPECT_TRUE(game.world().StepUntil([] { return ApplicationManager::config().isInitialized(); }, 600));
        game.world().StepSeconds(1.0);
        agent.rewardedReady = true;
        agent.interstitialReady = true;
    }
    // A failed ASSERT can leave a test while the ad still holds the scale at 0, and without this
    // reset the next test would start with frozen time.
    ~AdScene() { Time::timeScale = 1.0f; }

    ASceneManager& scene() { return *ApplicationManager::currentSceneManager(); }
    UI::AUIManager& ui() { return *scene().UI(); }
    // A missing popup or label yields a marker text, so the comparison fails with a readable
    // message instead of dereferencing null.
    std::string popupMessage()
    {
        UI::ProcessingPopup* popup = ui().m_processingPopup.get();
        UI::Text* text = popup != nullptr ? popup->m_message.get() : nullptr;
        return text != nullptr ? text->text : std::string("(no message)");
    }

    // The agent is declared before the game because the game's setup takes its address: it is
    // built first and destroyed last.
    Testing::ScriptedAdsAgent agent;
    Testing::GameWorld game;
};

} // namespace

TEST(SceneManagerAds, GameTimeIsFrozenUnderTheLoadingPopupUntilAnyOutcome)
{
    const struct
    {
        const char* name;
        bool rewarded;
        // Stored as int because the rewarded and interstitial outcomes are different enum types
        // sharing one table; each branch casts it back before reporting.
        int outcome; ///< the event's value
        float scaleBefore;
        bool failed;
    } cases[] = {
        {"rewarded video paid", true, static_cast<int>(RewardedVideoEvent::Rewarded), 1.0f, false},
        {"rewarded video failed", true, static_cast<int>(RewardedVideoEvent::Failed), 0.5f, true},
        {"rewarded video closed", true, static_cast<int>(RewardedVideoEvent::Closed), 2.0f, false},
        {"interstitial closed", false, static_cast<int>(InterstitialEvent::Closed), 0.5f, false},
        {"interstitial failed", false, static_cast<int>(InterstitialEvent::Failed), 1.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AdScene s;
        std::vector<std::string> failures;
        Subscription failed =
            ASceneManager::onAdFailed.Subscribe([&](const std::string& kind) { failures.push_back(kind); });
        // Values other than 1 tell a reset to 1 apart from a restore of the old scale: the closed
        // rewarded video starts at 2 and must still end at 1.
        Time::timeScale = c.scaleBefore;
        std::vector<RewardedVideoEvent> heard;
        const bool shown =
            c.rewarded ? s.scene().ShowRewardedVideo([&](RewardedVideoEvent e) { heard.push_back(e); },
                                                     "RV_WinPanel_GaugeMultiplyReward")
                       : s.scene().ShowInterstitial("I_end_game");
        ASSERT_TRUE(shown);
        EXPECT_TRUE(s.scene().adShowing());
        EXPECT_TRUE(s.ui().processingPopupShown());
        EXPECT_EQ(s.popupMessage(), "Loading ad");
        const double gameTime = Time::time;
        // Five seconds of world time stay well under the 20 second limit, so the ad is still
        // waiting for its outcome afterwards.
        s.game.world().StepSeconds(5.0);
        EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
        EXPECT_DOUBLE_EQ(Time::time, gameTime) << "game time stands still during the ad";
        EXPECT_TRUE(heard.empty());
        if (c.rewarded)
        {
            EXPECT_EQ(s.agent.rewardedShown, std::vector<std::string>{"RV_WinPanel_GaugeMultiplyReward"});
            s.agent.Report(static_cast<RewardedVideoEvent>(c.outcome));
            // No step lies between the report and this check, so the callback has to run inside
            // Report itself. The same holds for the popup and the time scale below.
            EXPECT_EQ(heard, std::vector<RewardedVideoEvent>{static_cast<RewardedVideoEvent>(c.outcome)});
        }
        else
        {
            EXPECT_EQ(s.agent.interstitialsShown, std::vector<std::string>{"I_end_game"});
            s.agent.Report(static_cast<InterstitialEvent>(c.outcome));
        }
        EXPECT_FALSE(s.scene().adShowing());
        EXPECT_FALSE(s.ui().processingPopupShown());
        EXPECT_FLOAT_EQ(Time::timeScale, 1.0f) << "restored to 1, whatever it was before";
        // Closing an ad is not a failure: only the two Failed rows expect one event.
        EXPECT_EQ(failures.size(), c.failed ? 1u : 0u);
        s.game.world().Step(2);
        EXPECT_GT(Time::time, gameTime);
    }
}

TEST(SceneManagerAds, AnAgentThatNeverReportsIsTakenAsFailedAfterTheLimitAndItsLateReportIgnored)
{
    for (const bool rewarded : {true, false})
    {
        SCOPED_TRACE(rewarded ? "rewarded" : "interstitial");
        AdScene s;
        Testing::LogCapture log;
        std::vector<std::string> failures;
        Subscription failed =
            ASceneManager::onAdFailed.Subscribe([&](const std::string& kind) { failures.push_back(kind); });
        std::vector<RewardedVideoEvent> heard;
        ASSERT_TRUE(rewarded ? s.scene().ShowRewardedVideo([&](RewardedVideoEvent e) { heard.push_back(e); },
                                                           "RV_LosePopUp_Retry")
                             : s.scene().ShowInterstitial("I_end_game"));
        s.game.world().StepSeconds(19.0);
        EXPECT_TRUE(s.scene().adShowing()) << "a generous limit";
        EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
        // 19 + 1.5 = 20.5 seconds passes the limit of 20. The time scale is 0 all along, so the
        // limit has to count unscaled time; measured in game time it would not run out.
        s.game.world().StepSeconds(1.5);
        EXPECT_FALSE(s.scene().adShowing());
        EXPECT_FALSE(s.ui().processingPopupShown());
        EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
        EXPECT_TRUE(log.Contains("no outcome from the ads agent")) << "the time-out is logged";
        EXPECT_EQ(failures, std::vector<std::string>{rewarded ? "rewarded" : "interstitial"});
        if (rewarded)
        {
            EXPECT_EQ(heard, std::vector<RewardedVideoEvent>{RewardedVideoEvent::Failed});
        }

        // The agent wakes up late: nothing changes, and the next ad is its own.
        if (rewarded)
        {
            s.agent.Report(RewardedVideoEvent::Rewarded);
        }
        else
        {
            s.agent.Report(InterstitialEvent::Closed);
        }
        // The interstitial was given no callback, so its list is empty from the start; for the
        // rewarded video the single entry is the time-out's Failed.
        EXPECT_EQ(heard.size(), rewarded ? 1u : 0u) << "a late report reaches nobody";
        EXPECT_EQ(failures.size(), 1u);
        EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
        std::vector<RewardedVideoEvent> next;
        ASSERT_TRUE(s.scene().ShowRewardedVideo([&](RewardedVideoEvent e) { next.push_back(e); },
                                                "RV_LosePopUp_Skip"));
        // By now about 30 seconds have passed since the first ad began but only 10 since this one,
        // so a limit left over from the first would have ended it.
        s.game.world().StepSeconds(10.0);
        EXPECT_TRUE(s.scene().adShowing()) << "the old limit does not end the new ad";
        s.agent.Report(RewardedVideoEvent::Rewarded);
        EXPECT_EQ(next, std::vector<RewardedVideoEvent>{RewardedVideoEvent::Rewarded});
        EXPECT_EQ(heard.size(), rewarded ? 1u : 0u);
    }
}

TEST(SceneManagerAds, NothingShowsWithoutAds)
{
    // The two rows isolate the two conditions: a ready agent with ads switched off, and ads
    // switched on with nothing ready.
    const struct
    {
        const char* name;
        bool enableAds;
        bool ready;
    } cases[] = {{"ads off", false, true}, {"no video ready", true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AdScene s(c.enableAds);
        s.agent.rewardedReady = c.ready;
        s.agent.interstitialReady = c.ready;
        bool called = false;
        EXPECT_FALSE(
            s.scene().ShowRewardedVideo([&](RewardedVideoEvent) { called = true; }, "RV_LosePopUp_Retry"));
        EXPECT_FALSE(s.scene().ShowInterstitial("I_end_game"));
        EXPECT_FALSE(s.ui().processingPopupShown());
        EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
        EXPECT_TRUE(s.agent.rewardedShown.empty());
        EXPECT_TRUE(s.agent.interstitialsShown.empty());
        // A refused request must not keep its callback: if it did, this report would set the flag.
        s.agent.Report(RewardedVideoEvent::Rewarded);
        EXPECT_FALSE(called);
    }
}
