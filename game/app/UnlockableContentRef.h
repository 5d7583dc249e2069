#pragma once

#include "game/app/UnlockableContentType.h"

namespace Corvel
{

/// Names one skin of a catalogue by category and item index, so that copies of the catalogue's
/// owner never hold a pointer into another copy.
struct UnlockableContentRef
{
    UnlockableContentType type = UnlockableContentType::CHARACTER;
    int index = -1; ///< -1: no skin

    bool empty() const { return index < 0; }
    bool operator==(const UnlockableContentRef&) const = default;
};

} // namespace Corvel
