/*
 * Holds texture pixels in memory, tracks which rectangle still has to be uploaded, and keeps a
 * library of textures by name. Writers change pixels and then call Apply or ApplyRegion; the
 * uploader collects the rectangle with TakePendingUpload and reports back through OnUploaded.
 * Painted textures hold no pixels until someone needs them and drop them after upload, since the
 * painter can produce them again. The library has two maps, one of finished textures and one of
 * functions that make a texture at the first Find.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <map>

namespace Corvel
{

namespace
{
// Clamps first, then rounds to nearest: 0.5 becomes 127.5 + 0.5, stored as 128.
std::uint8_t ToByte(float v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The transparent comparator lets a string_view be looked up without building a string.
std::map<std::string, TexturePtr, std::less<>>& Library()
{
    static std::map<std::string, TexturePtr, std::less<>> textures;
    return textures;
}

std::map<std::string, std::function<TexturePtr()>, std::less<>>& Promises()
{
    static std::map<std::string, std::function<TexturePtr()>, std::less<>> promises;
    return promises;
}
} // namespace

// The smallest rectangle around both. An empty one is ignored, or its position would stretch the
// result. Example: {2, 3, 4, 1} and {5, 1, 2, 2} span x 2 to 7 and y 1 to 4, giving {2, 1, 5, 3}.
PixelRect PixelRect::United(const PixelRect& other) const
{
    if (empty())
    {
        return other;
    }
    if (other.empty())
    {
        return *this;
    }
    const int x0 = std::min(x, other.x);
    const int y0 = std::min(y, other.y);
    const int x1 = std::max(x + width, other.x + other.width);
    const int y1 = std::max(y + height, other.y + other.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Sizes below 1 are raised to 1, and every byte starts at 255: opaque white, or full alpha for
// Alpha8.
Texture::Texture(int width, int height, std::string name, TextureFormat format)
    : name(std::move(name)), m_width(std::max(width, 1)), m_height(std::max(height, 1)), m_format(format),
      m_pixels(std::size_t(m_width) * m_height * std::size_t(bytesPerPixel()), 255)
{
}

std::shared_ptr<Texture> Texture::CreateWithoutPixels(int width, int height, std::string name)
{
    // Constructed at 1 x 1 and resized afterwards, so the full-size buffer is never allocated. The
    // swap releases the memory, which clear() need not do.
    auto texture = std::make_shared<Texture>(1, 1, std::move(name));
    texture->m_width = std::max(width, 1);
    texture->m_height = std::max(height, 1);
    std::vector<std::uint8_t>().swap(texture->m_pixels); // nothing held, not even the 1 x 1 pixel
    return texture;
}

std::shared_ptr<Texture> Texture::CreateRenderTarget(int width, int height, std::string name)
{
    auto texture = CreateWithoutPixels(width, height, std::move(name));
    texture->m_renderTarget = true;
    texture->wrap = TextureWrap::Clamp;
    return texture;
}

// The painter is only stored here; it runs when the pixels are first asked for.
std::shared_ptr<Texture> Texture::CreatePainted(int width, int height, std::string name, Painter painter)
{
    auto texture = CreateWithoutPixels(width, height, std::move(name));
    texture->m_painter = std::move(painter);
    return texture;
}

// Allocates pixels on demand, and is const so that readers can trigger it. Render targets are left
// without any, so callers must cope with an empty buffer.
void Texture::EnsurePixels() const
{
    if (!m_pixels.empty() || m_renderTarget)
    {
        return;
    }
    m_pixels.assign(std::size_t(m_width) * m_height * std::size_t(bytesPerPixel()), 255);
    if (m_painter)
    {
        // The painter writes through the public setters, which find the pixels allocated now. What
        // it paints is what a first upload sends whole or what the GPU already holds: nothing new
        // is pending.
        Texture& self = const_cast<Texture&>(*this);
        // Restored, not reset, so that a rectangle marked before the painting is still uploaded.
        const std::optional<PixelRect> pending = m_pending;
        m_painter(self);
        self.m_pending = pending;
    }
}

const std::vector<std::uint8_t>& Texture::pixels() const
{
    EnsurePixels();
    return m_pixels;
}

// Writing through this reference marks nothing for upload; Apply or ApplyRegion must follow.
std::vector<std::uint8_t>& Texture::mutablePixels()
{
    EnsurePixels();
    return m_pixels;
}

glm::vec4 Texture::GetPixel(int x, int y) const
{
    EnsurePixels();
    // Still empty means a render target, which reads as transparent black.
    if (m_pixels.empty())
    {
        return glm::vec4(0.0f);
    }
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    // Rows are stored one after another: in a texture 8 wide, (3, 2) is pixel 19, which starts at
    // byte 76 with four channels.
    const std::size_t at = std::size_t(y) * m_width + x;
    if (m_format == TextureFormat::Alpha8)
    {
        return {1.0f, 1.0f, 1.0f, m_pixels[at] / 255.0f};
    }
    const std::uint8_t* p = &m_pixels[at * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, const glm::vec4& color)
{
    EnsurePixels();
    if (m_pixels.empty())
    {
        return;
    }
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    const std::size_t at = std::size_t(y) * m_width + x;
    // Only alpha is stored in this format; the colour channels are dropped, and GetPixel reports
    // them as white.
    if (m_format == TextureFormat::Alpha8)
    {
        m_pixels[at] = ToByte(color.a);
        return;
    }
    std::uint8_t* p = &m_pixels[at * 4];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
}

void Texture::Fill(const glm::vec4& color)
{
    EnsurePixels();
    if (m_format == TextureFormat::Alpha8)
    {
        std::fill(m_pixels.begin(), m_pixels.end(), ToByte(color.a));
        return;
    }
    const std::uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    for (std::size_t i = 0; i < m_pixels.size(); i += 4)
    {
        std::copy(rgba, rgba + 4, &m_pixels[i]);
    }
}

// Only textures with a painter give up their memory. Later access paints afresh, so edits made on
// top of the painting are not kept here.
void Texture::OnUploaded()
{
    if (m_painter)
    {
        m_pending.reset();
        std::vector<std::uint8_t>().swap(m_pixels);
    }
}

void Texture::Apply()
{
    m_pending = PixelRect{0, 0, m_width, m_height};
}

// Clips both edges to the texture before computing the size: on a 16 x 16 texture, {-2, 4, 6, 3}
// becomes {0, 4, 4, 3}. A rectangle wholly outside leaves the pending one as it was.
void Texture::ApplyRegion(const PixelRect& rect)
{
    const int x0 = std::clamp(rect.x, 0, m_width);
    const int y0 = std::clamp(rect.y, 0, m_height);
    const int x1 = std::clamp(rect.x + rect.width, 0, m_width);
    const int y1 = std::clamp(rect.y + rect.height, 0, m_height);
    const PixelRect clipped{x0, y0, x1 - x0, y1 - y0};
    if (clipped.empty())
    {
        return;
    }
    // One bounding rectangle is kept, so two small distant changes also upload everything between
    // them.
    m_pending = m_pending ? m_pending->United(clipped) : clipped;
}

// Taking the rectangle clears it, so each change is handed out once.
std::optional<PixelRect> Texture::TakePendingUpload()
{
    auto pending = m_pending;
    m_pending.reset();
    return pending;
}

// A finished texture replaces one of the same name and cancels its promise, which would otherwise
// linger unused.
void TextureLibrary::Register(std::string name, TexturePtr texture)
{
    if (auto promise = Promises().find(name); promise != Promises().end())
    {
        Promises().erase(promise);
    }
    Library()[std::move(name)] = std::move(texture);
}

// A texture already made wins over a promise, while a newer promise replaces an older one.
void TextureLibrary::RegisterOnFirstUse(std::string name, std::function<TexturePtr()> make)
{
    if (!Library().contains(name))
    {
        Promises()[std::move(name)] = std::move(make);
    }
}

TexturePtr TextureLibrary::Find(std::string_view name)
{
    if (auto it = Library().find(name); it != Library().end())
    {
        return it->second;
    }
    auto promise = Promises().find(name);
    if (promise == Promises().end())
    {
        return nullptr;
    }
    // Taken out first: making it may register this name (and others) or ask for other textures.
    std::function<TexturePtr()> make = std::move(promise->second);
    Promises().erase(promise);
    // The promise is now spent, even if this yields null, and a nested Find of the same name
    // returns null instead of recursing forever.
    TexturePtr made = make ? make() : nullptr;
    // If the maker registered this name itself, that entry stays.
    if (made && !Library().contains(name))
    {
        Library().emplace(std::string(name), made);
    }
    return made;
}

// Also true for a promise not yet run, and asking does not run it; IsMade tells the two apart.
bool TextureLibrary::Contains(std::string_view name)
{
    return Library().contains(name) || Promises().contains(name);
}

bool TextureLibrary::IsMade(std::string_view name)
{
    return Library().contains(name);
}

void TextureLibrary::Clear()
{
    Library().clear();
    Promises().clear();
}

} // namespace Corvel
