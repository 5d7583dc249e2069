#pragma once

#include <string>

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

/// Application switches: what the build turns on, frame rate and haptics pacing.
struct ApplicationConfig
{
    std::string version = "1.0";
    int targetFrameRate = 60;
    int splashScreenDuration = 0; ///< seconds
    bool enableShop = true;
    bool enableSettings = true;
    bool enableRemoteSettings = false;
    bool enableAds = false;
    bool enableFakeRV = false; ///< the first multiplier and the first revive are granted without a video
    bool enableWinPanelUnlockItemGauge = true;
    bool enableBonusCardPanel = false;
    bool enableDailyGift = true;
    bool enableOfflineEarning = false;
    bool enablePostProcessing = false;
    bool showFullLevelName = false;
    std::string analyticsAPIKey;
    float vibrationOnUpdateTick = 0.5f;       ///< seconds between haptic ticks while a value updates
    float vibrationOnUpdateResetTimer = 1.0f; ///< seconds of quiet before the tick pacing restarts
    int cohortGameplayVersion = 0;
    int levelArrayUse = 0; ///< written at initialisation from cohortGameplayVersion
    bool skipRV = false;

    void Fields(FieldVisitor& v)
    {
        v("version", version);
        v("targetFrameRate", targetFrameRate);
        v("splashScreenDuration", splashScreenDuration);
        v("enableShop", enableShop);
        v("enableSettings", enableSettings);
        v("enableRemoteSettings", enableRemoteSettings);
        v("enableAds", enableAds);
        v("enableFakeRV", enableFakeRV);
        v("enableWinPanelUnlockItemGauge", enableWinPanelUnlockItemGauge);
        v("enableBonusCardPanel", enableBonusCardPanel);
        v("enableDailyGift", enableDailyGift);
        v("enableOfflineEarning", enableOfflineEarning);
        v("enablePostProcessing", enablePostProcessing);
        v("showFullLevelName", showFullLevelName);
        v("analyticsAPIKey", analyticsAPIKey);
        v("vibrationOnUpdateTick", vibrationOnUpdateTick);
        v("vibrationOnUpdateResetTimer", vibrationOnUpdateResetTimer);
        v("cohortGameplayVersion", cohortGameplayVersion);
        v("levelArrayUse", levelArrayUse);
        v("skipRV", skipRV);
    }
};

} // namespace Corvel
