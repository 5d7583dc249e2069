#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Corvel
{

/// Plain triangle mesh data, shared by renderers and mesh colliders; nothing here knows how it
/// is drawn or collided. Triangles are front-facing when
/// their vertices run clockwise seen from the front (the world's left-handed convention).
struct Mesh
{
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec4> colors;
    std::vector<std::uint32_t> triangles; ///< three indices per triangle
    /// Bumped on every change so renderers and colliders know to rebuild their copies.
    std::uint64_t version = 0;
    /// The renderer's GPU copy; opaque to everyone else (a copied mesh gets its own on first draw).
    mutable std::shared_ptr<void> gpu;

    void Clear();
    void MarkChanged() { ++version; }
    /// Smooth normals from the triangles (area-weighted), for meshes built without them.
    void RecalculateNormals();
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace Corvel
