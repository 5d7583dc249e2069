/*
 * Computes skin textures from formulas instead of loading images. A name selects a pattern
 * function, and one of two painters calls it for every texel: the disc painter first maps the
 * texel to a point on a flat face by way of the body's mesh profile, while the cloth painter
 * passes plain texture coordinates. The patterns keep no changing state and take their randomness
 * from a hash of grid cells, so a name gives the same picture every time. RegisterAll puts the
 * results into the texture library.
 */
#include "game/presentation/SkinTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/exponential.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/MeshPrimitives.h"

namespace Corvel
{

namespace
{
/// A pattern's colour at a point; called once per texel, through a plain function pointer.
using Pattern = glm::vec3 (*)(glm::vec2);

// These names must match the table in Make one for one: RegisterAll passes Make's result straight
// on, so a name missing there would be registered with a null texture.
constexpr std::array<std::string_view, 17> kNames{
    "Disc_Classic", "Disc_Crimson", "Disc_Galaxy",  "Disc_Gold",     "Disc_Honeycomb", "Disc_Lime",
    "Disc_Ocean",   "Disc_Rainbow", "Disc_Sunset",  "Disc_Zebra",    "Disc_Lava",      "Disc_Watermelon",
    "CatFur_Tabby", "CatFur_Spots", "CatFur_Plain", "Pattern_Stars", "Pattern_Stripes"};

glm::vec3 Hex(std::uint32_t rgb)
{
    // The channels are only scaled, with no colour space conversion: 0xf8f4ea gives 248, 244 and
    // 234 over 255, about (0.97, 0.96, 0.92).
    return glm::vec3(float((rgb >> 16) & 0xff), float((rgb >> 8) & 0xff), float(rgb & 0xff)) / 255.0f;
}

/// A repeatable pseudo-random number in [0, 1) for a grid cell (stars, spots, fur grain).
float CellRandom(int x, int y, std::uint32_t salt = 0)
{
    // Negative cells are fine, since the conversion to unsigned wraps by definition. Different
    // salts give unrelated numbers for the same cell.
    std::uint32_t h = std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u ^ salt * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Keeping 24 bits makes the integer exactly representable in a float, so the largest result is
    // 16777215 / 16777216 and never rounds up to 1.
    return float(h & 0xffffffu) / float(0x1000000u);
}

/// Smooth value noise, for fur grain and nebulae.
float Noise(glm::vec2 p, std::uint32_t salt)
{
    const glm::vec2 cell = glm::floor(p);
    const glm::vec2 f = p - cell;
    // The weight has zero slope at both ends, which hides the cell borders that a linear blend
    // would show as creases. For f = 0.25 it is 0.0625 · 2.5, about 0.16.
    const glm::vec2 w = f * f * (3.0f - 2.0f * f);
    const int x = int(cell.x);
    const int y = int(cell.y);
    const float a = CellRandom(x, y, salt);
    const float b = CellRandom(x + 1, y, salt);
    const float c = CellRandom(x, y + 1, salt);
    const float d = CellRandom(x + 1, y + 1, salt);
    return glm::mix(glm::mix(a, b, w.x), glm::mix(c, d, w.x), w.y);
}

/// 1 inside a soft-edged band, 0 outside; `edge` is the blur width.
float Band(float value, float from, float to, float edge = 0.01f)
{
    // The blur is centred on each limit: 0.52 to 0.6 with edge 0.01 is full from 0.53 to 0.59 and
    // zero below 0.51 and above 0.61. A band narrower than twice the edge never reaches 1.
    return glm::smoothstep(from - edge, from + edge, value) *
           (1.0f - glm::smoothstep(to - edge, to + edge, value));
}

/// 1 inside a five-pointed star of outer radius `r` centred on the origin, pointing up (+y).
float Star(glm::vec2 p, float r)
{
    // The swapped arguments measure the angle from +y, which puts a point of the star at the top.
    const float angle = std::atan2(p.x, p.y);
    const float sector = glm::two_pi<float>() / 5.0f;
    // Folds the angle into one sector, -36 to 36 degrees around the nearest point. The added full
    // turn is five whole sectors, so it changes nothing but the sign, which fmod would otherwise
    // keep.
    const float a = std::fmod(angle + glm::two_pi<float>() + sector * 0.5f, sector) - sector * 0.5f;
    // Between a point (outer radius) and a notch (inner radius) the edge runs straight.
    const float inner = r * 0.45f;
    const float t = std::abs(a) / (sector * 0.5f);
    const float edge = glm::mix(r, inner, t);
    return 1.0f - glm::smoothstep(edge - 0.01f, edge + 0.01f, glm::length(p));
}

// Disc faces: p is the point on a flat face, in units of the body radius (|p| <= 1).

glm::vec3 Classic(glm::vec2 p)
{
    const float r = glm::length(p);
    const float ring =
        std::max({Band(r, 0.52f, 0.6f), Band(r, 0.7f, 0.74f), 1.0f - glm::smoothstep(0.1f, 0.12f, r)});
    return glm::mix(Hex(0xf8f4ea), Hex(0x2f5dab), ring);
}

glm::vec3 Crimson(glm::vec2 p)
{
    const float r = glm::length(p);
    const float phi = std::atan2(p.y, p.x);
    // The factor 8 on phi must stay whole, or the spokes would break where atan2 jumps from pi to
    // -pi. The term in r twists them into a swirl.
    const float spoke = glm::smoothstep(-0.08f, 0.08f, std::sin(8.0f * phi + 5.0f * r));
    glm::vec3 c = glm::mix(Hex(0x9c0c26), Hex(0xd7263d), spoke);
    c = glm::mix(c, Hex(0xffc94d), 1.0f - glm::smoothstep(0.17f, 0.19f, r));
    return glm::mix(c, Hex(0xffe2a8), Band(r, 0.86f, 0.9f));
}

glm::vec3 Galaxy(glm::vec2 p)
{
    const float r = glm::length(p);
    const float phi = std::atan2(p.y, p.x);
    glm::vec3 c = glm::mix(Hex(0x120c3a), Hex(0x2b0f4f), r);
    // Two spiral arms of glowing dust around a bright core.
    const float arm = std::pow(0.5f + 0.5f * std::cos(2.0f * phi - 7.0f * std::log(r + 0.08f)), 6.0f);
    const float dust = Noise(p * 7.0f, 11u);
    // The arms follow a logarithmic spiral, with 0.08 added so that the logarithm stays finite at
    // the centre, and the sixth power narrows them. Violet weakens outwards while the blue below
    // grows with r.
    c += Hex(0xb04dd6) * arm * (1.0f - r) * (0.5f + dust);
    c += Hex(0x41c7ff) * arm * r * 0.6f * dust;
    c += Hex(0xfff0d0) * std::exp(-r * r * 40.0f);
    // Stars: one per cell of a fine grid, some bright.
    const glm::vec2 g = (p + 1.0f) * 26.0f;
    const glm::ivec2 cell(glm::floor(g));
    // About 18 % of the cells get a star.
    if (CellRandom(cell.x, cell.y, 3u) > 0.82f)
    {
        const glm::vec2 centre(CellRandom(cell.x, cell.y, 5u), CellRandom(cell.x, cell.y, 7u));
        // The centre stays between 0.2 and 0.8 of the cell, so a star of radius 0.22 practically
        // fits inside its own cell and the neighbours need no test.
        const float d = glm::length(g - glm::vec2(cell) - (0.2f + 0.6f * centre));
        c += glm::vec3(1.0f) * (1.0f - glm::smoothstep(0.05f, 0.22f, d));
    }
    // The glows are added up and can pass 1, above all at the core.
    return glm::clamp(c, 0.0f, 1.0f);
}

glm::vec3 Gold(glm::vec2 p)
{
    const float r = glm::length(p);
    // The brightness swings between 0.76 and 1, with about eleven grooves from the centre to the
    // rim.
    const float groove = 0.88f + 0.12f * std::sin(r * 70.0f);
    glm::vec3 c = Hex(0xf2c14e) * groove;
    c = glm::mix(c, Hex(0xfff1b8), Star(p, 0.36f));
    return glm::mix(c, Hex(0xb8860b), Band(r, 0.5f, 0.53f));
}

glm::vec3 Honeycomb(glm::vec2 p)
{
    // Distance to the nearest hexagon centre of a pointy-top grid, in the cell's own units.
    const glm::vec2 s = p * 5.0f;
    const glm::vec2 spacing(1.7320508f, 1.0f);
    const glm::vec2 half = spacing * 0.5f;
    // The hexagon centres form two rectangular grids shifted by half a spacing. Each line gives
    // the offset from the nearest centre of one grid, and the shorter offset belongs to the
    // hexagon containing the point.
    const glm::vec2 a = glm::mod(s, spacing) - half;
    const glm::vec2 b = glm::mod(s - half, spacing) - half;
    const glm::vec2 local = glm::dot(a, a) < glm::dot(b, b) ? a : b;
    const glm::vec2 q = glm::abs(local);
    // Neighbouring centres are 1 apart, so this measure runs from 0 at the centre to 0.5 at the
    // shared edge. That is why it is doubled for the colour blend and why the border starts at
    // 0.4.
    const float hexDistance = std::max(q.y, q.x * 0.8660254f + q.y * 0.5f);
    const float border = glm::smoothstep(0.4f, 0.44f, hexDistance);
    const glm::vec3 cell = glm::mix(Hex(0xffd166), Hex(0xf59e0b), hexDistance * 2.0f);
    return glm::mix(cell, Hex(0x7a4a12), border);
}

glm::vec3 Lime(glm::vec2 p)
{
    const glm::vec2 s = p * 4.5f;
    const float row = std::floor(s.y);
    // Each row is shifted by another half cell; fract drops the whole part, so odd rows end up
    // staggered and even rows aligned.
    const glm::vec2 cell = glm::fract(glm::vec2(s.x + 0.5f * row, s.y)) - 0.5f;
    const float dot = 1.0f - glm::smoothstep(0.2f, 0.24f, glm::length(cell));
    const float r = glm::length(p);
    return glm::mix(glm::mix(Hex(0x8fd14f), Hex(0xb5e66b), 1.0f - r), Hex(0xf4ffe6), dot);
}

glm::vec3 Ocean(glm::vec2 p)
{
    const float r = glm::length(p);
    glm::vec3 c = glm::mix(Hex(0x5fd8ff), Hex(0x0a5fb4), r);
    const float wave = std::sin(p.y * 16.0f + std::sin(p.x * 6.0f) * 1.8f);
    c = glm::mix(c, Hex(0xe9fbff), glm::smoothstep(0.86f, 0.95f, wave));
    // The negated wave selects the troughs, and the factor r leaves them lighter towards the
    // middle.
    return glm::mix(c, Hex(0x0a3d7a), 0.35f * glm::smoothstep(0.6f, 0.9f, -wave) * r);
}

glm::vec3 Rainbow(glm::vec2 p)
{
    static const std::array<glm::vec3, 7> bands{Hex(0xffffff), Hex(0x8e5cf7), Hex(0x4d7cff), Hex(0x2ec4b6),
                                                Hex(0x9bdc28), Hex(0xffc93c), Hex(0xff5d5d)};
    const float r = glm::length(p) * float(bands.size());
    // At the rim r reaches 7, one past the last band, hence the clamp. Halfway out it is 3.5: band
    // 3, still in its pure colour because the seam starts at a fraction of 0.9.
    const int i = std::clamp(int(r), 0, int(bands.size()) - 1);
    const int j = std::min(i + 1, int(bands.size()) - 1);
    // Narrow soft seams between the bands.
    return glm::mix(bands[std::size_t(i)], bands[std::size_t(j)], glm::smoothstep(0.9f, 1.0f, r - float(i)));
}

glm::vec3 Sunset(glm::vec2 p)
{
    // Both gradients use the same pink at t = 0.5, so the sky has no visible break there.
    const float t = glm::clamp(p.y * 0.5f + 0.5f, 0.0f, 1.0f);
    glm::vec3 sky = t > 0.5f ? glm::mix(Hex(0xff6f91), Hex(0x5b2a86), (t - 0.5f) * 2.0f)
                             : glm::mix(Hex(0xffb347), Hex(0xff6f91), t * 2.0f);
    const glm::vec2 sunCentre(0.0f, -0.05f);
    const float sun = 1.0f - glm::smoothstep(0.4f, 0.42f, glm::length(p - sunCentre));
    // The retro sun's lower half is cut by widening stripes.
    const float below = -(p.y - sunCentre.y);
    // A stripe appears where the sine falls below a limit that rises with depth. Just under the
    // centre only the lowest troughs pass; at 0.4 the limit is 0.48 and nearly half of each period
    // is cut.
    const float stripe = below > 0.0f ? glm::step(0.5f + 0.5f * std::sin(below * 40.0f), below * 1.2f) : 0.0f;
    sky = glm::mix(sky, glm::mix(Hex(0xffe066), Hex(0xff9f43), glm::clamp(below + 0.4f, 0.0f, 1.0f)),
                   sun * (1.0f - stripe));
    return sky;
}

glm::vec3 Zebra(glm::vec2 p)
{
    // The inner sine bends the stripes along y, and the last term slants them.
    const float stripes = std::sin(p.x * 11.0f + std::sin(p.y * 4.5f) * 1.8f + p.y * 2.0f);
    return glm::mix(Hex(0xf7f7f2), Hex(0x1d1d24), glm::smoothstep(-0.1f, 0.1f, stripes));
}

glm::vec3 Lava(glm::vec2 p)
{
    // Dark basalt plates parted by glowing cracks: the distance between the two nearest cell
    // points of a jittered grid is small along the cell borders.
    const glm::vec2 g = p * 4.0f + 4.0f;
    const glm::ivec2 cell(glm::floor(g));
    // Both start values exceed any distance possible within the 3 by 3 cells searched, so the
    // first points always replace them.
    float nearest = 10.0f;
    float second = 10.0f;
    for (int dy = -1; dy <= 1; ++dy)
    {
        for (int dx = -1; dx <= 1; ++dx)
        {
            const glm::ivec2 c = cell + glm::ivec2(dx, dy);
            const glm::vec2 point =
                glm::vec2(c) + glm::vec2(CellRandom(c.x, c.y, 81u), CellRandom(c.x, c.y, 83u)) * 0.8f + 0.1f;
            const float d = glm::length(g - point);
            if (d < nearest)
            {
                // The old nearest has to move down before it is overwritten, or the second
                // distance would be lost.
                second = nearest;
                nearest = d;
            }
            else if (d < second)
            {
                second = d;
            }
        }
    }
    // On a border the two distances are equal, so the crack is full below a difference of 0.04 and
    // gone at 0.16.
    const float crack = 1.0f - glm::smoothstep(0.04f, 0.16f, second - nearest);
    const float grain = Noise(p * 12.0f, 87u);
    const glm::vec3 rock = glm::mix(Hex(0x241a1c), Hex(0x3d2b2a), grain);
    const glm::vec3 glow = glm::mix(Hex(0xff4a12), Hex(0xffd23f), crack * crack);
    const float core = std::exp(-glm::dot(p, p) * 6.0f);
    return glm::mix(glm::mix(rock, glow, crack), Hex(0xff8a1f), core * 0.7f);
}

glm::vec3 Watermelon(glm::vec2 p)
{
    const float r = glm::length(p);
    glm::vec3 c = glm::mix(Hex(0xff6b81), Hex(0xf03e5e), r);
    // Black seeds on two rings, each seed a small oval pointing outwards.
    for (const float ring : {0.38f, 0.62f})
    {
        const int count = ring < 0.5f ? 7 : 11;
        const float phi = std::atan2(p.y, p.x);
        const float step = glm::two_pi<float>() / float(count);
        const float offset = ring < 0.5f ? 0.0f : step * 0.5f;
        // Rounds to the closest seed on the ring, so only one is tested per texel. With 7 seeds
        // the step is about 0.898: an angle of 1.2 gives 1.34 steps and rounds to the seed at
        // 0.898.
        const float nearestAngle = std::round((phi - offset) / step) * step + offset;
        const glm::vec2 seed = glm::vec2(std::cos(nearestAngle), std::sin(nearestAngle)) * ring;
        const glm::vec2 outward = glm::normalize(seed);
        const glm::vec2 d = p - seed;
        // The offset is turned into outward and sideways parts, so the oval's radii of 0.06 and
        // 0.032 apply along the seed's own axes.
        const glm::vec2 local(glm::dot(d, outward), glm::dot(d, glm::vec2(-outward.y, outward.x)));
        const float oval = glm::length(local / glm::vec2(0.06f, 0.032f));
        c = glm::mix(c, Hex(0x1d1a1f), 1.0f - glm::smoothstep(0.85f, 1.1f, oval));
    }
    c = glm::mix(c, Hex(0xf4ffe8), Band(r, 0.8f, 0.87f));
    // The green rind goes on after the pale ring and covers its outer edge.
    return glm::mix(c, Hex(0x2e9e44), glm::smoothstep(0.86f, 0.89f, r));
}

/// Paints a disc face pattern along the body's profile: each texel's (u, v) is its point on the
/// lathe (angle u around the axis; profile length v from the bottom centre to the top centre).
void PaintDisc(Texture& texture, Pattern pattern)
{
    // The mesh is built only to read its outline, so the painting follows the body's constants. At
    // least one vertex with u equal to 0 is required, since the lookup below uses the profile's
    // ends.
    const MeshPtr body = MeshPrimitives::BeveledCylinder(
        SkinTextures::kDiscBodyRadius, SkinTextures::kDiscBodyHeight, SkinTextures::kDiscBodyBevel, 8);
    // The profile: the vertices of the first column, by their v.
    struct Sample
    {
        float v, r, y;
    };
    std::vector<Sample> profile;
    for (std::size_t i = 0; i < body->vertices.size(); ++i)
    {
        if (body->uv[i].x == 0.0f)
        {
            profile.push_back({body->uv[i].y, body->vertices[i].x, body->vertices[i].y});
        }
    }
    // The binary search for each row depends on this order.
    std::sort(profile.begin(), profile.end(), [](const Sample& a, const Sample& b) { return a.v < b.v; });

    const int size = SkinTextures::kDiscSize;
    for (int y = 0; y < size; ++y)
    {
        const float v = (float(y) + 0.5f) / float(size);
        auto it = std::lower_bound(profile.begin(), profile.end(), v,
                                   [](const Sample& s, float value) { return s.v < value; });
        // Finds the profile points on either side of v. Outside the profile both become the same
        // end point, and equal v values give t = 0 instead of a division by zero. With points at
        // 0.2 and 0.4, v = 0.25 gives t = 0.25.
        const Sample hi = it == profile.end() ? profile.back() : *it;
        const Sample lo = it == profile.begin() ? profile.front() : *(it - 1);
        const float t = hi.v > lo.v ? (v - lo.v) / (hi.v - lo.v) : 0.0f;
        // A row of texels lies at a single radius, so this is worked out once per row; dividing by
        // the body radius gives the patterns their 0 to 1 range.
        const float r = glm::mix(lo.r, hi.r, t) / SkinTextures::kDiscBodyRadius;
        const bool bottom = glm::mix(lo.y, hi.y, t) < 0.0f;
        for (int x = 0; x < size; ++x)
        {
            const float angle = glm::two_pi<float>() * (float(x) + 0.5f) / float(size);
            // The bottom face is seen from below: mirrored so both faces read the same way.
            glm::vec2 p(std::cos(angle) * r, std::sin(angle) * r);
            if (bottom)
            {
                p.x = -p.x;
            }
            texture.SetPixel(x, y, glm::vec4(pattern(p), 1.0f));
        }
    }
}

/// Paints a pattern in texture space (u, v in [0, 1]), for fur and cloth on round parts.
void PaintFlat(Texture& texture, Pattern pattern)
{
    const int size = SkinTextures::kClothSize;
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            // Samples texel centres: a size of 4 would give 0.125, 0.375, 0.625 and 0.875, never
            // exactly 0 or 1.
            const glm::vec2 uv((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size));
            texture.SetPixel(x, y, glm::vec4(pattern(uv), 1.0f));
        }
    }
}

glm::vec3 Tabby(glm::vec2 uv)
{
    const float grain = Noise(uv * glm::vec2(40.0f, 24.0f), 21u);
    // Nine whole periods across u make the stripes meet at the seam when the texture repeats.
    const float stripe = std::sin(uv.x * glm::two_pi<float>() * 9.0f + std::sin(uv.y * 14.0f) * 1.2f);
    glm::vec3 c = glm::mix(Hex(0xf2a65a), Hex(0xc8691c), glm::smoothstep(0.35f, 0.6f, stripe));
    return c * (0.92f + 0.08f * grain);
}

glm::vec3 Spots(glm::vec2 uv)
{
    // Patches wrap around (u repeats) so the seam at the back does not show.
    const float patches = Noise(glm::vec2(uv.x * 6.0f, uv.y * 4.0f), 31u) * 0.6f +
                          Noise(glm::vec2(uv.x * 12.0f, uv.y * 8.0f), 37u) * 0.4f;
    const float grain = Noise(uv * glm::vec2(40.0f, 24.0f), 41u);
    // The two noise weights add up to 1, so patches stays between 0 and 1, and the narrow step
    // around 0.6 turns the smooth noise into sharply bounded spots.
    glm::vec3 c = glm::mix(Hex(0xfaf6ee), Hex(0x2e2a2b), glm::smoothstep(0.58f, 0.62f, patches));
    return c * (0.94f + 0.06f * grain);
}

glm::vec3 Plain(glm::vec2 uv)
{
    const float grain = Noise(uv * glm::vec2(48.0f, 30.0f), 51u);
    return glm::mix(Hex(0x8e96a3), Hex(0xa9b0bb), grain);
}

glm::vec3 Stars(glm::vec2 uv)
{
    glm::vec3 c = glm::mix(Hex(0x3344b8), Hex(0x4b5fe0), uv.y);
    const glm::vec2 g = uv * glm::vec2(8.0f, 6.0f);
    const glm::ivec2 cell(glm::floor(g));
    const glm::vec2 local = g - glm::vec2(cell) - 0.5f;
    const glm::vec2 jitter(CellRandom(cell.x % 8, cell.y, 61u) - 0.5f,
                           CellRandom(cell.x % 8, cell.y, 67u) - 0.5f);
    const float big = CellRandom(cell.x % 8, cell.y, 71u) > 0.5f ? 0.34f : 0.22f;
    // The shift is at most 0.15 each way; with the larger radius of 0.34 and the soft edge of 0.01
    // the star just reaches 0.5, the cell's border, and is not cut off.
    return glm::mix(c, Hex(0xffe066), Star(local - jitter * 0.3f, big));
}

glm::vec3 Stripes(glm::vec2 uv)
{
    // Nine whole periods in v, each pale in its lower half and red in its upper, so the pattern
    // also tiles in that direction.
    return glm::mix(Hex(0xf8f4ea), Hex(0xd6333f), glm::step(0.5f, glm::fract(uv.y * 9.0f)));
}
} // namespace

std::span<const std::string_view> SkinTextures::Names()
{
    // The span points into a constant with static storage, so it stays valid for the whole run.
    return kNames;
}

TexturePtr SkinTextures::Make(std::string_view name)
{
    struct Entry
    {
        std::string_view name;
        Pattern pattern;
        bool disc;
    };
    static const std::array<Entry, 17> entries{{
        {"Disc_Classic", Classic, true},
        {"Disc_Crimson", Crimson, true},
        {"Disc_Galaxy", Galaxy, true},
        {"Disc_Gold", Gold, true},
        {"Disc_Honeycomb", Honeycomb, true},
        {"Disc_Lime", Lime, true},
        {"Disc_Ocean", Ocean, true},
        {"Disc_Rainbow", Rainbow, true},
        {"Disc_Sunset", Sunset, true},
        {"Disc_Zebra", Zebra, true},
        {"Disc_Lava", Lava, true},
        {"Disc_Watermelon", Watermelon, true},
        {"CatFur_Tabby", Tabby, false},
        {"CatFur_Spots", Spots, false},
        {"CatFur_Plain", Plain, false},
        {"Pattern_Stars", Stars, false},
        {"Pattern_Stripes", Stripes, false},
    }};
    for (const Entry& entry : entries)
    {
        // The match is exact and case-sensitive; an unknown name ends in a null pointer, which
        // callers must expect.
        if (entry.name == name)
        {
            const Pattern pattern = entry.pattern;
            const int size = entry.disc ? kDiscSize : kClothSize;
            TexturePtr texture =
                entry.disc ? Texture::CreatePainted(size, size, std::string(name),
                                                    [pattern](Texture& t) { PaintDisc(t, pattern); })
                           : Texture::CreatePainted(size, size, std::string(name),
                                                    [pattern](Texture& t) { PaintFlat(t, pattern); });
            texture->wrap = TextureWrap::Repeat;
            return texture;
        }
    }
    return nullptr;
}

void SkinTextures::RegisterAll()
{
    for (std::string_view name : kNames)
    {
        // A texture already registered under the name is kept, and checking before Make saves
        // painting it again on a repeated call.
        if (!TextureLibrary::Contains(name))
        {
            TextureLibrary::Register(std::string(name), Make(name));
        }
    }
}

} // namespace Corvel
