#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "game/ads/AMediationService.h"
#include "game/ads/AdsAgentSettings.h"
#include "game/ads/HouseAdCard.h"

namespace Corvel
{

/// Our own ads mediation service: it serves house ads (the studio's other games) drawn on screen. An
/// interstitial is a full-screen card that can be closed once its countdown is over; a rewarded video
/// is a card that pays when its countdown runs out and can be closed at any time (early: no reward);
/// the banner is a strip at the bottom. How often loads fill or fail, how often a show fails, how long
/// loads and videos take, and how often the viewer leaves a video early are settings; every draw comes
/// from the service's own generator, so the same seed gives the same ads. Its clock is real time (the
/// frame loop's unscaled time): game time is frozen while an ad shows.
class LocalMediationService : public Component, public AMediationService
{
    CORVEL_COMPONENT(LocalMediationService)
public:
    static constexpr const char* kServiceName = "local mediation service";

    /// The settings, and the generator seeded from them.
    void Configure(const LocalMediationSettings& settings);
    const LocalMediationSettings& settings() const { return m_settings; }

    std::string name() const override { return kServiceName; }
    void SetSdkKey(const std::string& key) override { m_sdkKey = key; }
    void InitializeSdk() override;
    bool IsInitialized() const override { return m_initialized; }

    MediationCallResult LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    MediationCallResult ShowInterstitial(const std::string& adUnitId, const std::string& placement) override;
    MediationCallResult LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    MediationCallResult ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override;
    MediationCallResult CreateBanner(const std::string& adUnitId, BannerPosition position,
                                     glm::vec4 backgroundColor) override;
    MediationCallResult ShowBanner(const std::string& adUnitId) override;
    MediationCallResult HideBanner(const std::string& adUnitId) override;

    /// One load the service was asked for, and when (s of real time since start-up).
    struct LoadRequest
    {
        std::string adFormat;
        double time = 0.0;
    };
    const std::vector<LoadRequest>& loadRequests() const { return m_loadRequests; }

    /// The card on screen, if any.
    bool cardShown() const { return m_card.parts.root.get() != nullptr; }
    HouseAdCard::Kind cardKind() const { return m_card.kind; }
    const std::string& cardPlacement() const { return m_card.info.placement; }
    /// s of the card's countdown still to run (0 once over).
    float cardTimeLeft() const;
    bool cardRewardEarned() const { return m_card.rewardEarned; }
    UI::PushButton* cardCloseButton() const;
    UI::PushButton* cardCallToAction() const;
    bool bannerShown() const;

    /// Closes the card as its close button does (for the developer overlay; the bot taps the button).
    void CloseCard();

protected:
    void Update() override;

private:
    struct Format
    {
        const char* adFormat = "";
        bool loading = false;
        bool ready = false;
        std::string adUnitId;
    };
    struct Card
    {
        HouseAdCard::Kind kind = HouseAdCard::Kind::Interstitial;
        MediationAdInfo info;
        HouseAdCard::Parts parts;
        float elapsed = 0.0f;
        float length = 0.0f;
        float leaveAt = -1.0f; ///< s into the video the viewer leaves; -1: stays
        bool rewardEarned = false;
        std::vector<Subscription> clicks;
    };

    MediationCallResult Load(Format& format, const std::string& adUnitId);
    MediationCallResult Show(Format& format, HouseAdCard::Kind kind, const std::string& adUnitId,
                             const std::string& placement);
    Coroutine InitializeCR(float latency);
    Coroutine LoadCR(Format* format, float latency);
    Coroutine DisplayFailedCR(HouseAdCard::Kind kind, MediationAdInfo info);
    /// True with probability `rate`; always draws once, so the sequence does not depend on the rates.
    bool Chance(float rate);
    MediationAdInfo InfoFor(const Format& format, const std::string& placement) const;
    void OnCallToAction();
    void RefreshCard();

    LocalMediationSettings m_settings;
    Random m_random{1};
    std::string m_sdkKey;
    bool m_initializing = false;
    bool m_initialized = false;
    Format m_interstitial{"INTER", false, false, {}};
    Format m_rewarded{"REWARDED", false, false, {}};
    std::vector<LoadRequest> m_loadRequests;
    Card m_card;
    int m_shownCount = 0;
    Ref<GameObject> m_banner;
    std::string m_bannerAdUnitId;
};

} // namespace Corvel
