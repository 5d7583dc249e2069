#pragma once

#include <string>

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

/// One tab of the shop layout.
struct ShopInfos
{
    std::string category;

    void Fields(FieldVisitor& v) { v("category", category); }
};

} // namespace Corvel
