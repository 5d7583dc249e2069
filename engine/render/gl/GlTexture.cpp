/*
 * Keeps a GL texture in step with its engine Texture each time one is resolved for use. A missing
 * or unusable GPU object is built from scratch by Create; otherwise the pending pixel region is
 * uploaded and changed sampling settings are reapplied. Render targets leave this path early,
 * because their contents come from drawing and not from CPU pixels. These calls, the destructor
 * included, need a current GL context, and uploading leaves the texture bound to GL_TEXTURE_2D.
 */
#include "engine/render/gl/GlTexture.h"

#include "engine/render/gl/GlContextEpoch.h"

namespace Corvel::Gl
{

namespace
{
GLenum PixelFormat(const Texture& texture)
{
    // Must agree with the internal format chosen in Create: one byte per pixel for Alpha8, four
    // otherwise.
    return texture.format() == TextureFormat::Alpha8 ? GL_RED : GL_RGBA;
}
} // namespace

GlTexture& GlTexture::Resolve(Texture& texture)
{
    auto* existing = static_cast<GlTexture*>(texture.gpu.get());
    // The owner test catches a gpu pointer shared with another Texture, whose pixels and settings
    // may differ. The epoch test catches an id made in a context that is gone.
    if (existing == nullptr || existing->m_owner != &texture || !GlContextEpoch::Live(existing->m_epoch))
    {
        // The constructor is private, so std::make_shared could not call it.
        std::shared_ptr<GlTexture> made(new GlTexture());
        made->Create(texture);
        texture.gpu = made;
        return *made;
    }
    if (texture.isRenderTarget())
    {
        return *existing;
    }
    if (std::optional<PixelRect> region = texture.TakePendingUpload(); region && !region->empty())
    {
        glBindTexture(GL_TEXTURE_2D, existing->m_id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Row length and skips let GL read a rectangle out of the full image. For a 256-wide
        // texture and a region at x 16, y 8, reading starts at pixel 8 * 256 + 16 = 2064.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, texture.width());
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, region->x);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, region->y);
        glTexSubImage2D(GL_TEXTURE_2D, 0, region->x, region->y, region->width, region->height,
                        PixelFormat(texture), GL_UNSIGNED_BYTE, texture.pixels().data());
        // Unpack state belongs to the context, and Create sets only the alignment, so leftover
        // values would shift its next upload.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        texture.CountUpload(*region);
        if (texture.mipmaps)
        {
            glGenerateMipmap(GL_TEXTURE_2D);
        }
    }
    if (existing->m_wrap != texture.wrap || existing->m_filter != texture.filter ||
        existing->m_mipmaps != texture.mipmaps)
    {
        glBindTexture(GL_TEXTURE_2D, existing->m_id);
        existing->ApplySampling(texture);
    }
    // The GPU holds everything now, also pixels painted again for a read since the upload.
    texture.OnUploaded();
    return *existing;
}

void GlTexture::Create(Texture& texture)
{
    m_owner = &texture;
    m_epoch = GlContextEpoch::current();
    if (texture.isRenderTarget())
    {
        // m_id stays 0 here; id() returns the target's colour texture instead.
        m_target = std::make_unique<GlRenderTarget>(texture.width(), texture.height(),
                                                    texture.filter == TextureFilter::Bilinear);
        return;
    }
    glGenTextures(1, &m_id);
    glBindTexture(GL_TEXTURE_2D, m_id);
    // GL's default alignment of 4 would expect a 5-pixel Alpha8 row to take 8 bytes instead of 5.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool alpha = texture.format() == TextureFormat::Alpha8;
    glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, texture.width(), texture.height(), 0,
                 PixelFormat(texture), GL_UNSIGNED_BYTE, texture.pixels().data());
    if (alpha)
    {
        // One channel of coverage, read by every shader as white with that alpha.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    // The whole texture is on the GPU now: whatever was pending is included.
    texture.TakePendingUpload();
    texture.CountUpload({0, 0, texture.width(), texture.height()});
    ApplySampling(texture);
    texture.OnUploaded();
}

void GlTexture::ApplySampling(const Texture& texture)
{
    // Remembered so that Resolve can notice a later change.
    m_wrap = texture.wrap;
    m_filter = texture.filter;
    m_mipmaps = texture.mipmaps;
    const GLint wrap = texture.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    const bool bilinear = texture.filter == TextureFilter::Bilinear;
    if (texture.mipmaps)
    {
        // Needs the texture bound and level 0 already filled, so callers upload first.
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    // A mipmap filter on a texture without its mip levels makes it incomplete, so the plain
    // filters are used then. Magnification has no mipmap modes.
    const GLint minFilter = texture.mipmaps ? (bilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                            : (bilinear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, bilinear ? GL_LINEAR : GL_NEAREST);
}

GlTexture::~GlTexture()
{
    // An id from a lost context may name an unrelated texture in the current one, so it is not
    // deleted.
    if (m_id != 0 && GlContextEpoch::Live(m_epoch))
    {
        glDeleteTextures(1, &m_id);
    }
}

} // namespace Corvel::Gl
