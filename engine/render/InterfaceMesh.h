#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace Corvel
{

/// One corner of an interface triangle, in the space of its mesh (a canvas's units).
struct InterfaceVertex
{
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f}; ///< multiplies the texture's colour
};

/// A rectangle of the mesh's space outside which a batch's pixels are dropped (masks).
struct InterfaceClip
{
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    bool operator==(const InterfaceClip&) const = default;
};

/// A run of triangles drawn with one texture and one clip rectangle.
struct InterfaceBatch
{
    TexturePtr texture; ///< null: plain white
    std::optional<InterfaceClip> clip;
    std::size_t first = 0; ///< first vertex
    std::size_t count = 0; ///< vertices (three per triangle)
};

/// Triangles of an interface in draw order: what the interface pass draws.
struct InterfaceMesh
{
    std::vector<InterfaceVertex> vertices;
    std::vector<InterfaceBatch> batches;
};

/// A mesh placed in a view: its space to clip space (the screen's pixels or a camera's matrices).
struct InterfaceDraw
{
    const InterfaceMesh* mesh = nullptr;
    glm::mat4 meshToClip{1.0f};
};

} // namespace Corvel
