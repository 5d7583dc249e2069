#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

/// The local mediation service's behaviour: how often it fills and fails, how long things take.
/// Rates are shares from 0 to 1; its draws come from its own generator seeded with `seed`.
struct LocalMediationSettings
{
    float fillRate = 1.0f;              ///< share of loads that find an ad (the rest report "no fill")
    float loadFailureRate = 0.0f;       ///< share of loads that fail outright, before the fill draw
    float displayFailureRate = 0.0f;    ///< share of shows that fail to display
    float initializationLatency = 0.2f; ///< s of real time before the service reports initialised
    float loadLatency = 0.5f;           ///< s of real time a load takes
    float interstitialLength = 3.0f;    ///< s of real time before an interstitial can be closed
    float videoLength = 6.0f;           ///< s of real time a rewarded video runs before it pays
    float dismissEarly = 0.0f;          ///< share of rewarded videos the viewer closes before the end
    std::uint32_t seed = 1;

    void Fields(FieldVisitor& v)
    {
        v("fillRate", fillRate);
        v("loadFailureRate", loadFailureRate);
        v("displayFailureRate", displayFailureRate);
        v("initializationLatency", initializationLatency);
        v("loadLatency", loadLatency);
        v("interstitialLength", interstitialLength);
        v("videoLength", videoLength);
        v("dismissEarly", dismissEarly);
        v("seed", seed);
        for (const auto& [name, rate] :
             {std::pair{"fillRate", fillRate}, std::pair{"loadFailureRate", loadFailureRate},
              std::pair{"displayFailureRate", displayFailureRate}, std::pair{"dismissEarly", dismissEarly}})
        {
            v.Limit(name, rate, 0.0, 1.0);
        }
        for (const auto& [name, seconds] :
             {std::pair{"initializationLatency", initializationLatency},
              std::pair{"loadLatency", loadLatency}, std::pair{"interstitialLength", interstitialLength},
              std::pair{"videoLength", videoLength}})
        {
            v.Limit(name, seconds, 0.0, 600.0);
        }
    }
};

/// The agent the game runs with: the mediation agent on the local mediation service, or the editor's
/// simulator (for development).
enum class AdsAgentKind
{
    Mediation = 0,
    Editor = 1,
};

inline std::span<const std::string_view> EnumNames(AdsAgentKind)
{
    static constexpr std::string_view names[] = {"mediation", "editor"};
    return names;
}

/// Which ads agent the game runs with, its interstitial pacing, the scene manager's limit on an ad
/// that never reports, and the local service's behaviour.
struct AdsAgentSettings
{
    AdsAgentKind agent = AdsAgentKind::Mediation;
    int delayBetweenInterstitials = 30;   ///< s
    int timeBeforeFirstInterstitial = 30; ///< s
    int intervalBetweenInterstitials = 0;
    int numEventsBeforeFirstInterstitial = 2;
    bool rewardedResetsInterTimers = false;
    bool useTimeAndInterval = false;
    /// s of real time the scene manager waits for the outcome of an ad before taking it as failed.
    float showTimeout = 60.0f;
    LocalMediationSettings localService;

    void Fields(FieldVisitor& v)
    {
        v("agent", agent);
        v("delayBetweenInterstitials", delayBetweenInterstitials);
        v("timeBeforeFirstInterstitial", timeBeforeFirstInterstitial);
        v("intervalBetweenInterstitials", intervalBetweenInterstitials);
        v("numEventsBeforeFirstInterstitial", numEventsBeforeFirstInterstitial);
        v("rewardedResetsInterTimers", rewardedResetsInterTimers);
        v("useTimeAndInterval", useTimeAndInterval);
        v("showTimeout", showTimeout);
        v.Limit("showTimeout", showTimeout, 1.0, 3600.0);
        v("localService", localService);
    }
};

} // namespace Corvel
