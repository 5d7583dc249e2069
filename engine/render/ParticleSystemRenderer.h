#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Mesh.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Corvel
{

class ParticleSystem;

enum class ParticleRenderMode
{
    Billboard,           ///< square quads facing the camera, turned by the particle's rotation
    StretchedBillboard,  ///< quads facing the camera, drawn out along the particle's velocity
    HorizontalBillboard, ///< quads lying flat, facing up (ripples, dust on the board)
    Tumbling,            ///< quads spinning about each particle's own axis (confetti), both sides drawn
};

inline std::span<const std::string_view> EnumNames(ParticleRenderMode)
{
    static constexpr std::array<std::string_view, 4> names{"Billboard", "StretchedBillboard",
                                                           "HorizontalBillboard", "Tumbling"};
    return names;
}

/// Draws the particles of the ParticleSystem on the same object as one world-space mesh of quads
/// (identity model), sorted back to front from the main camera unless the material is additive.
///   {"type": "ParticleSystemRenderer", "renderMode": "StretchedBillboard", "velocityScale": 0.1,
///    "material": {"shader": "Additive", "textures": [{"name": "_MainTex", "value": "SoftDot"}]}}
class ParticleSystemRenderer : public Renderer
{
    CORVEL_COMPONENT(ParticleSystemRenderer)
public:
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    float lengthScale = 1.0f;   ///< stretched quads: length in sizes
    float velocityScale = 0.0f; ///< stretched quads: extra length per unit of speed (s)
    float aspect = 1.0f;        ///< quad height over width
    MaterialPtr material;

    void Fields(FieldVisitor& v) override;

    /// Rebuilds the quads of the current particles and camera.
    const Mesh& BuildMesh();

    void CollectDraws(std::vector<DrawItem>& out) override;

protected:
    void OnEnable() override;

private:
    Mesh m_mesh;
};

} // namespace Corvel
