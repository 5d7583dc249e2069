#include "engine/core/Mesh.h"

#include <glm/geometric.hpp>

namespace Corvel
{

void Mesh::Clear()
{
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    MarkChanged();
}

void Mesh::RecalculateNormals()
{
    normals.assign(vertices.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
    {
        const glm::vec3& a = vertices[triangles[i]];
        const glm::vec3& b = vertices[triangles[i + 1]];
        const glm::vec3& c = vertices[triangles[i + 2]];
        // With clockwise winding seen from the front, (b - a) x (c - a) points to the front:
        // a floor triangle (0,0,0), (0,0,1), (1,0,0) gives +y.
        const glm::vec3 n = glm::cross(b - a, c - a);
        normals[triangles[i]] += n;
        normals[triangles[i + 1]] += n;
        normals[triangles[i + 2]] += n;
    }
    for (auto& n : normals)
    {
        const float length = glm::length(n);
        n = length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    MarkChanged();
}

} // namespace Corvel
