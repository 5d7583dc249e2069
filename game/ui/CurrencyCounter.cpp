/*
 * Shows an amount in a set of labels and animates changes to it. UpdateDisplay either writes a
 * small change at once with a burst or stores a start, a difference and a duration, from which
 * Update computes the shown value frame by frame. ShowValue writes the labels and remembers the
 * amount, so a new count picks up from what is on screen. ResetAll returns counting and effects to
 * rest, and UpdateDisplay, BurstFx and ShakeFx begin with it; sliding and fading have tweens of
 * their own that it leaves alone. Init has to run before SetVisible.
 */
#include "game/ui/CurrencyCounter.h"

#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/RefField.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/ui/NumberFormat.h"
#include "game/ui/hud/HudTweens.h"

namespace Corvel
{

namespace
{
constexpr int kBurstVibrato = 10;
constexpr float kBurstElasticity = 1.0f;

/// The interface timings, or their defaults before the configuration is bound.
UISettings CounterSettings()
{
    const GameConfig* config = ApplicationManager::configOrNull();
    return config != nullptr ? config->ui : UISettings{};
}
} // namespace

void CurrencyCounter::Fields(FieldVisitor& v)
{
    v("m_minCurrencyToInstantAndBurstUpdate", m_minCurrencyToInstantAndBurstUpdate);
    v("m_iconRect", m_iconRect);
    v("m_counterTextArray", m_counterTextArray);
    v("m_canvasGroup", m_canvasGroup);
    v("m_rectTransformParent", m_rectTransformParent);
    v("m_hiddenOffset", m_hiddenOffset);
    v("m_moveDuration", m_moveDuration);
    v("m_useFade", m_useFade);
    v("m_useEndLoopBurst", m_useEndLoopBurst);
    v("m_useDynamicWidthOffset", m_useDynamicWidthOffset);
    v("m_burstParticleSystem", m_burstParticleSystem);
    v("m_burstPunchScale", m_burstPunchScale);
    v("m_burstDuration", m_burstDuration);
    v("m_loopParticleSystem", m_loopParticleSystem);
    v("m_loopTweenScale", m_loopTweenScale);
    v("m_loopDuration", m_loopDuration);
    v("m_shakeParent", m_shakeParent);
    v("m_shakeForceX", m_shakeForceX);
    v("m_shakeCurveX", m_shakeCurveX);
    v("m_shakeDuration", m_shakeDuration);
    v("m_shakeTextColor", m_shakeTextColor);
    v.Limit("m_moveDuration", m_moveDuration, 0, 60);
    v.Limit("m_burstDuration", m_burstDuration, 0, 60);
    // The pulse loops without end, so its step may not be zero.
    v.Limit("m_loopDuration", m_loopDuration, 0.001, 60);
    v.Limit("m_shakeDuration", m_shakeDuration, 0, 60);
}

void CurrencyCounter::Awake()
{
    if (UI::Text* reference = referenceText())
    {
        // Taken before an effect can tint the label; ResetAll and ShakeFx bring the text back to
        // this colour.
        m_initColor = reference->color;
    }
}

UI::Text* CurrencyCounter::referenceText() const
{
    return m_counterTextArray.empty() ? nullptr : m_counterTextArray.front().get();
}

std::string CurrencyCounter::text() const
{
    const UI::Text* reference = referenceText();
    return reference != nullptr ? reference->text : std::string();
}

void CurrencyCounter::Init()
{
    if (UI::RectTransform* parent = m_rectTransformParent.get())
    {
        // The parent must stand at its shown place when this runs. Shown at (0, -50) with an
        // offset of (0, 200), it hides at (0, 150).
        m_shownPos = parent->anchoredPosition;
    }
    m_hiddenPos = m_shownPos + m_hiddenOffset;
    m_t = kIdle;
}

void CurrencyCounter::ResetToHiddenPos()
{
    SetVisible(false, true);
}

void CurrencyCounter::SetVisible(bool visible, bool instant)
{
    m_moveTween.Kill();
    UI::RectTransform* parent = m_rectTransformParent.get();
    // A zero offset means the counter does not slide; it may still fade below.
    if (parent != nullptr && m_hiddenOffset != glm::vec2(0.0f))
    {
        glm::vec2 target = visible ? m_shownPos : m_hiddenPos;
        if (!visible && m_useDynamicWidthOffset)
        {
            // The hidden place follows the parent's present width, read at each hide, instead of
            // the position Init worked out.
            const float width = parent->rect().size.x;
            target = m_shownPos + glm::vec2(m_hiddenOffset.x > 0.0f ? -width : width, 0.0f);
        }
        if (instant)
        {
            parent->anchoredPosition = target;
        }
        else
        {
            m_moveTween = UI::DOAnchorPos(*parent, target, m_moveDuration);
        }
    }
    if (m_useFade)
    {
        if (instant)
        {
            // A fade still running would overwrite the alpha set below.
            m_fadeTween.Kill();
            if (UI::FadeGroup* group = m_canvasGroup.get())
            {
                group->alpha = visible ? 1.0f : 0.0f;
            }
        }
        else
        {
            Fade(visible);
        }
    }
}

void CurrencyCounter::Fade(bool visible)
{
    m_fadeTween.Kill();
    if (UI::FadeGroup* group = m_canvasGroup.get())
    {
        // Uses the slide's duration, so a slide and a fade started together also end together.
        m_fadeTween = UI::DOFade(*group, visible ? 1.0f : 0.0f, m_moveDuration);
    }
}

void CurrencyCounter::SetScale(float scale)
{
    if (UI::RectTransform* icon = m_iconRect.get())
    {
        icon->gameObject().transform().SetLocalScale(glm::vec3(scale));
    }
    // Of the labels, the reference alone is scaled.
    if (UI::Text* reference = referenceText())
    {
        reference->gameObject().transform().SetLocalScale(glm::vec3(scale));
    }
}

void CurrencyCounter::ResetAll()
{
    // A running count ends where it stands: the labels and m_currentCurrency keep the amount last
    // shown.
    StopAllCoroutines();
    m_t = kIdle;
    if (ParticleSystem* loop = m_loopParticleSystem.get())
    {
        loop->Stop();
    }
    for (Tween& tween : m_burstTweens)
    {
        tween.Kill();
    }
    for (Tween& tween : m_loopTweens)
    {
        tween.Kill();
    }
    m_burstTweens.clear();
    m_loopTweens.clear();
    m_shakeTween.Kill();
    m_shakeColorTween.Kill();
    // Comes after the kills; a live punch or pulse would move the scale away from 1 again.
    SetScale(1.0f);
    if (UI::Text* reference = referenceText())
    {
        reference->color = m_initColor;
    }
}

void CurrencyCounter::BurstFx(bool withPS)
{
    // Lets the punches start from scale 1 even if the last effect was cut short. It also stops a
    // count in progress.
    ResetAll();
    auto punch = [this](Transform& transform)
    {
        m_burstTweens.push_back(
            DOPunchScale(transform, m_burstPunchScale, m_burstDuration, kBurstVibrato, kBurstElasticity));
    };
    if (UI::RectTransform* icon = m_iconRect.get())
    {
        punch(icon->gameObject().transform());
    }
    if (UI::Text* reference = referenceText())
    {
        punch(reference->gameObject().transform());
    }
    if (ParticleSystem* burst = m_burstParticleSystem.get())
    {
        // Particles of an earlier burst are cleared even when no new ones are wanted.
        burst->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
        if (withPS)
        {
            burst->Play();
        }
    }
}

void CurrencyCounter::StartLoopTweenAndPS(bool withPS)
{
    auto pulse = [this](Transform& transform)
    {
        // A loop count of -1 never ends, so the pulse lasts until ResetAll kills it. Calling this
        // twice without a reset would stack two pulses on the same transforms.
        m_loopTweens.push_back(
            DOScale(transform, m_loopTweenScale, m_loopDuration).SetLoops(-1, LoopType::Yoyo));
    };
    if (UI::Text* reference = referenceText())
    {
        pulse(reference->gameObject().transform());
    }
    if (UI::RectTransform* icon = m_iconRect.get())
    {
        pulse(icon->gameObject().transform());
    }
    if (ParticleSystem* loop = m_loopParticleSystem.get(); loop != nullptr && withPS)
    {
        loop->Play();
    }
}

void CurrencyCounter::ShakeFx()
{
    ResetAll();
    if (UI::RectTransform* parent = m_shakeParent.get())
    {
        m_shakeTween = DOAnchorPosX(*parent, m_shakeForceX, m_shakeDuration);
        if (!m_shakeCurveX.empty())
        {
            m_shakeTween.SetEase(m_shakeCurveX);
        }
    }
    if (UI::Text* reference = referenceText())
    {
        // The text jumps to the shake colour and fades back to the stored one while the parent
        // moves.
        reference->color = m_shakeTextColor;
        m_shakeColorTween = UI::DOColor(*reference, m_initColor, m_shakeDuration);
    }
}

void CurrencyCounter::ShowValue(float value)
{
    m_currentCurrency = value;
    // The engineering form takes an unsigned number, and casting a negative float to one is
    // undefined, so -5 goes in as 0. The pattern form gets the value unchanged.
    const std::string number =
        m_useEngineeringNotation
            ? ConvertToEngineeringNotation(static_cast<std::uint64_t>(std::max(0.0f, value)), 3, 3)
            : NumberFormat::Current().FormatPattern(value, m_stringFormat);
    const std::string shown = m_prefix + number;
    for (const Ref<UI::Text>& label : m_counterTextArray)
    {
        if (UI::Text* text = label.get())
        {
            text->text = shown;
        }
    }
}

void CurrencyCounter::SetCurrencyInstant(float currency, std::string prefix, bool useEngineeringNotation,
                                         std::string stringFormat)
{
    // Stored first, because ShowValue reads the prefix and format from the members.
    m_prefix = std::move(prefix);
    m_useEngineeringNotation = useEngineeringNotation;
    m_stringFormat = std::move(stringFormat);
    ShowValue(currency);
}

void CurrencyCounter::UpdateDisplay(std::uint64_t newCurrency, std::string prefix, float time,
                                    bool useEngineeringNotation, std::string stringFormat)
{
    ResetAll();
    m_prefix = std::move(prefix);
    m_useEngineeringNotation = useEngineeringNotation;
    m_stringFormat = std::move(stringFormat);
    // The amount on screen, even if a count was cut off: stopped at 60 on the way to 110, a new
    // target of 200 counts on from 60.
    m_currencyStart = m_currentCurrency;
    m_currencyFinal = static_cast<float>(newCurrency);
    m_currencyInc = m_currencyFinal - m_currencyStart;
    const UISettings settings = CounterSettings();
    m_timer = time == -1.0f ? settings.defaultCounterGainTimer : time;
    // With the default limit of 3, going from 100 to 102 is written at once, while 100 to 104
    // counts. Here a gain alone sends out particles; a loss or an unchanged amount bursts without
    // them.
    if (std::fabs(m_currencyInc) <= m_minCurrencyToInstantAndBurstUpdate)
    {
        ShowValue(m_currencyFinal);
        BurstFx(m_currencyInc > 0.0f);
        return;
    }
    if (m_currencyInc > 0.0f)
    {
        StartLoopTweenAndPS(true);
    }
    else
    {
        StartLoopTweenAndPS(false);
        // Replaces the default for a gain, picked above, by the one for a loss; a time given by
        // the caller holds for both.
        m_timer = time == -1.0f ? settings.defaultCounterLooseTimer : time;
    }
    // Leaving kIdle is what makes Update start counting.
    m_t = 0.0f;
}

void CurrencyCounter::Update()
{
    if (m_t >= m_timer || m_t == kIdle)
    {
        return;
    }
    m_t += Time::deltaTime;
    if (m_t < m_timer)
    {
        // From 10 to 110 in 0.5 s, the value at 0.25 s is 10 + 0.5 * 100 = 60. A loss has a
        // negative difference, so the same line counts down.
        ShowValue(m_currencyStart + m_t / m_timer * m_currencyInc);
        return;
    }
    // The last frame can overshoot the timer, so the target itself is written, not a computed
    // value.
    ShowValue(m_currencyFinal);
    ResetAll();
    if (m_useEndLoopBurst)
    {
        BurstFx(true);
    }
}

void CurrencyCounter::OnDisable()
{
    // An effect cut off by deactivation would otherwise leave the label scaled or tinted.
    ResetAll();
}

} // namespace Corvel
