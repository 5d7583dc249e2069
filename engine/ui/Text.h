#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace Corvel::UI
{

class Font;

enum class TextEffect
{
    None,
    Outline, ///< four copies in `effectColor`, `effectDistance` away diagonally, behind the text
    Shadow,  ///< one copy in `effectColor` moved by `effectDistance`, behind the text
};

enum class HorizontalWrapMode
{
    Wrap,     ///< lines break between words to fit the rectangle's width (when it has one)
    Overflow, ///< lines run past the rectangle
};

inline std::span<const std::string_view> EnumNames(TextEffect)
{
    static constexpr std::string_view names[] = {"None", "Outline", "Shadow"};
    return names;
}

inline std::span<const std::string_view> EnumNames(HorizontalWrapMode)
{
    static constexpr std::string_view names[] = {"Wrap", "Overflow"};
    return names;
}

/// A label: UTF-8 text in a font at `fontSize` canvas units per em, placed in its rectangle by
/// `alignment` (a rectangle of no size holds the text around its pivot). Lines break at "\n".
/// The size stays as set and text that does not fit overflows, unless `shrinkToFit` is on: then a
/// one-line label draws smaller when it is wider than its rectangle, and a wrapped one when its lines
/// are taller than it. Labels let touches through unless `raycastTarget` is set.
class Text : public Graphic
{
    CORVEL_COMPONENT(Text)
public:
    Text();

    std::string text;
    /// The font's file stem; empty: the interface font.
    std::string font;
    float fontSize = 36.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float lineSpacing = 1.0f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    TextEffect effect = TextEffect::None;
    glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 effectDistance{2.0f, -2.0f};
    /// Draws below `fontSize` when the text would not fit its rectangle (never below a third of it).
    bool shrinkToFit = false;

    void Fields(FieldVisitor& v) override;
    void Populate(UIMeshBuilder& builder, const glm::vec4& color) override;

    /// The widest line without wrapping, in canvas units, at the drawn size.
    float preferredWidth();
    /// The height of all lines (wrapped to the current width), in canvas units, at the drawn size.
    float preferredHeight();
    /// The size the text is drawn at: `fontSize`, or less when it shrinks to fit.
    float drawnFontSize();
    /// The font in use (null when no font is installed).
    std::shared_ptr<Font> resolvedFont();

private:
    struct Line
    {
        std::u32string glyphs;
        float width = 0.0f;
    };
    std::vector<Line> Layout(float maxWidth, float size);
    float Advance(char32_t c, float size);
    float BlockHeight(std::size_t lineCount, float size) const;
    float FitSize(const UIRect& r);
    void AddGlyphs(UIMeshBuilder& builder, const std::vector<Line>& lines, float size, glm::vec2 offset,
                   const glm::vec4& color);

    std::shared_ptr<Font> m_font;
    std::string m_fontName = "\x01"; ///< the name m_font was resolved for
    /// The last fitted size and what it was fitted for, so unchanged labels are not measured again.
    struct FitKey
    {
        std::string text;
        std::string font;
        float fontSize = 0.0f;
        float lineSpacing = 0.0f;
        glm::vec2 box{0.0f};
        HorizontalWrapMode wrap = HorizontalWrapMode::Wrap;
        bool operator==(const FitKey&) const = default;
    };
    FitKey m_fitKey;
    float m_fitSize = 0.0f;
};

} // namespace Corvel::UI
