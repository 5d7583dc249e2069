#pragma once

#include <span>
#include <string_view>

#include "engine/render/Texture.h"

namespace Corvel
{

/// The themes' surface and sky pictures, painted in code at start-up (we ship no image files) and
/// registered in the TextureLibrary under the names the material records use: board woods, ice
/// and marble, grounds, props' stripes, water ripples and the skies' cloud, sparkle and vein patterns.
/// Every picture tiles seamlessly; each is 256 pixels square so painting all of them stays quick.
class ThemeTextures
{
public:
    static constexpr int kSize = 256; ///< pixels per side

    /// Paints and registers every texture that is not registered yet (cheap on later calls).
    static void Generate();
    /// The names Generate registers.
    static std::span<const std::string_view> Names();
    /// Paints the texture of that name; null for an unknown name.
    static TexturePtr Paint(std::string_view name);
};

} // namespace Corvel
