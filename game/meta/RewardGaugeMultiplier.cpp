/*
 * Sweeps a cursor to and fro over a gauge and turns its position into the reward multiplier of the
 * zone it is in. Fields checks the authored values, Awake derives the sweep's mirror values from
 * them, and CursorLoopCR waits until the offer can be pressed, starts the motion tweens and reads
 * the zone every frame. m_isLooping joins the parts: the coroutine runs while it is set, PauseLoop
 * clears it, and OnRVMultiplyInteractableChange resumes the motion only if it is still set. Zone,
 * multiplier and label share one index, so their arrays must keep the same order.
 */
#include "game/meta/RewardGaugeMultiplier.h"

#include <algorithm>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/ui/PushButton.h"

namespace Corvel
{

namespace
{
bool StrictlyAscendingInsideUnit(const std::vector<float>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        // Written as negated comparisons so that a NaN, which compares false with everything, is
        // refused too. {0.2, 0.5, 0.5} fails at the third value; an empty list passes and means a
        // single zone.
        if (!(values[i] > 0.0f && values[i] < 1.0f) || (i > 0 && !(values[i] > values[i - 1])))
        {
            return false;
        }
    }
    return true;
}

std::string Count(std::size_t n)
{
    return std::to_string(n);
}
} // namespace

void RewardGaugeMultiplier::Fields(FieldVisitor& v)
{
    v("m_rewardPushBtnArray", m_rewardPushBtnArray);
    v("m_cursorRectTfm", m_cursorRectTfm);
    v("m_startRot", m_startRot);
    v.LimitEach("m_startRot", m_startRot, -180.0, 180.0);
    v("m_xLocalPoses", m_xLocalPoses);
    // The cursor's ratio is (x + start) / (2 start): the sweep must be centred and not empty.
    v.Require("m_xLocalPoses", m_xLocalPoses.x != 0.0f && m_xLocalPoses.y == -m_xLocalPoses.x,
              "a sweep [start, end] centred on the gauge: end = -start and start not 0 (found [" +
                  std::to_string(m_xLocalPoses.x) + ", " + std::to_string(m_xLocalPoses.y) + "])");
    v("m_yLocalPoses", m_yLocalPoses);
    v("m_yAnimationCurve", m_yAnimationCurve);
    v("m_multiplierTextRectArray", m_multiplierTextRectArray);
    v("m_ratioStepValuesArray", m_ratioStepValuesArray);
    v.Require("m_ratioStepValuesArray", StrictlyAscendingInsideUnit(m_ratioStepValuesArray),
              "zone thresholds strictly ascending, each between 0 and 1 (exclusive)");
    // Visited after the thresholds because the size check below compares the two: four thresholds
    // cut the gauge into five zones and need five multipliers.
    v("m_multiplierValueArray", m_multiplierValueArray);
    v.Require("m_multiplierValueArray", m_multiplierValueArray.size() == m_ratioStepValuesArray.size() + 1,
              "one multiplier per zone: " + Count(m_ratioStepValuesArray.size() + 1) + " for " +
                  Count(m_ratioStepValuesArray.size()) + " thresholds of m_ratioStepValuesArray (found " +
                  Count(m_multiplierValueArray.size()) + ")");
    v.Require("m_multiplierValueArray",
              std::all_of(m_multiplierValueArray.begin(), m_multiplierValueArray.end(),
                          [](std::int32_t m) { return m >= 1 && m <= 100; }),
              "multipliers from 1 to 100");
    v("m_blackVeilGO", m_blackVeilGO);
}

bool RewardGaugeMultiplier::FakeRVAvailable()
{
    const GameConfig* config = ApplicationManager::configOrNull();
    const GameDatas* datas = ApplicationManager::datasOrNull();
    return config != nullptr && datas != nullptr && config->application.enableFakeRV &&
           !datas->fakeRVclaimMultiplierUsed();
}

// The zone is the number of thresholds strictly below the ratio. With {0.2, 0.4, 0.6, 0.8}, a
// ratio of 0.5 gives zone 2, while exactly 0.4 still gives zone 1.
int RewardGaugeMultiplier::ZoneIndex(const std::vector<float>& thresholds, float ratio)
{
    return static_cast<int>(
        std::count_if(thresholds.begin(), thresholds.end(), [ratio](float t) { return ratio > t; }));
}

void RewardGaugeMultiplier::Awake()
{
    // Only z is mirrored; x and y end at 0 whatever they were at the start.
    m_endRot = glm::vec3(0.0f, 0.0f, -m_startRot.z);
    // Keeps the sign of the start position: a start of -300 gives -600. UpdateRatio depends on
    // that sign to get a ratio between 0 and 1.
    m_totalXOffset = 2.0f * m_xLocalPoses.x;
    // One tween slot per label at the same index, sized here once; PunchLabel ignores an index
    // beyond it.
    m_txtBounceTweenArray.assign(m_multiplierTextRectArray.size(), Tween{});
}

void RewardGaugeMultiplier::OnEnable()
{
    // Enabling the gauge again forgets the last click, which would otherwise keep
    // OnRVMultiplyInteractableChange from resuming the motion.
    alreadyClicked = false;
}

void RewardGaugeMultiplier::OnDestroy()
{
    for (Tween* tween : {&m_xTween, &m_yTween, &m_rotTween, &m_cursorScaleTween})
    {
        tween->Kill();
    }
    KillLabelPunches();
}

// Any index outside the array, a negative one included, gives null, so callers need only test the
// pointer.
UI::RectTransform* RewardGaugeMultiplier::Label(int index) const
{
    return index >= 0 && index < static_cast<int>(m_multiplierTextRectArray.size())
               ? m_multiplierTextRectArray[static_cast<std::size_t>(index)].get()
               : nullptr;
}

void RewardGaugeMultiplier::KillLabelPunches()
{
    for (std::size_t i = 0; i < m_txtBounceTweenArray.size(); ++i)
    {
        m_txtBounceTweenArray[i].Kill();
        if (UI::RectTransform* label = Label(static_cast<int>(i)))
        {
            // A punch stopped halfway leaves its label at an in-between size, so the scale is put
            // back by hand.
            label->transform().SetLocalScale(glm::vec3(1.0f));
        }
    }
}

void RewardGaugeMultiplier::PunchLabel(int index, float duration)
{
    UI::RectTransform* label = Label(index);
    // Label has already refused a negative index, so only the upper bound of the tween array is
    // left to test.
    if (label == nullptr || index >= static_cast<int>(m_txtBounceTweenArray.size()))
    {
        return;
    }
    Tween& punch = m_txtBounceTweenArray[static_cast<std::size_t>(index)];
    // Stopping the old punch and going back to scale 1 makes the new one start from the resting
    // size, so quick repeats do not add up.
    punch.Kill();
    label->transform().SetLocalScale(glm::vec3(1.0f));
    punch =
        DOPunchScale(label->transform(), glm::vec3(kZonePunch), duration, kPunchVibrato, kPunchElasticity);
}

void RewardGaugeMultiplier::ResetCursor()
{
    // The motion tweens go first, or they would write over the start pose set below.
    m_xTween.Kill();
    m_yTween.Kill();
    m_rotTween.Kill();
    if (UI::RectTransform* cursor = m_cursorRectTfm.get())
    {
        cursor->anchoredPosition = glm::vec2(m_xLocalPoses.x, m_yLocalPoses.x);
        cursor->transform().SetLocalEulerAngles(m_startRot);
        cursor->transform().SetLocalScale(glm::vec3(1.0f));
    }
    m_currentRatio = 0.0f;
    m_cursorScaleTween.Kill();
    KillLabelPunches();
}

// Stops a loop that is still running before starting another, so two coroutines do not drive the
// same cursor.
void RewardGaugeMultiplier::StartCursorLoop()
{
    if (m_loopCR)
    {
        StopCoroutine(m_loopCR);
    }
    m_loopCR = StartCoroutine(CursorLoopCR());
}

// A free offer opens the gate at once. Otherwise the first active button in the array decides by
// whether it can be pressed, and later ones are not looked at; with no active button the gate
// stays shut.
bool RewardGaugeMultiplier::GateOpen() const
{
    if (FakeRVAvailable())
    {
        return true;
    }
    for (const auto& ref : m_rewardPushBtnArray)
    {
        if (const UI::PushButton* button = ref.get(); button != nullptr && button->gameObject().activeSelf())
        {
            return button->interactable;
        }
    }
    return false;
}

Coroutine RewardGaugeMultiplier::CursorLoopCR()
{
    while (!GateOpen())
    {
        co_await NextFrame();
    }
    // Done after the wait, so each sweep begins at the start pose however long the gate was shut.
    ResetCursor();
    UI::RectTransform* cursor = m_cursorRectTfm.get();
    if (cursor == nullptr)
    {
        m_loopCR = {};
        co_return;
    }
    const GameConfig* config = ApplicationManager::configOrNull();
    const float loop = config != nullptr ? config->ui.gaugeMultiplierRVLoopDuration : kDefaultLoopDuration;
    TweenManager& tweens = runtime().OwnedSystem<TweenManager>();
    // The tweens below hold bare pointers to the cursor and its transform, so each is tied to the
    // lifetime of the cursor's object.
    const auto lifetime = cursor->gameObject().lifetime();
    // `loop` is the time of one crossing, so with the yoyo a full there-and-back takes twice as
    // long.
    m_xTween = tweens
                   .To([cursor] { return cursor->anchoredPosition.x; },
                       [cursor](float x) { cursor->anchoredPosition.x = x; }, m_xLocalPoses.y, loop)
                   .SetEase(Ease::Linear)
                   .SetLoops(-1, LoopType::Yoyo)
                   .SetLifetime(lifetime);
    // Half the duration gives a rise and a fall within each crossing. With a loop of 2 seconds, y
    // reaches its far value after 1 second, as the cursor passes the centre, and is back when it
    // reaches the end.
    m_yTween = tweens
                   .To([cursor] { return cursor->anchoredPosition.y; },
                       [cursor](float y) { cursor->anchoredPosition.y = y; }, m_yLocalPoses.y, loop * 0.5f)
                   .SetLoops(-1, LoopType::Yoyo)
                   .SetLifetime(lifetime);
    if (m_yAnimationCurve.empty())
    {
        m_yTween.SetEase(Ease::Linear);
    }
    else
    {
        m_yTween.SetEase(m_yAnimationCurve);
    }
    Transform* t = &cursor->transform();
    // Runs with the same length and ease as the x tween, so the tilt always matches the place on
    // the gauge.
    m_rotTween = tweens
                     .ToEuler([t] { return t->localEulerAngles(); },
                              [t](glm::vec3 e) { t->SetLocalEulerAngles(e); }, m_endRot, loop)
                     .SetEase(Ease::Linear)
                     .SetLoops(-1, LoopType::Yoyo)
                     .SetLifetime(lifetime);
    m_isLooping = true;
    while (m_isLooping)
    {
        UpdateRatio();
        co_await NextFrame();
    }
    m_loopCR = {};
}

void RewardGaugeMultiplier::UpdateRatio()
{
    const UI::RectTransform* cursor = m_cursorRectTfm.get();
    // The offset is the divisor below, so a zero one must stop here.
    if (cursor == nullptr || m_totalXOffset == 0.0f)
    {
        return;
    }
    // The ratio is 1 at the start of the sweep and 0 at its end. With a start of -300, x = 150
    // gives (150 - 300) / -600 = 0.25, and x = -300 gives 1. Zones are therefore numbered from the
    // far end of the sweep.
    m_currentXOffset = cursor->anchoredPosition.x + m_xLocalPoses.x;
    m_currentRatio = m_currentXOffset / m_totalXOffset;
    const int index = ZoneIndex(m_ratioStepValuesArray, m_currentRatio);
    // This runs every frame, so the punch and the event are limited to the moment the zone
    // changes.
    if (index == m_currentIndex)
    {
        return;
    }
    m_currentIndex = index;
    // If there are fewer multipliers than zones, the previous one is kept. The value is set before
    // the event is raised, so listeners already read the new one.
    if (index < static_cast<int>(m_multiplierValueArray.size()))
    {
        currentMultiplier = m_multiplierValueArray[static_cast<std::size_t>(index)];
    }
    PunchLabel(index, kZonePunchDuration);
    onMultiplierUpdateAction.Raise();
}

// Touches only the three motion tweens; the scale punches of the cursor and labels play on.
void RewardGaugeMultiplier::SetMotionPaused(bool paused)
{
    for (Tween* tween : {&m_xTween, &m_yTween, &m_rotTween})
    {
        if (paused)
        {
            tween->Pause();
        }
        else
        {
            tween->Play();
        }
    }
}

void RewardGaugeMultiplier::PauseLoop()
{
    // Clearing the flag lets the coroutine end by itself when it next resumes. The tweens are
    // paused, not killed, so the cursor stays where it stopped.
    m_isLooping = false;
    SetMotionPaused(true);
}

// The motion is frozen first, then the cursor and the label of its current zone are punched to
// mark the choice.
void RewardGaugeMultiplier::StopLoopOnClick()
{
    PauseLoop();
    if (UI::RectTransform* cursor = m_cursorRectTfm.get())
    {
        m_cursorScaleTween.Kill();
        cursor->transform().SetLocalScale(glm::vec3(1.0f));
        m_cursorScaleTween = DOPunchScale(cursor->transform(), glm::vec3(kZonePunch), kClickPunchDuration,
                                          kPunchVibrato, kPunchElasticity);
    }
    PunchLabel(m_currentIndex, kClickPunchDuration);
}

void RewardGaugeMultiplier::OnRVMultiplyInteractableChange(bool p_btnIsInteractable)
{
    if (p_btnIsInteractable)
    {
        // A cursor stopped by a click stays where it was clicked: its zone is the one the next
        // click pays, so it only moves again while the sweep is still running.
        if (!alreadyClicked && m_isLooping)
        {
            SetMotionPaused(false);
        }
    }
    else
    {
        // m_isLooping is left set here, so a sweep interrupted by a button that cannot be pressed
        // goes on from the same place once it can. Label punches are cut and their sizes restored.
        SetMotionPaused(true);
        KillLabelPunches();
    }
    if (GameObject* veil = m_blackVeilGO.get())
    {
        // The veil covers the gauge exactly while the button cannot be pressed.
        veil->SetActive(!p_btnIsInteractable);
    }
}

} // namespace Corvel
