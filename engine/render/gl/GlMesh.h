#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "engine/core/Mesh.h"

namespace Corvel::Gl
{

/// A mesh's vertex array on the GPU (position, normal, uv, colour interleaved), kept in
/// Mesh::gpu and rebuilt when the mesh's version changes. Dynamic meshes re-upload into the same
/// buffers, growing them only when they outgrow them.
class GlMesh
{
public:
    /// The up-to-date GPU copy of `mesh` (made or refreshed now).
    static GlMesh& Resolve(const Mesh& mesh);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    void Draw() const;
    /// Uploads so far (benchmarks and tests).
    std::uint64_t uploadCount() const { return m_uploads; }

private:
    GlMesh();
    void Upload(const Mesh& mesh);

    const Mesh* m_owner = nullptr;
    std::uint64_t m_epoch = 0;
    std::uint64_t m_version = 0;
    bool m_uploaded = false;
    GLuint m_vao = 0;
    GLuint m_vbo = 0;
    GLuint m_ebo = 0;
    GLsizeiptr m_vboCapacity = 0;
    GLsizeiptr m_eboCapacity = 0;
    GLsizei m_indexCount = 0;
    std::uint64_t m_uploads = 0;
    std::vector<float> m_staging;
};

} // namespace Corvel::Gl
