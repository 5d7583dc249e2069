#pragma once

#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace Corvel
{

/// A timeline of tweens and callbacks played as one tween. The tweens inside are driven by
/// the sequence: each starts (and reads its start value) when the timeline reaches it. A
/// restarting loop rewinds them to their start values without reading them again; a yoyo
/// loop plays the timeline backwards. Callbacks fire when normal playback crosses their time,
/// in either direction, once per pass. The layout can only change until the sequence starts
/// playing or is put inside another sequence.
class SequenceCore final : public TweenCore
{
public:
    SequenceCore();

    bool Append(const std::shared_ptr<TweenCore>& tween);
    /// At the start time of the tween, interval or callback added last.
    bool Join(const std::shared_ptr<TweenCore>& tween);
    bool Insert(float atTime, const std::shared_ptr<TweenCore>& tween);
    /// At the start, moving everything else later by the tween's length.
    bool Prepend(const std::shared_ptr<TweenCore>& tween);
    void AppendInterval(float seconds);
    void PrependInterval(float seconds);
    void AppendCallback(Callback callback);
    void PrependCallback(Callback callback);
    void InsertCallback(float atTime, Callback callback);

    float CycleDuration() const override { return static_cast<float>(m_duration); }
    void SetEase(Ease ease, float overshootOrAmplitude, float period) override;
    void SetEase(const AnimationCurve& curve) override;

protected:
    void Startup() override;
    void Advance(double from, double to, Mode mode) override;
    void OnKilled(bool silent) override;

private:
    struct Item
    {
        std::shared_ptr<TweenCore> tween;
        Callback callback;
        double start = 0.0;
        double end = 0.0;
    };

    bool Locked() const;
    bool CanTake(const std::shared_ptr<TweenCore>& tween) const;
    bool Place(double atTime, const std::shared_ptr<TweenCore>& tween, bool shiftOthers);
    void Shift(double by);
    /// Plays the timeline from `a` to `b` within one loop (b < a plays backwards). `includeA`
    /// also fires callbacks sitting exactly on `a`. False when a callback interrupted the step.
    bool PlaySpan(double a, double b, bool includeA, Mode mode, unsigned step);
    bool PlayForward(double from, double to, Mode mode, unsigned step);

    std::vector<Item> m_items;
    double m_duration = 0.0;
    double m_lastInsert = 0.0;
    /// No part of the timeline has been played since the start (or since the last rewind).
    bool m_fresh = true;
};

} // namespace Corvel
