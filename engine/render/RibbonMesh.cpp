/*
 * Builds a flat strip of quads along a line of points. Each point yields a pair of vertices, set
 * apart across both the ribbon's direction and the facing direction, and each neighbouring pair of
 * points is then joined by two triangles. The facing is a function called per point, so the same
 * builder serves ribbons that turn to an eye and ribbons with a fixed front.
 */
#include "engine/render/RibbonMesh.h"

#include <glm/geometric.hpp>

namespace Corvel::RibbonMesh
{

namespace
{
constexpr float kTiny = 1e-6f;

// Vectors of almost no length take the fallback, which avoids dividing by zero.
glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback)
{
    const float length = glm::length(v);
    return length > kTiny ? v / length : fallback;
}
} // namespace

RibbonFacing TowardsEye(const glm::vec3& eye)
{
    return [eye](const glm::vec3& point) { return SafeNormalize(eye - point, glm::vec3(0.0f, 1.0f, 0.0f)); };
}

RibbonFacing Constant(const glm::vec3& direction)
{
    const glm::vec3 facing = SafeNormalize(direction, glm::vec3(0.0f, 1.0f, 0.0f));
    return [facing](const glm::vec3&) { return facing; };
}

void Build(Mesh& mesh, std::span<const RibbonPoint> points, const RibbonFacing& facing)
{
    mesh.Clear();
    if (points.size() < 2)
    {
        // The mesh was just cleared, so this counts as a change too.
        mesh.MarkChanged();
        return;
    }
    const std::size_t n = points.size();
    mesh.vertices.reserve(2 * n);
    mesh.normals.reserve(2 * n);
    mesh.uv.reserve(2 * n);
    mesh.colors.reserve(2 * n);
    glm::vec3 lastTangent(0.0f, 0.0f, 1.0f);
    for (std::size_t i = 0; i < n; ++i)
    {
        const glm::vec3 p = points[i].position;
        const glm::vec3 before = points[i == 0 ? 0 : i - 1].position;
        const glm::vec3 after = points[i + 1 < n ? i + 1 : n - 1].position;
        // The direction runs between both neighbours, or from the point itself at an end: x
        // positions 0, 1, 3 give the middle point the direction 0 to 3. If the neighbours
        // coincide, the previous direction carries on, +z at the start.
        const glm::vec3 tangent = SafeNormalize(after - before, lastTangent);
        lastTangent = tangent;
        const glm::vec3 towards = facing(p);
        glm::vec3 side = glm::cross(towards, tangent);
        if (glm::length(side) < kTiny)
        {
            // Looking straight along the ribbon: any side across it will do.
            side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), tangent);
            // A vertical ribbon is parallel to the up axis as well, and the x axis is then certain
            // to lie across it.
            if (glm::length(side) < kTiny)
            {
                side = glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), tangent);
            }
        }
        // Half the width goes to each side: width 0.1 moves the vertices 0.05 either way.
        side = glm::normalize(side) * (points[i].width * 0.5f);
        mesh.vertices.push_back(p - side);
        mesh.vertices.push_back(p + side);
        mesh.normals.push_back(towards);
        mesh.normals.push_back(towards);
        mesh.uv.push_back({points[i].u, 0.0f});
        mesh.uv.push_back({points[i].u, 1.0f});
        mesh.colors.push_back(points[i].color);
        mesh.colors.push_back(points[i].color);
    }
    mesh.triangles.reserve(6 * (n - 1));
    for (std::uint32_t i = 0; i + 1 < n; ++i)
    {
        // Segment i uses vertices 2i to 2i + 3, so segment 1 joins 2, 3 to 4, 5 and shares its
        // first pair with segment 0.
        const std::uint32_t l0 = 2 * i;
        const std::uint32_t r0 = l0 + 1;
        const std::uint32_t l1 = l0 + 2;
        const std::uint32_t r1 = l0 + 3;
        // Clockwise seen from the facing side.
        mesh.triangles.insert(mesh.triangles.end(), {l0, l1, r1, l0, r1, r0});
    }
    mesh.MarkChanged();
}

} // namespace Corvel::RibbonMesh
