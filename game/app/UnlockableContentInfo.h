#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/FieldVisitor.h"
#include "game/app/UnlockableContent.h"
#include "game/app/UnlockableContentInstantiationType.h"
#include "game/app/UnlockableContentType.h"

namespace Corvel
{

/// One skin category of a theme's catalogue, with its prices and items.
struct UnlockableContentInfo
{
    UnlockableContentType unlockableContentType = UnlockableContentType::CHARACTER;
    UnlockableContentInstantiationType unlockableContentInstantiationType =
        UnlockableContentInstantiationType::ON_CHARACTER;
    std::int32_t firstBuyPrice = 0;   ///< coins for a random unlock while at most one item is owned
    std::int32_t classicBuyPrice = 0; ///< coins for later random unlocks
    AssetRef tabIcon;
    /// The items; an item's index here is its identity in the save record (index 0 is owned from the start).
    std::vector<UnlockableContent> unlockableContentArray;

    void Fields(FieldVisitor& v)
    {
        v("unlockableContentType", unlockableContentType);
        v("unlockableContentInstantiationType", unlockableContentInstantiationType);
        v("firstBuyPrice", firstBuyPrice);
        v("classicBuyPrice", classicBuyPrice);
        v("tabIcon", tabIcon);
        v("unlockableContentArray", unlockableContentArray);
    }
};

} // namespace Corvel
