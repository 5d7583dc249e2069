/*
 * Forwards timeline-building calls to the SequenceCore behind the handle through Apply, whose
 * result is returned so that calls can be chained. The static_cast is unchecked and relies on the
 * handle holding a SequenceCore, which is what the constructor accepts. The success flags of the
 * core's placing calls are dropped here, so a refused tween shows up as a logged warning and not
 * in the return value.
 */
#include "engine/tween/Sequence.h"

#include "engine/tween/SequenceCore.h"

namespace Corvel
{

Sequence::Sequence(const std::shared_ptr<SequenceCore>& core) : TweenHandle(std::weak_ptr<TweenCore>(core)) {}

Sequence& Sequence::Append(const Tween& tween)
{
    return Apply([&](TweenCore& c) { static_cast<SequenceCore&>(c).Append(tween.core()); });
}

Sequence& Sequence::Join(const Tween& tween)
{
    return Apply([&](TweenCore& c) { static_cast<SequenceCore&>(c).Join(tween.core()); });
}

Sequence& Sequence::Insert(float atTime, const Tween& tween)
{
    return Apply([&](TweenCore& c) { static_cast<SequenceCore&>(c).Insert(atTime, tween.core()); });
}

Sequence& Sequence::Prepend(const Tween& tween)
{
    return Apply([&](TweenCore& c) { static_cast<SequenceCore&>(c).Prepend(tween.core()); });
}

Sequence& Sequence::AppendInterval(float seconds)
{
    return Apply([&](TweenCore& c) { static_cast<SequenceCore&>(c).AppendInterval(seconds); });
}

Sequence& Sequence::PrependInterval(float seconds)
{
    return Apply([&](TweenCore& c) { static_cast<SequenceCore&>(c).PrependInterval(seconds); });
}

Sequence& Sequence::AppendCallback(std::function<void()> callback)
{
    // The callback is captured by reference and moved onward, so this lambda is good for a single
    // run.
    return Apply([&](TweenCore& c) { static_cast<SequenceCore&>(c).AppendCallback(std::move(callback)); });
}

Sequence& Sequence::PrependCallback(std::function<void()> callback)
{
    return Apply([&](TweenCore& c) { static_cast<SequenceCore&>(c).PrependCallback(std::move(callback)); });
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback)
{
    return Apply([&](TweenCore& c)
                 { static_cast<SequenceCore&>(c).InsertCallback(atTime, std::move(callback)); });
}

} // namespace Corvel
