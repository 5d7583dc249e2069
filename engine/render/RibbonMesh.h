#pragma once

#include <functional>
#include <span>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Mesh.h"

namespace Corvel
{

/// One point along a ribbon (a line or a trail), in world space.
struct RibbonPoint
{
    glm::vec3 position{0.0f};
    float width = 0.1f;
    glm::vec4 color{1.0f};
    float u = 0.0f; ///< texture coordinate along the ribbon
};

/// Where a ribbon's front faces, per point: the direction from the point towards the viewer.
using RibbonFacing = std::function<glm::vec3(const glm::vec3& point)>;

namespace RibbonMesh
{
/// Facing the camera at `eye` (points too close to it face up).
RibbonFacing TowardsEye(const glm::vec3& eye);
/// Every point faces the same way.
RibbonFacing Constant(const glm::vec3& direction);

/// Rewrites `mesh` as a strip of quads through the points, `width` across, front towards the
/// facing. Two vertices per point (left, right); fewer than two points leave the mesh empty.
void Build(Mesh& mesh, std::span<const RibbonPoint> points, const RibbonFacing& facing);
} // namespace RibbonMesh

} // namespace Corvel
