#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Material.h"

namespace Corvel
{

/// The designer's materials by name (content/materials/NAME.json), for records that name a
/// material: a theme's skybox, a ground plane. Materials found here are shared: a user that
/// changes one works on its own copy.
class MaterialLibrary
{
public:
    /// Adds or replaces the material under its own name.
    static void Register(MaterialPtr material);
    /// Null when no material has that name.
    static MaterialPtr Find(std::string_view name);
    static std::vector<std::string> Names();
    static void Clear();
};

} // namespace Corvel
