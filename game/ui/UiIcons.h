#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/render/Texture.h"

namespace Corvel
{

/// The interface's icons, painted in code (we ship no image files): "coin", "key", "gear", "shop",
/// "home", "star", "lock", "tick", "hand" (the aiming tutorial's finger), "void" (the marble
/// void's skull), "trophy" and "flag" (the shop's tournament and mission items). Each is a square texture
/// painted from distance fields with one-pixel antialiased edges and mipmaps, so it stays crisp from a small
/// badge to a big button. They are registered in the TextureLibrary as "UiIcon_<name>", so an Image's
/// "spriteName" can name them.
class UiIcons
{
public:
    static constexpr int kSize = 256; ///< texels per side
    static constexpr std::string_view kPrefix = "UiIcon_";

    static std::span<const std::string_view> Names();
    /// "UiIcon_<name>".
    static std::string TextureName(std::string_view name);
    /// The icon (registered on first use); null for an unknown name.
    static TexturePtr Get(std::string_view name);
    /// Registers every icon, each painted on first use (cheap, safe to call again).
    static void RegisterAll();
    /// A new texture of the icon at `size` texels per side, painted on first use.
    static TexturePtr Make(std::string_view name, int size = kSize);
};

} // namespace Corvel
