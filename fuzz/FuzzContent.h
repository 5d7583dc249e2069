#pragma once

#include <cstdlib>
#include <filesystem>

#include "fuzz/FuzzFolder.h"

namespace Corvel::Fuzz
{

/// The content folder of the source tree, or $DISCDUEL_CONTENT.
inline std::filesystem::path ShippedContent()
{
    if (const char* env = std::getenv("DISCDUEL_CONTENT"); env != nullptr && *env != '\0')
    {
        return env;
    }
    return std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";
}

} // namespace Corvel::Fuzz
