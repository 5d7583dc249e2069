/*
 * Drives one player's plate: name, total score, a row of throw slots and an indicator above the
 * slot in play. Init puts the plate in its unfocused look at once, while SetFocus tweens between
 * the two looks and, when gaining focus, picks the slot for the throw. Each running tween is kept
 * in a member and killed before its property is written or tweened again, so two calls in quick
 * succession don't fight over one value. Init relies on the indicator height that Awake records.
 */
#include "game/ui/hud/PlayerInfo.h"

#include <glm/mat4x4.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RefField.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/ui/hud/HudTweens.h"
#include "game/ui/hud/SmallScore.h"

namespace Corvel
{

namespace
{
constexpr float kFocusDuration = 0.5f; ///< s
// Zero-based, so throws 0 to 3 can move the indicator and later ones can't, even if the plate has
// more slots.
constexpr int kLastSlotWithIndicator = 3;

void SetAlpha(UI::Image* image, float alpha)
{
    if (image != nullptr)
    {
        image->color.a = alpha;
    }
}
} // namespace

void PlayerInfo::Fields(FieldVisitor& v)
{
    v("m_nameTxt", m_nameTxt);
    v("m_scoreTxt", m_scoreTxt);
    v("m_containerRect", m_containerRect);
    v("m_containerXposes", m_containerXposes);
    v("m_backImg", m_backImg);
    v("m_outerStrokeImg", m_outerStrokeImg);
    v("m_outerShadow", m_outerShadow);
    v("m_biggerOuterStrokeImg", m_biggerOuterStrokeImg);
    v("m_indicatorImg", m_indicatorImg);
    v("m_smallScore", m_smallScore);
    v("m_currentBagFocusIndex", m_currentBagFocusIndex);
    // Init and SetFocus index entries 0 (resting) and 1 (focused) without a check, so loaded data
    // with fewer is padded with zeros.
    if (v.reading() && m_containerXposes.size() < 2)
    {
        m_containerXposes.resize(2, 0.0f);
    }
}

// Records the indicator's placed height before a bob changes it; Init restarts the bob from this
// value.
void PlayerInfo::Awake()
{
    UI::Image* indicator = m_indicatorImg.get();
    if (auto* rect = indicator != nullptr ? indicator->GetComponent<UI::RectTransform>() : nullptr)
    {
        m_indicatorRestY = rect->anchoredPosition.y;
    }
}

void PlayerInfo::Init(std::string name)
{
    if (UI::Text* label = m_nameTxt.get())
    {
        label->text = std::move(name);
    }
    if (UI::Text* label = m_scoreTxt.get())
    {
        label->text = "0";
    }
    // All of these go before the direct writes below, since a tween still running would overwrite
    // the resting values on its next step.
    m_containerPosTween.Kill();
    m_containerAlphaTween.Kill();
    m_strokeColorTween.Kill();
    m_strokeAlphaTween.Kill();
    m_containerShadowAlphaTween.Kill();
    m_indicatorAlphaTween.Kill();
    if (UI::RectTransform* container = m_containerRect.get())
    {
        container->anchoredPosition.x = m_containerXposes[0];
    }
    if (UI::Image* stroke = m_outerStrokeImg.get())
    {
        stroke->color = glm::vec4(1.0f);
    }
    SetAlpha(m_biggerOuterStrokeImg.get(), 0.0f);
    if (UI::Image* shadow = m_outerShadow.get())
    {
        shadow->color = glm::vec4(0.0f, 0.0f, 0.0f, kShadowAlpha);
    }
    // A new bob from the rest height replaces the old one, so a panel that opens again neither
    // stacks bobs nor starts one mid-swing.
    m_indicatorBobTween.Kill();
    if (UI::Image* indicator = m_indicatorImg.get())
    {
        indicator->color.a = 0.0f;
        if (auto* rect = indicator->GetComponent<UI::RectTransform>())
        {
            rect->anchoredPosition.y = m_indicatorRestY;
            // kIndicatorBobY is an end height, not an offset: the indicator swings between its
            // rest height and that value, half a second each way. The bob runs even while the
            // indicator is transparent, so focusing only has to fade it in.
            m_indicatorBobTween =
                DOAnchorPosY(*rect, kIndicatorBobY, 0.5f).SetEase(Ease::OutSine).SetLoops(-1, LoopType::Yoyo);
        }
    }
    for (const Ref<SmallScore>& slot : m_smallScore)
    {
        if (SmallScore* s = slot.get())
        {
            s->ResetInfo();
            s->SetFocus(false);
        }
    }
}

// Tweens start from the current values, so a focus change in the middle of the last one turns
// round smoothly. Only the shadow switches at once.
void PlayerInfo::SetFocus(bool focus, int currentThrow)
{
    m_containerPosTween.Kill();
    if (UI::RectTransform* container = m_containerRect.get())
    {
        m_containerPosTween = DOAnchorPosX(*container, m_containerXposes[focus ? 1 : 0], kFocusDuration);
    }
    m_strokeColorTween.Kill();
    if (UI::Image* stroke = m_outerStrokeImg.get())
    {
        m_strokeColorTween = UI::DOColor(*stroke, focus ? kFocusColor : glm::vec4(1.0f), kFocusDuration)
                                 .SetEase(Ease::OutSine);
    }
    const float shown = focus ? 1.0f : 0.0f;
    m_strokeAlphaTween.Kill();
    if (UI::Image* bigger = m_biggerOuterStrokeImg.get())
    {
        m_strokeAlphaTween = UI::DOFade(*bigger, shown, kFocusDuration).SetEase(Ease::OutSine);
    }
    m_indicatorAlphaTween.Kill();
    if (UI::Image* indicator = m_indicatorImg.get())
    {
        m_indicatorAlphaTween = UI::DOFade(*indicator, shown, kFocusDuration).SetEase(Ease::OutSine);
    }
    m_containerShadowAlphaTween.Kill();
    if (UI::Image* shadow = m_outerShadow.get())
    {
        shadow->color = glm::vec4(0.0f, 0.0f, 0.0f, focus ? 0.0f : kShadowAlpha);
    }
    if (!focus)
    {
        for (const Ref<SmallScore>& slot : m_smallScore)
        {
            if (SmallScore* s = slot.get())
            {
                s->SetFocus(false);
            }
        }
        return;
    }
    // The plate still takes its focused look here, but the indicator stays where it was, no slot
    // is highlighted and m_currentBagFocusIndex keeps its last value.
    if (currentThrow > kLastSlotWithIndicator || currentThrow < 0 ||
        currentThrow >= static_cast<int>(m_smallScore.size()))
    {
        return;
    }
    m_currentBagFocusIndex = currentThrow;
    if (SmallScore* slot = m_smallScore[static_cast<std::size_t>(currentThrow)].get())
    {
        MoveIndicatorOver(*slot);
        slot->SetFocus(true);
    }
}

// Slot and indicator may sit under different parents, so their anchored positions can't be
// compared directly. Both spaces are expressed relative to the canvas root, and the inverse of the
// parent's matrix brings the slot's origin into the indicator's parent space.
void PlayerInfo::MoveIndicatorOver(const SmallScore& slot)
{
    UI::Image* indicator = m_indicatorImg.get();
    UI::RectTransform* rect = indicator != nullptr ? indicator->GetComponent<UI::RectTransform>() : nullptr;
    GameObject* parent = rect != nullptr ? rect->gameObject().parent() : nullptr;
    if (parent == nullptr)
    {
        return;
    }
    // The slot's pivot in the indicator's parent space; only x changes.
    const GameObject* root =
        UI::Canvas::RootOf(*parent) != nullptr ? &UI::Canvas::RootOf(*parent)->gameObject() : nullptr;
    const glm::mat4 slotToRoot = UI::RectTransform::MatrixTo(slot.gameObject(), root);
    const glm::mat4 parentToRoot = UI::RectTransform::MatrixTo(*parent, root);
    const glm::vec4 inParent = glm::inverse(parentToRoot) * slotToRoot * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    // Adding the difference, rather than assigning the position, works whatever the indicator's
    // anchors are: with its pivot at 40 and the slot at 100, the anchored x grows by 60. Height is
    // left to the bob tween.
    rect->anchoredPosition.x += inParent.x - rect->localPivotPosition().x;
}

void PlayerInfo::SetScore(int score)
{
    // The previous punch has to end first, because PunchLabel resets the scale and two punches
    // would both write it.
    m_scoreTween.Kill();
    if (UI::Text* label = m_scoreTxt.get())
    {
        m_scoreTween = PunchLabel(*label, std::to_string(score), 0.4f, 0.3f, 0, 0.0f);
    }
}

void PlayerInfo::SetDiscScore(int index, int scoreInc)
{
    // The range tests come first, as the cast would turn -1 into a huge index. With 4 slots, index
    // 4 is logged and ignored, and so is a slot left unset.
    if (index < 0 || index >= static_cast<int>(m_smallScore.size()) ||
        !m_smallScore[static_cast<std::size_t>(index)])
    {
        Log::Error("PlayerInfo", gameObject().name() + ": no score slot " + std::to_string(index));
        return;
    }
    m_smallScore[static_cast<std::size_t>(index)]->SetScore(scoreInc);
}

} // namespace Corvel
