#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"
#include "game/app/ASceneManager.h"
#include "game/app/ClaimType.h"
#include "game/app/UnlockableContentType.h"
#include "game/ui/AUIPopup.h"

namespace Corvel
{

class CurrencyCounter;
class ParticleSystem;
struct UnlockableContent;

namespace UI
{
class Image;
class MainSceneUIManager;
class PushButton;
class RectTransform;
} // namespace UI

/// One reward for the player to take: an item (its icon, with an auto-equip tick) or, without an
/// item, the daily coin gift. It is claimed with a plain button, or through a rewarded video with a
/// "no thanks" button that appears after `ui.noThankBtnApparitionDelay` seconds. The popup object
/// is reused: every opening goes through OnEnable (reset) and Init.
///
/// Opening it for an item, from another screen:
///   auto* popup = ui.OpenPopup<ItemUnlockPopup>();
///   popup->Init(ClaimType::Shop, &item, &ui, false, true);
///   closed = popup->onClosed.Subscribe(...);   // raised once, when the popup has gone
class ItemUnlockPopup : public UI::AUIPopup
{
    CORVEL_COMPONENT(ItemUnlockPopup)
public:
    /// Kept for screens that equip from elsewhere; the popup itself never raises it.
    static inline Event<UnlockableContentType, std::int32_t> EquipUnlockableContentAction;

    static constexpr const char* kClaimPlacement = "RV_ItemUnlockPopup_ClaimItem";
    static constexpr float kModalFadeIn = 0.5f;    ///< s
    static constexpr float kItemCloseDelay = 1.0f; ///< s between an item's grant and the hide
    static constexpr float kPunch = 0.15f;         ///< scale added at the punch's peak
    static constexpr float kPunchDuration = 0.5f;  ///< s
    static constexpr int kPunchVibrato = 5;
    static constexpr float kPunchElasticity = 0.5f;

    Ref<UI::Image> m_modalImg;
    Ref<UI::RectTransform> m_mainContainerRectTfm;
    AnimationCurve m_showCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    Ref<ParticleSystem> m_openPS; ///< optional
    Ref<GameObject> m_classicTitleGO;
    Ref<GameObject> m_oneTimeOfferTitleGO;
    Ref<UI::Image> m_icon;
    Ref<GameObject> m_softCurrencyContainer;
    Ref<CurrencyCounter> m_softCounter;
    Ref<ParticleSystem> m_claimPS;      ///< optional
    Ref<UI::PushButton> m_autoEquipBtn; ///< optional
    Ref<GameObject> m_tickAutoEquipGO;  ///< auto-equip is on exactly while it is shown
    Ref<UI::PushButton> m_claimRVBtn;   ///< optional
    Ref<UI::PushButton> m_simpleClaimBtn;
    Ref<UI::PushButton> m_loseItBtn; ///< optional

    void Fields(FieldVisitor& v) override;

    /// Configures the popup once the UI manager has opened it. `_content` null: the daily coin gift.
    /// `_noRVClaim` (or ads switched off) gives the plain claim, which has no way to decline.
    virtual void Init(ClaimType _popupType, const UnlockableContent* _content,
                      UI::MainSceneUIManager* _uiManager, bool _isOneTimeOffer, bool _noRVClaim);

    bool AutoEquip() const;
    void SetAutoEquip(bool on);

    void OnClickEquipBtn();
    void OnClickClaimBtn();
    void OnClickSimpleClaimBtn();
    virtual void OnClickLoseBtn();
    /// Grants the reward and closes.
    virtual void GetRewards();

    void ResetToHiddenValue() override;

    /// The button object names for each ClaimType, as analytics sees them.
    static std::string AutoEquipBtnName(ClaimType type);
    static std::string ClaimBtnName(ClaimType type);
    static std::string ClaimRVBtnName(ClaimType type);
    static std::string LoseItBtnName(ClaimType type);

    ClaimType claimType() const { return m_claimType; }
    std::int32_t unlockableContentId() const { return m_unlockableContentId; }
    UnlockableContentType unlockItemType() const { return m_unlockItemType; }
    /// An item is on offer (otherwise the coin gift).
    bool offersItem() const { return m_hasItem; }
    /// The reward has been granted in this opening.
    bool granted() const { return m_granted; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    Coroutine ShowPopupCR(float delay, bool instant) override;
    Coroutine HidePopupCR(float delay, bool instant) override;

private:
    static constexpr std::size_t kClaimTypeCount = 4;
    using Names = std::array<std::string, kClaimTypeCount>;

    static void Rename(UI::PushButton* button, const std::string& name);
    const std::string& NameFor(const Names& names) const;
    void OnVideoEvent(RewardedVideoEvent event);
    void RememberModalColor();
    Coroutine LoseItDelayCR(float delay);

    ClaimType m_claimType = ClaimType::Shop;
    std::int32_t m_unlockableContentId = -1;
    UnlockableContentType m_unlockItemType = UnlockableContentType::CHARACTER;
    bool m_hasItem = false;
    bool m_granted = false;
    Tween m_itemScaleTween;
    Names m_claimBtnNames;
    Names m_claimRVBtnNames;
    Names m_loseItBtnNames;
    Names m_autoEquipBtnNames;
    glm::vec4 m_modalColor{0.0f, 0.0f, 0.0f, 0.6f};
    bool m_modalColorKnown = false;
    Tween m_modalTween;
    Tween m_containerTween;
    Ref<UI::MainSceneUIManager> m_uiManager;
    CoroutineHandle m_loseItCR;
    Subscription m_autoEquipClick;
    Subscription m_claimRVClick;
    Subscription m_simpleClaimClick;
    Subscription m_loseItClick;
};

/// The popup as the main scene shows it, built under `parent` inactive and wired: a card with the
/// two titles, the item's icon or the coin amount, the auto-equip tick, the claim buttons and
/// "no thanks".
ItemUnlockPopup& BuildItemUnlockPopup(GameObject& parent);

} // namespace Corvel
