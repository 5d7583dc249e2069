#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/ads/AAdsAgent.h"

namespace Corvel
{

namespace UI
{
class AUIManager;
}

/// The manager of one scene: it registers with the application manager, links itself to the
/// scene's UI manager and is the only way screens show ads. While an ad runs the "Loading ad"
/// processing popup covers the screen and game time is frozen; any outcome closes the popup and sets
/// the time scale back to 1. An agent that never reports is given `adsAgent.showTimeout` seconds of
/// real time: the ad is then taken as failed, and a report arriving after that is ignored.
class ASceneManager : public Component
{
public:
    enum class Scene
    {
        InitScene = 0,
        MainScene = 1,
    };
    using RewardedAdCallback = std::function<void(RewardedVideoEvent)>;

    /// The scene has finished starting.
    static inline Event<> onSceneReady;

    Ref<UI::AUIManager> m_UIManager;

    void Fields(FieldVisitor& v) override;

    virtual UI::AUIManager* UI() const;
    static constexpr const char* kLoadingAdMessage = "Loading ad";
    /// An ad shown through a scene manager came back Failed (or never came back): "interstitial" or
    /// "rewarded".
    static inline Event<const std::string&> onAdFailed;

    /// False: nothing was shown.
    bool ShowInterstitial(const std::string& _placement);
    /// False: nothing was shown and the callback is never called. Otherwise the callback receives the
    /// outcome (Rewarded or Failed) once.
    bool ShowRewardedVideo(RewardedAdCallback _adEvent, const std::string& _placement);
    /// An ad is showing: the agent has not reported yet and the time limit has not passed.
    bool adShowing() const { return m_adShowing; }
    void CloseActivePopup(bool _force);
    void ShowBanner();
    void HideBanner();
    virtual void OnQuit() {}

protected:
    void Awake() override;
    void OnDestroy() override;
    void SetSceneReady() { onSceneReady.Raise(); }

    RewardedAdCallback m_rewardedAdCallback;

private:
    /// Opens the processing popup, freezes game time and starts the time limit; returns the show's number.
    std::uint64_t BeginAd(const std::string& placement, bool rewarded);
    /// The outcome of show `showId`; false (and nothing done) when that show has already ended.
    bool EndAd(std::uint64_t showId);
    void OnRewardedVideoEvent(std::uint64_t showId, RewardedVideoEvent event);
    Coroutine AdTimeoutCR(std::uint64_t showId, float seconds, std::string placement);

    std::uint64_t m_adShowId = 0;
    bool m_adShowing = false;
    bool m_adRewarded = false;
    CoroutineHandle m_adTimeout;
};

} // namespace Corvel
