/*
 * Acts as an ad mediation service inside the game: initialisation and loading take configured
 * latencies, failures are drawn by chance, and results come back as events. The usual order is
 * Configure, InitializeSdk, a load and then a show; a call made too early returns an error at
 * once. Interstitials and rewarded ads keep separate loading and ready flags but share the one
 * card in m_card, which Update advances and CloseCard removes. All draws come from one seeded
 * generator, so their order is part of the behaviour.
 */
#include "game/ads/LocalMediationService.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/ui/PushButton.h"

namespace Corvel
{

namespace
{
constexpr const char* kLogName = "LocalMediationService";
constexpr const char* kNetworkName = "house";
constexpr int kNoFillCode = 204;
constexpr int kNetworkErrorCode = -1009;
constexpr int kDisplayErrorCode = -23;
} // namespace

void LocalMediationService::Configure(const LocalMediationSettings& settings)
{
    m_settings = settings;
    // Reseeding restarts the sequence, so the same seed and the same order of calls repeat the
    // same outcomes.
    m_random.InitState(settings.seed);
}

void LocalMediationService::InitializeSdk()
{
    if (m_initialized || m_initializing)
    {
        return;
    }
    // Set before the wait begins, so a second call during the latency does not start another
    // initialisation.
    m_initializing = true;
    StartCoroutine(InitializeCR(m_settings.initializationLatency));
}

Coroutine LocalMediationService::InitializeCR(float latency)
{
    co_await WaitForSecondsRealtime(latency);
    m_initializing = false;
    // The flags change before the event, so a listener can start loading straight from
    // onSdkInitialized.
    m_initialized = true;
    Log::Info(kLogName, std::string(kServiceName) + " ready (house ads)");
    onSdkInitialized.Raise();
}

bool LocalMediationService::Chance(float rate)
{
    // The draw is made even when the rate already decides the result, so setting a rate to 0 or 1
    // does not shift later draws.
    const float draw = m_random.value();
    // The ends are handled apart from the draw: 1 or more always hits, 0 or less never does. In
    // between, a rate of 0.3 hits on a draw of 0.29 and misses on 0.3.
    return rate >= 1.0f || (rate > 0.0f && draw < rate);
}

MediationAdInfo LocalMediationService::InfoFor(const Format& format, const std::string& placement) const
{
    return MediationAdInfo{format.adUnitId, format.adFormat, placement, kNetworkName};
}

// A returned error means the request was refused and no event follows; nullopt means only that it
// was accepted.
MediationCallResult LocalMediationService::Load(Format& format, const std::string& adUnitId)
{
    if (!m_initialized)
    {
        return MediationError{-1, "the service is not initialised"};
    }
    if (adUnitId.empty())
    {
        return MediationError{-2, "no ad unit"};
    }
    format.adUnitId = adUnitId;
    // A load that is running or already done is not repeated. The call still succeeds, but it adds
    // no entry to m_loadRequests and brings no further event.
    if (format.loading || format.ready)
    {
        return std::nullopt;
    }
    format.loading = true;
    m_loadRequests.push_back({format.adFormat, Time::realtimeSinceStartup});
    // The pointer refers to a member of this component, so it holds across the wait as long as the
    // component lives.
    StartCoroutine(LoadCR(&format, m_settings.loadLatency));
    return std::nullopt;
}

Coroutine LocalMediationService::LoadCR(Format* format, float latency)
{
    co_await WaitForSecondsRealtime(latency);
    // Cleared before any event, so a listener can ask for a new load from its failure handler.
    format->loading = false;
    const bool failed = Chance(m_settings.loadFailureRate);
    // Both chances are drawn before either is tested, so each load uses the same number of draws.
    // When both go wrong, the network error is the one reported.
    const bool filled = Chance(m_settings.fillRate);
    const bool interstitial = format == &m_interstitial;
    if (failed || !filled)
    {
        const MediationError error = failed ? MediationError{kNetworkErrorCode, "network error"}
                                            : MediationError{kNoFillCode, "no fill"};
        (interstitial ? onInterstitialLoadFailed : onRewardedAdLoadFailed).Raise(format->adUnitId, error);
        co_return;
    }
    // Set before the event, so a listener can show the ad at once.
    format->ready = true;
    (interstitial ? onInterstitialLoaded : onRewardedAdLoaded).Raise(InfoFor(*format, ""));
}

MediationCallResult LocalMediationService::LoadInterstitial(const std::string& adUnitId)
{
    return Load(m_interstitial, adUnitId);
}

bool LocalMediationService::IsInterstitialReady(const std::string& adUnitId) const
{
    return m_interstitial.ready && adUnitId == m_interstitial.adUnitId;
}

MediationCallResult LocalMediationService::ShowInterstitial(const std::string& adUnitId,
                                                            const std::string& placement)
{
    return Show(m_interstitial, HouseAdCard::Kind::Interstitial, adUnitId, placement);
}

MediationCallResult LocalMediationService::LoadRewardedAd(const std::string& adUnitId)
{
    return Load(m_rewarded, adUnitId);
}

bool LocalMediationService::IsRewardedAdReady(const std::string& adUnitId) const
{
    return m_rewarded.ready && adUnitId == m_rewarded.adUnitId;
}

MediationCallResult LocalMediationService::ShowRewardedAd(const std::string& adUnitId,
                                                          const std::string& placement)
{
    return Show(m_rewarded, HouseAdCard::Kind::RewardedVideo, adUnitId, placement);
}

MediationCallResult LocalMediationService::Show(Format& format, HouseAdCard::Kind kind,
                                                const std::string& adUnitId, const std::string& placement)
{
    if (!format.ready || adUnitId != format.adUnitId)
    {
        return MediationError{-3, "no ad loaded for this ad unit"};
    }
    // This refusal comes before ready is cleared, so the loaded ad remains available for a later
    // show.
    if (cardShown())
    {
        return MediationError{-4, "an ad is already on screen"};
    }
    // One load pays for one show, and a display failure uses it up as well.
    format.ready = false;
    const MediationAdInfo info = InfoFor(format, placement);
    const bool displayFails = Chance(m_settings.displayFailureRate);
    const bool leavesEarly = Chance(m_settings.dismissEarly);
    // Drawn for every show, needed or not, to keep the random sequence independent of the ad kind
    // and of the other outcomes.
    const float leaveShare = m_random.Range(0.15f, 0.85f);
    if (displayFails)
    {
        // As a device's service does, the failure comes back as a notice, not from the call.
        StartCoroutine(DisplayFailedCR(kind, info));
        return std::nullopt;
    }
    const bool rewarded = kind == HouseAdCard::Kind::RewardedVideo;
    m_card = Card{};
    m_card.kind = kind;
    m_card.info = info;
    m_card.length = rewarded ? m_settings.videoLength : m_settings.interstitialLength;
    // A negative leaveAt means that the viewer stays. For a 20 second video and a share of 0.5,
    // the viewer leaves at 10 seconds; interstitials are never left early.
    m_card.leaveAt = rewarded && leavesEarly ? m_card.length * leaveShare : -1.0f;
    HouseAdCard::CardContent content;
    content.kind = kind;
    content.placement = placement;
    content.source = std::string(kServiceName) + ", house ad";
    // Each displayed card moves on to the next creative, and the lookup wraps the growing count. A
    // failed display does not advance it.
    content.creative = m_shownCount++;
    m_card.parts = HouseAdCard::Build(gameObject(), content);
    if (UI::PushButton* close = m_card.parts.close.get())
    {
        m_card.clicks.push_back(close->onClick.Subscribe([this] { CloseCard(); }));
    }
    if (UI::PushButton* action = m_card.parts.callToAction.get())
    {
        m_card.clicks.push_back(action->onClick.Subscribe([this] { OnCallToAction(); }));
    }
    // Sets up the countdown line and locks an interstitial's close button before the displayed
    // event, without waiting for the next Update.
    RefreshCard();
    (rewarded ? onRewardedAdDisplayed : onInterstitialDisplayed).Raise(info);
    return std::nullopt;
}

Coroutine LocalMediationService::DisplayFailedCR(HouseAdCard::Kind kind, MediationAdInfo info)
{
    // The wait lets the show call return first, so the caller hears of success before the failure
    // notice arrives.
    co_await NextFrame();
    const MediationError error{kDisplayErrorCode, "the ad could not be displayed"};
    if (kind == HouseAdCard::Kind::RewardedVideo)
    {
        onRewardedAdDisplayFailed.Raise(error, info);
    }
    else
    {
        onInterstitialDisplayFailed.Raise(error, info);
    }
}

float LocalMediationService::cardTimeLeft() const
{
    return cardShown() ? std::max(0.0f, m_card.length - m_card.elapsed) : 0.0f;
}

void LocalMediationService::OnCallToAction()
{
    if (!cardShown())
    {
        return;
    }
    Log::Info(kLogName, "house ad clicked for " + m_card.info.placement);
    // Clicks on an interstitial are only logged; no event is raised for them.
    if (m_card.kind == HouseAdCard::Kind::RewardedVideo)
    {
        onRewardedAdClicked.Raise(m_card.info);
    }
}

void LocalMediationService::CloseCard()
{
    GameObject* root = m_card.parts.root.get();
    if (root == nullptr)
    {
        return;
    }
    // An interstitial closes once its countdown is over.
    if (m_card.kind == HouseAdCard::Kind::Interstitial && m_card.elapsed < m_card.length)
    {
        return;
    }
    // The card is moved out and m_card emptied before the hidden event, so a listener finds the
    // slot free, while closed keeps the info for the event. The root pointer was read earlier
    // because the move takes the parts along.
    const Card closed = std::move(m_card);
    m_card = Card{};
    root->SetActive(false);
    runtime().Destroy(*root);
    // A rewarded video may be closed at any time; if the reward was not yet earned, the hidden
    // event comes without one.
    if (closed.kind == HouseAdCard::Kind::RewardedVideo)
    {
        onRewardedAdHidden.Raise(closed.info);
    }
    else
    {
        onInterstitialHidden.Raise(closed.info);
    }
}

void LocalMediationService::RefreshCard()
{
    HouseAdCard::ShowProgress(m_card.parts, m_card.kind, m_card.elapsed, m_card.length, m_card.rewardEarned);
    // Only an interstitial's close button is locked until the countdown ends, the same condition
    // CloseCard checks. A rewarded card's button is left as it is.
    if (UI::PushButton* close = m_card.parts.close.get();
        close != nullptr && m_card.kind == HouseAdCard::Kind::Interstitial)
    {
        close->SetInteractable(m_card.elapsed >= m_card.length);
    }
}

void LocalMediationService::Update()
{
    if (!cardShown())
    {
        return;
    }
    // Game time is frozen under an ad: the countdown runs on the frame loop's real clock.
    m_card.elapsed += Time::unscaledDeltaTime;
    // The reward is given once, and never to a viewer due to leave. If one long frame takes a 20
    // second video with leaveAt 10 from 9 to 21 seconds, this test still fails and the card is
    // closed below without a reward.
    if (m_card.kind == HouseAdCard::Kind::RewardedVideo && !m_card.rewardEarned && m_card.leaveAt < 0.0f &&
        m_card.elapsed >= m_card.length)
    {
        m_card.rewardEarned = true;
        onRewardedAdReceivedReward.Raise(MediationReward{"coins", 1}, m_card.info);
    }
    // Runs after the reward, so the line changes in the same frame, and before CloseCard empties
    // m_card.
    RefreshCard();
    if (m_card.leaveAt >= 0.0f && m_card.elapsed >= m_card.leaveAt)
    {
        Log::Info(kLogName, "the viewer left the video for " + m_card.info.placement + " early");
        CloseCard();
    }
}

MediationCallResult LocalMediationService::CreateBanner(const std::string& adUnitId, BannerPosition position,
                                                        glm::vec4 backgroundColor)
{
    if (!m_initialized)
    {
        return MediationError{-1, "the service is not initialised"};
    }
    if (adUnitId.empty())
    {
        return MediationError{-2, "no ad unit"};
    }
    // One banner exists at a time. The new one starts hidden and appears only with ShowBanner,
    // even if the old one was visible.
    if (GameObject* old = m_banner.get())
    {
        runtime().Destroy(*old);
    }
    m_bannerAdUnitId = adUnitId;
    GameObject& banner = HouseAdCard::BuildBanner(gameObject(), position == BannerPosition::TopCenter,
                                                  backgroundColor, kServiceName, 1);
    m_banner = Ref<GameObject>(&banner);
    return std::nullopt;
}

MediationCallResult LocalMediationService::ShowBanner(const std::string& adUnitId)
{
    GameObject* banner = m_banner.get();
    if (banner == nullptr || adUnitId != m_bannerAdUnitId)
    {
        return MediationError{-3, "no banner for this ad unit"};
    }
    banner->SetActive(true);
    return std::nullopt;
}

MediationCallResult LocalMediationService::HideBanner(const std::string& adUnitId)
{
    GameObject* banner = m_banner.get();
    if (banner == nullptr || adUnitId != m_bannerAdUnitId)
    {
        return MediationError{-3, "no banner for this ad unit"};
    }
    // The banner is hidden, not destroyed, so ShowBanner can bring it back without another
    // CreateBanner.
    banner->SetActive(false);
    return std::nullopt;
}

UI::PushButton* LocalMediationService::cardCloseButton() const
{
    return m_card.parts.close.get();
}

UI::PushButton* LocalMediationService::cardCallToAction() const
{
    return m_card.parts.callToAction.get();
}

bool LocalMediationService::bannerShown() const
{
    const GameObject* banner = m_banner.get();
    // A created banner that has not been shown yet counts as not shown.
    return banner != nullptr && banner->activeSelf();
}

} // namespace Corvel
