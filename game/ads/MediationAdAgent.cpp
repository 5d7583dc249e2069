/*
 * Drives ads through the mediation service as a chain of notices. InitializeInternal starts the
 * service, which has to be set by then; OnSdkInitialized subscribes to the notices of the ad
 * formats and asks for the first loads. A loaded ad then waits for a show request, and when it is
 * hidden or fails to display the next load is requested, while a failed load is tried again after
 * a growing delay. Outcomes go to the base class through the Notify calls and to analytics through
 * SendAdEvent. For a rewarded video, flags carry the click and the reward over to the hidden
 * notice, where the result is decided.
 */
#include "game/ads/MediationAdAgent.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "game/ads/AMediationService.h"
#include "game/app/AnalyticsManager.h"
#include "game/app/ApplicationManager.h"

// The service key and the ad units are settings of the build (see CMakeLists.txt).
#ifndef DISCDUEL_ADS_SERVICE_KEY
#define DISCDUEL_ADS_SERVICE_KEY ""
#endif
#ifndef DISCDUEL_ADS_INTERSTITIAL_ANDROID
#define DISCDUEL_ADS_INTERSTITIAL_ANDROID ""
#endif
#ifndef DISCDUEL_ADS_INTERSTITIAL_IOS
#define DISCDUEL_ADS_INTERSTITIAL_IOS ""
#endif
#ifndef DISCDUEL_ADS_REWARDED_ANDROID
#define DISCDUEL_ADS_REWARDED_ANDROID ""
#endif
#ifndef DISCDUEL_ADS_REWARDED_IOS
#define DISCDUEL_ADS_REWARDED_IOS ""
#endif
#ifndef DISCDUEL_ADS_BANNER_ANDROID
#define DISCDUEL_ADS_BANNER_ANDROID ""
#endif
#ifndef DISCDUEL_ADS_BANNER_IOS
#define DISCDUEL_ADS_BANNER_IOS ""
#endif

namespace Corvel
{

namespace
{
constexpr const char* kLogName = "MediationAdAgent";
constexpr const char* kInterstitial = "interstitial";
constexpr const char* kRewarded = "rewarded";

void SendAdEvent(const char* eventName, const char* adType, const std::string& placement, const char* result)
{
    AnalyticsManager::SendEvent(eventName, {{"ad_type", std::string(adType)},
                                            {"placement", placement},
                                            {"result", std::string(result)},
                                            {"connection", ApplicationManager::networkReachable()}});
}

/// 2^attempt seconds.
float RetryDelay(int attempt)
{
    // The callers count the failure before asking, so the first one passes 1 and waits 2 s, not 1
    // s; the fifth in a row waits 32 s.
    return static_cast<float>(std::ldexp(1.0, attempt));
}
} // namespace

MediationAdAgent::MediationAdAgent()
    : m_serviceKey(DISCDUEL_ADS_SERVICE_KEY),
      m_interstitialAdUnitIdAndroid(DISCDUEL_ADS_INTERSTITIAL_ANDROID),
      m_interstitialAdUnitIdIOS(DISCDUEL_ADS_INTERSTITIAL_IOS),
      m_rewardedAdUnitIdAndroid(DISCDUEL_ADS_REWARDED_ANDROID),
      m_rewardedAdUnitIdIOS(DISCDUEL_ADS_REWARDED_IOS), m_bannerAdUnitIdAndroid(DISCDUEL_ADS_BANNER_ANDROID),
      m_bannerAdUnitIdIOS(DISCDUEL_ADS_BANNER_IOS)
{
    m_interstitialAdUnitId = m_interstitialAdUnitIdAndroid;
    m_rewardedAdUnitId = m_rewardedAdUnitIdAndroid;
    m_bannerAdUnitId = m_bannerAdUnitIdAndroid;
}

void MediationAdAgent::Fields(FieldVisitor& v)
{
    AAdsAgent::Fields(v);
    // The key is a build setting only: it never goes into a template or a debug dump.
    v("m_interstitialAdUnitIdAndroid", m_interstitialAdUnitIdAndroid);
    v("m_interstitialAdUnitIdIOS", m_interstitialAdUnitIdIOS);
    v("m_rewardedAdUnitIdAndroid", m_rewardedAdUnitIdAndroid);
    v("m_rewardedAdUnitIdIOS", m_rewardedAdUnitIdIOS);
    v("m_bannerAdUnitIdAndroid", m_bannerAdUnitIdAndroid);
    v("m_bannerAdUnitIdIOS", m_bannerAdUnitIdIOS);
}

// Checks the length first, so a key of 85 characters fails without a look at its contents. The
// cast matters because isalnum is undefined for a negative char, which a byte above 127 can be.
bool MediationAdAgent::IsWellFormedServiceKey(const std::string& key)
{
    return key.size() == 86 &&
           std::all_of(key.begin(), key.end(),
                       [](char c)
                       { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_'; });
}

void MediationAdAgent::Awake()
{
    // Designer-set units may have replaced the built ones: the Android ones are the active ones.
    m_interstitialAdUnitId = m_interstitialAdUnitIdAndroid;
    m_rewardedAdUnitId = m_rewardedAdUnitIdAndroid;
    m_bannerAdUnitId = m_bannerAdUnitIdAndroid;
}

void MediationAdAgent::InitializeInternal()
{
    if (m_service == nullptr)
    {
        Log::Error(kLogName, "no mediation service to start");
        return;
    }
    if (!IsWellFormedServiceKey(m_serviceKey))
    {
        Log::Error(kLogName, "the service key of this build is not 86 letters, digits, '-' or '_'");
    }
    m_service->SetSdkKey(m_serviceKey);
    // Subscribed before InitializeSdk so that a service that finishes inside the call is still
    // heard.
    m_subscriptions.push_back(m_service->onSdkInitialized.Subscribe([this] { OnSdkInitialized(); }));
    m_service->InitializeSdk();
}

void MediationAdAgent::OnSdkInitialized()
{
    NotifyInitializeDone(true);
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
    StartPacingClock();
}

void MediationAdAgent::InitializeInterstitialAds()
{
    AMediationService& service = *m_service;
    // A successful load ends the run of failures: after waits of 2, 4 and 8 s, the next failure
    // waits 2 s again.
    m_subscriptions.push_back(service.onInterstitialLoaded.Subscribe([this](const MediationAdInfo&)
                                                                     { m_interstitialRetryAttempt = 0; }));
    m_subscriptions.push_back(service.onInterstitialLoadFailed.Subscribe(
        [this](const std::string& unit, const MediationError& error)
        { OnInterstitialLoadFailed(unit, error); }));
    m_subscriptions.push_back(service.onInterstitialDisplayFailed.Subscribe(
        [this](const MediationError& error, const MediationAdInfo& info)
        { OnInterstitialDisplayFailed(error, info); }));
    m_subscriptions.push_back(service.onInterstitialDisplayed.Subscribe(
        [this](const MediationAdInfo&)
        {
            // Pacing restarts on the displayed notice and not at the show call, so an ad that was
            // refused or failed to display does not reset it.
            ResetPacing();
            onAdDisplayed.Raise(kInterstitialKind);
        }));
    m_subscriptions.push_back(service.onInterstitialHidden.Subscribe([this](const MediationAdInfo& info)
                                                                     { OnInterstitialHidden(info); }));
    LoadInterstitial();
}

void MediationAdAgent::InitializeRewardedAds()
{
    AMediationService& service = *m_service;
    m_subscriptions.push_back(
        service.onRewardedAdLoaded.Subscribe([this](const MediationAdInfo&) { m_rewardedRetryAttempt = 0; }));
    m_subscriptions.push_back(
        service.onRewardedAdLoadFailed.Subscribe([this](const std::string& unit, const MediationError& error)
                                                 { OnRewardedAdLoadFailed(unit, error); }));
    m_subscriptions.push_back(service.onRewardedAdDisplayFailed.Subscribe(
        [this](const MediationError& error, const MediationAdInfo& info)
        { OnRewardedAdDisplayFailed(error, info); }));
    m_subscriptions.push_back(service.onRewardedAdDisplayed.Subscribe(
        [](const MediationAdInfo&) { onAdDisplayed.Raise(kRewardedKind); }));
    // The click and reward notices just set flags; OnRewardedAdHidden reads them when the video
    // closes. The reward notice has to come before the hidden one, as a flag set later is cleared
    // by the next show request.
    m_subscriptions.push_back(
        service.onRewardedAdClicked.Subscribe([this](const MediationAdInfo&) { m_rvClicked = true; }));
    m_subscriptions.push_back(service.onRewardedAdHidden.Subscribe([this](const MediationAdInfo& info)
                                                                   { OnRewardedAdHidden(info); }));
    m_subscriptions.push_back(service.onRewardedAdReceivedReward.Subscribe(
        [this](const MediationReward&, const MediationAdInfo&) { m_rvRewarded = true; }));
    LoadRewardedAd();
}

void MediationAdAgent::InitializeBannerAds()
{
    // A value returned here is an error. m_bannerCreated then stays false, and ShowBanner goes on
    // recording the wish instead of calling the service.
    if (m_service->CreateBanner(m_bannerAdUnitId, AMediationService::BannerPosition::BottomCenter,
                                glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)))
    {
        Log::Error(kLogName, "Failed Create Banner : Please Check Ad Unit");
        return;
    }
    m_bannerCreated = true;
    // Set when ShowBanner was called before the banner existed; that request is carried out here.
    if (m_showBannerAtInit)
    {
        Log::Info(kLogName, "Showing Banner init");
        ShowBanner();
    }
}

void MediationAdAgent::LoadInterstitial()
{
    // A value here is an error from the call itself and is just logged; the retry delays belong to
    // the load-failed notice.
    if (m_service->LoadInterstitial(m_interstitialAdUnitId))
    {
        Log::Error(kLogName, "Failed Load Interstitials : Please Check Ad Unit");
    }
}

void MediationAdAgent::LoadRewardedAd()
{
    if (m_service->LoadRewardedAd(m_rewardedAdUnitId))
    {
        Log::Error(kLogName, "Failed Load Rewarded : Please Check Ad Unit");
    }
}

Coroutine MediationAdAgent::LoadInterstitialCR(float delay)
{
    // Real time, since a wait in game time would stand still while an ad holds the time scale at
    // 0.
    co_await WaitForSecondsRealtime(delay);
    LoadInterstitial();
}

Coroutine MediationAdAgent::LoadRewardedAdCR(float delay)
{
    co_await WaitForSecondsRealtime(delay);
    LoadRewardedAd();
}

void MediationAdAgent::OnInterstitialLoadFailed(const std::string&, const MediationError&)
{
    // Counted before the delay is worked out. The rewarded video has its own counter, so trouble
    // with one format does not slow the other.
    ++m_interstitialRetryAttempt;
    StartCoroutine(LoadInterstitialCR(RetryDelay(m_interstitialRetryAttempt)));
}

void MediationAdAgent::OnRewardedAdLoadFailed(const std::string&, const MediationError&)
{
    ++m_rewardedRetryAttempt;
    StartCoroutine(LoadRewardedAdCR(RetryDelay(m_rewardedRetryAttempt)));
}

// A request ends in one of three ways: Failed at once when no ad is ready, Failed when the service
// refuses the call, or, once accepted, through the hidden and display-failed handlers.
void MediationAdAgent::ShowInterstitialInternal(const std::string& placementId)
{
    if (m_service == nullptr || !m_service->IsInterstitialReady(m_interstitialAdUnitId))
    {
        NotifyInterstitial(InterstitialEvent::Failed);
        SendAdEvent("video_ads_available", kInterstitial, placementId, "not_available");
        return;
    }
    SendAdEvent("video_ads_available", kInterstitial, placementId, "success");
    SendAdEvent("video_ads_started", kInterstitial, placementId, "start");
    if (MediationCallResult error = m_service->ShowInterstitial(m_interstitialAdUnitId, placementId))
    {
        Log::Error(kLogName, "the interstitial for " + placementId + " could not show: " + error->message);
        NotifyInterstitial(InterstitialEvent::Failed);
    }
}

void MediationAdAgent::OnInterstitialHidden(const MediationAdInfo& info)
{
    // Asks for the next ad before telling the listener, so a replacement is already requested when
    // the Closed event runs game code.
    LoadInterstitial();
    SendAdEvent("video_ads_watch", kInterstitial, info.placement, "watched");
    NotifyInterstitial(InterstitialEvent::Closed);
}

void MediationAdAgent::OnInterstitialDisplayFailed(const MediationError&, const MediationAdInfo& info)
{
    LoadInterstitial();
    SendAdEvent("video_ads_started", kInterstitial, info.placement, "failed");
    NotifyInterstitial(InterstitialEvent::Failed);
}

void MediationAdAgent::ShowRewardedVideoInternal(const std::string& placementId)
{
    // Cleared before the readiness check so that a click or reward from the previous video cannot
    // count for this one.
    m_rvClicked = false;
    m_rvRewarded = false;
    if (m_service == nullptr || !m_service->IsRewardedAdReady(m_rewardedAdUnitId))
    {
        SendAdEvent("video_ads_available", kRewarded, placementId, "not_available");
        NotifyRewardedVideo(RewardedVideoEvent::Failed);
        return;
    }
    SendAdEvent("video_ads_available", kRewarded, placementId, "success");
    SendAdEvent("video_ads_started", kRewarded, placementId, "start");
    if (MediationCallResult error = m_service->ShowRewardedAd(m_rewardedAdUnitId, placementId))
    {
        Log::Error(kLogName, "the rewarded video for " + placementId + " could not show: " + error->message);
        NotifyRewardedVideo(RewardedVideoEvent::Failed);
    }
}

void MediationAdAgent::OnRewardedAdHidden(const MediationAdInfo& info)
{
    // A click takes priority over a reward in the analytics: a video both clicked and watched to
    // its reward is sent as "clicked". The payout below looks at m_rvRewarded alone, so that video
    // still pays, while a click without a reward ends as Failed.
    const char* result = m_rvClicked ? "clicked" : m_rvRewarded ? "watched" : "canceled";
    SendAdEvent("video_ads_watch", kRewarded, info.placement, result);
    if (m_rvRewarded)
    {
        NotifyRewardedVideo(RewardedVideoEvent::Rewarded);
        if (m_rewardedResetsInterTimers)
        {
            // Only a positive time is reset: 25 becomes 0, but -10 stays -10, as raising it to 0
            // would move the clock forward.
            if (m_timeSinceLastAd > 0.0f)
            {
                m_timeSinceLastAd = 0.0f;
            }
            m_interstitialCounter = 0;
        }
    }
    else
    {
        NotifyRewardedVideo(RewardedVideoEvent::Failed);
    }
    LoadRewardedAd();
}

void MediationAdAgent::OnRewardedAdDisplayFailed(const MediationError&, const MediationAdInfo& info)
{
    SendAdEvent("video_ads_started", kRewarded, info.placement, "failed");
    LoadRewardedAd();
    NotifyRewardedVideo(RewardedVideoEvent::Failed);
}

void MediationAdAgent::ShowBanner()
{
    if (m_service != nullptr && m_service->IsInitialized() && m_bannerCreated)
    {
        // A repeated call reaches the service again, but onAdDisplayed is raised only if the
        // banner was not showing before.
        if (!m_service->ShowBanner(m_bannerAdUnitId) && !m_isBannerShowing)
        {
            onAdDisplayed.Raise(kBannerKind);
        }
        m_isBannerShowing = true;
    }
    else
    {
        // Too early to show: the wish is kept, and InitializeBannerAds acts on it once the banner
        // has been created.
        m_showBannerAtInit = true;
    }
}

void MediationAdAgent::HideBanner()
{
    // Withdraws an earlier wish too, so ShowBanner followed by HideBanner before start-up leaves
    // the banner hidden when it is created.
    m_showBannerAtInit = false;
    if (m_service != nullptr && m_bannerCreated)
    {
        m_service->HideBanner(m_bannerAdUnitId);
    }
    m_isBannerShowing = false;
}

} // namespace Corvel
