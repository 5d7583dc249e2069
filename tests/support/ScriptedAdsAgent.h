#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/ads/AAdsAgent.h"

namespace Corvel::Testing
{

/// An ads agent whose outcomes the test decides: it answers readiness as told, holds its
/// initialisation until Release() and every show until Report(). For tests of the callers of the
/// agent (the application and scene managers, the screens); the agents themselves are tested on the
/// local mediation service.
class ScriptedAdsAgent : public AAdsAgent
{
    CORVEL_COMPONENT(ScriptedAdsAgent)
public:
    /// Ends the held initialisation with `success`; false when none was held.
    bool Release(bool success = true)
    {
        if (!initializing)
        {
            return false;
        }
        initializing = false;
        StartPacingClock();
        NotifyInitializeDone(success);
        return true;
    }
    bool IsInterstitialReady(const std::string& placementId, int eventToCompare) override
    {
        pacingAnswer = AAdsAgent::IsInterstitialReady(placementId, eventToCompare);
        return interstitialReady;
    }
    bool IsRewardedAdReady(const std::string& placement) override
    {
        rewardedAsked.push_back(placement);
        return rewardedReady;
    }
    void Report(InterstitialEvent event) { NotifyInterstitial(event); }
    /// An interstitial reached the screen, as a service reports it: the pacing starts again.
    void Displayed() { ResetPacing(); }
    void Report(RewardedVideoEvent event) { NotifyRewardedVideo(event); }
    void ShowBanner() override { bannerShown = true; }
    void HideBanner() override { bannerShown = false; }

    int initializeCalls = 0;
    bool initializing = false;
    bool interstitialReady = false;
    bool rewardedReady = false;
    bool pacingAnswer = false; ///< what the pacing rule said on the last interstitial request
    bool bannerShown = false;
    std::vector<std::string> rewardedAsked;
    std::vector<std::string> interstitialsShown;
    std::vector<std::string> rewardedShown;
    /// When set, a rewarded video reports this outcome before the show request returns, as an agent
    /// whose service fails at once does.
    std::optional<RewardedVideoEvent> reportAtShow;

protected:
    void InitializeInternal() override
    {
        ++initializeCalls;
        initializing = true;
    }
    void ShowInterstitialInternal(const std::string& placementId) override
    {
        interstitialsShown.push_back(placementId);
    }
    void ShowRewardedVideoInternal(const std::string& placementId) override
    {
        rewardedShown.push_back(placementId);
        if (reportAtShow)
        {
            NotifyRewardedVideo(*reportAtShow);
        }
    }
};

} // namespace Corvel::Testing
