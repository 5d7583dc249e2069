#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "game/app/UnlockableContent.h"
#include "game/meta/BonusCard.h"
#include "game/ui/AUIPanel.h"

namespace Corvel
{
class ASceneManager;
class ParticleSystem;
class Random;
struct UISettings;
enum class RewardedVideoEvent;
} // namespace Corvel

namespace Corvel::UI
{

class FadeGroup;
class Image;
class PushButton;
class RectTransform;
class Text;

/// The three face-down bonus cards after a win. The player picks one; only then is what the three
/// hold drawn, the others are turned over, the chosen one zooms in and the player takes it. With ads
/// on, each other card can then be taken too for a rewarded video, and a continue button leads back
/// to the menu and the next level; the panel leaves by itself once every card is taken, or after the
/// first one without ads.
class BonusCardsPanel : public AUIPanel
{
    CORVEL_COMPONENT(BonusCardsPanel)
public:
    using ECardRewardType = BonusCard::ECardRewardType;

    static constexpr const char* kMainPanelClass = "MainPanel";
    static constexpr const char* kInterstitialPlacement = "I_first_bonus_card_revealed";
    static constexpr const char* kRewardedPlacement = "RV_BonusCardPanel_FreeCard";
    static constexpr int kCardCount = 3;
    static constexpr int kRatingPromptLevelProgression = 5;

    static constexpr float kBounceWaveDelay = 0.1f;     ///< s before the first card bounces
    static constexpr float kBounceWaveStagger = 0.15f;  ///< s between two cards
    static constexpr float kBannerShowDuration = 1.5f;  ///< s
    static constexpr float kFlipStagger = 0.15f;        ///< s before each other card turns
    static constexpr float kZoomDelay = 0.5f;           ///< s after the last card turned
    static constexpr float kModalFadeDuration = 0.5f;   ///< s
    static constexpr float kCardMoveDuration = 1.0f;    ///< s to the zoomed place
    static constexpr float kZoomBtnOffset = 300.0f;     ///< canvas units above the designer position
    static constexpr float kZoomBtnMoveDuration = 0.4f; ///< s
    static constexpr float kClaimWait = 0.5f;           ///< s after the take, before the card flies
    static constexpr float kZoomBtnFadeDuration = 0.2f; ///< s
    static constexpr float kCardFlyY = 2200.0f;         ///< canvas units
    static constexpr float kCardFlyDuration = 0.6f;     ///< s
    static constexpr float kAfterFlyWait = 0.35f;       ///< s
    static constexpr float kBannerGrowth = 100.0f;      ///< canvas units added to the banner's height
    static constexpr float kBannerGrowDuration = 0.4f;  ///< s
    static constexpr float kRVBtnStagger = 0.2f;        ///< s between two video buttons
    static constexpr float kContinueTextAlpha = 0.7f;
    static constexpr float kContinueTextFade = 1.0f; ///< s

    /// What one card holds.
    struct CardContent
    {
        ECardRewardType type = ECardRewardType::SMALL_SOFT;
        std::int32_t gemValue = 0;
        bool operator==(const CardContent&) const = default;
    };
    using Contents = std::array<CardContent, kCardCount>;

    Ref<RectTransform> m_bannerMaskRectTfm;
    std::vector<Ref<BonusCard>> m_bonusCardArray;
    Ref<RectTransform> m_zoomedCardParent;
    Ref<Image> m_zoomModal;
    std::vector<Ref<ParticleSystem>> m_revealPSArray; ///< indexed by ECardRewardType
    Ref<ParticleSystem> m_claimPS;
    Ref<FadeGroup> m_zoomBtnCanvasGroup;
    Ref<RectTransform> m_zoomBtnContainerRect;
    Ref<PushButton> m_autoEquipBtn;
    Ref<GameObject> m_autoEquipTickGO;
    Ref<PushButton> m_getBtn;
    Ref<PushButton> m_continueBtn;
    Ref<Text> m_continueBtnText;

    void Fields(FieldVisitor& v) override;

    /// Nothing to prepare: the cards are drawn when the player picks one.
    void Init() {}
    bool OnBackAction() override { return false; }

    /// The contents of the three cards once card `chosen` is picked. `itemRoll` is the first uniform
    /// draw in [0, 1]; `hasItem` whether an item could be drawn; further draws come from `random`.
    static Contents DrawContents(int chosen, float itemRoll, bool hasItem, const UISettings& settings,
                                 Random& random);

    void OnFirstChoiceRevealed(int p_index);
    void OnClickGetFreeRV(BonusCard* p_card);
    void OnCardZoomFinished();
    void OnClickAutoEquip();
    void OnClickGet();
    void OnClickContinue();

    BonusCard* currentCardSelected() const { return m_currentCardSelected.get(); }
    const std::optional<UnlockableContent>& currentItemReward() const { return m_currentItemReward; }
    bool autoEquip() const;
    /// The panel has started leaving for the menu.
    bool leaving() const { return m_leaving; }
    /// The random source of the draws; null: the game's shared generator.
    void SetRandom(Random* random) { m_random = random; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    Coroutine ShowPanelCR(float p_delay, bool p_instant) override;
    Coroutine HidePanelCR(float p_delay, bool p_instant) override;
    void OnShowFinished() override {}

private:
    void ResetPanel();
    void KillTweens();
    void DrawCardsContent(int p_chosen);
    void MoveToZoom(BonusCard& p_card);
    void ShowModal();
    void Leave();
    void OnRewardedVideoEvent(RewardedVideoEvent p_event);
    ASceneManager* SceneManager() const;
    Random& RandomSource() const;
    Coroutine BounceWaveCR();
    Coroutine RevealCR(Ref<BonusCard> p_chosen);
    Coroutine TakeCR(Ref<BonusCard> p_card);
    Coroutine ShowExtraOffersCR(Ref<BonusCard> p_taken);

    Ref<BonusCard> m_currentCardSelected;
    Tween m_zoomBtnMoveTween;
    Tween m_zoomBtnFadeTween;
    Tween m_zoomModalFadeTween;
    Tween m_cardMoveTween;
    Tween m_textColorTween;
    Tween m_bannerTween;
    glm::vec4 m_zoomModalColor{0.0f, 0.0f, 0.0f, 0.7f};
    glm::vec4 m_zoomModalClearColor{0.0f};
    glm::vec2 m_btnGroupPos{0.0f};
    std::optional<UnlockableContent> m_currentItemReward;
    glm::vec4 m_tempTextColor{1.0f};
    glm::vec2 m_maskSizeDelta{0.0f};
    Random* m_random = nullptr;
    bool m_leaving = false;

    Subscription m_revealSub;
    Subscription m_freeRVSub;
    Subscription m_zoomSub;
    Subscription m_getClick;
    Subscription m_continueClick;
    Subscription m_autoEquipClick;
};

} // namespace Corvel::UI
