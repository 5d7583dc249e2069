/*
 * Runs one reward card: its clicks, the reveal of its face, its animations and the slide-in of a
 * second button. Clicks are only reported through actions; listeners decide the reward and call
 * back to flip or zoom the card. The reward type and gem value must be set before a flip, because
 * ShowContentFace reads them at that moment. A zoom ends with an animation event, which leads back
 * here and raises the zoom-finished action. OnEnable returns the card to its starting look, so one
 * object can be shown repeatedly.
 */
#include "game/meta/BonusCard.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/ui/PushButton.h"

namespace Corvel::UI
{

void BonusCard::Fields(FieldVisitor& v)
{
    v("m_btnIndex", m_btnIndex);
    // Three cards are addressed, 0 to 2; this index is what a main click reports.
    v.Limit("m_btnIndex", m_btnIndex, 0, 2);
    v("m_mainCardPushBtn", m_mainCardPushBtn);
    v("m_frontFaceGOArray", m_frontFaceGOArray);
    // The reward type is the index into this array, so its length has to match the number of types
    // and its order theirs.
    v.Require("m_frontFaceGOArray", m_frontFaceGOArray.size() == kRewardTypeCount,
              "one front face per reward type (item, small coins, big coins)");
    v("m_itemImg", m_itemImg);
    v("m_gemValueTxtArray", m_gemValueTxtArray);
    v("m_cardTfm", m_cardTfm);
    v("m_cardAnimator", m_cardAnimator);
    v("m_cardParentRect", m_cardParentRect);
    v("m_AnotherCardFreeRVBtn", m_AnotherCardFreeRVBtn);
    v("m_AnotherCardFreeRVBtnRect", m_AnotherCardFreeRVBtnRect);
}

void BonusCard::Awake()
{
    if (const RectTransform* rect = m_AnotherCardFreeRVBtnRect.get())
    {
        // The button's resting place is recorded before OnEnable shifts it. Read later, it would
        // include the hide offset, and the button would slide to the wrong spot.
        m_RVBtnPos = rect->anchoredPosition;
    }
    if (PushButton* button = m_mainCardPushBtn.get())
    {
        m_mainClick = button->onClick.Subscribe([this] { OnMainClick(); });
    }
    if (PushButton* button = m_AnotherCardFreeRVBtn.get())
    {
        m_rvClick = button->onClick.Subscribe([this] { OnRVClick(); });
    }
    if (Animator* animator = m_cardAnimator.get())
    {
        m_animationEvent = animator->onAnimationEvent.Subscribe(
            [this](std::string_view function, int)
            {
                // The animator may send other events too; only the zoom's end matters here.
                if (function == kZoomFinishedEvent)
                {
                    OnZoomFinishedAE();
                }
            });
    }
}

void BonusCard::OnEnable()
{
    isClaimed = false;
    if (RectTransform* card = m_cardTfm.get())
    {
        if (RectTransform* home = m_cardParentRect.get())
        {
            // Puts the card back under its home parent and centres it there, wherever it was moved
            // while last shown.
            card->transform().SetParent(&home->transform(), false);
        }
        card->anchoredPosition = glm::vec2(0.0f);
    }
    if (PushButton* button = m_mainCardPushBtn.get())
    {
        button->gameObject().SetActive(true);
    }
    for (const auto& face : m_frontFaceGOArray)
    {
        if (GameObject* object = face.get())
        {
            object->SetActive(false);
        }
    }
    // The slide is stopped before the button is moved, as a running tween would overwrite the
    // hidden position.
    m_rvBtnTween.Kill();
    if (PushButton* rv = m_AnotherCardFreeRVBtn.get())
    {
        rv->gameObject().SetActive(false);
    }
    if (RectTransform* rect = m_AnotherCardFreeRVBtnRect.get())
    {
        rect->anchoredPosition = m_RVBtnPos + glm::vec2(0.0f, kRVBtnHideOffset);
    }
}

void BonusCard::OnDestroy()
{
    m_rvBtnTween.Kill();
    m_mainClick = {};
    m_rvClick = {};
    m_animationEvent = {};
}

void BonusCard::OnMainClick()
{
    // A claimed card ignores clicks until OnEnable clears the flag; the same holds for the second
    // button.
    if (!isClaimed)
    {
        onClickAndRevealAction.Raise(m_btnIndex);
    }
}

void BonusCard::OnRVClick()
{
    if (!isClaimed)
    {
        onTryGetFreeRVAction.Raise(this);
    }
}

void BonusCard::SetLoopBounce(bool loop)
{
    if (Animator* animator = m_cardAnimator.get())
    {
        animator->SetBool(kLoopBounceBool, loop);
    }
}

void BonusCard::QuickBounce()
{
    if (Animator* animator = m_cardAnimator.get())
    {
        animator->SetTrigger(kBounceTrigger);
    }
}

void BonusCard::SetItemIcon(TexturePtr icon)
{
    if (Image* image = m_itemImg.get())
    {
        image->sprite = std::move(icon);
    }
}

void BonusCard::ShowContentFace()
{
    // The idle bounce ends first, so it does not go on during the reveal.
    SetLoopBounce(false);
    // A gem value of 50 reads "+50". The labels are filled for every reward type, and the active
    // face decides what is seen.
    const std::string shown = "+" + std::to_string(gemValue);
    for (const auto& label : m_gemValueTxtArray)
    {
        if (Text* text = label.get())
        {
            text->text = shown;
        }
    }
    const auto type = static_cast<std::size_t>(rewardType);
    // A type beyond the array turns no face on. Faces are not turned off here; that happens in
    // OnEnable.
    if (type < m_frontFaceGOArray.size())
    {
        if (GameObject* face = m_frontFaceGOArray[type].get())
        {
            face->SetActive(true);
        }
    }
}

void BonusCard::SimpleFlipCard()
{
    ShowContentFace();
    if (Animator* animator = m_cardAnimator.get())
    {
        animator->SetTrigger(kFlipTrigger);
    }
}

// Sets only the zoom trigger after preparing the face, unlike SimpleFlipCard, which sets the flip
// trigger and leaves the card in place.
void BonusCard::FlipAndGetCard()
{
    ShowContentFace();
    ZoomAlreadyFlippedCard();
}

void BonusCard::ZoomAlreadyFlippedCard()
{
    if (Animator* animator = m_cardAnimator.get())
    {
        animator->SetTrigger(kZoomTrigger);
    }
}

// The second button goes away before listeners are told, so a listener that shows it again is not
// undone; the bounce follows once they have run.
void BonusCard::OnZoomFinishedAE()
{
    if (PushButton* rv = m_AnotherCardFreeRVBtn.get())
    {
        rv->gameObject().SetActive(false);
    }
    onCardZoomFinishedAction.Raise();
    QuickBounce();
}

void BonusCard::ShowRVBtn()
{
    // The main button is switched off so that the second one alone takes clicks.
    if (PushButton* button = m_mainCardPushBtn.get())
    {
        button->gameObject().SetActive(false);
    }
    if (PushButton* rv = m_AnotherCardFreeRVBtn.get())
    {
        rv->gameObject().SetActive(true);
    }
    if (RectTransform* rect = m_AnotherCardFreeRVBtnRect.get())
    {
        // An earlier slide is stopped and the button returned to its hidden offset, so repeated
        // calls replay the full slide instead of running two tweens on one position.
        m_rvBtnTween.Kill();
        rect->anchoredPosition = m_RVBtnPos + glm::vec2(0.0f, kRVBtnHideOffset);
        m_rvBtnTween = DOAnchorPos(*rect, m_RVBtnPos, kRVBtnSlideDuration).SetEase(Ease::OutQuad);
    }
}

} // namespace Corvel::UI
