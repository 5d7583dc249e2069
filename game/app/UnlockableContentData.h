#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

/// The player's state in one skin category: what is equipped and what is unlocked.
struct UnlockableContentData
{
    /// Index of the equipped item in its category.
    std::int32_t currentUnlockableContentID = 0;
    /// Indices of the unlocked items; item 0 is unlocked from the start.
    std::vector<std::int32_t> unlockedContentList{0};

    void Fields(FieldVisitor& v)
    {
        v("currentUnlockableContentID", currentUnlockableContentID);
        v("unlockedContentList", unlockedContentList);
    }

    bool operator==(const UnlockableContentData&) const = default;
};

} // namespace Corvel
