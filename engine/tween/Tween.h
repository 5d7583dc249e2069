#pragma once

#include "engine/tween/TweenHandle.h"

namespace Corvel
{

/// Handle to a tween made by a TweenManager (see TweenHandle for the shared options).
class Tween final : public TweenHandle<Tween>
{
public:
    using TweenHandle::TweenHandle;

    /// The end value is added to the start value read when the tween starts.
    Tween& SetRelative(bool relative = true)
    {
        return Apply([&](TweenCore& c) { c.SetRelative(relative); });
    }
    /// Turns the tween around: writes the given end value now (or current + it, when relative)
    /// and tweens back to the value the target had.
    Tween& From(bool relative = false)
    {
        return Apply([&](TweenCore& c) { c.MakeFrom(relative); });
    }
};

} // namespace Corvel
