#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "game/app/UnlockableContent.h"
#include "game/ui/AUIPanel.h"

namespace Corvel
{
class Animator;
class ASceneManager;
class CurrencyCounter;
class ItemUnlockGauge;
class ParticleSystem;
class RewardGaugeMultiplier;
enum class RewardedVideoEvent;
} // namespace Corvel

namespace Corvel::UI
{

class FadeGroup;
class MoveAndFadeRectTransform;
class PushButton;
class Text;

/// The panel after a won match: the level number, the level's earning counted up, the item unlock
/// gauge's step, then the earning either multiplied by the cursor gauge against a rewarded video
/// (or, once, a video the game offers for free), or plain through a "no thanks" shown after a
/// delay. Once the coins are paid it routes to the chest room, the bonus cards or the next level.
class WinPanel : public AUIPanel
{
    CORVEL_COMPONENT(WinPanel)
public:
    static constexpr const char* kMainPanelClass = "MainPanel";
    static constexpr const char* kMoneyTopCanvas = "MoneyTopCanvas";
    static constexpr const char* kInterstitialPlacement = "I_end_game";
    static constexpr const char* kRewardedPlacement = "RV_WinPanel_GaugeMultiplyReward";
    static constexpr const char* kShowTrigger = "Show";
    static constexpr const char* kHideTrigger = "Hide";
    static constexpr float kBurstWait = 0.1f;         ///< s after the show starts
    static constexpr float kCollectWait = 0.2f;       ///< s before a multiplied payout
    static constexpr float kRouteWait = 0.6f;         ///< s after the payout's count-down
    static constexpr float kHideAnimationWait = 0.7f; ///< s of the "Hide" animation
    static constexpr int kChestRoomKeys = 3;

    /// The coins of a win were paid: the amount and the multiplier it was paid with (1: plain).
    static inline Event<std::uint64_t, int> onRewardCollected;

    Ref<Animator> m_animator;
    Ref<ParticleSystem> m_burstPS;
    Ref<Text> m_levelText;
    std::vector<Ref<MoveAndFadeRectTransform>> m_otherContainerDisplayArray;
    float m_otherContainerDisplayShowDelay = 0.5f; ///< s
    float m_otherContainerDisplayFrq = 0.15f;      ///< s
    std::vector<Ref<CurrencyCounter>> m_counterDisplayArray;
    float m_counterDisplayShowDelay = 0.5f; ///< s
    float m_counterDisplayFrq = 0.15f;      ///< s
    bool m_currencyGainCounterUseTweenInAdditionToAnimatorShow = false;
    Ref<CurrencyCounter> m_currencyGainCounterDisplay;
    float m_currencyGainCounterShowDelay = 0.5f; ///< s
    bool m_itemGaugeUseTweenInAdditionToAnimatorShow = true;
    Ref<MoveAndFadeRectTransform> m_itemUnlockGaugeMoveAndFade;
    Ref<ItemUnlockGauge> m_itemUnlockManager;
    float m_itemGaugeShowDelay = 2.0f;   ///< s
    float m_itemGaugeUpdateDelay = 2.0f; ///< s
    bool m_itemGaugeHideOnFinish = true;
    float m_btnContainerShowDelay = 1.5f; ///< s
    Ref<MoveAndFadeRectTransform> m_btnContainerMove;
    bool m_showSimpleCollectOnly = false;
    Ref<PushButton> m_normalCollectBtn;
    Ref<PushButton> m_RVMultiplyCollectBtn;
    Ref<PushButton> m_FakeRVMultiplyCollectBtn;
    Ref<RewardGaugeMultiplier> m_RVMultiplierManager;
    std::vector<Ref<FadeGroup>> m_RVMultiplierInnerBlackVeilArray;
    Ref<PushButton> m_noThanksBtn;

    void Fields(FieldVisitor& v) override;

    /// Prepares the panel for one win; the HUD calls it right after opening the panel.
    void Init();
    /// Routing once the coins are paid: the chest room, the bonus cards or the next level.
    void OpenNextPanel();
    bool OnBackAction() override { return false; }
    void ResetToHiddenValue() override;

    void OnClickCollect();
    void OnClickRVMultiplyCollect();
    void OnClickFakeRVMultiplyCollect();
    void OnClickNoThanks();
    void OnRVMultiplyInteractableChange(bool p_isInteractable);
    void OnRVMultiplyIndexUpdate();
    void OnUnlockGaugeFinished(bool p_completed);

    std::int32_t collectedCurrency() const { return m_collectedCurrency; }
    bool hasCollectedRVReward() const { return m_hasCollectedRVReward; }
    bool showChestRoomPanelOnHide() const { return m_showChestRoomPanelOnHide; }
    bool showBonusCardPanelOnHide() const { return m_showBonusCardPanelOnHide; }
    const std::optional<UnlockableContent>& currentGaugeUnlockableReward() const
    {
        return m_currentGaugeUnlockableReward;
    }
    /// The item gauge takes part in this win.
    bool itemGaugeShown() const { return m_itemGaugeShown; }
    /// The buttons have been revealed and the panel waits for a choice.
    bool buttonsRevealed() const { return m_buttonsRevealed; }
    /// The coins paid by this win's payout, once it has been made.
    std::optional<std::uint64_t> paidAmount() const { return m_paidAmount; }
    /// The fake rewarded video is on offer now.
    static bool FakeRVAvailable();
    static bool AdsEnabled();

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    Coroutine ShowPanelCR(float p_delay, bool p_instant) override;
    Coroutine HidePanelCR(float p_delay, bool p_instant) override;
    void OnShowFinished() override {}

private:
    void ChooseGaugeReward();
    void ChooseButtons();
    void SetVeilsAlpha(float alpha);
    void ShowMoneyBar();
    void SetButtonActive(PushButton* button, bool active);
    bool ButtonActive(const PushButton* button) const;
    void SetButtonsPressable(bool pressable);
    ASceneManager* SceneManager() const;
    int CurrentMultiplier() const;
    void OnRewardedVideoEvent(RewardedVideoEvent event);
    void Pay(float p_amount, int p_multiplier);
    Coroutine ShowButtonsCR();
    Coroutine NoThanksDelayCR();
    Coroutine CollectCR(float p_amount, Ref<PushButton> p_button, bool p_multiplied, int p_multiplier);
    Coroutine NoThanksCR(float p_amount);

    std::optional<UnlockableContent> m_currentGaugeUnlockableReward;
    std::int32_t m_collectedCurrency = 0;
    bool m_hasCollectedRVReward = false;
    bool m_showChestRoomPanelOnHide = false;
    bool m_showBonusCardPanelOnHide = false;
    bool m_itemGaugeShown = false;
    bool m_buttonsRevealed = false;
    std::optional<std::uint64_t> m_paidAmount;
    bool m_noThanksPending = false;
    bool m_gaugeFilling = false;

    // The waits, cached when the panel is made.
    float m_burstWait = kBurstWait;
    float m_otherContainerShowWait = 0.0f;
    float m_otherContainerFrqWait = 0.0f;
    float m_counterShowWait = 0.0f;
    float m_counterFrqWait = 0.0f;
    float m_gainCounterShowWait = 0.0f;
    float m_itemGaugeShowWait = 0.0f;
    float m_itemGaugeUpdateWait = 0.0f;
    float m_btnContainerShowWait = 0.0f;
    float m_counterGainTimer = 1.5f; ///< s, ui.defaultCounterGainTimer

    Subscription m_collectClick;
    Subscription m_rvClick;
    Subscription m_fakeRvClick;
    Subscription m_noThanksClick;
    Subscription m_rvInteractable;
    Subscription m_multiplierUpdate;
    Subscription m_gaugeFinished;
};

} // namespace Corvel::UI
