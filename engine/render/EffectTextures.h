#pragma once

namespace Corvel
{

/// Small generated textures that effect materials name: "SoftDot" (a round spot fading to its
/// rim, for sparks, splashes and dust) and "Dot" (a round spot with a crisp edge, for dotted
/// lines). Registered in the TextureLibrary on first use.
class EffectTextures
{
public:
    static constexpr const char* kSoftDot = "SoftDot";
    static constexpr const char* kDot = "Dot";

    /// Registers the textures that are not in the library yet.
    static void EnsureRegistered();
};

} // namespace Corvel
