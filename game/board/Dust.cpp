/*
 * Keeps a dust texture that discs erase as they move. Awake subscribes to Disc::onDiscMove and has
 * Init create the white texture; from then on each move reaches CleanDust, which turns world
 * positions into pixels and has Circle paint the wipe. Circle also probes a pixel ahead of the
 * disc, and CleanDust passes that answer on through onCleanDust.
 */
#include "game/board/Dust.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/match/Disc.h"

namespace Corvel
{

namespace
{
constexpr const char* kDustTextureProperty = "_DustTexture";
constexpr float kWipeScale = 1.2f;   ///< the wiped circle against the disc's radius
constexpr float kProbeAhead = 1.25f; ///< radii ahead of the disc where fresh dust is looked for
constexpr float kRimShare = 0.8f;    ///< the rim gets this share of the centre's former colour
constexpr float kWhiteTolerance = 1e-10f;

/// Half to even, as the dust's sizes and pixel positions are rounded.
int RoundHalfEven(float value)
{
    return static_cast<int>(std::nearbyint(value));
}

/// The texture's own conversion of a channel to a byte.
std::uint8_t ToByte(float v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

float InverseLerpClamped(float a, float b, float value)
{
    // A zero-width range would divide by zero. The 0 returned here becomes pixel 0, which
    // CleanDust treats as outside the dust.
    if (a == b)
    {
        return 0.0f;
    }
    return std::clamp((value - a) / (b - a), 0.0f, 1.0f);
}
} // namespace

void Dust::Fields(FieldVisitor& v)
{
    v("m_spriteRenderer", m_spriteRenderer);
}

void Dust::Awake()
{
    m_discMoveSubscription = Disc::onDiscMove.Subscribe([this](glm::vec3 position, float radius, Disc& disc)
                                                        { CleanDust(position, radius, disc); });
    Init();
}

void Dust::Init()
{
    const glm::vec3 scale = transform().localScale();
    // A local scale of 2 by 3 gives 1000 by 1500 pixels; the minimum of 1 keeps a zero or negative
    // scale from producing an empty texture.
    const int width = std::max(1, RoundHalfEven(scale.x * kPixelsPerUnit));
    const int height = std::max(1, RoundHalfEven(scale.y * kPixelsPerUnit));
    dustTexture = std::make_shared<Texture>(width, height, gameObject().name() + "_Dust");
    dustTexture->wrap = TextureWrap::Clamp;
    if (!m_spriteRenderer)
    {
        m_spriteRenderer = Ref<SpriteRenderer>(GetComponent<SpriteRenderer>());
    }
    if (SpriteRenderer* sprite = m_spriteRenderer.get(); sprite != nullptr && sprite->material)
    {
        sprite->material->SetTexture(kDustTextureProperty, dustTexture);
    }
    else
    {
        Log::Warning("Dust", "Init() - no sprite renderer with a material to show the dust");
    }
    // White is what Circle's probe takes for untouched dust, so the fill colour and that test must
    // change together.
    dustTexture->Fill(glm::vec4(1.0f));
    dustTexture->Apply();
}

void Dust::CleanDust(const glm::vec3& position, float radius, Disc& disc)
{
    // The wipe and the dust puffs it starts only show.
    if (Runtime::PresentationHidden())
    {
        return;
    }
    bool ahead = false;
    if (dustTexture)
    {
        const int w = dustTexture->width();
        const int h = dustTexture->height();
        const glm::vec3 origin = transform().position();
        const glm::vec3 scale = transform().localScale();
        const float x0 = origin.x - scale.x / 2.0f;
        const float x1 = origin.x + scale.x / 2.0f;
        const float z0 = origin.z - scale.y / 2.0f;
        const float z1 = origin.z + scale.y / 2.0f;
        // The clamp puts a disc outside the area exactly on its edge. With the origin at 0 and a
        // scale of 4, x = 1 gives u = 0.75 and pixel 1500 of 2000, while x = 3 gives u = 1 and
        // pixel 2000.
        const float u = InverseLerpClamped(x0, x1, position.x);
        const float v = InverseLerpClamped(z0, z1, position.z);
        const glm::vec3 f = disc.transform().forward();
        // The probe must lie beyond the wiped circle, or each wipe would clear the pixel it is
        // about to test. For a radius of 0.25 the wipe reaches 150 pixels and the probe sits about
        // 156 ahead.
        const float uf = InverseLerpClamped(x0, x1, position.x + f.x * radius * kProbeAhead);
        const float vf = InverseLerpClamped(z0, z1, position.z + f.z * radius * kProbeAhead);
        const float px = u * static_cast<float>(w);
        const float py = v * static_cast<float>(h);
        // The strict comparisons reject positions clamped to the edge. The event below is still
        // raised, with ahead false, so listeners learn that a disc has left the dust.
        if (px > 0.0f && py > 0.0f && px < static_cast<float>(w) && py < static_cast<float>(h))
        {
            const int r = static_cast<int>(radius * kWipeScale * kPixelsPerUnit);
            ahead = Circle(*dustTexture, RoundHalfEven(px), RoundHalfEven(py), r, glm::vec4(0.0f),
                           RoundHalfEven(uf * static_cast<float>(w)),
                           RoundHalfEven(vf * static_cast<float>(h)), upload);
        }
    }
    onCleanDust.Raise(ahead, disc);
}

bool Dust::Circle(Texture& tex, int cx, int cy, int r, const glm::vec4& col, int fx, int fy,
                  DustUpload upload)
{
    // Read before painting, because the loop overwrites the centre. If the centre is already
    // clear, the whole circle becomes clear, so a moving disc also removes the soft rims of its
    // earlier wipes.
    const glm::vec4 c0 = tex.GetPixel(cx, cy);
    const int w = tex.width();
    const int h = tex.height();
    std::uint8_t* pixels = tex.mutablePixels().data();
    // Each colour is turned into bytes once and stored into its four mirrored pixels, with the
    // texture's clamped addressing (as SetPixel does, without its per-channel work).
    auto put = [&](int x, int y, std::uint32_t rgba)
    {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        std::memcpy(pixels + (static_cast<std::size_t>(y) * w + x) * 4, &rgba, 4);
    };
    for (int i = 0; i <= r; ++i)
    {
        // Half the height of the circle at column i, rounded up: with r = 5, i = 3 gives 4 and i =
        // 2 gives 5. It never exceeds r, so the uploaded square covers it.
        const int reach = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(r * r - i * i))));
        for (int j = 0; j <= reach; ++j)
        {
            const float d = std::sqrt(static_cast<float>(i * i + j * j));
            // Over white dust a transparent wipe runs from 0 at the centre to 0.8 at the rim,
            // stored as byte 204. A radius of 0 paints just the centre, without dividing by zero.
            const float t = r > 0 ? std::clamp(d / static_cast<float>(r) * kRimShare, 0.0f, 1.0f) : 0.0f;
            const glm::vec4 colour = col + (c0 - col) * t;
            const std::uint8_t bytes[4] = {ToByte(colour.r), ToByte(colour.g), ToByte(colour.b),
                                           ToByte(colour.a)};
            std::uint32_t rgba = 0;
            std::memcpy(&rgba, bytes, 4);
            put(cx + i, cy + j, rgba);
            put(cx - i, cy + j, rgba);
            put(cx + i, cy - j, rgba);
            put(cx - i, cy - j, rgba);
        }
    }
    if (upload == DustUpload::Whole)
    {
        tex.Apply();
    }
    else
    {
        tex.ApplyRegion({cx - r, cy - r, 2 * r + 1, 2 * r + 1});
    }
    const glm::vec4 probe = tex.GetPixel(fx, fy) - glm::vec4(1.0f);
    // One byte step in a single channel already gives about 0.000015, far above the tolerance, so
    // only a fully white pixel passes.
    return probe.r * probe.r + probe.g * probe.g + probe.b * probe.b + probe.a * probe.a < kWhiteTolerance;
}

} // namespace Corvel
