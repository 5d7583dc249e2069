#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace Corvel
{

class Disc;
class SpriteRenderer;

/// How a wipe hands its pixels to the GPU.
enum class DustUpload
{
    Region, ///< only the wiped circle's rectangle
    Whole,  ///< the whole texture (kept to measure what the region upload saves)
};

/// A layer of dust over part of the board that moving discs wipe clean. The object is a flat
/// sprite lying on the board: its local x extent is world x, its local y extent world z, and its
/// texture has 500 pixels per unit of local scale, pixel (0, 0) at the lowest world x and z.
/// Untouched dust is white; a wipe paints a soft-edged transparent circle 20 % wider than the
/// disc and tells listeners whether the ground 1.25 radii ahead of the disc is still untouched.
/// Purely visual: nothing here changes a disc's movement or the match.
class Dust : public Component
{
    CORVEL_COMPONENT(Dust)
public:
    static constexpr int kPixelsPerUnit = 500;
    /// After every wipe: untouched dust ahead of the disc, and the disc.
    static inline Event<bool, Disc&> onCleanDust;

    Ref<SpriteRenderer> m_spriteRenderer; ///< its material samples the dust as "_DustTexture"
    TexturePtr dustTexture;
    DustUpload upload = DustUpload::Region;

    void Fields(FieldVisitor& v) override;

    /// Wipes the dust under a disc at `position` (world) of `radius` (world units).
    void CleanDust(const glm::vec3& position, float radius, Disc& disc);

    /// Paints a disc of pixels of radius `r` around (cx, cy) from `col` at the centre towards the
    /// centre's former colour at the rim; coordinates beyond the texture are clamped to its edge.
    /// True when the probe pixel (fx, fy) is untouched white afterwards.
    static bool Circle(Texture& tex, int cx, int cy, int r, const glm::vec4& col, int fx, int fy,
                       DustUpload upload = DustUpload::Region);

protected:
    void Awake() override;

private:
    void Init();

    Subscription m_discMoveSubscription;
};

} // namespace Corvel
