#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Corvel
{

struct AdsAgentSettings;

/// The outcome of an interstitial. The values are stable: listeners compare them.
enum class InterstitialEvent
{
    Closed = 0,
    Failed = 1,
};

/// The outcome of a rewarded video. The values are stable: listeners compare them.
enum class RewardedVideoEvent
{
    Closed = 0,
    Rewarded = 1,
    Failed = 2,
};

enum class BannerEvent
{
    Loaded = 0,
    LoadFailed = 1,
    Clicked = 2,
    Dismissed = 3,
};

inline std::span<const std::string_view> EnumNames(InterstitialEvent)
{
    static constexpr std::string_view names[] = {"Closed", "Failed"};
    return names;
}

inline std::span<const std::string_view> EnumNames(RewardedVideoEvent)
{
    static constexpr std::string_view names[] = {"Closed", "Rewarded", "Failed"};
    return names;
}

/// The single component that talks to the ads service. The application manager asks it whether an
/// interstitial may show (the pacing rule below) and whether a rewarded video may; the scene manager
/// asks it to show one and receives exactly one outcome per show through the listener it passed.
/// Every notification clears the stored listener right after calling it, so a late or repeated
/// report from the service reaches nobody.
///
/// Pacing: `m_timeSinceLastAd` is -1 until the agent is initialised; from then on it grows by the
/// game-time frame duration (so not while game time is frozen during an ad), and goes back to 0 with
/// the counter when an interstitial is displayed.
class AAdsAgent : public Component
{
public:
    enum class BannerSize
    {
        PHONE_BANNER = 0,
        TABLET_BANNER = 1,
        SMART_BANNER = 2,
    };
    enum class BannerPosition
    {
        TOP = 0,
        BOTTOM = 1,
    };

    using InitializeCallback = std::function<void(bool)>;

    /// An ad reached the screen: "interstitial", "rewarded" or "banner" (for the session's counts and
    /// the developer overlay).
    static inline Event<const std::string&> onAdDisplayed;
    static constexpr const char* kInterstitialKind = "interstitial";
    static constexpr const char* kRewardedKind = "rewarded";
    static constexpr const char* kBannerKind = "banner";
    using InterstitialListener = std::function<void(InterstitialEvent)>;
    using RewardedVideoListener = std::function<void(RewardedVideoEvent)>;

    // Pacing settings (designer-set).
    int m_delayBetweenInterstitials = 30;       ///< s, minimum time between two interstitials
    int m_timeBeforeFirstInterstitial = 30;     ///< s, from initialisation to the first interstitial
    int m_intervalBetweenInterstitials = 0;     ///< interstitial requests needed between two interstitials
    int m_numEventsBeforeFirstInterstitial = 2; ///< events the caller must report before any interstitial
    bool m_rewardedResetsInterTimers = false;   ///< a rewarded video that paid out restarts the pacing
    bool m_useTimeAndInterval = false;          ///< both the time and the count rule instead of either

    void Fields(FieldVisitor& v) override;
    /// Takes the pacing settings of the configuration.
    void ApplyPacing(const AdsAgentSettings& settings);

    /// Stores the callback and starts the service; the callback later receives true, once.
    void Initialize(InitializeCallback onInitializeDone);
    /// The pacing rule; every call counts one interstitial request.
    virtual bool IsInterstitialReady(const std::string& placementId, int eventToCompare);
    /// Stores the listener and shows an interstitial; the listener receives exactly one event.
    void ShowInterstitial(InterstitialListener onEvent, const std::string& placementId);
    /// True: the real check happens when showing.
    virtual bool IsRewardedAdReady(const std::string& placementId);
    /// Stores the listener and shows a rewarded video; the listener receives Rewarded or Failed once.
    void ShowRewardedVideo(RewardedVideoListener onEvent, const std::string& placementId);
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;

    float timeSinceLastAd() const { return m_timeSinceLastAd; }
    int interstitialCounter() const { return m_interstitialCounter; }
    bool isInitialized() const { return m_isInitilized; }
    /// Screen width above its height.
    static bool isLandscape();
    /// Long screen side over short side below 1.4.
    static bool isTabletFormat();
    /// A listener is waiting for an interstitial or a rewarded video.
    bool hasPendingInterstitial() const { return static_cast<bool>(m_interstitialEventAction); }
    bool hasPendingRewardedVideo() const { return static_cast<bool>(m_rewardedVideoEventAction); }

protected:
    virtual void InitializeInternal() = 0;
    virtual void ShowInterstitialInternal(const std::string& placementId) = 0;
    virtual void ShowRewardedVideoInternal(const std::string& placementId) = 0;

    /// Marks the agent initialised and starts the pacing clock.
    void StartPacingClock();
    /// An interstitial was displayed (or a paid-out video restarts the pacing): time and counter 0.
    void ResetPacing();
    /// Calls and clears the stored listener (nothing when none is stored).
    void NotifyInterstitial(InterstitialEvent event);
    void NotifyRewardedVideo(RewardedVideoEvent event);
    /// Calls and clears the initialisation callback.
    void NotifyInitializeDone(bool success);

    void Update() override;

    float m_timeSinceLastAd = -1.0f;
    int m_interstitialCounter = 0;
    bool m_isInitilized = false;
    InterstitialListener m_interstitialEventAction;
    RewardedVideoListener m_rewardedVideoEventAction;
    InitializeCallback m_onInitializeDone;
};

} // namespace Corvel
