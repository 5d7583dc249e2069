#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "game/app/UnlockableContent.h"
#include "game/meta/ChestBehaviour.h"
#include "game/ui/AUIPanel.h"

namespace Corvel
{
class ASceneManager;
class GameObject;
class Transform;
enum class RewardedVideoEvent;
} // namespace Corvel

namespace Corvel::UI
{

class ChestIntroKey;
class FadeGroup;
class Image;
class MoveAndFadeRectTransform;
class PushButton;
class RectTransform;
class Text;

/// The chest room, reached from a win that fills the three keys: a row of closed chests, one of
/// them holding the best reward (a locked item, or the biggest coin amount once every item is
/// owned), the others coins. Each key opens one chest; once the keys are spent a video may give
/// three more (once a visit), and then the room leaves for the menu and the next level.
class ChestRoomPanel : public AUIPanel
{
    CORVEL_COMPONENT(ChestRoomPanel)
public:
    static constexpr const char* kMainPanelClass = "MainPanel";
    static constexpr const char* kRewardedPlacement = "RV_ChestRoomPanel_3MoreKeys";
    static constexpr int kKeysPerVisit = 3;
    static constexpr int kChestCount = 9;                ///< chests the room is built with
    static constexpr int kMaxOpenedBeforeLeaving = 5;    ///< more opened than this: no video offer
    static constexpr float kSlideOffset = 150.0f;        ///< units the banners slide by
    static constexpr float kSlideDuration = 0.5f;        ///< s
    static constexpr float kIntroKeyFrq = 0.3f;          ///< s between intro keys
    static constexpr float kIntroAfterLastKey = 1.0f;    ///< s
    static constexpr float kIntroFadeDelay = 0.5f;       ///< s
    static constexpr float kIntroFadeDuration = 1.0f;    ///< s
    static constexpr float kBannerGrowDuration = 1.0f;   ///< s
    static constexpr float kCoinsPayWait = 0.5f;         ///< s from the click to the coins
    static constexpr float kItemRevealWait = 1.2f;       ///< s from the click to the item's popup
    static constexpr float kLeaveAfterItem = 1.0f;       ///< s
    static constexpr float kLeaveAfterCoinsExtra = 0.7f; ///< s on top of ui.defaultCounterGainTimer

    /// A chest was opened and its reward given: the chest (its coins or its item).
    static inline Event<const ChestBehaviour&> onChestRewarded;

    Ref<FadeGroup> m_introKeyCanvasGroup;
    std::vector<Ref<ChestIntroKey>> m_introKeyArray;
    Ref<MoveAndFadeRectTransform> m_bestRewardMove;
    Ref<Image> m_bestRewardCheck;
    Ref<GameObject> m_coinsRewardHolder;
    Ref<Text> m_coinsRewardText;
    Ref<GameObject> m_skinRewardHolder;
    Ref<Image> m_skinRewardImage;
    Ref<RectTransform> m_chestBannerRctTfm;
    std::vector<Ref<ChestBehaviour>> m_chestBehaviours;
    Ref<MoveAndFadeRectTransform> m_keyContainerMove;
    std::vector<Ref<RectTransform>> m_keyRectTfmArray;
    Ref<MoveAndFadeRectTransform> m_btnContainerMove;
    Ref<PushButton> m_rewardedKeysButton;
    Ref<PushButton> m_noThanksBtn;

    void Fields(FieldVisitor& v) override;

    /// The panel prepares itself when it is enabled.
    void Init() {}
    bool OnBackAction() override { return false; }
    void ResetToHiddenValue() override;

    void OnChestClick(ChestBehaviour* chest);
    void OnClickRewardedKeys();
    void OnClickNoThanks();

    RewardType bestRewardType() const { return m_bestRewardType; }
    const std::optional<UnlockableContent>& winnable() const { return m_winnable; }
    std::int32_t remainingKeys() const { return m_remainingKeys; }
    std::int32_t usedKeys() const { return m_usedKeys; }
    bool canQuit() const { return m_canQuit; }
    std::int32_t chestBiggestGemReward() const { return m_chestBiggestGemReward; }
    /// The intro has run and the chests take presses.
    bool introDone() const { return m_introDone; }
    /// The three-more-keys offer is on screen.
    bool offerShown() const;
    bool keyDisplayShown() const;
    ChestBehaviour* bestChest() const;

    /// The largest of the coin values, 0 for none or only negative ones.
    static std::int32_t BiggestGain(const std::vector<int>& values);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    Coroutine ShowPanelCR(float p_delay, bool p_instant) override;
    Coroutine HidePanelCR(float p_delay, bool p_instant) override;
    void OnShowFinished() override {}

private:
    void LayoutChests();
    void UpdateKeyDisplay();
    void SetChestsInteractable(bool interactable, bool unopenedOnly);
    void SlideBestReward(bool show, float delay);
    void SlideKeyDisplay(bool show, float delay);
    void SlideButtons(bool show, float delay);
    void KeyUsed(bool p_wasItem);
    void OnRewardedVideoEvent(RewardedVideoEvent event);
    ASceneManager* SceneManager() const;
    Coroutine GrowBannerCR();
    Coroutine PayCoinsCR(Ref<ChestBehaviour> p_chest);
    Coroutine GiveItemCR(Ref<ChestBehaviour> p_chest);
    Coroutine LeaveCR(float p_delay);

    RewardType m_bestRewardType = RewardType::NONE;
    std::optional<UnlockableContent> m_winnable;
    std::int32_t m_remainingKeys = 0;
    std::int32_t m_usedKeys = 0;
    bool m_canQuit = false;
    bool m_introDone = false;
    bool m_leaving = false;
    std::int32_t m_chestBiggestGemReward = 0;
    glm::vec2 m_bannerSizeDelta{0.0f};
    std::array<Tween, kKeysPerVisit> m_keyTweenerArray;
    Tween m_introFadeTween;

    std::vector<Subscription> m_chestClicks;
    Subscription m_rewardedKeysClick;
    Subscription m_noThanksClick;
};

} // namespace Corvel::UI
