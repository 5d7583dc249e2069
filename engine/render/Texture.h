#pragma once

#include <cstdint>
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

/// An RGBA texture with pixels kept on the CPU (row 0 at the bottom, as GL reads them).
/// Code paints pixels, then Apply() or ApplyRegion() says what changed; the renderer uploads only
/// the changed region on its next draw. A render target (made by CreateRenderTarget) is drawn
/// into by a camera; its pixels live on the GPU and ReadPixels brings them back.
class Texture
{
public:
    Texture(int width, int height, std::string name = {});
    static std::shared_ptr<Texture> CreateRenderTarget(int width, int height, std::string name = {});

    std::string name;
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Bilinear;
    bool mipmaps = false;

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isRenderTarget() const { return m_renderTarget; }

    /// Clamped addressing: coordinates outside the texture read and write the nearest edge pixel.
    glm::vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const glm::vec4& color);
    /// Every pixel to `color`.
    void Fill(const glm::vec4& color);
    /// Raw RGBA8 pixels, rows bottom to top.
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }
    std::vector<std::uint8_t>& mutablePixels() { return m_pixels; }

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

    /// The renderer's GPU objects for this texture; opaque to everyone else.
    std::shared_ptr<void> gpu;

private:
    int m_width = 0;
    int m_height = 0;
    bool m_renderTarget = false;
    std::vector<std::uint8_t> m_pixels;
    std::optional<PixelRect> m_pending;
    std::uint64_t m_uploadedPixels = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

/// Textures by name: generated textures register here so materials in content can name them.
class TextureLibrary
{
public:
    static void Register(std::string name, TexturePtr texture);
    /// Null when no texture has that name.
    static TexturePtr Find(std::string_view name);
    static void Clear();
};

} // namespace Corvel
