/*
 * Drives the mediation agent against the local mediation service without a full game: loads,
 * retries, shows, closes and the analytics that come out of them. A test builds a MediationWorld
 * from its settings, calls Initialise, lets time pass by stepping the world, and closes a card
 * through its button or through the service. Results come back through the callbacks given to the
 * agent, while a memory sink keeps the events for AdEvents to turn into text. The analytics
 * services are static, so the world binds them on construction and clears them on destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/ads/LocalMediationService.h"
#include "game/ads/MediationAdAgent.h"
#include "game/app/AnalyticsManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/MemoryAnalyticsSink.h"
#include "game/ui/PushButton.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;

namespace
{

/// The mediation agent on the local mediation service, on one object of a runtime stepped by frames,
/// with the analytics kept in memory.
struct MediationWorld
{
    explicit MediationWorld(LocalMediationSettings settings)
    {
        AnalyticsManager::SetServices(nullptr, &analytics);
        // The service is configured before the agent gets it, so the first loads already run with
        // the test's rates and latencies.
        service = holder.AddComponent<LocalMediationService>();
        service->Configure(settings);
        agent = holder.AddComponent<MediationAdAgent>();
        agent->SetService(service);
    }
    // The static manager holds a pointer to the analytics member; it is cleared here because
    // members are destroyed after this body.
    ~MediationWorld() { AnalyticsManager::ClearServices(); }

    /// Starts the agent and steps until the service reports it ready.
    void Initialise()
    {
        // A report of failure leaves initialised false, so the wait below runs out its 120 steps
        // and fails. The ASSERT ends only this function; the calling test goes on.
        agent->Initialize([this](bool ok) { initialised = ok; });
        ASSERT_TRUE(world.StepUntil([this] { return initialised; }, 120));
    }
    /// Steps until both formats have an ad loaded.
    bool StepUntilLoaded()
    {
        return world.StepUntil(
            [this]
            {
                return service->IsInterstitialReady(agent->interstitialAdUnitId()) &&
                       service->IsRewardedAdReady(agent->rewardedAdUnitId());
            },
            600);
    }
    /// The analytics events of the ads, as "name ad_type placement result".
    std::vector<std::string> AdEvents() const
    {
        std::vector<std::string> lines;
        for (const AnalyticsEvent& event : analytics.events())
        {
            // rfind with position 0 can match only at the start, so this is a prefix test; other
            // events are skipped.
            if (event.name.rfind("video_ads_", 0) != 0)
            {
                continue;
            }
            const auto params = event.ParamsToJson();
            // The fourth parameter, connection, is checked here and left out of the text. It is
            // compared with the reachability at the time of this call, not of the event, so a test
            // that changes the network in between would fail here.
            EXPECT_EQ(params.size(), 4u) << event.name;
            EXPECT_TRUE(params.contains("connection") && params["connection"].is_boolean()) << event.name;
            EXPECT_EQ(params.value("connection", false), ApplicationManager::networkReachable());
            lines.push_back(event.name + " " + params.value("ad_type", "?") + " " +
                            params.value("placement", "?") + " " + params.value("result", "?"));
        }
        return lines;
    }

    Testing::HeadlessWorld world;
    MemoryAnalyticsSink analytics;
    GameObject& holder = world.runtime().CreateObject("AdsAgent");
    LocalMediationService* service = nullptr;
    MediationAdAgent* agent = nullptr;
    bool initialised = false;
};

// Short, known times the tests count on: 0.5 s for a load, 3 s for an interstitial's countdown and
// 6 s for a video. Waits such as 3.1 s or 6.5 s are chosen to end just past them.
LocalMediationSettings Quick()
{
    LocalMediationSettings settings;
    settings.initializationLatency = 0.2f;
    settings.loadLatency = 0.5f;
    settings.interstitialLength = 3.0f;
    settings.videoLength = 6.0f;
    return settings;
}

} // namespace

TEST(MediationAdAgent, AFailedLoadIsRetriedAfterDoublingDelaysUntilOneSucceeds)
{
    LocalMediationSettings settings = Quick();
    settings.loadFailureRate = 1.0f;
    MediationWorld w(settings);
    w.Initialise();
    // Counted from the first load, the later ones start at about 2.5, 7, 15.5 and 32 s, and a
    // sixth would come at 64.5 s. After 40 s the fifth has failed and no load is under way.
    w.world.StepSeconds(40.0);
    std::vector<double> times;
    for (const auto& request : w.service->loadRequests())
    {
        if (request.adFormat == "INTER")
        {
            times.push_back(request.time);
        }
    }
    ASSERT_GE(times.size(), 5u);
    // Each load fails after the load latency, and the next comes 2, 4, 8, 16 s after the failure.
    for (std::size_t i = 1; i < 5; ++i)
    {
        SCOPED_TRACE("load " + std::to_string(i + 1));
        // For i = 3 the gap between the third and fourth load is 8.5 s; less the 0.5 s of load
        // latency it is 8, which is 1 << 3. The tolerance covers times that fall on whole steps.
        const double afterFailure = times[i] - times[i - 1] - settings.loadLatency;
        EXPECT_NEAR(afterFailure, static_cast<double>(1 << i), 0.05);
    }
    EXPECT_EQ(w.agent->interstitialRetryAttempt(), static_cast<int>(times.size())) << "every load failed";
    EXPECT_EQ(w.agent->rewardedRetryAttempt(), w.agent->interstitialRetryAttempt())
        << "each format retries for itself";
    EXPECT_FALSE(w.service->IsInterstitialReady(w.agent->interstitialAdUnitId()))
        << "nothing shown to the player";

    // Loads succeed again: the next retry finds an ad and the attempts start over.
    settings.loadFailureRate = 0.0f;
    w.service->Configure(settings);
    // The pending retry is 32 s after the fifth failure, so this wait needs a far larger step
    // limit than the others.
    ASSERT_TRUE(w.world.StepUntil(
        [&] { return w.service->IsInterstitialReady(w.agent->interstitialAdUnitId()); }, 60 * 70));
    EXPECT_EQ(w.agent->interstitialRetryAttempt(), 0);
}

TEST(MediationAdAgent, ARewardedVideoPaysOnlyWhenWatchedToTheEnd)
{
    // The reward depends on the 6 s video being over, not on the click: both clicked rows report
    // "clicked" to the analytics, yet closing at 3 s gives Failed and at 6.5 s gives Rewarded.
    const struct
    {
        const char* name;
        float dismissEarly; ///< the service's viewer leaves on their own
        bool click;
        float closeAfter; ///< s of video before the viewer closes it (-1: the service's viewer decides)
        RewardedVideoEvent expected;
        const char* watch;
    } cases[] = {
        {"watched to the end, then closed", 0.0f, false, 6.5f, RewardedVideoEvent::Rewarded, "watched"},
        {"closed early", 0.0f, false, 2.0f, RewardedVideoEvent::Failed, "canceled"},
        {"left early by the service's viewer", 1.0f, false, -1.0f, RewardedVideoEvent::Failed, "canceled"},
        {"clicked, then closed before the reward", 0.0f, true, 3.0f, RewardedVideoEvent::Failed, "clicked"},
        {"clicked and watched to the end", 0.0f, true, 6.5f, RewardedVideoEvent::Rewarded, "clicked"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LocalMediationSettings settings = Quick();
        settings.dismissEarly = c.dismissEarly;
        MediationWorld w(settings);
        w.Initialise();
        ASSERT_TRUE(w.StepUntilLoaded());
        const std::size_t loadsBefore = w.service->loadRequests().size();
        std::vector<RewardedVideoEvent> heard;
        w.agent->ShowRewardedVideo([&](RewardedVideoEvent e) { heard.push_back(e); }, "RV_LosePopUp_Retry");
        // No step since the request: the card has to be up when ShowRewardedVideo returns.
        ASSERT_TRUE(w.service->cardShown());
        EXPECT_EQ(w.service->cardKind(), HouseAdCard::Kind::RewardedVideo);
        EXPECT_EQ(w.service->cardPlacement(), "RV_LosePopUp_Retry");
        ASSERT_NE(w.service->cardCloseButton(), nullptr) << "a video can be closed at any time";
        if (c.click)
        {
            ASSERT_NE(w.service->cardCallToAction(), nullptr);
            w.service->cardCallToAction()->onClick.Raise();
        }
        if (c.closeAfter >= 0.0f)
        {
            w.world.StepSeconds(c.closeAfter);
            // Also at 6.5 s, past the end of the video, the result waits for the close.
            EXPECT_TRUE(heard.empty()) << "nothing is decided while the card is up";
            w.service->cardCloseButton()->onClick.Raise();
        }
        else
        {
            ASSERT_TRUE(w.world.StepUntil([&] { return !w.service->cardShown(); }, 60 * 7));
        }
        EXPECT_FALSE(w.service->cardShown());
        EXPECT_EQ(heard, std::vector<RewardedVideoEvent>{c.expected});
        EXPECT_EQ(w.AdEvents(), (std::vector<std::string>{
                                    "video_ads_available rewarded RV_LosePopUp_Retry success",
                                    "video_ads_started rewarded RV_LosePopUp_Retry start",
                                    std::string("video_ads_watch rewarded RV_LosePopUp_Retry ") + c.watch}));
        EXPECT_GT(w.service->loadRequests().size(), loadsBefore) << "the next video is loaded";
        EXPECT_FALSE(w.agent->hasPendingRewardedVideo());
    }
}

TEST(MediationAdAgent, AMissingOrFailingAdFailsAndSaysSo)
{
    // With fill 0 nothing gets loaded, so each format stops at not_available and no start is sent.
    // With a display failure of 1 the ad is there and the start is sent before the failure, which
    // gives three events per format.
    const struct
    {
        const char* name;
        float fill;
        float displayFailure;
        std::vector<std::string> events;
    } cases[] = {
        {"no ad loaded",
         0.0f,
         0.0f,
         {"video_ads_available interstitial I_end_game not_available",
          "video_ads_available rewarded RV_ChestRoomPanel_3MoreKeys not_available"}},
        {"the display fails",
         1.0f,
         1.0f,
         {"video_ads_available interstitial I_end_game success",
          "video_ads_started interstitial I_end_game start",
          "video_ads_started interstitial I_end_game failed",
          "video_ads_available rewarded RV_ChestRoomPanel_3MoreKeys success",
          "video_ads_started rewarded RV_ChestRoomPanel_3MoreKeys start",
          "video_ads_started rewarded RV_ChestRoomPanel_3MoreKeys failed"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LocalMediationSettings settings = Quick();
        settings.fillRate = c.fill;
        settings.displayFailureRate = c.displayFailure;
        MediationWorld w(settings);
        w.Initialise();
        // StepUntilLoaded could not succeed with fill 0, so a fixed second is stepped instead,
        // twice the load latency.
        w.world.StepSeconds(1.0);
        std::vector<InterstitialEvent> interstitial;
        std::vector<RewardedVideoEvent> rewarded;
        w.agent->ShowInterstitial([&](InterstitialEvent e) { interstitial.push_back(e); }, "I_end_game");
        w.world.Step(3);
        w.agent->ShowRewardedVideo([&](RewardedVideoEvent e) { rewarded.push_back(e); },
                                   "RV_ChestRoomPanel_3MoreKeys");
        w.world.Step(3);
        EXPECT_EQ(interstitial, std::vector<InterstitialEvent>{InterstitialEvent::Failed});
        EXPECT_EQ(rewarded, std::vector<RewardedVideoEvent>{RewardedVideoEvent::Failed});
        EXPECT_FALSE(w.service->cardShown());
        EXPECT_EQ(w.AdEvents(), c.events);
    }
}

TEST(MediationAdAgent, AnInterstitialClosesAfterItsCountdownAndRestartsThePacing)
{
    MediationWorld w(Quick());
    w.agent->m_numEventsBeforeFirstInterstitial = 0;
    w.Initialise();
    ASSERT_TRUE(w.StepUntilLoaded());
    w.world.StepSeconds(5.0);
    // The answer is dropped; the query is made so that the counter is not simply still at zero
    // when the reset is checked.
    w.agent->IsInterstitialReady("I_end_game", 0);
    ASSERT_GT(w.agent->timeSinceLastAd(), 4.0f);
    std::vector<InterstitialEvent> heard;
    w.agent->ShowInterstitial([&](InterstitialEvent e) { heard.push_back(e); }, "I_end_game");
    ASSERT_TRUE(w.service->cardShown());
    EXPECT_FLOAT_EQ(w.agent->timeSinceLastAd(), 0.0f) << "displayed: the pacing starts again";
    EXPECT_EQ(w.agent->interstitialCounter(), 0);
    // The button is there from the start but locked; the same pointer is used again after the
    // countdown, so the card must keep this button and not rebuild it.
    UI::PushButton* close = w.service->cardCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->IsInteractable()) << "not before the countdown is over";
    // Closing through the service obeys the same countdown, so this call has to leave the card up.
    w.service->CloseCard();
    EXPECT_TRUE(w.service->cardShown());
    w.world.StepSeconds(3.1);
    EXPECT_TRUE(close->IsInteractable());
    close->onClick.Raise();
    EXPECT_FALSE(w.service->cardShown());
    EXPECT_EQ(heard, std::vector<InterstitialEvent>{InterstitialEvent::Closed});
    EXPECT_EQ(w.AdEvents(), (std::vector<std::string>{"video_ads_available interstitial I_end_game success",
                                                      "video_ads_started interstitial I_end_game start",
                                                      "video_ads_watch interstitial I_end_game watched"}));
}

TEST(MediationAdAgent, APaidVideoRestartsThePacingWhenTheDesignerSaysSo)
{
    for (const bool resets : {false, true})
    {
        SCOPED_TRACE(resets ? "resets" : "keeps");
        MediationWorld w(Quick());
        w.agent->m_rewardedResetsInterTimers = resets;
        w.Initialise();
        ASSERT_TRUE(w.StepUntilLoaded());
        w.agent->IsInterstitialReady("I_end_game", 0);
        w.agent->ShowRewardedVideo([](RewardedVideoEvent) {}, "RV_Shop_UnlockItem");
        w.world.StepSeconds(6.5);
        const float before = w.agent->timeSinceLastAd();
        // The time must be above zero before the close, or a zero afterwards would prove nothing
        // about the payment.
        ASSERT_GT(before, 0.0f);
        w.service->cardCloseButton()->onClick.Raise();
        EXPECT_EQ(w.agent->timeSinceLastAd() == 0.0f, resets);
        EXPECT_EQ(w.agent->interstitialCounter() == 0, resets);
    }
}

TEST(MediationAdAgent, TheServiceKeyAndTheAdUnitsAreNeverLogged)
{
    // Created before the world so that lines logged while it is set up are searched too.
    Testing::LogCapture log;
    LocalMediationSettings settings = Quick();
    // Rates between 0 and 1 can take the rounds through missing, failing and shown ads, so the log
    // lines of several paths get searched.
    settings.fillRate = 0.5f;
    settings.loadFailureRate = 0.3f;
    settings.displayFailureRate = 0.3f;
    MediationWorld w(settings);
    const std::vector<std::string> secrets = {w.agent->m_serviceKey,
                                              w.agent->m_interstitialAdUnitIdAndroid,
                                              w.agent->m_interstitialAdUnitIdIOS,
                                              w.agent->m_rewardedAdUnitIdAndroid,
                                              w.agent->m_rewardedAdUnitIdIOS,
                                              w.agent->m_bannerAdUnitIdAndroid,
                                              w.agent->m_bannerAdUnitIdIOS};
    EXPECT_TRUE(MediationAdAgent::IsWellFormedServiceKey(w.agent->m_serviceKey)) << "the build's key";
    EXPECT_FALSE(MediationAdAgent::IsWellFormedServiceKey(w.agent->m_serviceKey + "x"));
    EXPECT_FALSE(MediationAdAgent::IsWellFormedServiceKey(std::string(86, '+')));
    w.agent->ShowBanner();
    w.Initialise();
    // Each round outlasts the 3 s interstitial countdown, then closes the 6 s video early at 2 s.
    // CloseCard is also called when the show failed and no card is up.
    for (int i = 0; i < 6; ++i)
    {
        w.world.StepSeconds(3.0);
        w.agent->ShowInterstitial([](InterstitialEvent) {}, "I_end_game");
        w.world.StepSeconds(3.5);
        w.service->CloseCard();
        w.agent->ShowRewardedVideo([](RewardedVideoEvent) {}, "RV_LosePopUp_Skip");
        w.world.StepSeconds(2.0);
        w.service->CloseCard();
    }
    ASSERT_FALSE(log.lines.empty());
    EXPECT_TRUE(w.service->bannerShown()) << "asked for before the service was ready, shown once it is";
    for (const std::string& secret : secrets)
    {
        // An empty string is found at position 0 of any text, so it would fail on each log line;
        // this stops with the real reason.
        ASSERT_FALSE(secret.empty());
        for (const std::string& line : log.lines)
        {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
        for (const AnalyticsEvent& event : w.analytics.events())
        {
            EXPECT_EQ(event.ParamsToJson().dump().find(secret), std::string::npos) << event.name;
        }
    }
}
