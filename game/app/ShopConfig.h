#pragma once

#include <vector>

#include "engine/core/FieldVisitor.h"
#include "game/app/ShopInfos.h"

namespace Corvel
{

/// The shop layout record; carried for the shop's designers, no behaviour reads it yet.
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
