#pragma once

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/ads/AAdsAgent.h"
#include "game/app/ClaimType.h"
#include "game/app/UnlockableContent.h"
#include "game/app/UnlockableContentInstantiationType.h"
#include "game/app/UnlockableContentType.h"

namespace Corvel
{

class ParticleSystem;

namespace UI
{
class AUIManager;
class PushButton;
class RectTransform;
} // namespace UI

/// One item of the shop: its icon, the frame on the equipped item, and the marker of how a locked
/// item is obtained (a padlock for coins, a video cover, a trophy cover, a mission badge). A press
/// equips an owned item or asks for the video of a locked video item.
class SkinBtn : public Component
{
    CORVEL_COMPONENT(SkinBtn)
public:
    /// The shop accepts (true) or refuses (false) presses.
    static inline Event<bool> SetCanClickAction;
    /// Every item button refreshes its look.
    static inline Event<> UpdateAllBtnAction;
    /// The preview replays its effect item.
    static inline Event<> OnClickFxSkinBtn;

    static constexpr const char* kUnlockPlacement = "RV_Shop_UnlockItem";
    static constexpr float kUnlockFxDelay = 0.7f; ///< s, from the flash to the equip
    static constexpr float kEquipToPunch = 0.3f;  ///< s
    static constexpr float kPunchDuration = 0.5f; ///< s
    static constexpr float kPunchStrength = 0.2f; ///< added scale on each axis

    Ref<UI::PushButton> m_pushBtn;
    Ref<UI::RectTransform> rectTransform;
    Ref<GameObject> m_selector;
    Ref<GameObject> m_rvCache;
    Ref<GameObject> m_trophyCache;
    Ref<GameObject> m_infoContainer;
    Ref<GameObject> m_lockContainer;
    Ref<GameObject> m_missionContainer;
    Ref<GameObject> m_unlockFx;
    Ref<ParticleSystem> m_unlockPS;
    std::int32_t m_itemIndex = 0;
    UnlockableContent m_content;
    UnlockableContentType m_type = UnlockableContentType::CHARACTER;
    ClaimType m_claimType = ClaimType::Shop;
    UnlockableContentInstantiationType m_instantiateType = UnlockableContentInstantiationType::ON_CHARACTER;
    Ref<UI::AUIManager> m_UIManager;

    /// The item button template: a rounded card of `size` at `position` under `parent`, with its
    /// icon, covers and frames, ready for SetButtonInfo.
    static SkinBtn& Create(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size);

    void Fields(FieldVisitor& v) override;

    void SetButtonInfo(const UnlockableContent& content, UI::AUIManager* manager);
    void UpdateBtnStatus();
    /// Equips the item; `updateAll` then asks every item button to refresh.
    void EquipItem(bool updateAll);
    void OnClickBtn();
    /// The unlock sequence: the flash, the equip, the punch; presses are refused meanwhile.
    void UnlockFxAndEquipNewItem();
    bool IsEquiped() const;
    bool IsUnlocked() const;
    bool CompareItem(const UnlockableContent& other) const;
    bool unlockRunning() const { return static_cast<bool>(m_unlockSequence); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnVideoEvent(RewardedVideoEvent event);
    Coroutine UnlockFxCR();

    Subscription m_click;
    Subscription m_updateAll;
    CoroutineHandle m_unlockSequence;
    Tween m_punch;
};

} // namespace Corvel
