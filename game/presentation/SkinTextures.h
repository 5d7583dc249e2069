#pragma once

#include <span>
#include <string_view>

#include "engine/render/Texture.h"

namespace Corvel
{

/// The painted patterns of the skins (we ship no image files): disc faces, cat furs and cloth
/// prints, registered in the TextureLibrary under their names so that materials in content can
/// name them in "_MainTex". Each is painted the first time it is drawn or read.
///
/// Disc faces are painted for the disc body of the skin templates (a bevelled cylinder of
/// kDiscBodyRadius, kDiscBodyHeight and kDiscBodyBevel): its texture coordinates run around the
/// axis (u) and along the profile from the bottom centre to the top centre (v), so each texel is
/// mapped back to its point on the flat faces and the pattern reads undistorted from above.
class SkinTextures
{
public:
    static constexpr float kDiscBodyRadius = 0.47f; ///< world units (the shot disc is 0.5)
    static constexpr float kDiscBodyHeight = 0.1f;  ///< world units
    static constexpr float kDiscBodyBevel = 0.03f;  ///< world units
    static constexpr int kDiscSize = 256;           ///< texels per side of a disc face
    static constexpr int kClothSize = 128;          ///< texels per side of fur and cloth

    /// Every pattern's name ("Disc_Galaxy", "CatFur_Tabby", "Pattern_Stars", ...).
    static std::span<const std::string_view> Names();
    /// The named pattern, painted when its pixels are first needed; null for an unknown name.
    static TexturePtr Make(std::string_view name);
    /// Registers every pattern not registered yet, each painted on first use (cheap, safe to call again).
    static void RegisterAll();
};

} // namespace Corvel
