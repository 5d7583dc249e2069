/*
 * Keeps a GPU copy of a mesh inside the mesh's own gpu handle. Resolve is the entry point: it
 * makes a new copy when the handle is empty, belongs to another mesh or comes from a dead epoch,
 * and calls Upload when the version differs. Upload interleaves the attributes, refills the
 * buffers and settles the index count that Draw uses.
 */
#include "engine/render/gl/GlMesh.h"

#include <memory>

#include "engine/render/gl/GlContextEpoch.h"

namespace Corvel::Gl
{

namespace
{
constexpr int kFloatsPerVertex = 12; // position 3, normal 3, uv 2, colour 4
}

GlMesh& GlMesh::Resolve(const Mesh& mesh)
{
    auto* existing = static_cast<GlMesh*>(mesh.gpu.get());
    // The owner check catches a handle that came from another mesh, for example by copying;
    // sharing it would make two meshes overwrite the same buffers.
    if (existing == nullptr || existing->m_owner != &mesh || !GlContextEpoch::Live(existing->m_epoch))
    {
        std::shared_ptr<GlMesh> made(new GlMesh());
        made->m_owner = &mesh;
        mesh.gpu = made;
        existing = made.get();
    }
    // The flag is needed because a new copy starts at version 0, which a mesh could have too.
    if (!existing->m_uploaded || existing->m_version != mesh.version)
    {
        existing->Upload(mesh);
    }
    return *existing;
}

GlMesh::GlMesh() : m_epoch(GlContextEpoch::current())
{
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ebo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // The element buffer binding is stored in the bound vertex array, so Draw needs to bind only
    // the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ebo);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const GLint sizes[4] = {3, 3, 2, 4};
    std::size_t offset = 0;
    // The four attributes start at floats 0, 3, 6 and 8 of the 12, which is bytes 0, 12, 24 and 32
    // of a 48-byte stride.
    for (GLuint i = 0; i < 4; ++i)
    {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += std::size_t(sizes[i]);
    }
    glBindVertexArray(0);
}

GlMesh::~GlMesh()
{
    // After the epoch has ended, these names could belong to objects of a newer context, so they
    // are left alone.
    if (GlContextEpoch::Live(m_epoch))
    {
        glDeleteVertexArrays(1, &m_vao);
        glDeleteBuffers(1, &m_vbo);
        glDeleteBuffers(1, &m_ebo);
    }
}

void GlMesh::Upload(const Mesh& mesh)
{
    const std::size_t count = mesh.vertices.size();
    m_staging.resize(count * kFloatsPerVertex);
    // An optional stream counts only when it has one entry per vertex; otherwise every vertex gets
    // the default: normal up, uv zero, colour white.
    const bool hasNormals = mesh.normals.size() == count;
    const bool hasUv = mesh.uv.size() == count;
    const bool hasColors = mesh.colors.size() == count;
    float* out = m_staging.data();
    for (std::size_t i = 0; i < count; ++i)
    {
        const glm::vec3& p = mesh.vertices[i];
        const glm::vec3 n = hasNormals ? mesh.normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec2 uv = hasUv ? mesh.uv[i] : glm::vec2(0.0f);
        const glm::vec4 c = hasColors ? mesh.colors[i] : glm::vec4(1.0f);
        *out++ = p.x;
        *out++ = p.y;
        *out++ = p.z;
        *out++ = n.x;
        *out++ = n.y;
        *out++ = n.z;
        *out++ = uv.x;
        *out++ = uv.y;
        *out++ = c.r;
        *out++ = c.g;
        *out++ = c.b;
        *out++ = c.a;
    }
    // Binding the vertex array also brings back m_ebo as the element buffer, which the index
    // upload below relies on.
    glBindVertexArray(m_vao);
    const auto vboBytes = static_cast<GLsizeiptr>(m_staging.size() * sizeof(float));
    const auto eboBytes = static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(std::uint32_t));
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // Capacity never shrinks: after 100 vertices (4800 bytes), an update with 60 writes 2880 bytes
    // into the same store.
    if (vboBytes > m_vboCapacity)
    {
        glBufferData(GL_ARRAY_BUFFER, vboBytes, m_staging.data(), GL_DYNAMIC_DRAW);
        m_vboCapacity = vboBytes;
    }
    else if (vboBytes > 0)
    {
        glBufferSubData(GL_ARRAY_BUFFER, 0, vboBytes, m_staging.data());
    }
    if (eboBytes > m_eboCapacity)
    {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, eboBytes, mesh.triangles.data(), GL_DYNAMIC_DRAW);
        m_eboCapacity = eboBytes;
    }
    else if (eboBytes > 0)
    {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, eboBytes, mesh.triangles.data());
    }
    glBindVertexArray(0);
    // Indices past the vertex count would read outside the buffer: such a mesh draws nothing.
    bool valid = true;
    for (std::uint32_t index : mesh.triangles)
    {
        if (index >= count)
        {
            valid = false;
            break;
        }
    }
    // Rounds down to whole triangles, so 7 indices draw 6.
    m_indexCount = valid ? GLsizei(mesh.triangles.size() / 3 * 3) : 0;
    m_version = mesh.version;
    m_uploaded = true;
    ++m_uploads;
}

void GlMesh::Draw() const
{
    if (m_indexCount == 0)
    {
        return;
    }
    glBindVertexArray(m_vao);
    glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_INT, nullptr);
}

} // namespace Corvel::Gl
