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

    void Fields(FieldVisitor& v) { v("holesPosition", holesPosition); }
};

} // namespace Corvel
