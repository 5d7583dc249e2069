#pragma once

#include <vector>

#include "engine/input/InputEvent.h"

namespace Corvel
{

/// Where the input system takes each frame's raw events from.
class InputSource
{
public:
    virtual ~InputSource() = default;
    /// Appends the events since the previous call, oldest first, and forgets them.
    virtual void Drain(std::vector<InputEvent>& out) = 0;
};

} // namespace Corvel
