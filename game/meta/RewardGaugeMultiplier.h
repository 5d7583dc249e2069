#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

namespace UI
{
class PushButton;
class RectTransform;
} // namespace UI

/// The swinging cursor over the win panel's multiplier zones. The cursor sweeps left and right
/// (and bobs and tilts) while the reward button it waits for is ready; the zone under it sets
/// `currentMultiplier`. A click stops it where it is, so the multiplier shown is the one paid.
///
/// The zones are designer data: `m_ratioStepValuesArray` holds the ascending thresholds on the
/// cursor's 0..1 position and `m_multiplierValueArray` one multiplier per zone (one more than the
/// thresholds). The sweep runs from x = `m_xLocalPoses`.x to `m_xLocalPoses`.y, centred on the gauge.
class RewardGaugeMultiplier : public Component
{
    CORVEL_COMPONENT(RewardGaugeMultiplier)
public:
    /// The multiplier under the cursor changed.
    Event<> onMultiplierUpdateAction;

    std::vector<Ref<UI::PushButton>> m_rewardPushBtnArray; ///< the buttons whose readiness gates the cursor
    Ref<UI::RectTransform> m_cursorRectTfm;
    glm::vec3 m_startRot{0.0f, 0.0f, 18.0f};  ///< degrees, the cursor's rotation at the sweep's start
    glm::vec2 m_xLocalPoses{-330.0f, 330.0f}; ///< panel units: x start, x end (end = -start)
    glm::vec2 m_yLocalPoses{0.0f, 18.0f};     ///< panel units: y start, y end of the bob
    AnimationCurve m_yAnimationCurve;         ///< easing of the bob; linear when empty
    std::vector<Ref<UI::RectTransform>> m_multiplierTextRectArray; ///< one label per zone
    std::vector<float> m_ratioStepValuesArray{0.2f, 0.4f, 0.6f, 0.8f};
    std::vector<std::int32_t> m_multiplierValueArray{2, 3, 5, 3, 2};
    Ref<GameObject> m_blackVeilGO; ///< shown while the video button is not ready

    std::int32_t currentMultiplier = 1;
    /// A multiplied reward was taken: the cursor must not restart.
    bool alreadyClicked = false;

    /// Seconds of one sweep when no configuration is loaded.
    static constexpr float kDefaultLoopDuration = 0.9f;
    static constexpr float kZonePunch = 0.2f;
    static constexpr float kZonePunchDuration = 0.3f;  ///< s
    static constexpr float kClickPunchDuration = 0.4f; ///< s
    static constexpr int kPunchVibrato = 2;
    static constexpr float kPunchElasticity = 0.4f;

    void Fields(FieldVisitor& v) override;

    void ResetCursor();
    /// Waits for the gating button, then sweeps until a click or a pause.
    void StartCursorLoop();
    void StopLoopOnClick();
    void PauseLoop();
    void OnRVMultiplyInteractableChange(bool p_btnIsInteractable);

    /// The zone of a cursor position: how many thresholds the ratio strictly exceeds.
    static int ZoneIndex(const std::vector<float>& thresholds, float ratio);
    /// The fake rewarded video is on offer (its gate opens at once).
    static bool FakeRVAvailable();

    float currentRatio() const { return m_currentRatio; }
    int currentIndex() const { return m_currentIndex; }
    bool isLooping() const { return m_isLooping; }
    /// The three motion tweens exist and play.
    bool moving() const { return m_xTween.IsPlaying(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    Coroutine CursorLoopCR();
    bool GateOpen() const;
    void UpdateRatio();
    void KillLabelPunches();
    void PunchLabel(int index, float duration);
    void SetMotionPaused(bool paused);
    UI::RectTransform* Label(int index) const;

    float m_currentRatio = 0.0f;
    glm::vec3 m_endRot{0.0f};
    Tween m_xTween;
    Tween m_yTween;
    Tween m_rotTween;
    Tween m_cursorScaleTween;
    std::vector<Tween> m_txtBounceTweenArray;
    bool m_isLooping = false;
    float m_currentXOffset = 0.0f;
    float m_totalXOffset = 0.0f;
    int m_currentIndex = 0;
    CoroutineHandle m_loopCR;
};

} // namespace Corvel
