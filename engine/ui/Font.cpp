/*
 * Turns characters into rectangles of a coverage atlas, with sizes in ems so one raster size
 * serves every font size. Get looks in a process-wide cache first, then finds the file, has Load
 * open it with an empty atlas, and links the fallback font. GetGlyph answers from the glyphs
 * already drawn; a new character is rasterised into the atlas, and one the face lacks is passed on
 * to the fallback. The pen position and row height carry over between calls, so glyphs pack in the
 * order they are first asked for.
 */
#include "engine/ui/Font.h"

#include <filesystem>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/Log.h"

namespace Corvel::UI
{

namespace
{
constexpr int kRasterSize = 64; ///< pixels per em in the atlas
constexpr int kAtlasSize = 1024;
constexpr int kPadding = 2;

constexpr const char* kFontFolders[] = {
    "/usr/share/fonts/truetype/comfortaa/",
    "/usr/share/fonts/truetype/dejavu/",
};

// Starts FreeType on the first call. `tried` is set before the attempt, so a failed start is
// logged once and later calls get null without trying again.
FT_Library Library()
{
    static FT_Library library = nullptr;
    static bool tried = false;
    if (!tried)
    {
        tried = true;
        if (FT_Init_FreeType(&library) != 0)
        {
            Log::Error("Font", "FreeType did not start");
            library = nullptr;
        }
    }
    return library;
}

// Tries the folders in order, so the first one holding the name wins; an empty string means none
// does. The error_code overload makes a folder that cannot be examined count as a miss instead of
// throwing.
std::string FindFontFile(std::string_view name)
{
    for (const char* folder : kFontFolders)
    {
        std::filesystem::path path = std::filesystem::path(folder) / (std::string(name) + ".ttf");
        std::error_code error;
        if (std::filesystem::exists(path, error))
        {
            return path.string();
        }
    }
    return {};
}

std::unordered_map<std::string, std::shared_ptr<Font>>& Cache()
{
    static std::unordered_map<std::string, std::shared_ptr<Font>> fonts;
    return fonts;
}
} // namespace

// Defined here so that Font.h needs no FreeType headers. It owns the FreeType face; the pointer
// stays null when opening fails, hence the check before release.
struct Font::Face
{
    FT_Face face = nullptr;
    ~Face()
    {
        if (face != nullptr)
        {
            FT_Done_Face(face);
        }
    }
};

// Defaulted here because the unique_ptr can only destroy Face where its definition is complete.
Font::~Font() = default;

std::shared_ptr<Font> Font::Get(std::string_view requested)
{
    const std::string name(requested.empty() ? kDefaultName : requested);
    auto& cache = Cache();
    if (auto found = cache.find(name); found != cache.end())
    {
        return found->second;
    }
    std::shared_ptr<Font> font;
    const std::string path = FindFontFile(name);
    if (!path.empty())
    {
        font = Load(path, name);
    }
    // Only the empty request borrows the fallback as a whole; a named font that is missing stays
    // null. The fallback itself gets no fallback, which ends the recursion.
    if (!font && requested.empty())
    {
        // Without the interface font the fallback serves alone.
        font = Get(kFallbackName);
    }
    else if (font && name != kFallbackName)
    {
        font->m_fallback = Get(kFallbackName);
    }
    if (!font)
    {
        Log::Warning("Font", "no font named " + name + " is installed");
    }
    // A null result is stored too, so a missing font costs one search and one warning.
    cache[name] = font;
    return font;
}

std::shared_ptr<Font> Font::Load(const std::string& path, std::string name)
{
    FT_Library library = Library();
    if (library == nullptr)
    {
        return nullptr;
    }
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<Font> font(new Font());
    font->m_name = std::move(name);
    font->m_face = std::make_unique<Face>();
    if (FT_New_Face(library, path.c_str(), 0, &font->m_face->face) != 0)
    {
        Log::Error("Font", "cannot read " + path);
        return nullptr;
    }
    FT_Face face = font->m_face->face;
    // A width of 0 means the same as the height.
    FT_Set_Pixel_Sizes(face, 0, kRasterSize);
    // Font units become ems: a height of 1200 with 1000 units per em gives 1.2. The substitute
    // avoids dividing by zero.
    const float unitsPerEm = face->units_per_EM > 0 ? static_cast<float>(face->units_per_EM) : 1000.0f;
    font->m_lineHeight = static_cast<float>(face->height) / unitsPerEm;
    font->m_ascender = static_cast<float>(face->ascender) / unitsPerEm;
    font->m_descender = static_cast<float>(face->descender) / unitsPerEm;
    // Coverage only: shaders read it as white with that alpha, so filtering at a glyph's edge never
    // pulls in a dark fringe.
    font->m_atlas = std::make_shared<Texture>(kAtlasSize, kAtlasSize, "ui/FontAtlas/" + font->m_name,
                                              TextureFormat::Alpha8);
    font->m_atlas->wrap = TextureWrap::Clamp;
    font->m_atlas->Fill(glm::vec4(0.0f));
    font->m_atlas->Apply();
    return font;
}

// FreeType answers index 0 for a character the face does not map.
bool Font::HasGlyph(char32_t codePoint) const
{
    return m_face && FT_Get_Char_Index(m_face->face, codePoint) != 0;
}

const Glyph* Font::GetGlyph(char32_t codePoint)
{
    if (auto found = m_glyphs.find(codePoint); found != m_glyphs.end())
    {
        // Elements of an unordered_map stay put when it grows, so glyph pointers handed out
        // earlier remain valid.
        return &found->second;
    }
    if (!HasGlyph(codePoint))
    {
        return m_fallback ? m_fallback->GetGlyph(codePoint) : nullptr;
    }
    return Rasterise(codePoint);
}

const Glyph* Font::Rasterise(char32_t codePoint)
{
    FT_Face face = m_face->face;
    if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER) != 0)
    {
        return m_fallback ? m_fallback->GetGlyph(codePoint) : nullptr;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int w = static_cast<int>(bitmap.width);
    const int h = static_cast<int>(bitmap.rows);
    Glyph glyph;
    // FreeType counts advances in 64ths of a pixel: 2048 is 32 pixels, which at 64 pixels per em
    // is 0.5 em.
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f / kRasterSize;
    // A space has an advance but no bitmap, so it takes no atlas room and keeps a null atlas.
    if (w > 0 && h > 0)
    {
        // Starts a new row when the glyph and its left padding would cross the right edge: pen
        // 990, width 40 and padding 2 reach 1032, past 1024. The padding keeps filtering from
        // picking up a neighbour.
        if (m_penX + w + kPadding > kAtlasSize)
        {
            m_penX = 0;
            m_penY += m_rowHeight + kPadding;
            m_rowHeight = 0;
        }
        if (m_penY + h + kPadding > kAtlasSize)
        {
            Log::Warning("Font", m_name + " - the glyph atlas is full");
            return nullptr;
        }
        const int x0 = m_penX + kPadding;
        const int y0 = m_penY + kPadding;
        auto& pixels = m_atlas->mutablePixels();
        for (int row = 0; row < h; ++row)
        {
            // FreeType rows run top to bottom; the atlas keeps row 0 at the bottom.
            const int y = y0 + (h - 1 - row);
            for (int col = 0; col < w; ++col)
            {
                // Rows are `pitch` bytes apart, which can be more than the width.
                const unsigned char coverage = bitmap.buffer[row * bitmap.pitch + col];
                pixels[static_cast<std::size_t>(y) * kAtlasSize + static_cast<std::size_t>(x0 + col)] =
                    coverage;
            }
        }
        m_atlas->ApplyRegion(PixelRect{x0, y0, w, h});
        m_penX = x0 + w;
        m_rowHeight = std::max(m_rowHeight, h + kPadding);
        const float size = static_cast<float>(kAtlasSize);
        glyph.atlas = m_atlas.get();
        glyph.atlasRef = m_atlas;
        glyph.uvMin = glm::vec2(static_cast<float>(x0) / size, static_cast<float>(y0) / size);
        glyph.uvMax = glm::vec2(static_cast<float>(x0 + w) / size, static_cast<float>(y0 + h) / size);
        // bitmap_top is measured from the baseline up to the picture's top, so subtracting the
        // height gives its bottom: top 40 and height 50 put it 10 pixels, about 0.16 em, below the
        // baseline.
        glyph.offset =
            glm::vec2(static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top - h)) /
            static_cast<float>(kRasterSize);
        glyph.size =
            glm::vec2(static_cast<float>(w), static_cast<float>(h)) / static_cast<float>(kRasterSize);
    }
    return &(m_glyphs[codePoint] = glyph);
}

} // namespace Corvel::UI
