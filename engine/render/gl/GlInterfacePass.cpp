/*
 * Collects the draws of the listed interface sources and streams them through one shared vertex
 * buffer with one shader. DrawScreen and DrawWorld both refill m_draws and hand it to DrawAll,
 * differing in which meshes they gather and whether depth is tested. DrawAll sets the blend and
 * depth state once, and Draw then uploads each mesh and issues one call per batch.
 */
#include "engine/render/gl/GlInterfacePass.h"

#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/InterfaceSource.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlTexture.h"

namespace Corvel::Gl
{

GlInterfacePass::GlInterfacePass(const GlProgram* program, GLuint white) : m_program(program), m_white(white)
{
    // Without a program the locations stay -1, and DrawAll returns before using them.
    if (m_program != nullptr)
    {
        m_matrixLocation = m_program->Location("u_matrix");
        m_clipLocation = m_program->Location("u_clip");
        m_textureLocation = m_program->Location("u_texture");
    }
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glBindVertexArray(m_vao);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the buffer must
    // be bound before the attributes are described.
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    const auto stride = static_cast<GLsizei>(sizeof(InterfaceVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(InterfaceVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(InterfaceVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(InterfaceVertex, color)));
    glBindVertexArray(0);
}

GlInterfacePass::~GlInterfacePass()
{
    // These deletes go to whatever context is current, so the pass must be destroyed while its own
    // context is.
    glDeleteBuffers(1, &m_vbo);
    glDeleteVertexArrays(1, &m_vao);
}

void GlInterfacePass::DrawScreen(int width, int height)
{
    m_draws.clear();
    for (InterfaceSource* source : InterfaceSource::Listed())
    {
        source->CollectScreen(width, height, m_draws);
    }
    DrawAll(false);
}

void GlInterfacePass::DrawWorld(const Camera& camera)
{
    m_draws.clear();
    for (InterfaceSource* source : InterfaceSource::Listed())
    {
        source->CollectWorld(camera, m_draws);
    }
    DrawAll(true);
}

void GlInterfacePass::DrawAll(bool depthTest)
{
    if (m_program == nullptr || m_draws.empty())
    {
        return;
    }
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE as its source factor so that coverage accumulates: 0.5 drawn over 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75, where GL_SRC_ALPHA would give 0.625.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    if (depthTest)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Labels lie just above surfaces; pull them forward so they never flicker into them.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
    }
    else
    {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glUseProgram(m_program->id());
    glUniform1i(m_textureLocation, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao);
    // The vertex array does not hold the GL_ARRAY_BUFFER binding, and glBufferData in Draw writes
    // to whatever is bound there.
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    for (const InterfaceDraw& draw : m_draws)
    {
        Draw(draw);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    // Depth writes must come back on, since the mask also blocks glClear from clearing depth.
    glDepthMask(GL_TRUE);
}

void GlInterfacePass::Draw(const InterfaceDraw& draw)
{
    const InterfaceMesh& mesh = *draw.mesh;
    if (mesh.vertices.empty())
    {
        return;
    }
    glUniformMatrix4fv(m_matrixLocation, 1, GL_FALSE, glm::value_ptr(draw.meshToClip));
    // Replacing the whole store for each mesh lets the driver supply fresh memory instead of
    // waiting for earlier draws that still read the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(InterfaceVertex)),
                 mesh.vertices.data(), GL_STREAM_DRAW);
    for (const InterfaceBatch& batch : mesh.batches)
    {
        GLuint name = batch.texture ? GlTexture::Resolve(*batch.texture).id() : m_white;
        // A texture that resolves to no GL name also falls back to white.
        glBindTexture(GL_TEXTURE_2D, name != 0 ? name : m_white);
        if (batch.clip)
        {
            glUniform4f(m_clipLocation, batch.clip->min.x, batch.clip->min.y, batch.clip->max.x,
                        batch.clip->max.y);
        }
        else
        {
            // The clip uniform keeps its value between batches, so an unclipped batch must
            // overwrite it with bounds too wide to cut anything.
            glUniform4f(m_clipLocation, -1e30f, -1e30f, 1e30f, 1e30f);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
    }
}

} // namespace Corvel::Gl
