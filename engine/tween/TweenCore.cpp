/*
 * Runs the clock shared by all tweens. Tick turns frame time into delay and then playback, while
 * Goto, Complete and Restart jump; all of them end in Drive, which clamps the time, runs Startup
 * once, updates the state, calls Advance and then fires callbacks. Advance maps total time to a
 * loop and a progress value for ApplyProgress. Since callbacks may re-enter the tween, Drive
 * compares a serial number after each one and gives up if the clock was moved or the tween killed.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace Corvel
{

TweenCore::TweenCore(float duration) : m_duration(std::max(duration, 0.0f)) {}

void TweenCore::SetDelay(float seconds)
{
    if (RefuseNested("SetDelay") || m_started)
    {
        return;
    }
    m_delay = std::max(seconds, 0.0f);
    // Time already waited still counts: after 0.5 s, a new delay of 0.3 is over at once, while a
    // delay of 1 leaves 0.5 s.
    m_delayComplete = m_elapsedDelay >= m_delay;
}

void TweenCore::SetLoops(int loops, LoopType type)
{
    if (RefuseNested("SetLoops"))
    {
        return;
    }
    // Any negative count means endless and is stored as -1; 0 becomes 1.
    m_loops = loops < 0 ? -1 : std::max(loops, 1);
    m_loopType = type;
}

void TweenCore::SetEase(Ease ease, float overshootOrAmplitude, float period)
{
    m_ease = ease == Ease::Unset ? kDefaultEase : ease;
    m_overshoot = overshootOrAmplitude;
    m_period = period;
    // Eased prefers a curve over the ease, so an old curve would hide the new setting.
    m_curve.reset();
}

void TweenCore::SetEase(const AnimationCurve& curve)
{
    m_curve = curve;
}

void TweenCore::SetUnscaled(bool unscaled)
{
    m_unscaled = unscaled;
}

void TweenCore::SetTimeScale(float scale)
{
    // Zero freezes the tween, its delay included; negative values are raised to zero so Tick can't
    // run the clock backwards.
    m_timeScale = std::max(scale, 0.0f);
}

void TweenCore::SetAutoKill(bool autoKill)
{
    m_autoKill = autoKill;
}

void TweenCore::SetLifetime(std::weak_ptr<const void> lifetime)
{
    m_lifetime = std::move(lifetime);
    // An empty weak_ptr also reports expired, so without this flag a tween with no lifetime would
    // be killed on its first tick.
    m_hasLifetime = true;
}

void TweenCore::SetRelative(bool)
{
    Log::Warning("Tween", "SetRelative applies to value tweens only; ignored");
}

void TweenCore::MakeFrom(bool)
{
    Log::Warning("Tween", "From applies to value tweens only; ignored");
}

bool TweenCore::RefuseNested(const char* what) const
{
    if (m_parent == nullptr)
    {
        return false;
    }
    Log::Warning("Tween",
                 std::string(what) + " on a tween inside a sequence is ignored: the sequence drives it");
    return true;
}

void TweenCore::Pause()
{
    if (!RefuseNested("Pause"))
    {
        m_playing = false;
    }
}

void TweenCore::Play()
{
    if (!RefuseNested("Play"))
    {
        m_playing = true;
    }
}

void TweenCore::TogglePause()
{
    if (!RefuseNested("TogglePause"))
    {
        m_playing = !m_playing;
    }
}

void TweenCore::Kill(bool complete)
{
    if (!m_active || RefuseNested("Kill"))
    {
        return;
    }
    if (LifetimeExpired())
    {
        KillNow(true);
        return;
    }
    if (complete)
    {
        // With auto-kill on, this may already end the tween and fire OnKill; the KillNow below
        // then returns at once.
        Complete();
    }
    KillNow(false);
}

void TweenCore::Complete()
{
    if (!m_active || RefuseNested("Complete"))
    {
        return;
    }
    if (m_loops < 0)
    {
        // An endless tween has no end of its own: finish the loop under way.
        m_loops = m_completedLoops + 1;
    }
    m_delayComplete = true;
    Drive(FullDuration(), Mode::Jump);
}

void TweenCore::Goto(float time, bool andPlay)
{
    if (!m_active || RefuseNested("Goto"))
    {
        return;
    }
    m_delayComplete = true;
    m_elapsedDelay = m_delay;
    Drive(std::max(static_cast<double>(time), 0.0), Mode::Jump);
    m_playing = andPlay;
}

void TweenCore::Restart(bool includeDelay)
{
    if (!m_active || RefuseNested("Restart"))
    {
        return;
    }
    // Startup is not repeated on a started tween, so the captured start values are reused, and
    // OnStart won't fire a second time.
    Drive(0.0, Mode::Jump);
    m_playing = true;
    if (includeDelay && m_delay > 0.0f)
    {
        m_elapsedDelay = 0.0f;
        m_delayComplete = false;
    }
}

void TweenCore::Tick(float delta)
{
    if (!m_active)
    {
        return;
    }
    if (LifetimeExpired())
    {
        KillNow(true);
        return;
    }
    if (!m_playing)
    {
        return;
    }
    delta *= m_timeScale;
    if (!m_delayComplete)
    {
        // With a 0.5 s delay, 0.4 s waited and a 0.25 s step, the wait reaches 0.65 and 0.15 s is
        // played.
        m_elapsedDelay += delta;
        if (m_elapsedDelay < m_delay)
        {
            return;
        }
        // The part of the step beyond the delay already plays the tween.
        delta = m_elapsedDelay - m_delay;
        m_elapsedDelay = m_delay;
        m_delayComplete = true;
    }
    Drive(m_total + delta, Mode::Update);
}

void TweenCore::Drive(double time, Mode mode)
{
    if (!m_active)
    {
        return;
    }
    if (LifetimeExpired())
    {
        KillNow(true);
        return;
    }
    const double full = FullDuration();
    time = std::clamp(time, 0.0, full);
    // A callback that moves this tween re-enters Drive and raises the serial, which is how
    // Interrupted(step) notices.
    const unsigned step = ++m_serial;
    if (!m_started)
    {
        m_started = true;
        Startup();
        if (Interrupted(step))
        {
            return;
        }
    }
    else if (time == m_total)
    {
        return;
    }
    // A tween first moved by a jump has started without OnStart; the callback waits for the next
    // normal step.
    if (mode == Mode::Update && !m_startFired)
    {
        m_startFired = true;
        if (m_onStart)
        {
            m_onStart();
            if (Interrupted(step))
            {
                return;
            }
        }
    }

    const double from = m_total;
    const int loopsBefore = m_completedLoops;
    const bool wasComplete = m_complete;
    // Stored before Advance and the callbacks, so queries made inside them see the new time and
    // loop count.
    m_total = time;
    m_complete = time >= full;
    m_completedLoops = LoopsAt(time);

    Advance(from, time, mode);
    if (Interrupted(step))
    {
        return;
    }
    if (mode != Mode::Silent && m_onUpdate)
    {
        m_onUpdate();
        if (Interrupted(step))
        {
            return;
        }
    }
    if (mode == Mode::Update && m_onStepComplete)
    {
        // One long step can finish several loops: from 0.5 to 3.2 with a duration of 1 fires three
        // times.
        for (int i = loopsBefore; i < m_completedLoops; ++i)
        {
            m_onStepComplete();
            if (Interrupted(step))
            {
                return;
            }
        }
    }
    if (m_complete && !wasComplete)
    {
        if (mode != Mode::Silent && m_onComplete)
        {
            m_onComplete();
            if (Interrupted(step))
            {
                return;
            }
        }
        // The parent check is needed besides AttachTo clearing m_autoKill, because SetAutoKill can
        // turn it on again for a nested tween.
        if (m_autoKill && m_parent == nullptr)
        {
            KillNow(false);
        }
    }
}

void TweenCore::KillNow(bool silent)
{
    if (!m_active)
    {
        return;
    }
    // Cleared before the hooks run, so a kill requested from inside them returns early.
    m_active = false;
    m_playing = false;
    OnKilled(silent);
    // Moved out first: OnKill fires once, and its captures are released right after.
    const Callback onKill = std::move(m_onKill);
    if (!silent && onKill)
    {
        onKill();
    }
}

float TweenCore::AttachTo(SequenceCore* parent)
{
    m_parent = parent;
    m_autoKill = false;
    if (m_loops < 0)
    {
        Log::Warning("Tween", "an endless tween inside a sequence plays one loop");
        // An infinite length would leave the sequence without an end.
        m_loops = 1;
    }
    const float delay = m_delay;
    m_delay = 0.0f;
    m_elapsedDelay = 0.0f;
    m_delayComplete = true;
    return delay;
}

double TweenCore::elapsedInLoop() const
{
    int index = 0;
    double inLoop = 0.0;
    CycleAt(m_total, index, inLoop);
    return inLoop;
}

double TweenCore::FullDuration() const
{
    const float duration = CycleDuration();
    // Checked before the endless case: a zero-length endless tween has length 0 and completes on
    // its first step.
    if (duration <= 0.0f)
    {
        return 0.0;
    }
    if (m_loops < 0)
    {
        return std::numeric_limits<double>::infinity();
    }
    return static_cast<double>(duration) * m_loops;
}

void TweenCore::Advance(double, double to, Mode)
{
    int index = 0;
    double inLoop = 0.0;
    CycleAt(to, index, inLoop);
    const float duration = CycleDuration();
    // Duration 2 at total 2.5 is loop 1 at 0.25; a yoyo turns that into 0.75, an incremental loop
    // keeps 0.25 with one increment. Zero length counts as full progress.
    float t01 = duration > 0.0f ? static_cast<float>(inLoop / duration) : 1.0f;
    int increments = 0;
    if (IsBackwardLoop(index))
    {
        t01 = 1.0f - t01;
    }
    else if (m_loopType == LoopType::Incremental)
    {
        increments = index;
    }
    ApplyProgress(t01, increments);
}

void TweenCore::ApplyProgress(float, int) {}

void TweenCore::OnKilled(bool) {}

float TweenCore::Eased(float t01) const
{
    if (m_curve)
    {
        // A curve drawn over any time range plays across the whole tween.
        const float length = m_curve->endTime();
        // For a curve ending at 4, progress 0.25 is evaluated at 1.
        return m_curve->Evaluate(length > 0.0f ? t01 * length : t01);
    }
    return EaseEvaluate(m_ease, t01, m_overshoot, m_period);
}

void TweenCore::CycleAt(double time, int& index, double& timeInLoop) const
{
    const float duration = CycleDuration();
    if (duration <= 0.0f)
    {
        index = std::max(m_loops, 1) - 1;
        timeInLoop = 0.0;
        return;
    }
    if (m_loops >= 0 && time >= FullDuration())
    {
        // Three loops of 2 s at total 6 give loop 2 at time 2. Plain division would give loop 3 at
        // time 0 and snap back to the start.
        index = m_loops - 1;
        timeInLoop = duration;
        return;
    }
    const double loops = std::floor(time / duration);
    // Capped before the cast, since converting a double too large for int is undefined.
    index = static_cast<int>(std::min(loops, static_cast<double>(INT_MAX - 1)));
    // The clamp absorbs rounding that could push the remainder just outside the loop.
    timeInLoop = std::clamp(time - loops * duration, 0.0, static_cast<double>(duration));
}

int TweenCore::LoopsAt(double time) const
{
    const float duration = CycleDuration();
    if (duration <= 0.0f)
    {
        return std::max(m_loops, 1);
    }
    if (m_loops >= 0 && time >= FullDuration())
    {
        // Counts finished loops, so the end gives 3 of 3 where CycleAt gives index 2.
        return m_loops;
    }
    return static_cast<int>(std::min(std::floor(time / duration), static_cast<double>(INT_MAX - 1)));
}

} // namespace Corvel
