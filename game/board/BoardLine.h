#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

/// One row of a generated board: the zero-based columns of its cells that are holes. Columns
/// outside the board never match a cell; a column listed twice counts once.
struct BoardLine
{
    std::vector<std::int32_t> holesPosition;

    /// More holes than a board has columns can only repeat or miss cells.
    static constexpr std::size_t kMaxHoles = 256;

    void Fields(FieldVisitor& v)
    {
        v("holesPosition", holesPosition);
        v.LimitCount("holesPosition", holesPosition.size(), kMaxHoles);
    }
};

} // namespace Corvel
