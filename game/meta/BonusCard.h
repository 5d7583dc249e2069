#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"

namespace Corvel
{
class Animator;
} // namespace Corvel

namespace Corvel::UI
{

class Image;
class PushButton;
class RectTransform;
class Text;

/// One of the bonus cards: face down until the player picks a card, then turned to show what it
/// holds (an item, a big or a small coin reward). Its animator plays the bounce, the flip and the
/// zoom; the zoom clip calls OnZoomFinishedAE at its end.
class BonusCard : public Component
{
    CORVEL_COMPONENT(BonusCard)
public:
    enum class ECardRewardType
    {
        ITEM = 0,
        SMALL_SOFT = 1,
        BIG_SOFT = 2,
    };
    static constexpr int kRewardTypeCount = 3;

    static constexpr const char* kLoopBounceBool = "loopBounce";
    static constexpr const char* kBounceTrigger = "Bounce";
    static constexpr const char* kFlipTrigger = "Flip";
    static constexpr const char* kZoomTrigger = "Zoom";
    static constexpr const char* kZoomFinishedEvent = "OnZoomFinishedAE";
    static constexpr float kRVBtnHideOffset = 100.0f;  ///< canvas units above the designer position
    static constexpr float kRVBtnSlideDuration = 0.4f; ///< s

    /// An unclaimed card was clicked: its index.
    static inline Event<int> onClickAndRevealAction;
    /// The video button of an unclaimed card was clicked.
    static inline Event<BonusCard*> onTryGetFreeRVAction;
    /// A card's zoom animation ended.
    static inline Event<> onCardZoomFinishedAction;

    std::int32_t m_btnIndex = 0;
    Ref<PushButton> m_mainCardPushBtn;
    std::vector<Ref<GameObject>> m_frontFaceGOArray; ///< indexed by ECardRewardType
    Ref<Image> m_itemImg;
    std::vector<Ref<Text>> m_gemValueTxtArray;
    Ref<RectTransform> m_cardTfm;
    Ref<Animator> m_cardAnimator;
    Ref<RectTransform> m_cardParentRect;
    Ref<PushButton> m_AnotherCardFreeRVBtn;
    Ref<RectTransform> m_AnotherCardFreeRVBtnRect;

    ECardRewardType rewardType = ECardRewardType::SMALL_SOFT;
    std::int32_t gemValue = 0;
    bool isClaimed = false;

    void Fields(FieldVisitor& v) override;

    void SetLoopBounce(bool loop);
    void QuickBounce();
    void SetItemIcon(TexturePtr icon);
    /// Shows the face of its content and zooms it in.
    void FlipAndGetCard();
    /// Shows the face of its content and turns the card where it is.
    void SimpleFlipCard();
    void ZoomAlreadyFlippedCard();
    void OnZoomFinishedAE();
    /// Swaps the card's own button for its video button, which slides down into place.
    void ShowRVBtn();

    glm::vec2 rvBtnPosition() const { return m_RVBtnPos; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ShowContentFace();
    void OnMainClick();
    void OnRVClick();

    glm::vec2 m_RVBtnPos{0.0f};
    Tween m_rvBtnTween;
    Subscription m_mainClick;
    Subscription m_rvClick;
    Subscription m_animationEvent;
};

} // namespace Corvel::UI
