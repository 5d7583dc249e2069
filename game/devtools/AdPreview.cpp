/*
 * Counts real time once the scene manager, ads agent and config are ready, then asks the scene for
 * an ad until one request is accepted.
 */
#include "game/devtools/AdPreview.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ads/AAdsAgent.h"
#include "game/app/ASceneManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"

namespace Corvel
{

void AdPreview::Update()
{
    ASceneManager* scene = ApplicationManager::currentSceneManager();
    AAdsAgent* agent = ApplicationManager::adsAgent();
    if (m_done || scene == nullptr || agent == nullptr || !agent->isInitialized() ||
        !ApplicationManager::config().isInitialized())
    {
        return;
    }
    // A frame in which something is not ready adds nothing, but the sum so far is kept.
    m_waited += Time::unscaledDeltaTime;
    if (m_waited < kDelay || m_waited < m_nextAsk)
    {
        return;
    }
    // Spaces out refused requests: one refused at 4.0 s is followed by another at about 5.0 s.
    m_nextAsk = m_waited + 1.0f;
    if (rewarded)
    {
        m_done = scene->ShowRewardedVideo(
            [](RewardedVideoEvent event)
            {
                Log::Info("AdPreview", "the rewarded video ended: " +
                                           std::string(EnumNames(event)[static_cast<int>(event)]));
            },
            kRewardedPlacement);
    }
    else
    {
        m_done = scene->ShowInterstitial(kInterstitialPlacement);
    }
    if (m_done)
    {
        Log::Info("AdPreview", std::string("showing ") + (rewarded ? "a rewarded video" : "an interstitial"));
    }
}

} // namespace Corvel
