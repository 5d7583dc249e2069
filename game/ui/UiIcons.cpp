/*
 * Paints the interface's icons in code and hands them out as named textures. A painter describes
 * shapes as signed distance functions, joined with Union and Subtract, and IconCanvas turns each
 * distance into coverage and blends it over the layers below, so the order of calls in a painter
 * is the stacking order. The kIcons table ties names to painters, and every public lookup goes
 * through it. Make paints a new texture on each call, while Get serves the shared ones that
 * RegisterAll puts in TextureLibrary.
 */
#include "game/ui/UiIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Corvel
{

namespace
{
using glm::vec2;
using glm::vec4;

constexpr float kPi = 3.14159265358979f;

// Signed distances in icon units: the icon spans -1..1 on both axes, y up; negative inside.
float Circle(vec2 p, vec2 c, float r)
{
    return glm::length(p - c) - r;
}

// A rectangle with rounded corners. The half size includes the rounding: with half 0.5 and radius
// 0.1 the edge is still at 0.5, as q.x is 0.5 - 0.5 + 0.1 = 0.1 there and the radius is taken off
// again. A radius equal to the smaller half size gives a pill.
float Box(vec2 p, vec2 c, vec2 half, float radius)
{
    const vec2 q = glm::abs(p - c) - half + vec2(radius);
    // The length counts only outside the inner rectangle and the min term only inside it, so one
    // of the two is zero at each point.
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A stroke with round ends. The two ends must differ, or the division below is 0 / 0.
float Segment(vec2 p, vec2 a, vec2 b, float halfWidth)
{
    const vec2 pa = p - a;
    const vec2 ba = b - a;
    // Position of the nearest point along the stroke, held to its ends: from (0, 0) to (2, 0), the
    // point (3, 0) gives 6 / 4 = 1.5, clamped to 1, so the distance is measured from the end.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}

/// A convex or concave polygon (even-odd inside test).
template <std::size_t N> float Polygon(vec2 p, const std::array<vec2, N>& v)
{
    // Holds the squared distance to the nearest edge, so that one square root at the end is
    // enough.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    // j trails i by one and starts at the last corner, which brings in the closing edge.
    for (std::size_t i = 0, j = N - 1; i < N; j = i, ++i)
    {
        const vec2 e = v[j] - v[i];
        const vec2 w = p - v[i];
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // The sign flips for each edge that a horizontal ray from p crosses, so an odd number of
        // crossings means inside. One test is >= and the other <, so that a corner shared by two
        // edges is not counted twice when p is level with it.
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
        {
            s = -s;
        }
    }
    return s * std::sqrt(d);
}

// Turns a point counter-clockwise. Applied to the sample point, it turns the drawn shape the other
// way.
vec2 Rotate(vec2 p, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

float Union(float a, float b)
{
    return std::min(a, b);
}

// Keeps what is inside a and outside b. Near the corners of a cut the value can be smaller than
// the true distance, so a rim grown from it comes to a point there instead of curving.
float Subtract(float a, float b)
{
    return std::max(a, -b);
}

using Field = std::function<float(vec2)>;

/// Paints layers over a transparent square, each covered by its distance field with an edge one
/// texel wide, blended over what is there.
class IconCanvas
{
public:
    // Clears the texture, so a canvas starts from nothing. m_texel is the width of one texel in
    // icon units, 2 / 256 = 0.0078 for a texture 256 wide.
    explicit IconCanvas(Texture& texture)
        : m_texture(texture), m_texel(2.0f / static_cast<float>(texture.width()))
    {
        m_texture.Fill(vec4(0.0f));
    }

    void Layer(const Field& field, const vec4& color)
    {
        // The width serves for both axes, so the texture must be square, as Make creates it.
        const int n = m_texture.width();
        for (int y = 0; y < n; ++y)
        {
            for (int x = 0; x < n; ++x)
            {
                // Samples the middle of the texel: with 4 texels of 0.5 units, x = 0 lands on
                // -0.75 and x = 3 on 0.75, evenly about the centre.
                const vec2 p((static_cast<float>(x) + 0.5f) * m_texel - 1.0f,
                             (static_cast<float>(y) + 0.5f) * m_texel - 1.0f);
                // Coverage is 0.5 on the edge, 1 from half a texel inside and 0 from half a texel
                // outside. Fields must therefore stay in icon units, since a scaled distance would
                // make the edge sharper or softer.
                const float coverage = std::clamp(0.5f - field(p) / m_texel, 0.0f, 1.0f) * color.a;
                if (coverage <= 0.0f)
                {
                    continue;
                }
                // The stored colour is not multiplied by its alpha, hence the division below. Half
                // coverage over an empty texel gives alpha 0.5 and the full colour, not a darkened
                // one; over an opaque texel it gives alpha 1 and an even mix.
                const vec4 under = m_texture.GetPixel(x, y);
                const float alpha = coverage + under.a * (1.0f - coverage);
                const glm::vec3 rgb =
                    alpha > 0.0f
                        ? (glm::vec3(color) * coverage + glm::vec3(under) * under.a * (1.0f - coverage)) /
                              alpha
                        : glm::vec3(0.0f);
                m_texture.SetPixel(x, y, vec4(rgb, alpha));
            }
        }
    }

    /// The shape with a darker rim `rim` wide around it (drawn first, under the fill).
    void Outlined(const Field& field, const vec4& fill, const vec4& rim, float width = 0.07f)
    {
        // Taking the width off the distance moves the edge outwards by that much, so shapes need
        // to leave room for the rim inside -1..1.
        Layer([&](vec2 p) { return field(p) - width; }, rim);
        Layer(field, fill);
    }

private:
    Texture& m_texture;
    float m_texel;
};

const vec4 kInk{0.13f, 0.12f, 0.22f, 1.0f};
const vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const vec4 kGold{1.0f, 0.77f, 0.2f, 1.0f};
const vec4 kGoldDark{0.85f, 0.52f, 0.08f, 1.0f};
const vec4 kGoldLight{1.0f, 0.9f, 0.5f, 1.0f};

void PaintCoin(IconCanvas& c)
{
    c.Outlined([](vec2 p) { return Circle(p, {0, 0}, 0.82f); }, kGoldDark, kInk);
    c.Layer([](vec2 p) { return Circle(p, {0, 0}, 0.66f); }, kGold);
    // The absolute distance to a circle, less 0.04, makes a ring: here from radius 0.46 to 0.54.
    c.Layer([](vec2 p) { return std::abs(Circle(p, {0, 0}, 0.5f)) - 0.04f; }, kGoldDark);
    c.Layer([](vec2 p) { return Box(p, {0, 0}, {0.09f, 0.3f}, 0.09f); }, kGoldLight);
}

void PaintKey(IconCanvas& c)
{
    // Bow, shaft and teeth are joined into one field before outlining, so the rim follows the
    // whole silhouette and no dark lines show where the parts meet.
    const Field key = [](vec2 p)
    {
        const float ring = Subtract(Circle(p, {-0.42f, 0.38f}, 0.38f), Circle(p, {-0.42f, 0.38f}, 0.17f));
        float d = Union(ring, Segment(p, {-0.2f, 0.16f}, {0.66f, -0.7f}, 0.11f));
        d = Union(d, Segment(p, {0.3f, -0.34f}, {0.5f, -0.14f}, 0.1f));
        return Union(d, Segment(p, {0.5f, -0.54f}, {0.7f, -0.34f}, 0.1f));
    };
    c.Outlined(key, kGold, kInk);
    c.Layer([](vec2 p) { return Circle(p, {-0.52f, 0.5f}, 0.06f); }, kGoldLight);
}

void PaintGear(IconCanvas& c)
{
    const Field gear = [](vec2 p)
    {
        float d = Circle(p, {0, 0}, 0.6f);
        for (int i = 0; i < 8; ++i)
        {
            // The same tooth eight times, 45 degrees apart, made by turning the sample point. It
            // reaches from 0.5 to 0.86 and so overlaps the body of radius 0.6 without a gap.
            d = Union(
                d, Box(Rotate(p, static_cast<float>(i) * kPi / 4.0f), {0.0f, 0.68f}, {0.14f, 0.18f}, 0.05f));
        }
        return Subtract(d, Circle(p, {0, 0}, 0.26f));
    };
    c.Outlined(gear, vec4(0.86f, 0.88f, 0.95f, 1.0f), kInk);
}

void PaintShop(IconCanvas& c)
{
    const Field handle = [](vec2 p)
    {
        // The box covers y from -0.7 to 0.3, the ring's centre line, and cuts away the lower half
        // to leave an arch.
        return Subtract(std::abs(Circle(p, {0.0f, 0.3f}, 0.32f)) - 0.07f,
                        Box(p, {0.0f, -0.2f}, {1.0f, 0.5f}, 0.0f));
    };
    c.Outlined(handle, vec4(0.95f, 0.45f, 0.55f, 1.0f), kInk);
    // Drawn after the handle, so that the bag, whose top is at y = 0.3, hides the rim on the
    // arch's cut ends.
    c.Outlined(
        [](vec2 p) {
            return Box(p, {0.0f, -0.25f}, {0.66f, 0.55f}, 0.16f);
        },
        vec4(1.0f, 0.42f, 0.5f, 1.0f), kInk);
    c.Layer(
        [](vec2 p) {
            return Box(p, {0.0f, 0.12f}, {0.66f, 0.06f}, 0.0f);
        },
        vec4(0.85f, 0.3f, 0.4f, 1.0f));
}

void PaintHome(IconCanvas& c)
{
    const Field house = [](vec2 p)
    {
        const std::array<vec2, 3> roof = {vec2(-0.85f, 0.05f), vec2(0.0f, 0.82f), vec2(0.85f, 0.05f)};
        // Growing the roof by 0.05 rounds its corners. The walls reach up to y = 0.08, past the
        // roof's base line at 0.05, so the two join.
        return Union(Polygon(p, roof) - 0.05f, Box(p, {0.0f, -0.38f}, {0.58f, 0.46f}, 0.06f));
    };
    c.Outlined(house, vec4(0.35f, 0.75f, 1.0f, 1.0f), kInk);
    c.Layer([](vec2 p) { return Box(p, {0.0f, -0.5f}, {0.16f, 0.3f}, 0.08f); }, kInk);
}

// Ten corners, 36 degrees apart from the top, alternate between the outer and inner radius: i = 0
// is a tip at 90 degrees, i = 1 a notch at 126. The star's centre sits 0.06 below the icon's.
float StarField(vec2 p, float outer, float inner)
{
    std::array<vec2, 10> points{};
    for (int i = 0; i < 10; ++i)
    {
        const float angle = kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
        const float r = i % 2 == 0 ? outer : inner;
        points[static_cast<std::size_t>(i)] = vec2(std::cos(angle), std::sin(angle)) * r;
    }
    return Polygon(p - vec2(0.0f, -0.06f), points);
}

void PaintStar(IconCanvas& c)
{
    c.Outlined([](vec2 p) { return StarField(p, 0.86f, 0.38f) - 0.04f; }, kGold, kInk);
    // Multiplying the point by 1.6 shrinks the star to 0.86 / 1.6 = 0.54. Dividing the result by
    // 1.6 brings the distance back to icon units; without it the edge would be narrower than one
    // texel.
    c.Layer([](vec2 p) { return StarField(p * 1.6f + vec2(0.0f, -0.05f), 0.86f, 0.38f) / 1.6f; }, kGoldLight);
}

void PaintLock(IconCanvas& c)
{
    const Field shackle = [](vec2 p)
    {
        return Subtract(std::abs(Circle(p, {0.0f, 0.2f}, 0.38f)) - 0.09f,
                        Box(p, {0.0f, -0.4f}, {1.0f, 0.6f}, 0.0f));
    };
    // Straight pieces below the arch, as wide as its ring. They run from y = -0.02 to 0.22,
    // overlapping both the arch's cut at 0.2 and the body's top at 0.1, and the body painted next
    // covers their lower ends.
    const Field legs = [](vec2 p) {
        return Union(Box(p, {-0.38f, 0.1f}, {0.09f, 0.12f}, 0.0f),
                     Box(p, {0.38f, 0.1f}, {0.09f, 0.12f}, 0.0f));
    };
    c.Outlined([&](vec2 p) { return Union(shackle(p), legs(p)); }, vec4(0.8f, 0.83f, 0.9f, 1.0f), kInk);
    c.Outlined([](vec2 p) { return Box(p, {0.0f, -0.36f}, {0.62f, 0.46f}, 0.14f); }, kGold, kInk);
    c.Layer(
        [](vec2 p) {
            return Union(Circle(p, {0.0f, -0.26f}, 0.12f), Box(p, {0.0f, -0.46f}, {0.05f, 0.16f}, 0.03f));
        },
        kInk);
}

void PaintTick(IconCanvas& c)
{
    const Field tick = [](vec2 p)
    {
        // Both strokes share the point (-0.18, -0.42), where their round ends form the joint.
        return Union(Segment(p, {-0.6f, 0.02f}, {-0.18f, -0.42f}, 0.15f),
                     Segment(p, {-0.18f, -0.42f}, {0.64f, 0.5f}, 0.15f));
    };
    c.Outlined(tick, vec4(0.35f, 0.88f, 0.45f, 1.0f), kInk);
}

void PaintPlay(IconCanvas& c)
{
    // A rounded triangle pointing right, as on a video's play button.
    const Field play = [](vec2 p)
    {
        const vec2 top{-0.36f, 0.52f};
        const vec2 bottom{-0.36f, -0.52f};
        // Outward normals of the two slanted sides, at right angles to (0.94, -0.52) and (0.94,
        // 0.52). From x = -0.36 both sides reach y = 0 at 0.58, which is the tip before growing.
        const vec2 upper = glm::normalize(vec2(0.52f, 0.94f));
        const vec2 lower = glm::normalize(vec2(0.52f, -0.94f));
        // The largest of the three side distances is negative only where the point is inside all
        // three. Taking off 0.1 then moves each side outwards, the left one to -0.46.
        const float d = std::max({top.x - p.x, glm::dot(p - top, upper), glm::dot(p - bottom, lower)});
        return d - 0.1f;
    };
    c.Outlined(play, vec4(0.3f, 0.78f, 0.45f, 1.0f), kInk);
}

void PaintHand(IconCanvas& c)
{
    const Field hand = [](vec2 p)
    {
        // The parts overlap and become one field, so the fingers are told apart only by the
        // silhouette, not by lines between them.
        float d = Segment(p, {-0.08f, 0.0f}, {-0.08f, 0.72f}, 0.15f);     // pointing finger
        d = Union(d, Box(p, {0.08f, -0.42f}, {0.36f, 0.4f}, 0.2f));       // palm
        d = Union(d, Segment(p, {0.14f, -0.05f}, {0.18f, 0.12f}, 0.13f)); // folded fingers
        d = Union(d, Segment(p, {0.36f, -0.1f}, {0.38f, 0.04f}, 0.12f));
        return Union(d, Segment(p, {-0.3f, -0.36f}, {-0.52f, -0.12f}, 0.12f)); // thumb
    };
    c.Outlined(hand, kWhite, kInk, 0.08f);
    c.Layer(
        [](vec2 p) {
            return Box(p, {-0.08f, 0.6f}, {0.07f, 0.07f}, 0.05f);
        },
        vec4(1.0f, 0.85f, 0.9f, 1.0f));
}

// Uses plain layers with no ink rim; the disc itself, at radius 0.94, fills almost the whole icon.
void PaintVoid(IconCanvas& c)
{
    c.Layer([](vec2 p) { return Circle(p, {0, 0}, 0.94f); }, vec4(0.28f, 0.13f, 0.42f, 1.0f));
    c.Layer([](vec2 p) { return std::abs(Circle(p, {0, 0}, 0.8f)) - 0.03f; }, vec4(0.55f, 0.3f, 0.8f, 1.0f));
    const Field skull = [](vec2 p) {
        return Union(Circle(p, {0.0f, 0.1f}, 0.5f), Box(p, {0.0f, -0.36f}, {0.3f, 0.2f}, 0.08f));
    };
    c.Layer(skull, vec4(0.96f, 0.94f, 1.0f, 1.0f));
    // The eyes, and the nose and teeth after them, take the disc's colour, so they look like holes
    // though they are painted over the skull. A change to the disc's colour has to be made in all
    // three places.
    c.Layer(
        [](vec2 p) {
            return Union(Circle(p, {-0.2f, 0.08f}, 0.13f), Circle(p, {0.2f, 0.08f}, 0.13f));
        },
        vec4(0.28f, 0.13f, 0.42f, 1.0f));
    c.Layer(
        [](vec2 p)
        {
            const std::array<vec2, 3> nose = {vec2(-0.07f, -0.2f), vec2(0.0f, -0.08f), vec2(0.07f, -0.2f)};
            float d = Polygon(p, nose);
            for (int i = -1; i <= 1; ++i)
            {
                // Three narrow slits, at x = -0.13, 0 and 0.13.
                d = Union(d, Box(p, {0.13f * static_cast<float>(i), -0.44f}, {0.025f, 0.09f}, 0.02f));
            }
            return d;
        },
        vec4(0.28f, 0.13f, 0.42f, 1.0f));
}

void PaintTrophy(IconCanvas& c)
{
    // A cup with two handles on a stem and a plinth.
    const Field cup = [](vec2 p)
    {
        // The box starts at y = 0.48 and slices the top off the circle, which gives the cup a flat
        // rim.
        const float bowl =
            Subtract(Circle(p, {0.0f, 0.28f}, 0.5f), Box(p, {0.0f, 0.9f}, {1.0f, 0.42f}, 0.0f));
        const float handles = Union(std::abs(Circle(p, {-0.5f, 0.3f}, 0.2f)) - 0.06f,
                                    std::abs(Circle(p, {0.5f, 0.3f}, 0.2f)) - 0.06f);
        float d = Union(bowl, handles);
        // The stem spans y from -0.54 to -0.14, running into the bowl above, which ends at -0.22,
        // and the plinth below, which starts at -0.52.
        d = Union(d, Box(p, {0.0f, -0.34f}, {0.09f, 0.2f}, 0.03f));
        return Union(d, Box(p, {0.0f, -0.66f}, {0.38f, 0.14f}, 0.05f));
    };
    c.Outlined(cup, kGold, kInk);
    c.Layer([](vec2 p) { return Box(p, {-0.2f, 0.3f}, {0.07f, 0.14f}, 0.06f); }, kGoldLight);
    c.Layer([](vec2 p) { return Box(p, {0.0f, -0.66f}, {0.22f, 0.04f}, 0.02f); }, kGoldDark);
}

void PaintFlag(IconCanvas& c)
{
    // A pennant on a pole, its free edge notched like a mission flag.
    const Field pole = [](vec2 p) { return Segment(p, {-0.5f, -0.78f}, {-0.5f, 0.72f}, 0.07f); };
    const Field cloth = [](vec2 p)
    {
        // The third corner, at x = 0.36, lies further in than its neighbours and makes the notch.
        // The left side at -0.46 falls within the pole's width, so the cloth leaves no gap.
        const std::array<vec2, 5> shape = {vec2(-0.46f, 0.7f), vec2(0.66f, 0.7f), vec2(0.36f, 0.36f),
                                           vec2(0.66f, 0.02f), vec2(-0.46f, 0.02f)};
        return Polygon(p, shape) - 0.03f;
    };
    c.Outlined(pole, vec4(0.8f, 0.83f, 0.9f, 1.0f), kInk);
    c.Outlined(cloth, vec4(0.93f, 0.33f, 0.3f, 1.0f), kInk);
    c.Layer([](vec2 p) { return Circle(p, {-0.5f, 0.76f}, 0.1f); }, kGold);
}

struct IconEntry
{
    std::string_view name;
    void (*paint)(IconCanvas&);
};

// A new icon needs a painter and a row here, with the count raised to match. Too large a count
// would compile and leave a row with an empty name and a null painter. Names() keeps this order.
constexpr std::array<IconEntry, 13> kIcons = {{{"coin", PaintCoin},
                                               {"key", PaintKey},
                                               {"gear", PaintGear},
                                               {"shop", PaintShop},
                                               {"home", PaintHome},
                                               {"star", PaintStar},
                                               {"lock", PaintLock},
                                               {"tick", PaintTick},
                                               {"hand", PaintHand},
                                               {"play", PaintPlay},
                                               {"void", PaintVoid},
                                               {"trophy", PaintTrophy},
                                               {"flag", PaintFlag}}};

// The result points into the constant table, so it stays valid; null means the name is unknown.
const IconEntry* FindIcon(std::string_view name)
{
    for (const IconEntry& entry : kIcons)
    {
        if (entry.name == name)
        {
            return &entry;
        }
    }
    return nullptr;
}
} // namespace

std::span<const std::string_view> UiIcons::Names()
{
    // Built once on the first call and kept, because the returned span only points at the array.
    static const std::array<std::string_view, kIcons.size()> names = []
    {
        std::array<std::string_view, kIcons.size()> out{};
        for (std::size_t i = 0; i < kIcons.size(); ++i)
        {
            out[i] = kIcons[i].name;
        }
        return out;
    }();
    return names;
}

// Registration and lookup both build their key here, so they cannot drift apart.
std::string UiIcons::TextureName(std::string_view name)
{
    return std::string(kPrefix) + std::string(name);
}

// Returns null for an unknown name or a size that is not positive. The texture is not registered;
// that is left to RegisterAll.
TexturePtr UiIcons::Make(std::string_view name, int size)
{
    const IconEntry* entry = FindIcon(name);
    if (entry == nullptr || size <= 0)
    {
        return nullptr;
    }
    TexturePtr texture = Texture::CreatePainted(size, size, TextureName(name),
                                                [paint = entry->paint](Texture& t)
                                                {
                                                    IconCanvas canvas(t);
                                                    paint(canvas);
                                                });
    // Clamping keeps one side of the icon from bleeding into the opposite one when filtered.
    texture->wrap = TextureWrap::Clamp;
    texture->mipmaps = true;
    return texture;
}

void UiIcons::RegisterAll()
{
    for (const IconEntry& entry : kIcons)
    {
        const std::string textureName = TextureName(entry.name);
        // Names already present are left alone, so repeated calls paint nothing new and a texture
        // registered earlier under such a name stays in use.
        if (!TextureLibrary::Contains(textureName))
        {
            TextureLibrary::Register(textureName, Make(entry.name));
        }
    }
}

TexturePtr UiIcons::Get(std::string_view name)
{
    // Checked first, so an unknown name does not set off the painting. The first known name
    // registers the whole set, not just its own icon.
    if (FindIcon(name) == nullptr)
    {
        return nullptr;
    }
    RegisterAll();
    return TextureLibrary::Find(TextureName(name));
}

} // namespace Corvel
