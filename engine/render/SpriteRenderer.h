#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Mesh.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace Corvel
{

/// A flat textured rectangle of `size` centred on its object, in the object's local xy plane and
/// facing its -z (a sprite laid on the board is its object turned 90 degrees about x). The
/// material's "_Color" is tinted by `color` and its "_MainTex" replaced by `texture` when set,
/// through the renderer's property block, so a shared material stays as it is.
///   {"type": "SpriteRenderer", "size": [1, 1], "material": {"shader": "Sprite"}}
class SpriteRenderer : public Renderer
{
    CORVEL_COMPONENT(SpriteRenderer)
public:
    glm::vec2 size{1.0f}; ///< local units
    glm::vec4 color{1.0f};
    TexturePtr texture; ///< run-time texture; null keeps the material's
    MaterialPtr material;

    void Fields(FieldVisitor& v) override;

    /// The quad in the object's local space.
    const Mesh& mesh();

    void CollectDraws(std::vector<DrawItem>& out) override;

private:
    Mesh m_mesh;
    glm::vec2 m_builtSize{-1.0f};
    MaterialPropertyBlock m_block;
};

} // namespace Corvel
