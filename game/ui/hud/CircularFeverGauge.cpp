/*
 * Runs a gauge that fills by steps, may drain between them, and turns into a timed fever when
 * full. UpdateGaugeFill moves the target and tweens the fill image towards it; Update drains,
 * recolours and tests the fill actually shown, so the fever waits for the tween to get there.
 * StartFever then hands the fill to a drain tween whose completion calls EndFever, and while
 * m_feverModeActive is set both Update and UpdateGaugeFill stand aside. The other methods drive
 * decoration tweens, which are killed before they are restarted so that two never write the same
 * property.
 */
#include "game/ui/hud/CircularFeverGauge.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/RefField.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/match/GameManager.h"
#include "game/ui/hud/HudTweens.h"

namespace Corvel
{

namespace
{
constexpr float kFillFxDuration = 1.0f;   ///< s of the sweep
// A full turn plus 10 degrees, which is why the rotation in OnFillFx uses the beyond-360 mode.
constexpr float kFillFxTurn = -370.0f;    ///< degrees about z
constexpr float kAddIconDuration = 0.5f;  ///< s
constexpr float kCancelDuration = 0.35f;  ///< s per way
constexpr float kFeverAddDuration = 1.0f; ///< s
constexpr float kFeverLabelDelay = 1.5f;  ///< s before the fever label fades

/// Fades `graphic` to `alpha` over `duration`, or sets it at once when `duration` is 0.
void FadeTo(Tween& tween, UI::Graphic* graphic, float alpha, float duration)
{
    // The old tween is stopped even when there is no graphic or the change is immediate; left
    // running, it would overwrite the alpha set below.
    tween.Kill();
    if (graphic == nullptr)
    {
        return;
    }
    if (duration <= 0.0f)
    {
        graphic->color.a = alpha;
        return;
    }
    tween = UI::DOFade(*graphic, alpha, duration).SetEase(Ease::Linear);
}

Transform* TransformOf(Component* component)
{
    return component != nullptr ? &component->gameObject().transform() : nullptr;
}

// With no GameManager this is false, so no fever can start.
bool InGame()
{
    const GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->gameState() == GameState::InGame;
}
} // namespace

void CircularFeverGauge::Fields(FieldVisitor& v)
{
    v("m_fillMaskImg", m_fillMaskImg);
    v("m_fillBackColorImg", m_fillBackColorImg);
    v("m_iconBackImg", m_iconBackImg);
    v("m_iconAddImg", m_iconAddImg);
    v("m_fillFXImg", m_fillFXImg);
    v("m_feverfillImg", m_feverfillImg);
    v("m_feverIconRawImg", m_feverIconRawImg);
    v("m_feverIconAddRawImg", m_feverIconAddRawImg);
    v("m_feverIconAddRectTfm", m_feverIconAddRectTfm);
    v("m_feverTxt", m_feverTxt);
    v("m_feverAddTxt", m_feverAddTxt);
    v("m_iconBackColor", m_iconBackColor);
    v("m_fillFXColor", m_fillFXColor);
    v("m_badColor", m_badColor);
    v("m_feverIconAddColor", m_feverIconAddColor);
    v("m_feverAddTxtColor", m_feverAddTxtColor);
    v("m_fillColorGradient", m_fillColorGradient);
    v("m_gaugeDecreaseOnTime", m_gaugeDecreaseOnTime);
    v("m_gaugeDecreaseSpeed", m_gaugeDecreaseSpeed);
    v("m_colorizeIcon", m_colorizeIcon);
    v("m_incCountToMaxFill", m_incCountToMaxFill);
    v("m_fillTweenDuration", m_fillTweenDuration);
    v("m_fillTweenEase", m_fillTweenEase);
    v("m_feverDuration", m_feverDuration);
    // The limits keep the divisor in Awake at 1 or more and the fever's duration above zero.
    v.Limit("m_gaugeDecreaseSpeed", m_gaugeDecreaseSpeed, 0, 100);
    v.Limit("m_incCountToMaxFill", m_incCountToMaxFill, 1, 1000);
    v.Limit("m_fillTweenDuration", m_fillTweenDuration, 0, 60);
    v.Limit("m_feverDuration", m_feverDuration, 0.01, 600);
}

void CircularFeverGauge::Awake()
{
    // The step is worked out once, here: 5 steps to full give 0.2 each. A later change to
    // m_incCountToMaxFill does not alter it, so the count has to be set before the component
    // wakes.
    m_feverIncreaseValue = 1.0f / static_cast<float>(std::max(1, m_incCountToMaxFill));
}

float CircularFeverGauge::fillAmount() const
{
    const UI::Image* fill = m_fillMaskImg.get();
    return fill != nullptr ? fill->fillAmount : 0.0f;
}

void CircularFeverGauge::SetFill(float amount)
{
    if (UI::Image* fill = m_fillMaskImg.get())
    {
        fill->fillAmount = amount;
    }
}

// Covers only the decorations. The fill tween, the fever's drain and the cancel sequence are
// killed by ResetAll itself, and a new decoration tween has to join this list to be stopped by a
// reset.
void CircularFeverGauge::KillDecorationTweens()
{
    for (Tween* tween :
         {&m_addIconScaleTween, &m_addIconAlphaTween, &m_fillFXRotateTween, &m_fillFXColorTween,
          &m_feverFillAlphaTween, &m_feverIconAlphaTween, &m_iconBackAlphaTween, &m_feverIconAddAlphaTween,
          &m_feverIconAddScaleTween, &m_feverTxtPunchTween, &m_feverTxtAlphaTween, &m_feverAddTxtAlphaTween,
          &m_feverAddTxtScaleTween})
    {
        tween->Kill();
    }
}

// Brings the gauge back to empty, idle and undecorated without raising the status event. Tweens
// are killed before the values they drive are written, or they would move those values again on a
// later frame.
void CircularFeverGauge::ResetAll()
{
    m_feverModeActive = false;
    m_inCancelAnimation = false;
    m_maskFillTweenActive = false;
    m_fillTween.Kill();
    m_feverDrainTween.Kill();
    m_fillBackColorCancelSeq.Kill();
    m_targetFillAmount = 0.0f;
    SetFill(0.0f);
    RefreshFillColor();
    KillDecorationTweens();
    if (Transform* add = TransformOf(m_iconAddImg.get()))
    {
        add->SetLocalScale(glm::vec3(1.0f));
        m_iconAddImg->color.a = 0.0f;
    }
    if (Transform* sweep = TransformOf(m_fillFXImg.get()))
    {
        sweep->SetLocalEulerAngles(glm::vec3(0.0f));
        m_fillFXImg->color.a = 0.0f;
    }
    for (UI::Graphic* graphic : std::initializer_list<UI::Graphic*>{
             m_feverfillImg.get(), m_feverIconRawImg.get(), m_feverIconAddRawImg.get(), m_feverTxt.get(),
             m_feverAddTxt.get()})
    {
        if (graphic != nullptr)
        {
            graphic->color.a = 0.0f;
        }
    }
    for (Transform* transform : {TransformOf(m_feverIconAddRectTfm.get()), TransformOf(m_feverTxt.get()),
                                 TransformOf(m_feverAddTxt.get())})
    {
        if (transform != nullptr)
        {
            transform->SetLocalScale(glm::vec3(1.0f));
        }
    }
    // This comes after RefreshFillColor, which may have painted the same image with the gradient's
    // colour.
    if (UI::Image* iconBack = m_iconBackImg.get())
    {
        iconBack->color = m_iconBackColor;
    }
}

void CircularFeverGauge::UpdateGaugeFill(float _newFillAmout, bool _instant, bool _playFillFX)
{
    if (m_feverModeActive)
    {
        return;
    }
    m_fillTween.Kill();
    m_maskFillTweenActive = false;
    // An argument of exactly -1 asks for one step, counted from the target and not from the fill
    // shown, so quick calls add up even while a tween is still running. With steps of 0.2, a
    // target of 0.9 becomes 1.1 and is cut to 1.
    float value = _newFillAmout == -1.0f ? m_targetFillAmount + m_feverIncreaseValue : _newFillAmout;
    value = std::min(value, 1.0f);
    m_targetFillAmount = value;
    if (_instant)
    {
        SetFill(value);
        RefreshFillColor();
    }
    else if (UI::Image* fill = m_fillMaskImg.get())
    {
        // Holds off the timed drain until the tween completes. The target is already the end
        // value, so draining now would make the shown fill jump to it.
        m_maskFillTweenActive = true;
        m_fillTween = UI::DOFillAmount(*fill, value, m_fillTweenDuration)
                          .SetEase(m_fillTweenEase)
                          .OnComplete([this] { m_maskFillTweenActive = false; })
                          .SetLifetime(weak_from_this());
    }
    if (_playFillFX)
    {
        OnFillFx();
    }
}

void CircularFeverGauge::Update()
{
    if (m_feverModeActive)
    {
        return;
    }
    if (m_gaugeDecreaseOnTime && !m_maskFillTweenActive)
    {
        if (fillAmount() > 0.0f)
        {
            // The drain works on the target and copies it to the image, which keeps the two equal.
            // At 0.05 per second a target of 0.4 is down to 0.35 after one second.
            m_targetFillAmount = std::max(0.0f, m_targetFillAmount - m_gaugeDecreaseSpeed * Time::deltaTime);
            SetFill(m_targetFillAmount);
        }
        else
        {
            m_targetFillAmount = 0.0f;
            SetFill(0.0f);
        }
    }
    RefreshFillColor();
    // The margin below 1 absorbs rounding, for example when three steps of one third are added up.
    if (fillAmount() >= kFullFill)
    {
        StartFever();
    }
}

void CircularFeverGauge::StartFever()
{
    // A full gauge outside play stays as it is, and Update asks again on later frames.
    if (!InGame())
    {
        return;
    }
    // The reset has to come first, since it empties the fill and clears the fever flag that the
    // next lines set. The event is raised last, so listeners see the fever already active.
    ResetAll();
    SetFill(1.0f);
    m_feverModeActive = true;
    SetFeverDecorations(true, true);
    if (UI::Image* fill = m_fillMaskImg.get())
    {
        m_feverDrainTween = UI::DOFillAmount(*fill, 0.0f, m_feverDuration)
                                .SetEase(Ease::Linear)
                                .OnComplete([this] { EndFever(); })
                                .SetLifetime(weak_from_this());
    }
    OnFeverStatusChangeAction.Raise(true);
}

void CircularFeverGauge::EndFever()
{
    m_feverModeActive = false;
    m_targetFillAmount = 0.0f;
    SetFeverDecorations(false, false);
    OnFeverStatusChangeAction.Raise(false);
}

void CircularFeverGauge::RefreshFillColor()
{
    if (!m_colorizeIcon)
    {
        return;
    }
    // The colour follows the fill shown, not the target, so it changes gradually along with the
    // tween.
    m_currentFillColor = m_fillColorGradient.Evaluate(fillAmount());
    // During a cancel flash the sequence owns these two colours, and writing them here would wipe
    // out the red.
    if (!m_inCancelAnimation)
    {
        if (UI::Image* back = m_fillBackColorImg.get())
        {
            back->color = m_currentFillColor;
        }
        if (UI::Image* iconBack = m_iconBackImg.get())
        {
            iconBack->color = m_currentFillColor;
        }
    }
    if (UI::Image* add = m_iconAddImg.get())
    {
        // Only the RGB is replaced; the alpha belongs to the fade started in OnFillFx.
        add->color = glm::vec4(glm::vec3(m_currentFillColor), add->color.a);
    }
}

// The icon copy grows from 1 to 1.3 while fading from half opacity over 0.5 s, and the arc spins
// once while fading over 1 s. Scale, angle and alpha are put back first so that a repeat begins
// from the same pose.
void CircularFeverGauge::OnFillFx()
{
    m_addIconScaleTween.Kill();
    m_addIconAlphaTween.Kill();
    if (UI::Image* add = m_iconAddImg.get())
    {
        Transform& transform = add->gameObject().transform();
        transform.SetLocalScale(glm::vec3(1.0f));
        m_addIconScaleTween = DOScale(transform, 1.3f, kAddIconDuration).SetEase(Ease::OutQuad);
        add->color.a = 0.5f;
        m_addIconAlphaTween = UI::DOFade(*add, 0.0f, kAddIconDuration).SetEase(Ease::Linear);
    }
    m_fillFXRotateTween.Kill();
    m_fillFXColorTween.Kill();
    if (UI::Image* sweep = m_fillFXImg.get())
    {
        Transform& transform = sweep->gameObject().transform();
        transform.SetLocalEulerAngles(glm::vec3(0.0f));
        m_fillFXRotateTween = DOLocalRotate(transform, glm::vec3(0.0f, 0.0f, kFillFxTurn), kFillFxDuration,
                                            RotateMode::FastBeyond360)
                                  .SetEase(Ease::Linear);
        sweep->color = m_fillFXColor;
        m_fillFXColorTween = UI::DOColor(*sweep, glm::vec4(glm::vec3(m_fillFXColor), 0.0f), kFillFxDuration)
                                 .SetEase(Ease::Linear);
    }
}

// Fever icon and fill trade places with the normal icon background. Only a start with effects goes
// on to the one-shot bursts; ending calls this with no effects, so the swap back is immediate.
void CircularFeverGauge::SetFeverDecorations(bool active, bool withFx)
{
    const float fade = withFx ? kDecorationFade : 0.0f;
    FadeTo(m_feverFillAlphaTween, m_feverfillImg.get(), active ? 1.0f : 0.0f, fade);
    FadeTo(m_feverIconAlphaTween, m_feverIconRawImg.get(), active ? 1.0f : 0.0f, fade);
    FadeTo(m_iconBackAlphaTween, m_iconBackImg.get(), active ? 0.0f : 1.0f, fade);
    if (!active || !withFx)
    {
        return;
    }
    if (UI::RawImage* add = m_feverIconAddRawImg.get())
    {
        add->color = m_feverIconAddColor;
        FadeTo(m_feverIconAddAlphaTween, add, 0.0f, kFeverAddDuration);
    }
    if (UI::RectTransform* addRect = m_feverIconAddRectTfm.get())
    {
        Transform& transform = addRect->gameObject().transform();
        transform.SetLocalScale(glm::vec3(1.0f));
        m_feverIconAddScaleTween = DOScale(transform, 3.0f, kFeverAddDuration).SetEase(Ease::OutQuad);
    }
    if (UI::Text* label = m_feverTxt.get())
    {
        label->color = glm::vec4(1.0f);
        Transform& transform = label->gameObject().transform();
        transform.SetLocalScale(glm::vec3(1.0f));
        m_feverTxtPunchTween = DOPunchScale(transform, glm::vec3(0.1f), 0.5f, 5, 0.5f);
        // The label stays opaque for 1.5 s and then takes 1 s to fade, so it is gone 2.5 s after
        // the start.
        m_feverTxtAlphaTween =
            UI::DOFade(*label, 0.0f, 1.0f).SetEase(Ease::Linear).SetDelay(kFeverLabelDelay);
    }
    if (UI::Text* label = m_feverAddTxt.get())
    {
        label->color = m_feverAddTxtColor;
        m_feverAddTxtAlphaTween = UI::DOFade(*label, 0.0f, 0.5f).SetEase(Ease::Linear);
        m_feverAddTxtScaleTween = DOScale(label->gameObject().transform(), 3.0f, 0.5f).SetEase(Ease::OutQuad);
    }
}

// Flashes the gauge to m_badColor and back: two yoyo loops of 0.35 s take 0.7 s. The base colours
// are restored before the tweens are made, because a flash that interrupts another would otherwise
// take a half-red colour as the one to return to.
void CircularFeverGauge::CancelGaugeFX()
{
    m_fillBackColorCancelSeq.Kill();
    UI::Image* back = m_fillBackColorImg.get();
    UI::Image* iconBack = m_iconBackImg.get();
    if (back != nullptr)
    {
        back->color = m_currentFillColor;
    }
    if (iconBack != nullptr)
    {
        iconBack->color = m_colorizeIcon ? m_currentFillColor : m_iconBackColor;
    }
    m_inCancelAnimation = true;
    Sequence sequence = HudTweenManager().CreateSequence();
    if (back != nullptr)
    {
        sequence.Insert(0.0f, UI::DOColor(*back, m_badColor, kCancelDuration).SetLoops(2, LoopType::Yoyo));
    }
    if (iconBack != nullptr)
    {
        sequence.Insert(0.0f,
                        UI::DOColor(*iconBack, m_badColor, kCancelDuration).SetLoops(2, LoopType::Yoyo));
    }
    sequence.OnComplete([this] { m_inCancelAnimation = false; }).SetLifetime(weak_from_this());
    m_fillBackColorCancelSeq = sequence;
}

} // namespace Corvel
