#pragma once

#include <string>

#include "engine/core/Event.h"
#include "game/ads/AAdsAgent.h"

namespace Corvel
{

class AMediationService;
struct MediationAdInfo;
struct MediationError;

/// The device's ads agent, on the ads mediation service: it starts the service with the key, keeps
/// one interstitial and one rewarded video loaded (retrying a failed load after 2, 4, 8, ... seconds
/// of real time), shows them for a placement and turns the service's notices into the agent's events
/// and the "video_ads_*" analytics. The key and the ad unit identifiers are build settings; they are
/// never logged.
class MediationAdAgent : public AAdsAgent
{
    CORVEL_COMPONENT(MediationAdAgent)
public:
    /// The key and the ad units come from the build settings.
    MediationAdAgent();

    std::string m_serviceKey;
    std::string m_interstitialAdUnitIdAndroid;
    std::string m_interstitialAdUnitIdIOS;
    std::string m_rewardedAdUnitIdAndroid;
    std::string m_rewardedAdUnitIdIOS;
    std::string m_bannerAdUnitIdAndroid;
    std::string m_bannerAdUnitIdIOS;

    void Fields(FieldVisitor& v) override;

    /// The service the agent talks to; it must outlive the agent (it lives on the same object).
    void SetService(AMediationService* service) { m_service = service; }

    void ShowBanner() override;
    void HideBanner() override;

    /// 86 characters of letters, digits, '-' and '_'.
    static bool IsWellFormedServiceKey(const std::string& key);

    int interstitialRetryAttempt() const { return m_interstitialRetryAttempt; }
    int rewardedRetryAttempt() const { return m_rewardedRetryAttempt; }
    bool isBannerShowing() const { return m_isBannerShowing; }
    const std::string& interstitialAdUnitId() const { return m_interstitialAdUnitId; }
    const std::string& rewardedAdUnitId() const { return m_rewardedAdUnitId; }
    const std::string& bannerAdUnitId() const { return m_bannerAdUnitId; }

protected:
    void Awake() override;
    void InitializeInternal() override;
    void ShowInterstitialInternal(const std::string& placementId) override;
    void ShowRewardedVideoInternal(const std::string& placementId) override;

private:
    void OnSdkInitialized();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    void LoadInterstitial();
    void LoadRewardedAd();
    Coroutine LoadInterstitialCR(float delay);
    Coroutine LoadRewardedAdCR(float delay);

    void OnInterstitialLoadFailed(const std::string& adUnitId, const MediationError& error);
    void OnInterstitialHidden(const MediationAdInfo& info);
    void OnInterstitialDisplayFailed(const MediationError& error, const MediationAdInfo& info);
    void OnRewardedAdLoadFailed(const std::string& adUnitId, const MediationError& error);
    void OnRewardedAdHidden(const MediationAdInfo& info);
    void OnRewardedAdDisplayFailed(const MediationError& error, const MediationAdInfo& info);

    AMediationService* m_service = nullptr;
    std::string m_interstitialAdUnitId;
    std::string m_rewardedAdUnitId;
    std::string m_bannerAdUnitId;
    int m_interstitialRetryAttempt = 0;
    int m_rewardedRetryAttempt = 0;
    bool m_isBannerShowing = false;
    bool m_showBannerAtInit = false;
    bool m_bannerCreated = false;
    bool m_rvClicked = false;
    bool m_rvRewarded = false;
    std::vector<Subscription> m_subscriptions;
};

} // namespace Corvel
