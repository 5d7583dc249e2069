/*
 * Breaks a string into lines, picks a size for them and emits a textured rectangle per visible
 * glyph. Populate drives the path: resolvedFont loads the font, FitSize chooses the size, Layout
 * makes the lines and AddGlyphs places them, more than once when there is an effect. The preferred
 * sizes reuse the same steps, so they agree with what is drawn. Advance, BlockHeight and AddGlyphs
 * read m_font directly, so resolvedFont must have run before them, and the last two need it to be
 * non-null.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

namespace Corvel::UI
{

Text::Text()
{
    // Labels start out not catching touches, so a caption does not block the button under it.
    raycastTarget = false;
}

void Text::Fields(FieldVisitor& v)
{
    Graphic::Fields(v);
    v("text", text);
    v("font", font);
    v("fontSize", fontSize);
    v("alignment", alignment);
    v("lineSpacing", lineSpacing);
    v("horizontalOverflow", horizontalOverflow);
    v("effect", effect);
    v("effectColor", effectColor);
    v("effectDistance", effectDistance);
    v("shrinkToFit", shrinkToFit);
}

std::shared_ptr<Font> Text::resolvedFont()
{
    // The font is looked up again only when its name changes; a null result is kept too, and not
    // retried until then.
    if (m_fontName != font)
    {
        m_font = Font::Get(font);
        m_fontName = font;
    }
    return m_font;
}

float Text::Advance(char32_t c, float size)
{
    const Glyph* glyph = m_font ? m_font->GetGlyph(c) : nullptr;
    // A missing glyph has no width here and is skipped in AddGlyphs, so measured and drawn widths
    // agree.
    return glyph != nullptr ? glyph->advance * size : 0.0f;
}

float Text::BlockHeight(std::size_t lineCount, float size) const
{
    // lineCount must be at least 1, as the unsigned subtraction would wrap at 0; Layout returns at
    // least one line. With ascender 0.8, descender -0.2, line height 1.2 and spacing 1, three
    // lines at size 10 take (1 + 2.4) * 10 = 34.
    return ((m_font->ascender() - m_font->descender()) +
            static_cast<float>(lineCount - 1) * m_font->lineHeight() * lineSpacing) *
           size;
}

float Text::FitSize(const UIRect& r)
{
    if (!shrinkToFit || r.size.x <= 0.0f || r.size.y <= 0.0f || !resolvedFont())
    {
        return fontSize;
    }
    // The key holds the inputs of the search below, which is too costly to repeat on each call; a
    // new input that affects the size must join it.
    FitKey key{text, font, fontSize, lineSpacing, r.size, horizontalOverflow};
    if (key == m_fitKey)
    {
        return m_fitSize;
    }
    const float smallest = fontSize / 3.0f;
    float size = fontSize;
    if (horizontalOverflow == HorizontalWrapMode::Overflow)
    {
        // Width and height both scale with the size: one division finds it.
        const std::vector<Line> lines = Layout(0.0f, fontSize);
        float width = 0.0f;
        for (const Line& line : lines)
        {
            width = std::max(width, line.width);
        }
        const float height = BlockHeight(lines.size(), fontSize);
        // The tighter side decides: a width of 200 in 100 and a height of 30 in 20 give min(0.5,
        // 0.67), so size 24 becomes 12. Text that needs less than a third of fontSize stays at
        // that floor and overflows.
        float scale = 1.0f;
        if (width > r.size.x)
        {
            scale = std::min(scale, r.size.x / width);
        }
        if (height > r.size.y)
        {
            scale = std::min(scale, r.size.y / height);
        }
        size = std::max(smallest, fontSize * scale);
    }
    else
    {
        // Wrapping changes with the size: step down until the lines fit.
        while (size > smallest && BlockHeight(Layout(r.size.x, size).size(), size) > r.size.y)
        {
            // Size 30 goes to 27.6, then about 25.4, and so on; the clamp lands exactly on the
            // floor, which ends the loop.
            size = std::max(smallest, size * 0.92f);
        }
    }
    m_fitKey = std::move(key);
    m_fitSize = size;
    return size;
}

float Text::drawnFontSize()
{
    return FitSize(rect());
}

std::vector<Text::Line> Text::Layout(float maxWidth, float size)
{
    std::vector<Line> lines(1);
    if (!resolvedFont())
    {
        return lines;
    }
    const std::vector<char32_t> codePoints = Utf8::Decode(text);
    std::size_t lastSpace = std::u32string::npos; ///< in the current line
    for (char32_t c : codePoints)
    {
        if (c == U'\n')
        {
            lines.emplace_back();
            lastSpace = std::u32string::npos;
            continue;
        }
        Line& line = lines.back();
        const float advance = Advance(c, size);
        // A space never causes a break, so it may hang past the edge, and a word with no space
        // before it on its line runs over the width. A maxWidth of 0 turns wrapping off.
        if (maxWidth > 0.0f && line.width + advance > maxWidth && c != U' ' && !line.glyphs.empty() &&
            lastSpace != std::u32string::npos)
        {
            // Break at the last space: the word under way moves to a new line.
            Line next;
            // Copied before the erase cuts it off. The space itself goes to neither line: "the
            // quick" with lastSpace 3 becomes "the" and "quick".
            next.glyphs = line.glyphs.substr(lastSpace + 1);
            line.glyphs.erase(lastSpace);
            line.width = 0.0f;
            for (char32_t g : line.glyphs)
            {
                line.width += Advance(g, size);
            }
            for (char32_t g : next.glyphs)
            {
                next.width += Advance(g, size);
            }
            lines.push_back(std::move(next));
            lastSpace = std::u32string::npos;
        }
        // Fetched anew because the push_back above may have moved the lines and left `line`
        // dangling.
        Line& current = lines.back();
        if (c == U' ')
        {
            lastSpace = current.glyphs.size();
        }
        current.glyphs.push_back(c);
        current.width += advance;
    }
    return lines;
}

float Text::preferredWidth()
{
    float width = 0.0f;
    // A width of 0 leaves lines unwrapped, so this is the longest line between line feeds, even in
    // Wrap mode.
    for (const Line& line : Layout(0.0f, drawnFontSize()))
    {
        width = std::max(width, line.width);
    }
    return width;
}

float Text::preferredHeight()
{
    const std::shared_ptr<Font> f = resolvedFont();
    if (!f)
    {
        return 0.0f;
    }
    const UIRect r = rect();
    const float size = FitSize(r);
    const float wrapWidth = horizontalOverflow == HorizontalWrapMode::Wrap ? r.size.x : 0.0f;
    return BlockHeight(Layout(wrapWidth, size).size(), size);
}

void Text::AddGlyphs(UIMeshBuilder& builder, const std::vector<Line>& lines, float size, glm::vec2 offset,
                     const glm::vec4& drawColor)
{
    const UIRect r = rect();
    const glm::vec2 anchor = AnchorFraction(alignment);
    const float lineStep = m_font->lineHeight() * lineSpacing * size;
    const float blockHeight = BlockHeight(lines.size(), size);
    // An anchor.y of 1 puts the block's top at the rectangle's top, and 0 its bottom at the
    // bottom. At 0.5, a block of 40 in a rectangle from -50 to 50 starts at 20 and ends at -20.
    const float blockTop = r.min.y + anchor.y * r.size.y + (1.0f - anchor.y) * blockHeight;
    float baseline = blockTop - m_font->ascender() * size;
    for (const Line& line : lines)
    {
        // Lines are aligned one by one from their own widths, so centred text is centred per line.
        float pen = r.min.x + anchor.x * (r.size.x - line.width);
        for (char32_t c : line.glyphs)
        {
            const Glyph* glyph = m_font->GetGlyph(c);
            if (glyph == nullptr)
            {
                continue;
            }
            // A glyph without an atlas draws nothing but still moves the pen.
            if (glyph->atlas != nullptr)
            {
                builder.SetTexture(glyph->atlasRef);
                const glm::vec2 lo = glm::vec2(pen, baseline) + glyph->offset * size + offset;
                builder.AddRect(UIRect{lo, glyph->size * size},
                                UIRect{glyph->uvMin, glyph->uvMax - glyph->uvMin}, drawColor);
            }
            pen += glyph->advance * size;
        }
        baseline -= lineStep;
    }
}

void Text::Populate(UIMeshBuilder& builder, const glm::vec4& drawColor)
{
    if (text.empty() || !resolvedFont())
    {
        return;
    }
    const UIRect r = rect();
    const float size = FitSize(r);
    const float wrapWidth = horizontalOverflow == HorizontalWrapMode::Wrap ? r.size.x : 0.0f;
    const std::vector<Line> lines = Layout(wrapWidth, size);
    // The text's alpha carries over to the effect, so both fade together.
    const glm::vec4 shade = effectColor * glm::vec4(1.0f, 1.0f, 1.0f, drawColor.a);
    if (effect == TextEffect::Outline)
    {
        // Four copies, one towards each diagonal, form the outline.
        const glm::vec2 d = effectDistance;
        for (const glm::vec2 o :
             {glm::vec2(d.x, d.y), glm::vec2(-d.x, d.y), glm::vec2(d.x, -d.y), glm::vec2(-d.x, -d.y)})
        {
            AddGlyphs(builder, lines, size, o, shade);
        }
    }
    else if (effect == TextEffect::Shadow)
    {
        AddGlyphs(builder, lines, size, effectDistance, shade);
    }
    // Added last so that the text lies over its effect copies.
    AddGlyphs(builder, lines, size, glm::vec2(0.0f), drawColor);
}

} // namespace Corvel::UI
