/*
 * Turns an image's rectangle into textured triangles. Populate limits the corner radius and splits
 * an outlined image into body and band; AddShape and AddFrame then pick a texture and cut their
 * rectangle into pieces, each pairing a position rectangle with a texture rectangle. EmitPieces
 * adds those pieces as they are or, for filled images, clips them as convex polygons against the
 * fill's edges. The rounded corner and frame textures are built on first use and then shared by
 * the images that need them.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"

namespace Corvel::UI
{

namespace
{
constexpr int kCornerTextureSize = 128; ///< the disc's radius is half of it
constexpr float kPi = 3.14159265358979f;

// Carries its texture coordinate along, so a clipped edge gets the matching spot of the picture.
struct PolyVertex
{
    glm::vec2 position;
    glm::vec2 uv;
};

using Polygon = std::vector<PolyVertex>;

/// Keeps the part of a convex polygon where `side(p)` >= 0 (Sutherland-Hodgman, one plane).
template <class F> Polygon ClipPolygon(const Polygon& in, F side)
{
    // Walks the edges in order, keeping corners on or inside the line and adding a point where an
    // edge crosses it. An empty input skips the loop, and with it the modulo by zero, and gives an
    // empty polygon.
    Polygon out;
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        const PolyVertex& a = in[i];
        const PolyVertex& b = in[(i + 1) % in.size()];
        const float da = side(a.position);
        const float db = side(b.position);
        if (da >= 0.0f)
        {
            out.push_back(a);
        }
        if ((da >= 0.0f) != (db >= 0.0f))
        {
            // The signs differ here, so the divisor is not zero. Distances 3 and -1 give t = 0.75,
            // three quarters of the way from a to b.
            const float t = da / (da - db);
            out.push_back(PolyVertex{a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t});
        }
    }
    return out;
}

// Corners go round the rectangle in order, which both clipping and the triangle fan need.
Polygon ToPolygon(const ImagePiece& piece)
{
    const glm::vec2 lo = piece.rect.min;
    const glm::vec2 hi = piece.rect.max();
    const glm::vec2 uvLo = piece.uv.min;
    const glm::vec2 uvHi = piece.uv.max();
    return Polygon{{{lo.x, lo.y}, {uvLo.x, uvLo.y}},
                   {{lo.x, hi.y}, {uvLo.x, uvHi.y}},
                   {{hi.x, hi.y}, {uvHi.x, uvHi.y}},
                   {{hi.x, lo.y}, {uvHi.x, uvLo.y}}};
}

// Fans out from the first corner, which covers a convex polygon exactly. Writing `i + 1 < size`
// rather than `i < size - 1` keeps an empty polygon from wrapping the unsigned count; fewer than
// three corners add nothing.
void EmitPolygon(UIMeshBuilder& builder, const Polygon& polygon, const glm::vec4& color)
{
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i)
    {
        builder.AddTriangle(UIVertex{glm::vec3(polygon[0].position, 0.0f), polygon[0].uv, color},
                            UIVertex{glm::vec3(polygon[i].position, 0.0f), polygon[i].uv, color},
                            UIVertex{glm::vec3(polygon[i + 1].position, 0.0f), polygon[i + 1].uv, color});
    }
}

/// Nine pieces (fewer where a slice has no size) of a rectangle with borders l, b, r, t in
/// canvas units and in texture fractions.
std::vector<ImagePiece> Slice(const UIRect& rect, glm::vec4 border, glm::vec4 uvBorder)
{
    // Borders larger than the rectangle shrink in proportion, as the slices would overlap.
    const float sx = border.x + border.z > rect.size.x && border.x + border.z > 0.0f
                         ? rect.size.x / (border.x + border.z)
                         : 1.0f;
    // Borders of 40 and 40 in a height of 60 scale by 0.75 to 30 each, leaving a middle row
    // without height that the loop below drops. Each axis shrinks on its own.
    const float sy = border.y + border.w > rect.size.y && border.y + border.w > 0.0f
                         ? rect.size.y / (border.y + border.w)
                         : 1.0f;
    // The texture borders are left unscaled, so a shrunken corner still shows its whole picture.
    border *= glm::vec4(sx, sy, sx, sy);
    const std::array<float, 4> xs{rect.min.x, rect.min.x + border.x, rect.max().x - border.z, rect.max().x};
    const std::array<float, 4> ys{rect.min.y, rect.min.y + border.y, rect.max().y - border.w, rect.max().y};
    const std::array<float, 4> us{0.0f, uvBorder.x, 1.0f - uvBorder.z, 1.0f};
    const std::array<float, 4> vs{0.0f, uvBorder.y, 1.0f - uvBorder.w, 1.0f};
    std::vector<ImagePiece> pieces;
    for (int j = 0; j < 3; ++j)
    {
        for (int i = 0; i < 3; ++i)
        {
            const UIRect r{{xs[i], ys[j]}, {xs[i + 1] - xs[i], ys[j + 1] - ys[j]}};
            if (r.size.x <= 0.0f || r.size.y <= 0.0f)
            {
                continue;
            }
            pieces.push_back(ImagePiece{r, UIRect{{us[i], vs[j]}, {us[i + 1] - us[i], vs[j + 1] - vs[j]}}});
        }
    }
    return pieces;
}

/// The start angle (counter-clockwise from +x) of a radial fill origin.
float RadialStart(int origin)
{
    // Keeping the two low bits maps every integer to one of the four sides, so 4 acts as 0 and -1
    // as 3.
    switch (origin & 3)
    {
    case 0:
        return -0.5f * kPi; // bottom
    case 1:
        return 0.0f; // right
    case 2:
        return 0.5f * kPi; // top
    default:
        return kPi; // left
    }
}
} // namespace

void Image::Fields(FieldVisitor& v)
{
    Graphic::Fields(v);
    v("sprite", spriteName);
    v("spriteBorder", spriteBorder);
    // Not "type": that key of a template's component names the component's own type.
    v("imageType", type);
    v("fillMethod", fillMethod);
    v("fillOrigin", fillOrigin);
    v("fillAmount", fillAmount);
    v("fillClockwise", fillClockwise);
    v("cornerRadius", cornerRadius);
    v("outlineWidth", outlineWidth);
    v("outlineColor", outlineColor);
}

void Image::Awake()
{
    // A sprite assigned before this runs takes precedence over the name.
    if (!sprite && !spriteName.empty())
    {
        sprite = TextureLibrary::Find(spriteName.name);
    }
}

// Draws a white disc that fills the texture, its coverage in alpha. Sliced with texture borders of
// 0.5, each corner shows a quarter of the disc, while the edges and middle sample its centre lines
// and so stay solid up to the rim.
TexturePtr Image::RoundedCornerTexture()
{
    static TexturePtr texture;
    if (texture)
    {
        return texture;
    }
    texture = std::make_shared<Texture>(kCornerTextureSize, kCornerTextureSize, "ui/RoundedCorner");
    texture->wrap = TextureWrap::Clamp;
    const float radius = static_cast<float>(kCornerTextureSize) * 0.5f;
    for (int y = 0; y < kCornerTextureSize; ++y)
    {
        for (int x = 0; x < kCornerTextureSize; ++x)
        {
            // Half a pixel is added to measure from the pixel's centre. Coverage then falls over
            // one pixel around the radius of 64: 1 at distance 63.5, 0.5 at 64 and 0 at 64.5.
            const glm::vec2 p(static_cast<float>(x) + 0.5f - radius, static_cast<float>(y) + 0.5f - radius);
            const float coverage = std::clamp(radius - glm::length(p) + 0.5f, 0.0f, 1.0f);
            texture->SetPixel(x, y, glm::vec4(1.0f, 1.0f, 1.0f, coverage));
        }
    }
    texture->Apply();
    return texture;
}

namespace
{
/// Signed distance from a point to a rounded square centred at the origin.
float RoundedBoxDistance(glm::vec2 p, float halfSize, float radius)
{
    // Folds the point into one quadrant and measures from the centre of that corner's arc. With
    // half size 64 and radius 16, the point (64, 0) gives q = (16, -48) and a distance of 16 - 16
    // = 0, on the edge; the centre gives -48 - 16 = -64, inside.
    const glm::vec2 q = glm::abs(p) - glm::vec2(halfSize - radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
} // namespace

// Takes the radius and band width as fractions of the corner slice, not as canvas units, so frames
// of different sizes with equal proportions share one texture.
TexturePtr Image::FrameTexture(float radius, float width)
{
    // Shared by the pair of fractions, in 64ths: close enough for any outline on screen.
    static std::map<std::pair<int, int>, TexturePtr> textures;
    // Half the texture is 64 pixels, so these 64ths are also its pixel measures: a fraction of 0.5
    // is 32 pixels. The width is at least 1 so the band does not vanish.
    const int r = std::clamp(static_cast<int>(std::lround(radius * 64.0f)), 0, 64);
    const int w = std::clamp(static_cast<int>(std::lround(width * 64.0f)), 1, 64);
    // Inserts an empty entry for a new pair; the reference then fills it in place.
    TexturePtr& texture = textures[{r, w}];
    if (texture)
    {
        return texture;
    }
    texture = std::make_shared<Texture>(kCornerTextureSize, kCornerTextureSize, "ui/Frame");
    texture->wrap = TextureWrap::Clamp;
    const float half = static_cast<float>(kCornerTextureSize) * 0.5f;
    const float outerRadius = static_cast<float>(r);
    const float band = static_cast<float>(w);
    // Reducing the radius by the band keeps the band equally thick round the corner. A band wider
    // than the radius leaves a square inner corner.
    const float innerRadius = std::max(0.0f, outerRadius - band);
    for (int y = 0; y < kCornerTextureSize; ++y)
    {
        for (int x = 0; x < kCornerTextureSize; ++x)
        {
            const glm::vec2 p(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half);
            // The band is what the outer shape covers and the inner one does not; each has its own
            // one-pixel soft edge.
            const float outer = std::clamp(0.5f - RoundedBoxDistance(p, half, outerRadius), 0.0f, 1.0f);
            const float inner =
                std::clamp(0.5f - RoundedBoxDistance(p, half - band, innerRadius), 0.0f, 1.0f);
            texture->SetPixel(x, y, glm::vec4(1.0f, 1.0f, 1.0f, std::clamp(outer - inner, 0.0f, 1.0f)));
        }
    }
    texture->Apply();
    return texture;
}

void Image::AddFrame(UIMeshBuilder& builder, const UIRect& frameRect, float radius, float width,
                     const glm::vec4& frameColor)
{
    // The corner slices hold the whole rounding and the band; the edges stretch the band.
    const float maxCorner = 0.5f * std::min(frameRect.size.x, frameRect.size.y);
    // The slice must hold the larger of rounding and band, but two slices must fit the shorter
    // side. For 200 by 100 with radius 20 and width 8 the corner is 20, so the fractions are 1 and
    // 0.4, or 64 and 26 texture pixels.
    const float corner = std::min(std::max(radius, width), maxCorner);
    if (corner <= 0.0f)
    {
        return;
    }
    builder.SetTexture(FrameTexture(radius / corner, width / corner));
    EmitPieces(builder, Slice(frameRect, glm::vec4(corner), glm::vec4(0.5f)), frameColor);
}

// A sprite takes precedence over the radius, which then has no effect. Without a sprite, a
// positive radius uses the shared disc and any other draws a plain rectangle with no texture.
void Image::AddShape(UIMeshBuilder& builder, const UIRect& shapeRect, float radius,
                     const glm::vec4& shapeColor)
{
    std::vector<ImagePiece> pieces;
    if (sprite)
    {
        builder.SetTexture(sprite);
        // A filled sprite with a border is sliced as well, so its corners keep their size while
        // the fill cuts across them.
        const bool sliced =
            type == ImageType::Sliced || (type == ImageType::Filled && spriteBorder != glm::vec4(0.0f));
        if (sliced)
        {
            const glm::vec4 size(static_cast<float>(sprite->width()), static_cast<float>(sprite->height()),
                                 static_cast<float>(sprite->width()), static_cast<float>(sprite->height()));
            // One border serves as canvas units on screen and, divided by the sprite's size, as
            // texture fractions: 16 of 64 pixels is 0.25.
            pieces = Slice(shapeRect, spriteBorder, spriteBorder / size);
        }
        else
        {
            pieces.push_back(ImagePiece{shapeRect, UIRect{{0.0f, 0.0f}, {1.0f, 1.0f}}});
        }
    }
    else if (radius > 0.0f)
    {
        builder.SetTexture(RoundedCornerTexture());
        pieces = Slice(shapeRect, glm::vec4(radius), glm::vec4(0.5f));
    }
    else
    {
        builder.SetTexture(nullptr);
        pieces.push_back(ImagePiece{shapeRect, UIRect{{0.0f, 0.0f}, {1.0f, 1.0f}}});
    }

    EmitPieces(builder, pieces, shapeColor);
}

// Expects the caller to have set the texture the pieces refer to.
void Image::EmitPieces(UIMeshBuilder& builder, const std::vector<ImagePiece>& pieces,
                       const glm::vec4& shapeColor)
{
    if (type != ImageType::Filled)
    {
        for (const ImagePiece& piece : pieces)
        {
            builder.AddRect(piece.rect, piece.uv, shapeColor);
        }
        return;
    }

    // The fill is measured over the whole rectangle, so an outline and its body fill alike.
    const UIRect full = rect();
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f)
    {
        return;
    }
    std::vector<Polygon> polygons;
    for (const ImagePiece& piece : pieces)
    {
        polygons.push_back(ToPolygon(piece));
    }
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical)
    {
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        const bool fromMax = fillOrigin == 1;
        // Finds the line where the fill stops. For a rectangle from 0 to 200 and an amount of
        // 0.25, it is at 50 when filling from the minimum and at 150 when filling from the
        // maximum. Clipping crops the picture there instead of squeezing it.
        const float edge =
            fromMax ? full.max()[axis] - full.size[axis] * amount : full.min[axis] + full.size[axis] * amount;
        for (const Polygon& polygon : polygons)
        {
            EmitPolygon(
                builder,
                ClipPolygon(polygon, [&](glm::vec2 p) { return fromMax ? p[axis] - edge : edge - p[axis]; }),
                shapeColor);
        }
        return;
    }

    // Radial: the swept angle in pieces of at most a quarter turn, each a convex wedge.
    const glm::vec2 centre = full.center();
    const float sweep = amount * 2.0f * kPi;
    const float start = RadialStart(fillOrigin);
    // A clockwise fill ends at the start angle, so the wedges below can run counter-clockwise in
    // both cases.
    const float lo = fillClockwise ? start - sweep : start;
    // An amount of 0.6 sweeps 2.4 quarter turns and needs 3 parts. The small subtraction keeps
    // rounding from adding a fifth part to a full turn.
    const int parts = std::max(1, static_cast<int>(std::ceil(sweep / (0.5f * kPi) - 1e-4f)));
    for (int k = 0; k < parts; ++k)
    {
        const float a0 = lo + sweep * static_cast<float>(k) / static_cast<float>(parts);
        const float a1 = lo + sweep * static_cast<float>(k + 1) / static_cast<float>(parts);
        const glm::vec2 d0(std::cos(a0), std::sin(a0));
        const glm::vec2 d1(std::cos(a1), std::sin(a1));
        for (const Polygon& polygon : polygons)
        {
            // The cross product keeps what lies counter-clockwise of the wedge's first ray, and
            // the negated one below keeps what lies clockwise of its second. Two such cuts
            // describe a wedge only up to half a turn, which is why the sweep is divided.
            Polygon wedge = ClipPolygon(polygon,
                                        [&](glm::vec2 p)
                                        {
                                            const glm::vec2 r = p - centre;
                                            return d0.x * r.y - d0.y * r.x;
                                        });
            wedge = ClipPolygon(wedge,
                                [&](glm::vec2 p)
                                {
                                    const glm::vec2 r = p - centre;
                                    return -(d1.x * r.y - d1.y * r.x);
                                });
            EmitPolygon(builder, wedge, shapeColor);
        }
    }
}

void Image::Populate(UIMeshBuilder& builder, const glm::vec4& drawColor)
{
    const UIRect r = rect();
    if (r.size.x <= 0.0f || r.size.y <= 0.0f)
    {
        return;
    }
    const float maxRadius = 0.5f * std::min(r.size.x, r.size.y);
    // Caps the rounding at half the shorter side: a radius of 40 on 200 by 60 becomes 30, giving
    // round ends.
    const float radius = std::min(cornerRadius, maxRadius);
    if (!sprite && outlineWidth > 0.0f)
    {
        // The body inside the band, then the band: they do not overlap, so see-through bodies
        // and fades show no outline behind them.
        const float w = std::min(outlineWidth, maxRadius);
        // An outline of 8 on 200 by 100 leaves a body of 184 by 84, and a radius of 20 becomes 12
        // so both curves share a centre. An outline reaching half the shorter side leaves no body,
        // only the frame.
        const UIRect inner{r.min + glm::vec2(w), r.size - glm::vec2(2.0f * w)};
        if (inner.size.x > 0.0f && inner.size.y > 0.0f)
        {
            AddShape(builder, inner, std::max(0.0f, radius - w), drawColor);
        }
        // The outline has its own colour instead of `drawColor`, so the tint has to be multiplied
        // in here.
        AddFrame(builder, r, radius, w, outlineColor * tint);
        return;
    }
    AddShape(builder, r, radius, drawColor);
}

// Tests the whole rectangle, so rounded-off corners and the unfilled part of a filled image also
// count as touched.
bool Image::HitTest(glm::vec2 localPoint) const
{
    return rect().Contains(localPoint);
}

} // namespace Corvel::UI
