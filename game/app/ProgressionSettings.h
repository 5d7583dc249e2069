#pragma once

#include <cstdint>

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

/// Progression and earnings.
struct ProgressionSettings
{
    int onBoardingGameLevelToSkipCount = 0; ///< levels left out when the level list repeats
    int onBoardingCaptureLevelToSkipCount = 0;
    int levelCountToUnlockBonus = 4; ///< wins that fill the item unlock gauge
    int levelEarning = 100;          ///< coins for a won level
    std::uint64_t dailySoftCurrencyGiftValue = 500;
    int softGainPerCollectible = 1; ///< coins per coin pickup on the board

    int onBoardingLevelToSkipCount() const { return onBoardingGameLevelToSkipCount; }

    void Fields(FieldVisitor& v)
    {
        v("onBoardingGameLevelToSkipCount", onBoardingGameLevelToSkipCount);
        v("onBoardingCaptureLevelToSkipCount", onBoardingCaptureLevelToSkipCount);
        v("levelCountToUnlockBonus", levelCountToUnlockBonus);
        v("levelEarning", levelEarning);
        v("dailySoftCurrencyGiftValue", dailySoftCurrencyGiftValue);
        v("softGainPerCollectible", softGainPerCollectible);
    }
};

} // namespace Corvel
