#pragma once

#include <vector>

#include "engine/core/FieldVisitor.h"
#include "game/app/ShopInfos.h"

namespace Corvel
{

/// The shop layout record: loaded and checked with the content for the shop's designers; no game
/// behaviour reads it.
struct ShopConfig
{
    int categoryCount = 0;
    std::vector<ShopInfos> shopInfos;

    void Fields(FieldVisitor& v)
    {
        v("categoryCount", categoryCount);
        v("shopInfos", shopInfos);
    }
};

} // namespace Corvel
