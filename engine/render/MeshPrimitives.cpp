/*
 * Builds basic solids and flat shapes as meshes centred on the origin. The round ones describe a
 * profile in the (r, y) plane, often with AddArc(), and Lathe() sweeps it around the y axis; boxes
 * are assembled from six vertex grids, and the flat shapes list their four corners directly. Each
 * path fills vertices, normals and uv in step and then ends in OrientToNormals(), which settles
 * the winding. Correct normals therefore matter twice, for lighting and for which side of a
 * triangle is its front.
 */
#include "engine/render/MeshPrimitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace Corvel::MeshPrimitives
{

namespace
{
/// A point of a lathe profile: distance from the y axis, height, and the outward normal in the
/// (r, y) plane.
struct ProfilePoint
{
    // Must not be negative for an ordinary profile; 0 puts the point on the axis, where its whole
    // ring collapses to one position.
    float r;
    float y;
    glm::vec2 normal;
};

/// Flips every triangle whose face turns away from its vertices' normals, so any generator may
/// emit triangles in either order and still end with the world's clockwise-front winding.
void OrientToNormals(Mesh& mesh)
{
    for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3)
    {
        const auto a = mesh.triangles[i];
        const auto b = mesh.triangles[i + 1];
        const auto c = mesh.triangles[i + 2];
        // The cross product must point the same way as the summed normals. Triangles without area
        // give 0 and are left as they are.
        const glm::vec3 face =
            glm::cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
        const glm::vec3 normal = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
        if (glm::dot(face, normal) < 0.0f)
        {
            std::swap(mesh.triangles[i + 1], mesh.triangles[i + 2]);
        }
    }
    mesh.MarkChanged();
}

// Splits each cell into two triangles. With first = 0 and two columns the stride is 3, so the
// first cell gives (0, 3, 4) and (0, 4, 1). The winding is provisional until OrientToNormals()
// runs.
void AddGridTriangles(Mesh& mesh, std::uint32_t first, int columns, int rows)
{
    // (columns + 1) x (rows + 1) vertices laid out row after row.
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < columns; ++c)
        {
            const std::uint32_t v = first + std::uint32_t(r) * stride + std::uint32_t(c);
            mesh.triangles.insert(mesh.triangles.end(),
                                  {v, v + stride, v + stride + 1, v, v + stride + 1, v + 1});
        }
    }
}

// Sweeps the profile around the y axis, one band of quads for each pair of neighbouring points.
// Bands do not share vertices; an edge looks smooth when both bands carry the same normal there,
// and hard when the profile repeats the point with another normal. The profile must not be empty,
// because lengths.back() is read.
MeshPtr Lathe(const std::vector<ProfilePoint>& profile, int segments)
{
    auto mesh = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    std::vector<float> lengths(profile.size(), 0.0f);
    for (std::size_t i = 1; i < profile.size(); ++i)
    {
        lengths[i] = lengths[i - 1] +
                     glm::length(glm::vec2(profile[i].r - profile[i - 1].r, profile[i].y - profile[i - 1].y));
    }
    // The lower bound avoids a division by zero when the profile has no length.
    const float total = std::max(lengths.back(), 1e-6f);
    for (std::size_t p = 0; p + 1 < profile.size(); ++p)
    {
        const ProfilePoint& p0 = profile[p];
        const ProfilePoint& p1 = profile[p + 1];
        if (std::abs(p0.r - p1.r) < 1e-7f && std::abs(p0.y - p1.y) < 1e-7f)
        {
            continue; // a hard edge: the two normals meet at one point
        }
        const auto first = static_cast<std::uint32_t>(mesh->vertices.size());
        for (int row = 0; row < 2; ++row)
        {
            const ProfilePoint& q = row == 0 ? p0 : p1;
            // v follows the distance along the profile, so the texture is spread by length and not
            // by point count. A cylinder of radius 1 and height 2 has lengths 0, 1, 1, 3, 3, 4,
            // which puts its wall between v = 0.25 and 0.75.
            const float v = lengths[p + row] / total;
            // The last column repeats the position of the first so that u can reach 1 at the seam
            // instead of jumping back to 0.
            for (int s = 0; s <= segments; ++s)
            {
                const float angle = glm::two_pi<float>() * float(s) / float(segments);
                const float cs = std::cos(angle);
                const float sn = std::sin(angle);
                mesh->vertices.emplace_back(q.r * cs, q.y, q.r * sn);
                mesh->normals.push_back(
                    glm::normalize(glm::vec3(q.normal.x * cs, q.normal.y, q.normal.x * sn)));
                mesh->uv.emplace_back(float(s) / float(segments), v);
            }
        }
        AddGridTriangles(*mesh, first, segments, 1);
    }
    OrientToNormals(*mesh);
    return mesh;
}

// Appends steps + 1 points, both ends included, with normals pointing away from the centre. Angles
// are in radians, with 0 pointing outwards along r, and steps must be at least 1 because it is a
// divisor.
void AddArc(std::vector<ProfilePoint>& profile, glm::vec2 centre, float radius, float from, float to,
            int steps)
{
    for (int i = 0; i <= steps; ++i)
    {
        const float a = from + (to - from) * float(i) / float(steps);
        const glm::vec2 n{std::cos(a), std::sin(a)};
        profile.push_back({centre.x + n.x * radius, centre.y + n.y * radius, n});
    }
}

/// The coordinates along one side of a rounded box: the flat middle and `segments` steps in each
/// rounded band.
std::vector<float> RoundedAxis(float half, float radius, int segments)
{
    // For half = 1, radius = 0.25 and two segments this gives -1, -0.875, -0.75, 0.75, 0.875, 1.
    // With no segments just the two ends of the flat part remain.
    std::vector<float> axis;
    for (int k = segments; k >= 1; --k)
    {
        axis.push_back(-(half - radius) - radius * float(k) / float(segments));
    }
    axis.push_back(-(half - radius));
    axis.push_back(half - radius);
    for (int k = 1; k <= segments; ++k)
    {
        axis.push_back((half - radius) + radius * float(k) / float(segments));
    }
    return axis;
}
} // namespace

MeshPtr Box(const glm::vec3& size)
{
    return RoundedBox(size, 0.0f, 1);
}

MeshPtr RoundedBox(const glm::vec3& size, float radius, int segments)
{
    auto mesh = std::make_shared<Mesh>();
    const glm::vec3 half = size * 0.5f;
    // A radius beyond half the shortest side would turn the inner box inside out.
    radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    // Without rounding the bands would have no width and yield triangles without area, so they are
    // dropped; a plain box then has 4 vertices per face, 24 in all.
    segments = radius > 0.0f ? std::max(segments, 1) : 0;
    const glm::vec3 inner = half - glm::vec3(radius);
    const std::vector<float> axes[3] = {RoundedAxis(half.x, radius, segments),
                                        RoundedAxis(half.y, radius, segments),
                                        RoundedAxis(half.z, radius, segments)};
    for (int axis = 0; axis < 3; ++axis)
    {
        // The other two axes in cyclic order, so one loop body serves all three pairs of faces.
        const int ua = (axis + 1) % 3;
        const int va = (axis + 2) % 3;
        for (float sign : {-1.0f, 1.0f})
        {
            const auto first = static_cast<std::uint32_t>(mesh->vertices.size());
            const auto& us = axes[ua];
            const auto& vs = axes[va];
            for (float v : vs)
            {
                for (float u : us)
                {
                    glm::vec3 p(0.0f);
                    p[axis] = sign * half[axis];
                    p[ua] = u;
                    p[va] = v;
                    // The nearest point of the inner box; pushing out from it by the radius gives
                    // the rounded surface. For a box of size 2 with radius 0.25, the point (1, 1,
                    // 0.75) has its core at (0.75, 0.75, 0.75) and moves to about (0.927, 0.927,
                    // 0.75). In the flat middle the point stays where it is. Neighbouring faces
                    // compute the same positions along their common edge, so no gap opens.
                    const glm::vec3 core = glm::clamp(p, -inner, inner);
                    glm::vec3 n = p - core;
                    const float length = glm::length(n);
                    glm::vec3 normal(0.0f);
                    normal[axis] = sign;
                    if (radius > 0.0f && length > 1e-7f)
                    {
                        normal = n / length;
                        p = core + normal * radius;
                    }
                    mesh->vertices.push_back(p);
                    mesh->normals.push_back(normal);
                    // Taken from the flat grid before rounding, so each face spans 0 to 1; the
                    // size must not be zero along any axis.
                    mesh->uv.emplace_back((u + half[ua]) / size[ua], (v + half[va]) / size[va]);
                }
            }
            AddGridTriangles(*mesh, first, int(us.size()) - 1, int(vs.size()) - 1);
        }
    }
    OrientToNormals(*mesh);
    return mesh;
}

MeshPtr Sphere(float radius, int segments, int rings)
{
    std::vector<ProfilePoint> profile;
    rings = std::max(rings, 2);
    AddArc(profile, {0.0f, 0.0f}, radius, -glm::half_pi<float>(), glm::half_pi<float>(), rings);
    // The cosine of a rounded quarter turn is not exactly 0, so the poles are pinned to the axis
    // to close the surface.
    profile.front().r = 0.0f;
    profile.back().r = 0.0f;
    return Lathe(profile, segments);
}

MeshPtr Cylinder(float radius, float height, int segments)
{
    const float h = height * 0.5f;
    // Both rims appear twice, once with the cap's normal and once with the wall's, which keeps
    // those edges sharp.
    return Lathe({{0.0f, -h, {0.0f, -1.0f}},
                  {radius, -h, {0.0f, -1.0f}},
                  {radius, -h, {1.0f, 0.0f}},
                  {radius, h, {1.0f, 0.0f}},
                  {radius, h, {0.0f, 1.0f}},
                  {0.0f, h, {0.0f, 1.0f}}},
                 segments);
}

MeshPtr BeveledCylinder(float radius, float height, float bevel, int segments)
{
    const float h = height * 0.5f;
    bevel = std::clamp(bevel, 0.0f, std::min(radius, h));
    std::vector<ProfilePoint> profile{{0.0f, -h, {0.0f, -1.0f}}};
    // The two arcs end and begin with a horizontal normal, and the gap between them becomes the
    // straight wall. With bevel 0 each arc shrinks to one point whose bands Lathe() skips, leaving
    // a plain cylinder.
    AddArc(profile, {radius - bevel, -h + bevel}, bevel, -glm::half_pi<float>(), 0.0f, 4);
    AddArc(profile, {radius - bevel, h - bevel}, bevel, 0.0f, glm::half_pi<float>(), 4);
    profile.push_back({0.0f, h, {0.0f, 1.0f}});
    return Lathe(profile, segments);
}

MeshPtr Capsule(float radius, float height, int segments)
{
    // The height includes both caps: height 2 with radius 0.5 gives 0.5, placing the arc centres
    // at y = -0.5 and 0.5. A height below twice the radius yields a sphere.
    const float straight = std::max(height * 0.5f - radius, 0.0f);
    std::vector<ProfilePoint> profile;
    AddArc(profile, {0.0f, -straight}, radius, -glm::half_pi<float>(), 0.0f, 8);
    AddArc(profile, {0.0f, straight}, radius, 0.0f, glm::half_pi<float>(), 8);
    profile.front().r = 0.0f;
    profile.back().r = 0.0f;
    return Lathe(profile, segments);
}

MeshPtr Cone(float radius, float height, int segments)
{
    const float h = height * 0.5f;
    // Perpendicular to the slope, which runs along (-radius, height). Radius 3 and height 4 give
    // (0.8, 0.6), and its dot product with (-3, 4) is 0.
    const glm::vec2 side = glm::normalize(glm::vec2(height, radius));
    return Lathe(
        {{0.0f, -h, {0.0f, -1.0f}}, {radius, -h, {0.0f, -1.0f}}, {radius, -h, side}, {0.0f, h, side}},
        segments);
}

MeshPtr Torus(float radius, float tube, int segments, int tubeSegments)
{
    std::vector<ProfilePoint> profile;
    // A full circle that starts and ends on the inner side of the ring, so the texture's v seam
    // lies there.
    AddArc(profile, {radius, 0.0f}, tube, -glm::pi<float>(), glm::pi<float>(), std::max(tubeSegments, 3));
    return Lathe(profile, segments);
}

MeshPtr Plane(float width, float depth)
{
    auto mesh = std::make_shared<Mesh>();
    const float w = width * 0.5f;
    const float d = depth * 0.5f;
    mesh->vertices = {{-w, 0.0f, -d}, {-w, 0.0f, d}, {w, 0.0f, d}, {w, 0.0f, -d}};
    mesh->normals.assign(4, {0.0f, 1.0f, 0.0f});
    mesh->uv = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    OrientToNormals(*mesh);
    return mesh;
}

MeshPtr Quad(float width, float height)
{
    auto mesh = std::make_shared<Mesh>();
    const float w = width * 0.5f;
    const float h = height * 0.5f;
    mesh->vertices = {{-w, -h, 0.0f}, {-w, h, 0.0f}, {w, h, 0.0f}, {w, -h, 0.0f}};
    // The front faces -z, and the winding follows from this normal.
    mesh->normals.assign(4, {0.0f, 0.0f, -1.0f});
    mesh->uv = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    OrientToNormals(*mesh);
    return mesh;
}

void Paint(Mesh& mesh, const glm::vec4& color)
{
    // Gives one colour to each vertex present now, replacing earlier colours, so it belongs after
    // the geometry is complete.
    mesh.colors.assign(mesh.vertices.size(), color);
    mesh.MarkChanged();
}

} // namespace Corvel::MeshPrimitives
