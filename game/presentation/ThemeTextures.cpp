/*
 * Paints theme surfaces, skies and a blob shadow from arithmetic: each name maps to a function
 * that returns a colour for a point (u, v). Paint finds the function in kEntries and creates a
 * texture whose callback runs PaintTexels, followed by StampCracks for "Ice"; Generate registers
 * the results by name. Most painters build on one chain: a seeded lattice hash, smoothed into
 * Noise, layered by Fbm and folded into thin lines by Veins. The seeds are constants, so the noise
 * is the same on every run.
 */
#include "game/presentation/ThemeTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Random.h"

namespace Corvel
{

namespace
{
// Must hold the same names as kEntries: for a name found only here Paint returns null, and
// Generate would pass that null to Register.
constexpr std::array<std::string_view, 15> kNames{
    "Wood",   "WoodEdge", "Ice",     "IceEdge",   "Marble",     "MarbleEdge", "Grass",     "Snow",
    "Lagoon", "Stripes",  "Ripples", "SkyClouds", "SkySparkle", "SkyVeins",   "BlobShadow"};

constexpr float kPi = 3.14159265f;

/// `x` wrapped into [0, period).
int Wrap(int x, int period)
{
    // The second step is for negative x, where % gives a negative remainder: -1 with period 24
    // becomes -1, then 23.
    return ((x % period) + period) % period;
}

/// A lattice hash of a cell already wrapped into [0, period)².
float HashWrapped(int x, int y, std::uint32_t seed)
{
    // Unsigned arithmetic, so overflow wraps harmlessly; x and y must already be wrapped, or
    // opposite edges of the tile would get different values.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps 24 bits, which a float holds exactly; both 0 and 1 can come out.
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

/// A lattice hash wrapped to `period` cells so the noise tiles.
float Hash(int x, int y, int period, std::uint32_t seed)
{
    return HashWrapped(Wrap(x, period), Wrap(y, period), seed);
}

/// Smooth value noise in [0, 1] at (u, v) in [0, 1)², `period` lattice cells across, tiling.
float Noise(float u, float v, int period, std::uint32_t seed)
{
    const float x = u * static_cast<float>(period);
    const float y = v * static_cast<float>(period);
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0);
    float fy = y - static_cast<float>(y0);
    // Eases the fraction so its slope is zero at the lattice points, which hides the grid: 0.6
    // becomes 0.36 * 1.8 = 0.648.
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    // The four corners' cells wrapped once (the painting's hot loop: no division per corner).
    const int xa = Wrap(x0, period);
    const int ya = Wrap(y0, period);
    // The last cell's neighbour is cell 0, which makes the noise tile: with period 4, u = 0.9
    // gives x = 3.6 and blends cell 3 with cell 0.
    const int xb = xa + 1 == period ? 0 : xa + 1;
    const int yb = ya + 1 == period ? 0 : ya + 1;
    const float a = HashWrapped(xa, ya, seed);
    const float b = HashWrapped(xb, ya, seed);
    const float c = HashWrapped(xa, yb, seed);
    const float d = HashWrapped(xb, yb, seed);
    return glm::mix(glm::mix(a, b, fx), glm::mix(c, d, fx), fy);
}

/// Fractal noise in [0, 1]: `octaves` layers, each twice as fine and half as strong.
float Fbm(float u, float v, int period, int octaves, std::uint32_t seed)
{
    float sum = 0.0f;
    float amplitude = 0.5f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i)
    {
        // Doubling the period keeps a whole number of cells per tile in each layer, and the seed
        // step gives each layer its own pattern.
        sum += amplitude * Noise(u, v, period << i, seed + static_cast<std::uint32_t>(i) * 17u);
        total += amplitude;
        amplitude *= 0.5f;
    }
    // Dividing by the summed weights restores the range: four octaves add up to 0.9375. At least
    // one octave is needed, or this is 0 / 0.
    return sum / total;
}

glm::vec4 Rgb(std::uint32_t hex, float alpha = 1.0f)
{
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

/// A picture's colour at (u, v) in [0, 1)²; called once per texel, through a plain function pointer.
using PixelPainter = glm::vec4 (*)(float u, float v);

// Fills the texture row by row, four bytes per texel, sampling at texel centres. The loops run
// over kSize in both directions and write through a raw pointer, so the texture must be at least
// kSize by kSize with four bytes per texel.
void PaintTexels(Texture& texture, PixelPainter paint)
{
    auto& pixels = texture.mutablePixels();
    const float inv = 1.0f / static_cast<float>(ThemeTextures::kSize);
    std::uint8_t* out = pixels.data();
    for (int y = 0; y < ThemeTextures::kSize; ++y)
    {
        const float v = (static_cast<float>(y) + 0.5f) * inv;
        for (int x = 0; x < ThemeTextures::kSize; ++x)
        {
            // The clamp comes before the conversion because a value above 1 would wrap around in
            // the byte instead of staying at 255.
            const glm::vec4 c =
                glm::clamp(paint((static_cast<float>(x) + 0.5f) * inv, v), glm::vec4(0.0f), glm::vec4(1.0f));
            for (int k = 0; k < 4; ++k)
            {
                *out++ = static_cast<std::uint8_t>(std::lround(c[k] * 255.0f));
            }
        }
    }
}

/// Planks running along v (the board's length): four per tile, each its own shade, with grain
/// lines bent by noise and dark seams between planks and at staggered plank ends.
glm::vec4 Planks(float u, float v, glm::vec4 light, glm::vec4 dark, std::uint32_t seed)
{
    constexpr int kPlanks = 4;
    const float pu = u * kPlanks;
    const int plank = std::min(static_cast<int>(pu), kPlanks - 1);
    const float across = pu - static_cast<float>(plank);
    const float shade = Hash(plank, 0, kPlanks, seed);
    // Up to six whole cycles of phase shift, against nine grain cycles across a plank, so the
    // lines wander strongly.
    const float warp = Fbm(u, v, 4, 3, seed + 5u) * 6.0f;
    const float grain = 0.5f + 0.5f * std::sin((across * 9.0f + warp) * 2.0f * kPi);
    const float fine = Fbm(u, v * 0.25f, 32, 2, seed + 9u);
    // The weights add up to 1, so t runs from 0.35 to 1 and a plank body never reaches the full
    // dark colour.
    float t = 0.35f + 0.3f * shade + 0.2f * grain * grain + 0.15f * fine;
    glm::vec4 c = glm::mix(dark, light, glm::clamp(t, 0.0f, 1.0f));
    // Seams along the planks and one staggered joint per plank.
    const float seam = std::min(across, 1.0f - across);
    // The hash shifts each plank's joint along v. The factor 8 below narrows it: under 0.03 means
    // within 0.00375 of the tile's length on either side.
    const float jointV = std::fmod(v + Hash(plank, 3, kPlanks, seed), 1.0f);
    const float joint = std::min(jointV, 1.0f - jointV) * 8.0f;
    if (seam < 0.025f || joint < 0.03f)
    {
        c = glm::mix(c, dark * 0.55f, 0.75f);
    }
    // Scaling `dark` by 0.55 also scaled its alpha, so opacity is restored here.
    c.a = 1.0f;
    return c;
}

/// Thin bright cracks with a bluish halo, stamped along a few random polylines (wrapping, so
/// the picture still tiles).
void StampCracks(Texture& texture, std::uint32_t seed)
{
    // The order of the draws from this generator shapes the cracks; adding or moving one changes
    // those that follow.
    Random random(seed);
    const int size = texture.width();
    // Blends a round spot over the pixels already there, strongest at its centre. With radius 2.5
    // the rim still gets 1 - 2.5 / 3.5 = 0.29 of the strength; with radius 0.8 only the centre
    // texel is touched.
    const auto stamp = [&](float u, float v, float radius, const glm::vec4& colour, float strength)
    {
        const float cx = u * static_cast<float>(size);
        const float cy = v * static_cast<float>(size);
        const int r = static_cast<int>(std::ceil(radius));
        for (int dy = -r; dy <= r; ++dy)
        {
            for (int dx = -r; dx <= r; ++dx)
            {
                // A crack may wander outside [0, 1), even below zero, so the coordinate is wrapped
                // twice, as in Wrap.
                const int x = ((static_cast<int>(cx) + dx) % size + size) % size;
                const int y = ((static_cast<int>(cy) + dy) % size + size) % size;
                const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                if (d <= radius)
                {
                    texture.SetPixel(
                        x, y,
                        glm::mix(texture.GetPixel(x, y), colour, strength * (1.0f - d / (radius + 1.0f))));
                }
            }
        }
    };
    for (int crack = 0; crack < 7; ++crack)
    {
        glm::vec2 p{random.value(), random.value()};
        float angle = random.Range(0.0f, 2.0f * kPi);
        for (int step = 0; step < 6; ++step)
        {
            angle += random.Range(-0.7f, 0.7f);
            const glm::vec2 q = p + glm::vec2(std::cos(angle), std::sin(angle)) * random.Range(0.04f, 0.09f);
            // The longest segment, 0.09 of the picture, is cut into 48 gaps of 0.0019, less than a
            // texel up to a size of 533, so a crack has no holes.
            const int samples = 48;
            for (int i = 0; i <= samples; ++i)
            {
                const glm::vec2 at = glm::mix(p, q, static_cast<float>(i) / samples);
                stamp(at.x, at.y, 2.5f, Rgb(0x8fc3e0), 0.35f);
            }
            // The white core goes over the finished halo of this segment; in the other order the
            // halo would tint it.
            for (int i = 0; i <= samples; ++i)
            {
                const glm::vec2 at = glm::mix(p, q, static_cast<float>(i) / samples);
                stamp(at.x, at.y, 0.8f, Rgb(0xffffff), 0.9f);
            }
            p = q;
        }
    }
}

/// Marble: a soft cloudy base with thin winding veins (the zero lines of a warped sine).
float Veins(float u, float v, std::uint32_t seed)
{
    const float warp = Fbm(u, v, 3, 4, seed) * 7.0f;
    const float s = std::sin((u + v) * 2.0f * kPi + warp);
    // The high power keeps only the places where the sine is near zero: s = 0 gives 1, s = 0.1
    // gives 0.23 and s = 0.5 almost nothing.
    return std::pow(1.0f - std::abs(s), 14.0f);
}

glm::vec4 PaintWood(float u, float v)
{
    return Planks(u, v, Rgb(0xe2b07a), Rgb(0x9a6236), 11u);
}

glm::vec4 PaintWoodEdge(float u, float v)
{
    // Scaling v by 0.2 stretches the noise fivefold along v, which turns the spots into streaks of
    // grain.
    const float n = Fbm(u, v * 0.2f, 8, 3, 21u);
    return glm::mix(Rgb(0x7a4a26), Rgb(0xa8703f), n);
}

glm::vec4 PaintIce(float u, float v)
{
    const float frost = Fbm(u, v, 4, 4, 31u);
    return glm::mix(Rgb(0xcfe9f7), Rgb(0xf4fbff), frost);
}

glm::vec4 PaintIceEdge(float u, float v)
{
    const float n = Fbm(u, v, 6, 3, 33u);
    return glm::mix(Rgb(0x7fbcdf), Rgb(0xb9e1f5), n);
}

glm::vec4 PaintMarble(float u, float v)
{
    const float cloud = Fbm(u, v, 4, 4, 41u);
    glm::vec4 c = glm::mix(Rgb(0xe7e3dc), Rgb(0xfbfaf7), cloud);
    c = glm::mix(c, Rgb(0x8d8a86), Veins(u, v, 43u) * 0.8f);
    // Swapping the axes and doubling u makes the second, fainter set of veins run at another angle
    // than the first.
    c = glm::mix(c, Rgb(0xa9a39b), Veins(v, u * 2.0f - std::floor(u * 2.0f), 47u) * 0.35f);
    // Tile joints: four slabs per texture.
    const float ju = std::fmod(u * 2.0f, 1.0f);
    const float jv = std::fmod(v * 2.0f, 1.0f);
    // ju and jv are positions within one slab, half a texture wide, so the joint reaches 0.004 of
    // the texture to each side of an edge.
    if (std::min({ju, 1.0f - ju, jv, 1.0f - jv}) < 0.008f)
    {
        c = glm::mix(c, Rgb(0xb8b2a8), 0.8f);
    }
    c.a = 1.0f;
    return c;
}

glm::vec4 PaintMarbleEdge(float u, float v)
{
    const float cloud = Fbm(u, v, 4, 3, 51u);
    glm::vec4 c = glm::mix(Rgb(0x9d9890), Rgb(0xc9c4bb), cloud);
    c = glm::mix(c, Rgb(0x5f5b57), Veins(u, v, 53u) * 0.6f);
    c.a = 1.0f;
    return c;
}

glm::vec4 PaintGrass(float u, float v)
{
    const float patches = Fbm(u, v, 4, 4, 61u);
    const float blades = Noise(u, v, 128, 63u);
    glm::vec4 c = glm::mix(Rgb(0x5c9e3c), Rgb(0x8cc85a), patches);
    // Squaring keeps the darker blades sparse: noise of 0.5 mixes in 0.125, and the most is 0.5.
    return glm::mix(c, Rgb(0x4a8a30), blades * blades * 0.5f);
}

glm::vec4 PaintSnow(float u, float v)
{
    const float drifts = Fbm(u, v, 4, 4, 71u);
    glm::vec4 c = glm::mix(Rgb(0xdfeaf5), Rgb(0xffffff), drifts);
    // About 0.8 percent of the cells in a 256 by 256 grid, roughly 520, become pure white glints.
    if (Hash(static_cast<int>(u * 256.0f), static_cast<int>(v * 256.0f), 256, 73u) > 0.992f)
    {
        c = Rgb(0xffffff);
    }
    return c;
}

glm::vec4 PaintLagoon(float u, float v)
{
    const float n = Fbm(u, v, 4, 4, 81u);
    const float tiles = Veins(u, v, 83u);
    return glm::mix(glm::mix(Rgb(0x1f5c5a), Rgb(0x2e7a72), n), Rgb(0x4f9a8e), tiles * 0.4f);
}

glm::vec4 PaintStripes(float u, float v)
{
    // Diagonal stripes, four pairs per tile (white; the material colours the other stripe).
    const float s = std::fmod((u + v) * 4.0f, 1.0f);
    return s < 0.5f ? Rgb(0xffffff) : Rgb(0x2b2b2b);
}

glm::vec4 PaintRipples(float u, float v)
{
    const float n = Fbm(u, v, 6, 3, 91u);
    // Turns levels of the noise into contour lines; n from 0 to 1 spans 24 radians, nearly four
    // light and dark cycles.
    const float rings = 0.5f + 0.5f * std::sin(n * 24.0f);
    return glm::mix(Rgb(0xb0d8ff), Rgb(0xffffff), rings * rings);
}

glm::vec4 PaintSkyClouds(float u, float v)
{
    // Puffy clouds in a band above the horizon (v is the view height: 0.5 at the horizon).
    const float n = Fbm(u, v, 4, 5, 101u);
    // Clouds fade in from v = 0.5 to 0.58, are full up to 0.72 and are gone at 0.86.
    const float band = glm::smoothstep(0.5f, 0.58f, v) * (1.0f - glm::smoothstep(0.72f, 0.86f, v));
    const float cover = glm::smoothstep(0.44f, 0.62f, n) * band;
    return {1.0f, 1.0f, 1.0f, cover * 0.95f};
}

glm::vec4 PaintSkySparkle(float u, float v)
{
    // Soft round snowflakes, one at most per cell of a 24-cell grid, over a light haze.
    constexpr int kCells = 24;
    const int cx = static_cast<int>(u * kCells);
    const int cy = static_cast<int>(v * kCells);
    float flake = 0.0f;
    for (int dy = -1; dy <= 1; ++dy)
    {
        for (int dx = -1; dx <= 1; ++dx)
        {
            const int x = cx + dx;
            const int y = cy + dy;
            // Leaves a flake in about 35 percent of the cells.
            if (Hash(x, y, kCells, 111u) > 0.35f)
            {
                continue;
            }
            // Position uses the unwrapped cell while Hash wraps it, so a neighbour across the
            // tile's edge is placed beside this point. Centres lie 0.2 to 0.8 into the cell and
            // radii reach 0.16 of it, so a flake stays within its own cell.
            const glm::vec2 centre{(static_cast<float>(x) + 0.2f + 0.6f * Hash(x, y, kCells, 112u)) / kCells,
                                   (static_cast<float>(y) + 0.2f + 0.6f * Hash(x, y, kCells, 114u)) / kCells};
            const float radius = (0.06f + 0.1f * Hash(x, y, kCells, 116u)) / kCells;
            const float d = glm::length(glm::vec2(u, v) - centre);
            flake = std::max(flake, 1.0f - glm::smoothstep(radius * 0.3f, radius, d));
        }
    }
    const float haze = Fbm(u, v, 3, 3, 113u);
    return {1.0f, 1.0f, 1.0f, std::max(flake * 0.85f, glm::smoothstep(0.55f, 0.8f, haze) * 0.25f)};
}

glm::vec4 PaintSkyVeins(float u, float v)
{
    // The two layers add up to an alpha of at most 0.4, so the sky's veins stay faint.
    const float a = Veins(u, v, 121u) * 0.18f + glm::smoothstep(0.6f, 0.85f, Fbm(u, v, 3, 4, 123u)) * 0.22f;
    return {1.0f, 0.95f, 0.9f, a};
}

glm::vec4 PaintBlobShadow(float u, float v)
{
    // A soft round shadow laid under props: opaque in the middle, gone at the rim.
    const float d = glm::length(glm::vec2(u - 0.5f, v - 0.5f)) * 2.0f;
    const float a = 1.0f - glm::smoothstep(0.25f, 1.0f, d);
    return {1.0f, 1.0f, 1.0f, a * a};
}

struct Entry
{
    std::string_view name;
    PixelPainter paint;
};

constexpr std::array<Entry, 15> kEntries{{
    {"Wood", PaintWood},
    {"WoodEdge", PaintWoodEdge},
    {"Ice", PaintIce},
    {"IceEdge", PaintIceEdge},
    {"Marble", PaintMarble},
    {"MarbleEdge", PaintMarbleEdge},
    {"Grass", PaintGrass},
    {"Snow", PaintSnow},
    {"Lagoon", PaintLagoon},
    {"Stripes", PaintStripes},
    {"Ripples", PaintRipples},
    {"SkyClouds", PaintSkyClouds},
    {"SkySparkle", PaintSkySparkle},
    {"SkyVeins", PaintSkyVeins},
    {"BlobShadow", PaintBlobShadow},
}};
} // namespace

std::span<const std::string_view> ThemeTextures::Names()
{
    return kNames;
}

TexturePtr ThemeTextures::Paint(std::string_view name)
{
    const auto entry =
        std::find_if(kEntries.begin(), kEntries.end(), [name](const Entry& e) { return e.name == name; });
    if (entry == kEntries.end())
    {
        return nullptr;
    }
    const PixelPainter paint = entry->paint;
    const bool cracks = name == "Ice";
    // The callback captures copies of the function pointer and the flag, so it doesn't depend on
    // the caller's name staying alive.
    auto texture = Texture::CreatePainted(kSize, kSize, std::string(name),
                                          [paint, cracks](Texture& t)
                                          {
                                              PaintTexels(t, paint);
                                              if (cracks)
                                              {
                                                  // Must follow PaintTexels: the cracks blend with the
                                                  // frost below, and a later fill would erase them.
                                                  StampCracks(t, 77u);
                                              }
                                          });
    texture->wrap = TextureWrap::Repeat;
    texture->filter = TextureFilter::Bilinear;
    texture->mipmaps = true;
    return texture;
}

void ThemeTextures::Generate()
{
    for (std::string_view name : kNames)
    {
        // A name already in the library keeps its texture, so calling this again replaces nothing.
        if (!TextureLibrary::Contains(name))
        {
            TextureLibrary::Register(std::string(name), Paint(name));
        }
    }
}

} // namespace Corvel
