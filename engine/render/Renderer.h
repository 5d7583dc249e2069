#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Mesh.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace Corvel
{

/// One mesh to draw with one material, as a renderer hands it to the GL renderer for a frame.
/// The pointers stay valid until the frame's drawing ends.
struct DrawItem
{
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    const MaterialPropertyBlock* block = nullptr; ///< per-renderer overrides; may be null
    glm::mat4 model{1.0f};                        ///< object to world; identity for world-space meshes
    int layer = 0;                                ///< the object's layer, tested against camera culling masks
    int sortingOrder = 0;                         ///< transparent draws: higher on top at equal depth
};

/// Anything the renderer draws. Subclasses fill CollectDraws; a renderer takes part while it is
/// enabled on an active object. Subclasses overriding OnEnable/OnDisable call these first.
class Renderer : public Component
{
public:
    int sortingOrder = 0;

    /// Appends this renderer's draws for the frame (nothing when it has nothing to show).
    virtual void CollectDraws(std::vector<DrawItem>& out) = 0;

    /// The enabled renderers on active objects, in enabling order.
    static const std::vector<Renderer*>& Enabled();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Corvel
