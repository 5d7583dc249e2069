#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "engine/render/Texture.h"

namespace Corvel::UI
{

/// One character's picture in a font atlas. Sizes are in ems (multiply by the font size).
struct Glyph
{
    Texture* atlas = nullptr; ///< null for characters without a picture (spaces)
    TexturePtr atlasRef;
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    glm::vec2 offset{0.0f}; ///< lower-left corner of the picture from the pen on the baseline
    glm::vec2 size{0.0f};
    float advance = 0.0f;
};

/// A typeface read with FreeType, its glyphs drawn on demand into a one-channel atlas of coverage
/// (shaders read it as white with that alpha) at one raster size and scaled for every font size. Characters
/// the face lacks come from the fallback font. Fonts are found at run time among the system's
/// fonts (Comfortaa for the interface, DejaVu Sans as the fallback); none ships with the game.
class Font
{
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// A font by file stem ("Comfortaa-Bold", "DejaVuSans"); empty: the interface font. Null when
    /// no such font is installed.
    static std::shared_ptr<Font> Get(std::string_view name = {});
    /// The interface font's file stem.
    static constexpr std::string_view kDefaultName = "Comfortaa-Bold";
    static constexpr std::string_view kFallbackName = "DejaVuSans";

    const std::string& name() const { return m_name; }
    /// The glyph for a character, from this face or the fallback; null when neither has it.
    const Glyph* GetGlyph(char32_t codePoint);
    bool HasGlyph(char32_t codePoint) const;
    /// Baseline-to-baseline distance, in ems.
    float lineHeight() const { return m_lineHeight; }
    /// Height of the tallest glyphs above the baseline, in ems.
    float ascender() const { return m_ascender; }
    float descender() const { return m_descender; }
    TexturePtr atlas() const { return m_atlas; }

private:
    struct Face;
    Font() = default;
    static std::shared_ptr<Font> Load(const std::string& path, std::string name);
    const Glyph* Rasterise(char32_t codePoint);

    std::string m_name;
    std::unique_ptr<Face> m_face;
    TexturePtr m_atlas;
    std::shared_ptr<Font> m_fallback;
    std::unordered_map<char32_t, Glyph> m_glyphs;
    float m_lineHeight = 1.2f;
    float m_ascender = 0.9f;
    float m_descender = -0.3f;
    int m_penX = 0;
    int m_penY = 0;
    int m_rowHeight = 0;
};

} // namespace Corvel::UI
