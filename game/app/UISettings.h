#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

/// Interface timings and the reward tables of the bonus cards and the chest room.
struct UISettings
{
    /// The longest any of the timings below may be: the player waits through each of them.
    static constexpr double kMaxSeconds = 60.0;

    std::uint64_t softGainWithFreeRV = 250; ///< coins paid by the shop's free video
    bool interstitialBeforeWinPanel = true;
    float fadeTransitionDuration = 0.5f;        ///< seconds
    float defaultCounterGainTimer = 1.5f;       ///< seconds a currency counter takes to count up
    float defaultCounterLooseTimer = 1.0f;      ///< seconds a currency counter takes to count down
    float noThankBtnApparitionDelay = 3.5f;     ///< seconds before "no thanks" appears
    float gaugeMultiplierRVLoopDuration = 0.9f; ///< seconds per sweep of the multiplier cursor
    bool bonusCardAppearOnlyAfterSimpleCollect = false;
    float bonusCardItemDropRate = 0.2f;       ///< probability, 0..1
    float bonusCardGemBestGemDropRate = 0.4f; ///< probability, 0..1
    std::vector<int> bonusCardGemSmallRewardAvailableArray;
    std::vector<int> bonusCardGemBigRewardAvailableArray;
    bool keyRemainsInGamePanelOnGet = true;
    float hideKeyInHudDelay = 2.0f;   ///< seconds
    int firstChestItemTypeIndex = -1; ///< category of the first chest room's skin; -1 switches it off
    int firstChestItemIndex = -1;     ///< item of the first chest room's skin; -1 switches it off
    std::vector<int> chestSmallCoinsGainArray; ///< one value per chest that does not hold the best reward
    bool losePopupReviveNotRetry = true; ///< the lose popup offers a revive (one more throw), else a retry
    bool losePopupShowOnlyNextBtn = false; ///< the lose popup offers nothing but "next"

    void Fields(FieldVisitor& v)
    {
        v("softGainWithFreeRV", softGainWithFreeRV);
        v("interstitialBeforeWinPanel", interstitialBeforeWinPanel);
        v("fadeTransitionDuration", fadeTransitionDuration);
        v("defaultCounterGainTimer", defaultCounterGainTimer);
        v("defaultCounterLooseTimer", defaultCounterLooseTimer);
        v("noThankBtnApparitionDelay", noThankBtnApparitionDelay);
        v("gaugeMultiplierRVLoopDuration", gaugeMultiplierRVLoopDuration);
        v("bonusCardAppearOnlyAfterSimpleCollect", bonusCardAppearOnlyAfterSimpleCollect);
        v("bonusCardItemDropRate", bonusCardItemDropRate);
        v("bonusCardGemBestGemDropRate", bonusCardGemBestGemDropRate);
        v("bonusCardGemSmallRewardAvailableArray", bonusCardGemSmallRewardAvailableArray);
        v("bonusCardGemBigRewardAvailableArray", bonusCardGemBigRewardAvailableArray);
        v("keyRemainsInGamePanelOnGet", keyRemainsInGamePanelOnGet);
        v("hideKeyInHudDelay", hideKeyInHudDelay);
        v("firstChestItemTypeIndex", firstChestItemTypeIndex);
        v("firstChestItemIndex", firstChestItemIndex);
        v("chestSmallCoinsGainArray", chestSmallCoinsGainArray);
        v("losePopupReviveNotRetry", losePopupReviveNotRetry);
        v("losePopupShowOnlyNextBtn", losePopupShowOnlyNextBtn);
        v.Limit("fadeTransitionDuration", fadeTransitionDuration, 0, kMaxSeconds);
        v.Limit("defaultCounterGainTimer", defaultCounterGainTimer, 0, kMaxSeconds);
        v.Limit("defaultCounterLooseTimer", defaultCounterLooseTimer, 0, kMaxSeconds);
        v.Limit("noThankBtnApparitionDelay", noThankBtnApparitionDelay, 0, kMaxSeconds);
        v.Limit("gaugeMultiplierRVLoopDuration", gaugeMultiplierRVLoopDuration, 0, kMaxSeconds);
        v.Limit("hideKeyInHudDelay", hideKeyInHudDelay, 0, kMaxSeconds);
        v.Limit("bonusCardItemDropRate", bonusCardItemDropRate, 0, 1);
        v.Limit("bonusCardGemBestGemDropRate", bonusCardGemBestGemDropRate, 0, 1);
    }
};

} // namespace Corvel
