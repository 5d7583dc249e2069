#include "engine/render/Texture.h"

#include <algorithm>
#include <map>

namespace Corvel
{

namespace
{
std::uint8_t ToByte(float v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::map<std::string, TexturePtr, std::less<>>& Library()
{
    static std::map<std::string, TexturePtr, std::less<>> textures;
    return textures;
}
} // namespace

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

Texture::Texture(int width, int height, std::string name)
    : name(std::move(name)), m_width(std::max(width, 1)), m_height(std::max(height, 1)),
      m_pixels(std::size_t(m_width) * m_height * 4, 255)
{
}

std::shared_ptr<Texture> Texture::CreateRenderTarget(int width, int height, std::string name)
{
    auto texture = std::make_shared<Texture>(width, height, std::move(name));
    texture->m_renderTarget = true;
    texture->wrap = TextureWrap::Clamp;
    return texture;
}

glm::vec4 Texture::GetPixel(int x, int y) const
{
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    const std::uint8_t* p = &m_pixels[(std::size_t(y) * m_width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, const glm::vec4& color)
{
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    std::uint8_t* p = &m_pixels[(std::size_t(y) * m_width + x) * 4];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
}

void Texture::Fill(const glm::vec4& color)
{
    const std::uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    for (std::size_t i = 0; i < m_pixels.size(); i += 4)
    {
        std::copy(rgba, rgba + 4, &m_pixels[i]);
    }
}

void Texture::Apply()
{
    m_pending = PixelRect{0, 0, m_width, m_height};
}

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
    m_pending = m_pending ? m_pending->United(clipped) : clipped;
}

std::optional<PixelRect> Texture::TakePendingUpload()
{
    auto pending = m_pending;
    m_pending.reset();
    return pending;
}

void TextureLibrary::Register(std::string name, TexturePtr texture)
{
    Library()[std::move(name)] = std::move(texture);
}

TexturePtr TextureLibrary::Find(std::string_view name)
{
    auto it = Library().find(name);
    return it == Library().end() ? nullptr : it->second;
}

void TextureLibrary::Clear()
{
    Library().clear();
}

} // namespace Corvel
