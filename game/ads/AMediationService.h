#pragma once

#include <optional>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Event.h"

namespace Corvel
{

/// What the service tells about one ad with its notices.
struct MediationAdInfo
{
    std::string adUnitId;
    std::string adFormat;  ///< "INTER", "REWARDED" or "BANNER"
    std::string placement; ///< as passed to the show call ("" for loads)
    std::string networkName;
};

/// Why a load, a display or a call failed.
struct MediationError
{
    int code = 0;
    std::string message;
};

/// The reward a rewarded video pays, as the service reports it.
struct MediationReward
{
    std::string label;
    int amount = 0;
};

/// A call the service refused: the error, or nothing when the call was taken.
using MediationCallResult = std::optional<MediationError>;

/// The calls and notices of the ads mediation service that the ads agent relies on, and nothing more.
/// Notices arrive on the main thread, each with the ad unit and the placement of the ad it is about.
/// A call can be refused (a bad ad unit, a service not started): it then returns the error.
class AMediationService
{
public:
    enum class BannerPosition
    {
        TopCenter,
        BottomCenter,
    };

    virtual ~AMediationService() = default;

    /// A short name for logs ("local mediation service").
    virtual std::string name() const = 0;

    // Start-up. The key is given before initialisation; it is never logged.
    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;

    // Interstitials.
    virtual MediationCallResult LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual MediationCallResult ShowInterstitial(const std::string& adUnitId,
                                                 const std::string& placement) = 0;

    // Rewarded videos.
    virtual MediationCallResult LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual MediationCallResult ShowRewardedAd(const std::string& adUnitId, const std::string& placement) = 0;

    // The banner.
    virtual MediationCallResult CreateBanner(const std::string& adUnitId, BannerPosition position,
                                             glm::vec4 backgroundColor) = 0;
    virtual MediationCallResult ShowBanner(const std::string& adUnitId) = 0;
    virtual MediationCallResult HideBanner(const std::string& adUnitId) = 0;

    // Notices.
    Event<> onSdkInitialized;
    Event<const MediationAdInfo&> onInterstitialLoaded;
    Event<const std::string&, const MediationError&> onInterstitialLoadFailed; ///< ad unit, error
    Event<const MediationError&, const MediationAdInfo&> onInterstitialDisplayFailed;
    Event<const MediationAdInfo&> onInterstitialDisplayed;
    Event<const MediationAdInfo&> onInterstitialHidden;
    Event<const MediationAdInfo&> onRewardedAdLoaded;
    Event<const std::string&, const MediationError&> onRewardedAdLoadFailed; ///< ad unit, error
    Event<const MediationError&, const MediationAdInfo&> onRewardedAdDisplayFailed;
    Event<const MediationAdInfo&> onRewardedAdDisplayed;
    Event<const MediationAdInfo&> onRewardedAdClicked;
    Event<const MediationAdInfo&> onRewardedAdHidden;
    Event<const MediationReward&, const MediationAdInfo&> onRewardedAdReceivedReward;
};

} // namespace Corvel
