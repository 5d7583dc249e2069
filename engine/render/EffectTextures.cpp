#include "engine/render/EffectTextures.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace Corvel
{

namespace
{
constexpr int kSize = 64;

/// An alpha for a distance from the centre (0 centre, 1 rim).
using Falloff = float (*)(float);

/// White with an alpha that depends on the distance from the centre, painted on first use.
TexturePtr MakeRound(const char* name, Falloff alpha)
{
    auto texture = Texture::CreatePainted(
        kSize, kSize, name,
        [alpha](Texture& t)
        {
            const float half = kSize * 0.5f;
            for (int y = 0; y < kSize; ++y)
            {
                for (int x = 0; x < kSize; ++x)
                {
                    const float dx = (x + 0.5f - half) / half;
                    const float dy = (y + 0.5f - half) / half;
                    const float d = std::sqrt(dx * dx + dy * dy);
                    t.SetPixel(x, y, {1.0f, 1.0f, 1.0f, std::clamp(alpha(d), 0.0f, 1.0f)});
                }
            }
        });
    texture->wrap = TextureWrap::Clamp;
    texture->mipmaps = true;
    return texture;
}
} // namespace

void EffectTextures::EnsureRegistered()
{
    if (!TextureLibrary::Contains(kSoftDot))
    {
        TextureLibrary::Register(kSoftDot, MakeRound(kSoftDot,
                                                     [](float d)
                                                     {
                                                         const float s = std::clamp(1.0f - d, 0.0f, 1.0f);
                                                         return s * s * (3.0f - 2.0f * s);
                                                     }));
    }
    if (!TextureLibrary::Contains(kDot))
    {
        // A two-pixel soft edge keeps the rim smooth when the texture is magnified.
        TextureLibrary::Register(kDot, MakeRound(kDot, [](float d) { return (0.9f - d) * (kSize / 4.0f); }));
    }
}

} // namespace Corvel
