#pragma once

#include <span>
#include <string_view>

#include "engine/render/Texture.h"

namespace Corvel
{

/// The themes' surface and sky pictures, painted in code (we ship no image files) and registered in
/// the TextureLibrary under the names the material records use: board woods, ice and marble,
/// grounds, props' stripes, water ripples and the skies' cloud, sparkle and vein patterns. Each is
/// painted the first time it is drawn or read, so a run paints only what its theme shows and a
/// headless run paints nothing. Every picture tiles seamlessly; each is 256 pixels square.
class ThemeTextures
{
public:
    static constexpr int kSize = 256; ///< pixels per side

    /// Registers every texture that is not registered yet, each painted on first use (cheap).
    static void Generate();
    /// The names Generate registers.
    static std::span<const std::string_view> Names();
    /// The texture of that name, painted when its pixels are first needed; null for an unknown name.
    static TexturePtr Paint(std::string_view name);
};

} // namespace Corvel
