/*
 * Builds an off-screen framebuffer whose colour and depth are both textures, so a later pass can
 * sample what was drawn into it. The constructor allocates and attaches everything at one fixed
 * size, so a new size needs a new object. It also notes the current context epoch, which the
 * destructor checks before it touches GL.
 */
#include "engine/render/gl/GlRenderTarget.h"

#include "engine/core/Log.h"
#include "engine/render/gl/GlContextEpoch.h"

namespace Corvel::Gl
{

GlRenderTarget::GlRenderTarget(int width, int height, bool bilinear)
    : m_width(width), m_height(height), m_epoch(GlContextEpoch::current())
{
    const GLint filter = bilinear ? GL_LINEAR : GL_NEAREST;
    glGenTextures(1, &m_color);
    glBindTexture(GL_TEXTURE_2D, m_color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenTextures(1, &m_depth);
    glBindTexture(GL_TEXTURE_2D, m_depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_depth, 0);
    // An incomplete framebuffer is only logged; the object keeps its ids and its size.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        Log::Error("GlRenderTarget", "framebuffer of " + std::to_string(width) + " x " +
                                         std::to_string(height) + " is incomplete");
    }
    // Storage allocated from nullptr has undefined contents, hence the clear. The new framebuffer
    // stays bound afterwards, so callers must bind the one they want.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

GlRenderTarget::~GlRenderTarget()
{
    // Ids mean something only in the context that made them; elsewhere the same numbers could name
    // other objects.
    if (GlContextEpoch::Live(m_epoch))
    {
        glDeleteFramebuffers(1, &m_fbo);
        glDeleteTextures(1, &m_color);
        glDeleteTextures(1, &m_depth);
    }
}

void GlRenderTarget::Bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    // The viewport is context-wide state, so without this call the previous target's size would
    // still apply.
    glViewport(0, 0, m_width, m_height);
}

} // namespace Corvel::Gl
