#pragma once

#include <functional>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"

namespace Corvel
{

class SequenceCore;

/// Handle to a sequence made by TweenManager::CreateSequence(): a timeline of tweens,
/// intervals and callbacks that plays, loops, pauses and is killed as one tween. Tweens put in
/// a sequence are driven by it (their own delay becomes a later start; controls on their own
/// handles are ignored). The layout is fixed once the sequence starts playing.
class Sequence final : public TweenHandle<Sequence>
{
public:
    Sequence() = default;
    explicit Sequence(const std::shared_ptr<SequenceCore>& core);

    /// After everything added so far.
    Sequence& Append(const Tween& tween);
    /// At the start time of the tween, interval or callback added last.
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atTime, const Tween& tween);
    /// At the start, moving everything else later by the tween's length.
    Sequence& Prepend(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& PrependCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atTime, std::function<void()> callback);

    /// A sequence is a tween, so sequences nest and the manager's handle calls take them.
    operator Tween() const { return Tween(m_core); }
};

} // namespace Corvel
