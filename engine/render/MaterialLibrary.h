#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ContentError.h"
#include "engine/render/Material.h"

namespace Corvel
{

/// Materials by name: the designer's material records (content/materials/NAME.json, one Material
/// record per file) loaded at boot, shared by every renderer, theme and template that names them.
/// A template names a library material with a plain string where a material record would go
/// ("materials": ["Board_Classic"]).
class MaterialLibrary
{
public:
    static void Register(MaterialPtr material);
    /// Null when no material has that name.
    static MaterialPtr Find(std::string_view name);
    /// Every registered name, sorted.
    static std::vector<std::string> Names();
    static bool empty();
    static void Clear();

    /// The shader names the renderer knows; a material naming another one is bad content.
    static std::span<const std::string_view> ShaderNames();
    static bool IsKnownShader(std::string_view shader);

    /// Registers every NAME.json of `folder` (a missing folder holds no materials). A record's
    /// "name" must be empty or its file stem, its "shader" a known shader and every texture it
    /// names a TextureLibrary texture; the first fault is returned with its file (relative to
    /// `relativeTo`) and JSON path, and nothing of the faulty file is registered.
    static std::optional<ContentError> LoadFolder(const std::filesystem::path& folder,
                                                  const std::filesystem::path& relativeTo = {});
};

} // namespace Corvel
