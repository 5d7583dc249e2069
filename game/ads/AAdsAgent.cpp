/*
 * Decides when an interstitial may show and passes each ad outcome to the listener stored for it.
 * The pacing rests on a clock that Update advances once the agent is initialised and on a counter
 * of requests; both go back to zero together. Showing an ad stores the listener and then calls the
 * derived agent's hook, and the Notify methods deliver the result. Settings have to be applied
 * before the pacing clock starts, since its starting value is computed from them.
 */
#include "game/ads/AAdsAgent.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "game/ads/AdsAgentSettings.h"

namespace Corvel
{

void AAdsAgent::Fields(FieldVisitor& v)
{
    v("m_delayBetweenInterstitials", m_delayBetweenInterstitials);
    v("m_timeBeforeFirstInterstitial", m_timeBeforeFirstInterstitial);
    v("m_intervalBetweenInterstitials", m_intervalBetweenInterstitials);
    v("m_numEventsBeforeFirstInterstitial", m_numEventsBeforeFirstInterstitial);
    v("m_rewardedResetsInterTimers", m_rewardedResetsInterTimers);
    v("m_useTimeAndInterval", m_useTimeAndInterval);
}

void AAdsAgent::ApplyPacing(const AdsAgentSettings& settings)
{
    m_delayBetweenInterstitials = settings.delayBetweenInterstitials;
    m_timeBeforeFirstInterstitial = settings.timeBeforeFirstInterstitial;
    m_intervalBetweenInterstitials = settings.intervalBetweenInterstitials;
    m_numEventsBeforeFirstInterstitial = settings.numEventsBeforeFirstInterstitial;
    m_rewardedResetsInterTimers = settings.rewardedResetsInterTimers;
    m_useTimeAndInterval = settings.useTimeAndInterval;
}

void AAdsAgent::Initialize(InitializeCallback onInitializeDone)
{
    // Stored before the service starts, so a hook that reports at once still finds the callback.
    m_onInitializeDone = std::move(onInitializeDone);
    InitializeInternal();
}

bool AAdsAgent::IsInterstitialReady(const std::string&, int eventToCompare)
{
    // Counted before any check, so refused requests also bring the count rule closer.
    ++m_interstitialCounter;
    if (m_numEventsBeforeFirstInterstitial > eventToCompare)
    {
        return false;
    }
    const int delay = m_delayBetweenInterstitials;
    const int interval = m_intervalBetweenInterstitials;
    if (delay <= 0 && interval <= 0)
    {
        return true;
    }
    const float time = m_timeSinceLastAd;
    const int count = m_interstitialCounter;
    // Both rules must pass here; a delay or interval of zero or less switches its rule off.
    if (m_useTimeAndInterval)
    {
        if (delay > 0 && time < static_cast<float>(delay))
        {
            return false;
        }
        return !(interval > 0 && count < interval);
    }
    // Either rule is enough here. With a delay of 30 and an interval of 3, the third request
    // passes even at 10 s. A negative delay passes at once, while zero leaves the decision to the
    // count.
    if ((delay > 0 && time >= static_cast<float>(delay)) || delay < 0)
    {
        return true;
    }
    // Without an interval only the time could allow the ad, and it has not.
    if (interval == 0)
    {
        return false;
    }
    return !(interval > 0 && count < interval);
}

void AAdsAgent::ShowInterstitial(InterstitialListener onEvent, const std::string& placementId)
{
    m_interstitialEventAction = std::move(onEvent);
    ShowInterstitialInternal(placementId);
}

bool AAdsAgent::IsRewardedAdReady(const std::string&)
{
    return true;
}

void AAdsAgent::ShowRewardedVideo(RewardedVideoListener onEvent, const std::string& placementId)
{
    m_rewardedVideoEventAction = std::move(onEvent);
    ShowRewardedVideoInternal(placementId);
}

bool AAdsAgent::isLandscape()
{
    return Device::screenWidth() > Device::screenHeight();
}

bool AAdsAgent::isTabletFormat()
{
    const int longSide = std::max(Device::screenWidth(), Device::screenHeight());
    // At least 1, so a screen size of zero cannot divide by zero. 2048 x 1536 gives 1.33, a
    // tablet; 1920 x 1080 gives 1.78, not one.
    const int shortSide = std::max(1, std::min(Device::screenWidth(), Device::screenHeight()));
    return static_cast<float>(longSide) / static_cast<float>(shortSide) < 1.4f;
}

void AAdsAgent::StartPacingClock()
{
    m_isInitilized = true;
    // A head start that makes the first wait differ from later ones: with a delay of 30 and a
    // first wait of 10 the clock starts at 20 and reaches 30 after 10 s.
    m_timeSinceLastAd = static_cast<float>(m_delayBetweenInterstitials - m_timeBeforeFirstInterstitial);
}

void AAdsAgent::ResetPacing()
{
    m_timeSinceLastAd = 0.0f;
    m_interstitialCounter = 0;
}

void AAdsAgent::NotifyInterstitial(InterstitialEvent event)
{
    // Cleared before the call: the listener may start the next show, which stores a new one.
    if (InterstitialListener listener = std::exchange(m_interstitialEventAction, nullptr))
    {
        listener(event);
    }
}

void AAdsAgent::NotifyRewardedVideo(RewardedVideoEvent event)
{
    // Emptied before the call as for interstitials, so a second report for the same show finds
    // nothing to call.
    if (RewardedVideoListener listener = std::exchange(m_rewardedVideoEventAction, nullptr))
    {
        listener(event);
    }
}

void AAdsAgent::NotifyInitializeDone(bool success)
{
    if (InitializeCallback callback = std::exchange(m_onInitializeDone, nullptr))
    {
        callback(success);
    }
}

void AAdsAgent::Update()
{
    if (m_isInitilized)
    {
        m_timeSinceLastAd += Time::deltaTime;
    }
}

} // namespace Corvel
