#pragma once

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

/// Advertising switches and the seeds of the interstitial pacing clock.
struct AdsSettings
{
    int delayBetweenInterstitials = 0; ///< seconds; seeds the application's time since the last interstitial
    int intervalBetweenInterstitials = 0; ///< seeds the application's interstitial counter
    int gamesBeforeFirstInterstitial = 2;
    bool useBanner = false;
    bool useInterstitial = false;
    bool rewardedResetsInterTimers = false;
    bool useTimeAndInterval = false;
    bool reviewMode = false; ///< hides the banner while the store reviews the build

    void Fields(FieldVisitor& v)
    {
        v("delayBetweenInterstitials", delayBetweenInterstitials);
        v("intervalBetweenInterstitials", intervalBetweenInterstitials);
        v("gamesBeforeFirstInterstitial", gamesBeforeFirstInterstitial);
        v("useBanner", useBanner);
        v("useInterstitial", useInterstitial);
        v("rewardedResetsInterTimers", rewardedResetsInterTimers);
        v("useTimeAndInterval", useTimeAndInterval);
        v("reviewMode", reviewMode);
    }
};

} // namespace Corvel
