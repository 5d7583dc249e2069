#pragma once

#include <epoxy/gl.h>

#include <cstdint>

namespace Corvel::Gl
{

/// A framebuffer with a colour texture (RGBA8) and a depth texture that shaders can sample.
class GlRenderTarget
{
public:
    GlRenderTarget(int width, int height, bool bilinear = true);
    ~GlRenderTarget();
    GlRenderTarget(const GlRenderTarget&) = delete;
    GlRenderTarget& operator=(const GlRenderTarget&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    GLuint framebuffer() const { return m_fbo; }
    GLuint colorTexture() const { return m_color; }
    GLuint depthTexture() const { return m_depth; }
    void Bind() const;

private:
    int m_width;
    int m_height;
    std::uint64_t m_epoch;
    GLuint m_fbo = 0;
    GLuint m_color = 0;
    GLuint m_depth = 0;
};

} // namespace Corvel::Gl
