#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace Corvel
{

enum class TextureWrap
{
    Repeat,
    Clamp,
};

enum class TextureFilter
{
    Point,
    Bilinear,
};

/// How pixels are kept: four bytes (red, green, blue, alpha) or one byte of coverage, which
/// shaders read as white with that alpha (glyph atlases).
enum class TextureFormat
{
    RGBA8,
    Alpha8,
};

/// A rectangle of whole pixels: x, y of its lowest corner, width, height.
struct PixelRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    /// The smallest rectangle holding both.
    PixelRect United(const PixelRect& other) const;
    bool operator==(const PixelRect&) const = default;
};

/// A texture with pixels kept on the CPU (row 0 at the bottom, as GL reads them).
/// Code paints pixels, then Apply() or ApplyRegion() says what changed; the renderer uploads only
/// the changed region on its next draw. A texture made by CreatePainted is painted by its painter
/// the first time its pixels are needed (its first draw, or a read), and once it is on the GPU its
/// CPU copy is dropped: a later read or a new GL context paints it again. A render target (made by
/// CreateRenderTarget) is drawn into by a camera; its pixels live on the GPU only and ReadPixels
/// brings them back.
class Texture
{
public:
    /// Fills the texture's pixels (they start opaque white, or fully covered for Alpha8).
    using Painter = std::function<void(Texture&)>;

    Texture(int width, int height, std::string name = {}, TextureFormat format = TextureFormat::RGBA8);
    static std::shared_ptr<Texture> CreateRenderTarget(int width, int height, std::string name = {});
    /// A texture painted on first use; nothing is painted or allocated until then.
    static std::shared_ptr<Texture> CreatePainted(int width, int height, std::string name, Painter painter);

    std::string name;
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Bilinear;
    bool mipmaps = false;

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isRenderTarget() const { return m_renderTarget; }
    TextureFormat format() const { return m_format; }
    int bytesPerPixel() const { return m_format == TextureFormat::Alpha8 ? 1 : 4; }
    /// True when the pixels are in memory now (painted and not yet dropped after an upload).
    bool hasPixels() const { return !m_pixels.empty(); }
    /// True for textures made by CreatePainted.
    bool painted() const { return static_cast<bool>(m_painter); }

    /// Clamped addressing: coordinates outside the texture read and write the nearest edge pixel.
    /// A render target reads transparent black and ignores writes (its pixels are on the GPU).
    glm::vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const glm::vec4& color);
    /// Every pixel to `color`.
    void Fill(const glm::vec4& color);
    /// Raw pixels (bytesPerPixel() each), rows bottom to top; painted first when they are not in
    /// memory. Empty for a render target.
    const std::vector<std::uint8_t>& pixels() const;
    std::vector<std::uint8_t>& mutablePixels();

    /// Marks the whole texture for upload.
    void Apply();
    /// Marks only `rect` (clipped to the texture) for upload; several calls before a draw unite.
    void ApplyRegion(const PixelRect& rect);
    /// The region waiting for upload, cleared by the call (the renderer's side of Apply).
    std::optional<PixelRect> TakePendingUpload();
    bool hasPendingUpload() const { return m_pending.has_value(); }
    /// Pixels handed to the GPU so far (for benchmarks and tests).
    std::uint64_t uploadedPixelCount() const { return m_uploadedPixels; }
    void CountUpload(const PixelRect& rect) { m_uploadedPixels += std::uint64_t(rect.width) * rect.height; }
    /// The renderer's side after an upload: a painted texture drops its CPU copy (nothing is
    /// pending then); other textures keep theirs for the code that paints them.
    void OnUploaded();
    /// Bytes of pixels held in memory now.
    std::size_t cpuBytes() const { return m_pixels.capacity(); }

    /// The renderer's GPU objects for this texture; opaque to everyone else.
    std::shared_ptr<void> gpu;

private:
    /// A texture of that size with no pixels in memory (render targets, painted textures).
    static std::shared_ptr<Texture> CreateWithoutPixels(int width, int height, std::string name);
    void EnsurePixels() const;

    int m_width = 0;
    int m_height = 0;
    bool m_renderTarget = false;
    TextureFormat m_format = TextureFormat::RGBA8;
    Painter m_painter;
    mutable std::vector<std::uint8_t> m_pixels;
    std::optional<PixelRect> m_pending;
    std::uint64_t m_uploadedPixels = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

/// Textures by name: generated textures register here so materials in content can name them.
/// A name can also be promised: its texture is made by a function the first time Find asks.
class TextureLibrary
{
public:
    /// Adds or replaces the texture of that name (a promise of that name is dropped).
    static void Register(std::string name, TexturePtr texture);
    /// `make` makes (and may register) the texture the first time Find asks for `name`; a texture
    /// registered under that name first wins. `make` may return null (nothing to show any more).
    static void RegisterOnFirstUse(std::string name, std::function<TexturePtr()> make);
    /// Null when no texture has that name; a promised texture is made now.
    static TexturePtr Find(std::string_view name);
    /// True for a registered or promised name, without making anything.
    static bool Contains(std::string_view name);
    /// True when a texture of that name has been made (promises not yet asked for are not).
    static bool IsMade(std::string_view name);
    static void Clear();
};

} // namespace Corvel
