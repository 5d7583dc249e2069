#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>

#include "engine/render/Texture.h"
#include "engine/render/gl/GlRenderTarget.h"

namespace Corvel::Gl
{

/// A texture's GPU side, kept in Texture::gpu. CPU textures upload whole on first use, then only
/// the region Apply/ApplyRegion marked (painted textures then drop their CPU copy); one-channel
/// textures are read by shaders as white with that alpha; render targets own a framebuffer a
/// camera draws into.
class GlTexture
{
public:
    /// The GPU copy of `texture`, made and brought up to date now.
    static GlTexture& Resolve(Texture& texture);
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    GLuint id() const { return m_target ? m_target->colorTexture() : m_id; }
    /// The framebuffer of a render target; null for CPU textures.
    GlRenderTarget* renderTarget() const { return m_target.get(); }

private:
    GlTexture() = default;
    void Create(Texture& texture);
    void ApplySampling(const Texture& texture);

    const Texture* m_owner = nullptr;
    std::uint64_t m_epoch = 0;
    GLuint m_id = 0;
    std::unique_ptr<GlRenderTarget> m_target;
    TextureWrap m_wrap = TextureWrap::Repeat;
    TextureFilter m_filter = TextureFilter::Bilinear;
    bool m_mipmaps = false;
};

} // namespace Corvel::Gl
