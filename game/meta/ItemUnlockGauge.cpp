/*
 * Shows progress towards an unlock as a bar and moves it on by one step per fill.
 * SetInstantInitValue reads the step from the config and the progress from the saved data and puts
 * everything at rest; AnimateGauge then runs a coroutine that saves the result, animates bar,
 * label and glow side by side, and raises the finish event after a hold. Call SetInstantInitValue
 * before each fill, since the target is worked out there and not moved on afterwards. Both calls
 * first stop the earlier coroutine and tweens, so two fills never write to the bar at once.
 */
#include "game/meta/ItemUnlockGauge.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/RefField.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/ui/NumberFormat.h"
#include "game/ui/hud/HudTweens.h"

namespace Corvel
{

void ItemUnlockGauge::Fields(FieldVisitor& v)
{
    v("m_gaugeTimer", m_gaugeTimer);
    v("m_parentRectTfm", m_parentRectTfm);
    v("m_gaugeRectTfm", m_gaugeRectTfm);
    v("m_innerGaugeRawImg", m_innerGaugeRawImg);
    v("m_completionPercentTxt", m_completionPercentTxt);
    v("m_perviewImg", m_perviewImg);
    v("m_notCompleteGOArray", m_notCompleteGOArray);
    v("m_completedGOArray", m_completedGOArray);
    v("m_completePS", m_completePS);
    v("m_currentProgression", m_currentProgression);
    v("m_targetProgression", m_targetProgression);
    v("m_gaugeInc", m_gaugeInc);
    v("m_gaugeFullWidth", m_gaugeFullWidth);
    // Only the timer and the width get a range; the step and both progressions are recomputed in
    // SetInstantInitValue, whatever was loaded.
    v.Limit("m_gaugeTimer", m_gaugeTimer, 0, 60);
    v.Limit("m_gaugeFullWidth", m_gaugeFullWidth, 0, 10000);
}

std::string ItemUnlockGauge::PercentText(float percent)
{
    // Fixed notation without a precision gives the shortest digits that read back as the same
    // float, and 64 characters hold the longest of them.
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, percent, std::chars_format::fixed);
    const std::string_view number(digits, static_cast<std::size_t>(written.ptr - digits));
    // The sign is taken off so that the formatter gets digits only, then put back in front: -12.5
    // is passed on as "12" and "5".
    const bool negative = !number.empty() && number.front() == '-';
    const std::string_view magnitude = negative ? number.substr(1) : number;
    // A whole number such as 25 has no point: find returns npos, substr then takes the full text,
    // and the fraction stays empty.
    const std::size_t point = magnitude.find('.');
    const std::string_view whole = magnitude.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : magnitude.substr(point + 1);
    return (negative ? "-" : "") + NumberFormat::Current().FormatDecimal(whole, fraction) + "%";
}

// Used while the bar runs, so a fill can end on a coarser label than the one shown at rest: a
// progress of 1/8 reads 12% here and 12.5 through PercentText.
std::string ItemUnlockGauge::RoundedPercentText(float percent)
{
    // nearbyint follows the default rounding mode: to nearest, halves to even.
    return std::to_string(static_cast<long long>(std::nearbyint(percent))) + "%";
}

// With a step of 0.25 the limit is 0.875: a target of 0.75 stays below it and a target near 1
// passes.
bool ItemUnlockGauge::completesOnThisFill() const
{
    // Half a step of slack: 12 steps of 1/12 sum to a little under or over 1 in floats.
    return m_targetProgression >= 1.0f - m_gaugeInc * 0.5f;
}

void ItemUnlockGauge::SetBarWidth(float progression)
{
    if (UI::RectTransform* bar = m_gaugeRectTfm.get())
    {
        bar->sizeDelta.x = progression * m_gaugeFullWidth;
    }
}

void ItemUnlockGauge::ShowCompleted(bool completed)
{
    for (const Ref<GameObject>& object : m_notCompleteGOArray)
    {
        if (GameObject* o = object.get())
        {
            o->SetActive(!completed);
        }
    }
    for (const Ref<GameObject>& object : m_completedGOArray)
    {
        if (GameObject* o = object.get())
        {
            o->SetActive(completed);
        }
    }
}

void ItemUnlockGauge::KillTweens()
{
    for (Tween* tween : {&m_glowTween, &m_barTween, &m_progressionTween, &m_punchTween})
    {
        tween->Kill();
    }
}

void ItemUnlockGauge::SetInstantInitValue(TexturePtr p_previewSprite)
{
    // A fill stopped here never reaches its end, so it raises no event and the flag has to be
    // cleared by hand.
    StopAllCoroutines();
    KillTweens();
    m_animating = false;
    if (UI::Image* preview = m_perviewImg.get())
    {
        preview->sprite = std::move(p_previewSprite);
    }
    if (UI::RawImage* glow = m_innerGaugeRawImg.get())
    {
        glow->color.a = 0.0f;
    }
    ShowCompleted(false);
    if (UI::RectTransform* parent = m_parentRectTfm.get())
    {
        // A punch killed halfway may leave the parent off its normal scale.
        parent->gameObject().transform().SetLocalScale(glm::vec3(1.0f));
    }

    const GameConfig* config = ApplicationManager::configOrNull();
    const int steps = config != nullptr ? config->meta.levelCountToUnlockBonus
                                        : ProgressionSettings{}.levelCountToUnlockBonus;
    // At least one step, which avoids a division by zero: 4 levels give 0.25, while 0 or less
    // gives 1, so that every fill completes.
    m_gaugeInc = 1.0f / static_cast<float>(std::max(1, steps));
    const GameDatas* datas = ApplicationManager::datasOrNull();
    const float saved = datas != nullptr ? datas->levelGiftProgression() : 0.0f;
    // A saved value the gauge could never have written (an edited save) starts the bar afresh.
    m_currentProgression = std::isfinite(saved) && saved >= 0.0f && saved < 1.0f ? saved : 0.0f;
    m_targetProgression = m_currentProgression + m_gaugeInc;
    SetBarWidth(m_currentProgression);
    if (UI::Text* label = m_completionPercentTxt.get())
    {
        label->text = PercentText(m_currentProgression * 100.0f);
    }
}

void ItemUnlockGauge::AnimateGauge()
{
    StopAllCoroutines();
    KillTweens();
    m_animating = true;
    // If the coroutine does not start, nothing else would clear the flag, and animating() would
    // stay true.
    if (!StartCoroutine(AnimateGaugeCR()))
    {
        m_animating = false;
    }
}

Coroutine ItemUnlockGauge::AnimateGaugeCR()
{
    // Decided once, so the saved value, the completed look and the event's argument agree.
    const bool completes = completesOnThisFill();
    // The win counts as soon as the fill starts, so closing the panel or the game during the
    // animation loses no step.
    if (GameDatas* datas = ApplicationManager::datasOrNull())
    {
        // A completing fill saves 0 although the bar still runs to full: from 0.75 with a step of
        // 0.25 the bar goes to 1, and the next SetInstantInitValue starts empty.
        datas->SetLevelGiftProgression(completes ? 0.0f : m_targetProgression);
    }

    if (UI::RawImage* glow = m_innerGaugeRawImg.get())
    {
        m_glowTween = UI::DOFade(*glow, 1.0f, kGlowInDuration);
    }
    if (UI::RectTransform* bar = m_gaugeRectTfm.get())
    {
        m_barTween = DOSizeDeltaX(*bar, m_targetProgression * m_gaugeFullWidth, m_gaugeTimer);
    }
    // Runs as long as the bar's tween and to the same progression, so label and bar arrive
    // together. Its lambdas use this, hence the lifetime tied to the component.
    m_progressionTween = HudTweenManager()
                             .To([this] { return m_currentProgression; },
                                 [this](float value)
                                 {
                                     m_currentProgression = value;
                                     if (UI::Text* label = m_completionPercentTxt.get())
                                     {
                                         label->text = RoundedPercentText(value * 100.0f);
                                     }
                                 },
                                 m_targetProgression, m_gaugeTimer)
                             .SetTarget(this)
                             .SetLifetime(weak_from_this());
    co_await WaitForSeconds(m_gaugeTimer);

    // The sequence may resume a frame before the tweens reach their ends: finish them here.
    m_barTween.Complete();
    m_progressionTween.Complete();
    if (UI::RawImage* glow = m_innerGaugeRawImg.get())
    {
        // With a timer shorter than the 0.2 s fade-in, that fade could still be running and would
        // work against the fade-out.
        m_glowTween.Kill();
        m_glowTween = UI::DOFade(*glow, 0.0f, kGlowOutDuration);
    }

    if (completes)
    {
        co_await WaitForSeconds(kCompleteDelay);
        ShowCompleted(true);
        if (UI::RectTransform* parent = m_parentRectTfm.get())
        {
            Transform& transform = parent->gameObject().transform();
            // Back to normal size first, so the punch swings around 1 and adds up to 0.12 per
            // axis.
            transform.SetLocalScale(glm::vec3(1.0f));
            m_punchTween = DOPunchScale(transform, glm::vec3(kPunch), kPunchDuration, 0, kPunchElasticity);
        }
        if (ParticleSystem* burst = m_completePS.get())
        {
            // Clears particles left from an earlier burst before playing again.
            burst->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
            burst->Play();
        }
        co_await WaitForSeconds(kCompletedHold);
        // Cleared before the event, so a listener finds the gauge idle, and a fill it starts keeps
        // its own flag.
        m_animating = false;
        onAnimationFinishAction.Raise(true);
    }
    else
    {
        // With a 1 s timer the event comes after about 1.5 s here, against 2.2 s for a completing
        // fill.
        co_await WaitForSeconds(kNotCompletedHold);
        m_animating = false;
        onAnimationFinishAction.Raise(false);
    }
}

// No event is raised for a fill cut short this way, so listeners cannot count on one after the
// gauge is disabled.
void ItemUnlockGauge::OnDisable()
{
    // Deactivation stops the fill's sequence; its step is saved already.
    m_animating = false;
}

// The progression tween's lambdas point at this component, so none may outlive it.
void ItemUnlockGauge::OnDestroy()
{
    KillTweens();
}

} // namespace Corvel
