#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace Corvel
{

class SequenceCore;

/// The shared state machine of every tween (value tweens, punches and shakes, sequences):
/// delay, loops, easing, play state, callbacks, target and lifetime. Owned by a TweenManager
/// (or by the sequence it sits in) and reached by game code only through Tween / Sequence
/// handles.
///
/// Time runs on a "total" clock from 0 to loops x duration (the delay is separate). Each
/// step moves that clock and then fires, in order: OnStart (first step only), OnUpdate,
/// OnStepComplete (once per loop finished in the step), OnComplete, OnKill. A callback may
/// kill, complete or move this tween: the step stops there.
class TweenCore
{
public:
    using Callback = std::function<void()>;

    /// How a move of the clock reports itself.
    enum class Mode
    {
        /// Normal playback: every callback fires, sequence callbacks included.
        Update,
        /// Goto and Complete: OnUpdate and OnComplete fire; loop and sequence callbacks do not.
        Jump,
        /// Internal rewinds of sequences: values are written, no callback fires.
        Silent,
    };

    explicit TweenCore(float duration);
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // Settings.
    void SetDelay(float seconds);
    void SetLoops(int loops, LoopType type);
    virtual void SetEase(Ease ease, float overshootOrAmplitude, float period);
    virtual void SetEase(const AnimationCurve& curve);
    void SetUnscaled(bool unscaled);
    void SetTimeScale(float scale);
    void SetAutoKill(bool autoKill);
    void SetId(std::string id) { m_id = std::move(id); }
    void SetTarget(const void* target) { m_target = target; }
    void SetLifetime(std::weak_ptr<const void> lifetime);
    /// Value tweens only: the end value is added to the start value.
    virtual void SetRelative(bool relative);
    /// Value tweens only: writes the given value now and tweens back to the current one.
    virtual void MakeFrom(bool relative);
    void SetOnStart(Callback callback) { m_onStart = std::move(callback); }
    void SetOnUpdate(Callback callback) { m_onUpdate = std::move(callback); }
    void SetOnStepComplete(Callback callback) { m_onStepComplete = std::move(callback); }
    void SetOnComplete(Callback callback) { m_onComplete = std::move(callback); }
    void SetOnKill(Callback callback) { m_onKill = std::move(callback); }

    // Control from game code (refused, with a warning, for tweens inside a sequence).
    void Pause();
    void Play();
    void TogglePause();
    void Kill(bool complete);
    /// Jumps to the end and fires OnComplete. An endless tween finishes the loop under way.
    void Complete();
    void Goto(float time, bool andPlay);
    void Restart(bool includeDelay);

    // Driving.
    /// The manager's per-frame step with the delta of this tween's clock (scaled or unscaled).
    void Tick(float delta);
    /// Moves the total clock to `time` (clamped to the tween's length).
    void Drive(double time, Mode mode);
    /// Stops the tween; `silent` skips OnKill (a destroyed owner must not be called back).
    void KillNow(bool silent);

    // Sequences.
    /// Hands this tween over to `parent`, which drives it from then on; returns the delay,
    /// which the sequence turns into a later start.
    float AttachTo(SequenceCore* parent);
    const SequenceCore* parent() const { return m_parent; }

    // Queries.
    bool active() const { return m_active; }
    /// Active and its lifetime token (if any) not expired.
    bool alive() const { return m_active && !LifetimeExpired(); }
    bool playing() const { return m_playing; }
    bool started() const { return m_started; }
    bool complete() const { return m_complete; }
    bool nested() const { return m_parent != nullptr; }
    bool unscaled() const { return m_unscaled; }
    const void* target() const { return m_target; }
    const std::string& id() const { return m_id; }
    float delay() const { return m_delay; }
    int loops() const { return m_loops; }
    int completedLoops() const { return m_completedLoops; }
    /// Seconds played, excluding the delay: in total or within the current loop.
    double elapsed() const { return m_total; }
    double elapsedInLoop() const;
    /// Length of one loop.
    virtual float CycleDuration() const { return m_duration; }
    /// Length of all loops (infinite for endless loops).
    double FullDuration() const;

protected:
    /// Runs once, when the tween first moves after its delay: captures start values.
    virtual void Startup() = 0;
    /// Writes the state at total time `to`, coming from `from`. The default writes the
    /// progress of the loop under way through ApplyProgress.
    virtual void Advance(double from, double to, Mode mode);
    /// `t01`: un-eased progress through the loop, already reversed for backward yoyo loops;
    /// `increments`: loops completed so far for incremental loops (else 0).
    virtual void ApplyProgress(float t01, int increments);
    virtual void OnKilled(bool silent);

    /// The easing applied to un-eased progress.
    float Eased(float t01) const;
    /// Loop index and time within that loop at total time `time`; the end of the last loop
    /// stays in that loop.
    void CycleAt(double time, int& index, double& timeInLoop) const;
    bool IsBackwardLoop(int index) const { return m_loopType == LoopType::Yoyo && index % 2 != 0; }
    LoopType loopType() const { return m_loopType; }
    /// Changes whenever the clock is moved; a step compares it after each callback.
    unsigned serial() const { return m_serial; }
    bool Interrupted(unsigned serial) const { return !m_active || serial != m_serial; }
    bool RefuseNested(const char* what) const;
    bool LifetimeExpired() const { return m_hasLifetime && m_lifetime.expired(); }

private:
    int LoopsAt(double time) const;

    float m_duration;
    float m_delay = 0.0f;
    float m_elapsedDelay = 0.0f;
    bool m_delayComplete = true;
    int m_loops = 1;
    LoopType m_loopType = LoopType::Restart;
    Ease m_ease = kDefaultEase;
    float m_overshoot = kDefaultOvershoot;
    float m_period = 0.0f;
    std::optional<AnimationCurve> m_curve;
    bool m_unscaled = false;
    float m_timeScale = 1.0f;
    bool m_autoKill = true;
    std::string m_id;
    const void* m_target = nullptr;
    std::weak_ptr<const void> m_lifetime;
    bool m_hasLifetime = false;
    SequenceCore* m_parent = nullptr;

    bool m_active = true;
    bool m_playing = true;
    bool m_started = false;
    bool m_startFired = false;
    bool m_complete = false;
    double m_total = 0.0;
    int m_completedLoops = 0;
    unsigned m_serial = 0;

    Callback m_onStart;
    Callback m_onUpdate;
    Callback m_onStepComplete;
    Callback m_onComplete;
    Callback m_onKill;
};

} // namespace Corvel
