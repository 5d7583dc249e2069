#pragma once

#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenCore.h"

namespace Corvel
{

/// The options and controls shared by Tween and Sequence handles. A handle does not own its
/// tween: the manager does, and drops it once it is killed or complete. Every call on a handle
/// whose tween is gone (or on an empty handle) does nothing and queries answer "not active",
/// so components may keep handles across frames. Options return the handle for chaining:
///     m_scaleTween = tweens.To(get, set, 1.0f, 0.6f).SetEase(Ease::OutBack).SetDelay(0.2f);
template <class Self> class TweenHandle
{
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenCore> core) : m_core(std::move(core)) {}

    // Options.
    /// Seconds to wait before starting; the start value is read when the wait ends.
    Self& SetDelay(float seconds)
    {
        return Apply([&](TweenCore& c) { c.SetDelay(seconds); });
    }
    /// `loops` plays (-1: endless). With Yoyo each direction is one loop.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart)
    {
        return Apply([&](TweenCore& c) { c.SetLoops(loops, type); });
    }
    /// `overshootOrAmplitude`: Back's overshoot or Elastic's amplitude; `period`: Elastic's
    /// period as a fraction of the duration (0: the usual one).
    Self& SetEase(Ease ease, float overshootOrAmplitude = kDefaultOvershoot, float period = 0.0f)
    {
        return Apply([&](TweenCore& c) { c.SetEase(ease, overshootOrAmplitude, period); });
    }
    /// Eases along a designer curve, its key range stretched over the tween (copied).
    Self& SetEase(const AnimationCurve& curve)
    {
        return Apply([&](TweenCore& c) { c.SetEase(curve); });
    }
    /// True: runs on unscaled (real) time, so it keeps playing while game time is frozen.
    Self& SetUpdate(bool unscaled)
    {
        return Apply([&](TweenCore& c) { c.SetUnscaled(unscaled); });
    }
    /// Plays this tween faster (> 1) or slower.
    Self& SetTimeScale(float scale)
    {
        return Apply([&](TweenCore& c) { c.SetTimeScale(scale); });
    }
    /// False: the tween stays alive at its end once complete (it may be moved with Goto).
    Self& SetAutoKill(bool autoKill)
    {
        return Apply([&](TweenCore& c) { c.SetAutoKill(autoKill); });
    }
    Self& SetId(std::string id)
    {
        return Apply([&](TweenCore& c) { c.SetId(std::move(id)); });
    }
    /// The object the tween animates, for the manager's per-target operations.
    Self& SetTarget(const void* target)
    {
        return Apply([&](TweenCore& c) { c.SetTarget(target); });
    }
    /// When the token expires the tween is killed silently: no setter, no callback.
    Self& SetLifetime(std::weak_ptr<const void> lifetime)
    {
        return Apply([&](TweenCore& c) { c.SetLifetime(std::move(lifetime)); });
    }
    Self& OnStart(TweenCore::Callback callback)
    {
        return Apply([&](TweenCore& c) { c.SetOnStart(std::move(callback)); });
    }
    Self& OnUpdate(TweenCore::Callback callback)
    {
        return Apply([&](TweenCore& c) { c.SetOnUpdate(std::move(callback)); });
    }
    /// After every loop, the last one included.
    Self& OnStepComplete(TweenCore::Callback callback)
    {
        return Apply([&](TweenCore& c) { c.SetOnStepComplete(std::move(callback)); });
    }
    Self& OnComplete(TweenCore::Callback callback)
    {
        return Apply([&](TweenCore& c) { c.SetOnComplete(std::move(callback)); });
    }
    /// When the tween stops for good: killed, or complete (unless its lifetime expired).
    Self& OnKill(TweenCore::Callback callback)
    {
        return Apply([&](TweenCore& c) { c.SetOnKill(std::move(callback)); });
    }

    // Controls.
    void Pause()
    {
        Call([](TweenCore& c) { c.Pause(); });
    }
    void Play()
    {
        Call([](TweenCore& c) { c.Play(); });
    }
    void TogglePause()
    {
        Call([](TweenCore& c) { c.TogglePause(); });
    }
    /// Stops the tween where it is; with `complete` it jumps to its end (OnComplete) first.
    void Kill(bool complete = false)
    {
        Call([&](TweenCore& c) { c.Kill(complete); });
    }
    /// Jumps to the end value and fires OnComplete (endless tweens finish the loop under way).
    void Complete()
    {
        Call([](TweenCore& c) { c.Complete(); });
    }
    /// Moves to `time` seconds (across loops, delay excluded); pauses unless `andPlay`.
    void Goto(float time, bool andPlay = false)
    {
        Call([&](TweenCore& c) { c.Goto(time, andPlay); });
    }
    /// Back to the start values (not read again) and playing, waiting the delay again if asked.
    void Restart(bool includeDelay = true)
    {
        Call([&](TweenCore& c) { c.Restart(includeDelay); });
    }

    // Queries.
    bool IsActive() const { return Live() != nullptr; }
    bool IsPlaying() const
    {
        const auto c = Live();
        return c && c->playing() && !c->complete();
    }
    bool IsComplete() const
    {
        const auto c = Live();
        return c && c->complete();
    }
    /// Seconds played (delay excluded), over all loops or within the current one.
    float Elapsed(bool includeLoops = true) const
    {
        const auto c = Live();
        return c ? static_cast<float>(includeLoops ? c->elapsed() : c->elapsedInLoop()) : 0.0f;
    }
    /// Length of one loop or of all of them (infinite when endless); 0 when gone.
    float Duration(bool includeLoops = true) const
    {
        const auto c = Live();
        if (!c)
        {
            return 0.0f;
        }
        return includeLoops ? static_cast<float>(c->FullDuration()) : c->CycleDuration();
    }
    int CompletedLoops() const
    {
        const auto c = Live();
        return c ? c->completedLoops() : 0;
    }
    explicit operator bool() const { return IsActive(); }

    /// Forgets the tween without stopping it.
    void Reset() { m_core.reset(); }
    /// The tween itself, for the manager and sequences.
    std::shared_ptr<TweenCore> core() const { return Live(); }

protected:
    std::shared_ptr<TweenCore> Live() const
    {
        auto c = m_core.lock();
        return c && c->alive() ? c : nullptr;
    }
    template <class F> Self& Apply(F&& f)
    {
        if (const auto c = Live())
        {
            f(*c);
        }
        return static_cast<Self&>(*this);
    }
    template <class F> void Call(F&& f)
    {
        if (const auto c = m_core.lock(); c && c->active())
        {
            f(*c);
        }
    }

    std::weak_ptr<TweenCore> m_core;
};

} // namespace Corvel
