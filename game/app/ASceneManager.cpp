/*
 * Freezes the game for the length of an ad and releases it on the outcome. A show request checks
 * the agent and the application manager's rules, then BeginAd takes a new number, opens the popup,
 * stops game time and starts the time limit. The agent's report and the time limit both end in
 * EndAd, which accepts the first of them for the current number and turns away the rest. Popup,
 * time scale and timer are undone there, before listeners and the rewarded callback hear the
 * outcome.
 */
#include "game/app/ASceneManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/ui/AUIManager.h"

namespace Corvel
{

void ASceneManager::Fields(FieldVisitor& v)
{
    v("m_UIManager", m_UIManager);
}

void ASceneManager::Awake()
{
    if (!ApplicationManager::isInitialized())
    {
        // A later scene started alone: the first scene brings the application manager.
        ApplicationManager::LoadScene(SceneName::InitScene);
        return;
    }
    ApplicationManager::SetCurrentSceneManager(this);
    if (UI::AUIManager* ui = m_UIManager.get())
    {
        ui->SetSceneManager(this);
    }
}

void ASceneManager::OnDestroy()
{
    if (m_adShowing)
    {
        // The scene goes away under an ad: the game must not stay frozen in the next one.
        m_adShowing = false;
        Time::timeScale = 1.0f;
    }
    // The next scene may have registered itself already; clearing without this check would wipe
    // its entry.
    if (ApplicationManager::currentSceneManager() == this)
    {
        ApplicationManager::SetCurrentSceneManager(nullptr);
    }
}

UI::AUIManager* ASceneManager::UI() const
{
    return m_UIManager.get();
}

bool ASceneManager::ShowInterstitial(const std::string& _placement)
{
    AAdsAgent* agent = ApplicationManager::adsAgent();
    if (agent == nullptr || !ApplicationManager::CanWatchInterstitial(_placement))
    {
        return false;
    }
    // The show is begun before the agent is called, because the agent can report Failed from
    // inside the call, and EndAd would turn that away without a running show.
    const std::uint64_t showId = BeginAd(_placement, false);
    Ref<ASceneManager> self(this);
    agent->ShowInterstitial(
        [self, showId](InterstitialEvent event)
        {
            // EndAd stands before the event test so that a Closed ad also unfreezes the game; the
            // Ref is tested because the report may come after this manager is gone.
            if (ASceneManager* manager = self.get();
                manager != nullptr && manager->EndAd(showId) && event == InterstitialEvent::Failed)
            {
                onAdFailed.Raise(AAdsAgent::kInterstitialKind);
            }
        },
        _placement);
    return true;
}

bool ASceneManager::ShowRewardedVideo(RewardedAdCallback _adEvent, const std::string& _placement)
{
    AAdsAgent* agent = ApplicationManager::adsAgent();
    if (agent == nullptr || !ApplicationManager::CanWatchRewardedVideo(_placement))
    {
        return false;
    }
    // A second video while one shows replaces the caller waiting for the outcome.
    m_rewardedAdCallback = std::move(_adEvent);
    const std::uint64_t showId = BeginAd(_placement, true);
    Ref<ASceneManager> self(this);
    agent->ShowRewardedVideo(
        [self, showId](RewardedVideoEvent event)
        {
            if (ASceneManager* manager = self.get())
            {
                manager->OnRewardedVideoEvent(showId, event);
            }
        },
        _placement);
    return true;
}

std::uint64_t ASceneManager::BeginAd(const std::string& placement, bool rewarded)
{
    // With show 2 begun over show 1, a late report carrying 1 no longer matches and cannot end
    // show 2.
    const std::uint64_t showId = ++m_adShowId;
    m_adShowing = true;
    m_adRewarded = rewarded;
    if (UI::AUIManager* ui = UI())
    {
        ui->OpenProcessingPopup(kLoadingAdMessage);
    }
    Time::timeScale = 0.0f;
    if (m_adTimeout)
    {
        StopCoroutine(m_adTimeout);
        m_adTimeout = {};
    }
    const GameConfig* config = ApplicationManager::configOrNull();
    const float limit = config != nullptr ? config->adsAgent.showTimeout : AdsAgentSettings{}.showTimeout;
    if (isActiveAndEnabled())
    {
        m_adTimeout = StartCoroutine(AdTimeoutCR(showId, limit, placement));
    }
    return showId;
}

bool ASceneManager::EndAd(std::uint64_t showId)
{
    if (!m_adShowing || showId != m_adShowId)
    {
        return false;
    }
    m_adShowing = false;
    if (m_adTimeout)
    {
        StopCoroutine(m_adTimeout);
        m_adTimeout = {};
    }
    if (UI::AUIManager* ui = UI())
    {
        ui->CloseProcessingPopup();
    }
    Time::timeScale = 1.0f;
    return true;
}

void ASceneManager::OnRewardedVideoEvent(std::uint64_t showId, RewardedVideoEvent event)
{
    if (!EndAd(showId))
    {
        return;
    }
    if (event == RewardedVideoEvent::Failed)
    {
        onAdFailed.Raise(AAdsAgent::kRewardedKind);
    }
    // The member is emptied before the call, so a callback that asks for another video can store a
    // new one without losing it.
    if (RewardedAdCallback callback = std::exchange(m_rewardedAdCallback, nullptr))
    {
        callback(event);
    }
}

// The placement is taken by value because the coroutine goes on after the caller's string may be
// gone.
Coroutine ASceneManager::AdTimeoutCR(std::uint64_t showId, float seconds, std::string placement)
{
    co_await WaitForSecondsRealtime(seconds);
    if (!m_adShowing || showId != m_adShowId)
    {
        co_return;
    }
    // Drops the handle first, so that EndAd does not try to stop the coroutine it is running in.
    m_adTimeout = {};
    Log::Warning("ASceneManager", "no outcome from the ads agent for " + placement + " after " +
                                      std::to_string(static_cast<int>(seconds)) +
                                      " s of real time: the ad is taken as Failed");
    if (m_adRewarded)
    {
        OnRewardedVideoEvent(showId, RewardedVideoEvent::Failed);
    }
    else if (EndAd(showId))
    {
        onAdFailed.Raise(AAdsAgent::kInterstitialKind);
    }
}

void ASceneManager::CloseActivePopup(bool _force)
{
    if (UI::AUIManager* ui = UI())
    {
        ui->CloseActivePopup(_force);
    }
}

void ASceneManager::ShowBanner()
{
    AAdsAgent* agent = ApplicationManager::adsAgent();
    if (agent != nullptr && ApplicationManager::ShouldShowBannerAd())
    {
        agent->ShowBanner();
    }
}

void ASceneManager::HideBanner()
{
    // Unlike showing, hiding asks no permission, so a banner can be taken down after ads stop
    // being allowed.
    if (AAdsAgent* agent = ApplicationManager::adsAgent())
    {
        agent->HideBanner();
    }
}

} // namespace Corvel
