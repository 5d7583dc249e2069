#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Material.h"

namespace Corvel
{

/// The designer's materials by name (content/materials/NAME.json), for records that name a
/// material: a theme's skybox, a ground plane, and templates, which name one with a plain string
/// where a material record would go ("materials": ["Board_Classic"]). Materials found here are
/// shared: a user that changes one works on its own copy.
class MaterialLibrary
{
public:
    /// Adds or replaces the material under its own name.
    static void Register(MaterialPtr material);
    /// Null when no material has that name.
    static MaterialPtr Find(std::string_view name);
    static std::vector<std::string> Names();
    static void Clear();

    /// The shader names the renderer knows; a material naming another one is bad content.
    static std::span<const std::string_view> ShaderNames();
    static bool IsKnownShader(std::string_view shader);
};

} // namespace Corvel
