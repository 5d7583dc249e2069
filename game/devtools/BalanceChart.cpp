/*
 * Turns a balance report into an RGBA picture in memory and saves such a picture as a PNG.
 * DrawBalanceChart sizes the image from the number of themes, then works downwards: title, one
 * DrawPanel for each theme, legend. It draws through Canvas, whose shapes all end in Put, the one
 * place that clips and writes bytes. Nothing is blended, so a later shape covers an earlier one
 * and the drawing order decides what stays visible.
 */
#include "game/devtools/BalanceChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

// The screenshots' PNG writer (its implementation lives in the render module) and a bitmap font
// that builds glyphs from quads, both from the stb headers the build already uses.
#include <stb/stb_easy_font.h>
#include <stb/stb_image_write.h>

namespace Corvel
{

namespace
{
// Colours are 0xRRGGBBAA, as Put takes them apart from the high byte down: this one is stored as
// the bytes 33 38 4A FF.
constexpr std::uint32_t kInk = 0x33384AFFu;
constexpr std::uint32_t kGrid = 0xDDDDD5FFu;
constexpr std::uint32_t kBand = 0xE3F2DCFFu;
constexpr std::uint32_t kPanel = 0xFFFFFFFFu;
/// Difficulties 0 (auto-lose) to 3 (hard).
constexpr std::uint32_t kDifficultyColours[] = {0x8FC1E3FFu, 0x7BC47FFFu, 0xF2A65AFFu, 0xE0605EFFu};
constexpr int kTextScale = 2;
// Margins of the plot inside its panel. With a width of 1000 and a panel height of 260 they leave
// x 70 to 970 and a plot 196 pixels high.
constexpr int kPlotLeft = 70;
constexpr int kPlotRight = 30;
constexpr int kPlotTop = 30;
constexpr int kPlotBottom = 34;

// Draws into an image it only refers to: the image must outlive the canvas, and its rgba must have
// its full size before the first shape.
class Canvas
{
public:
    explicit Canvas(ChartImage& image) : m_image(image) {}

    void Put(int x, int y, std::uint32_t colour)
    {
        if (x < 0 || y < 0 || x >= m_image.width || y >= m_image.height)
        {
            return;
        }
        // Widening y first makes the whole index a size_t. In a picture 1000 wide, pixel (2, 1)
        // starts at byte (1000 + 2) * 4 = 4008.
        std::uint8_t* p = &m_image.rgba[(static_cast<std::size_t>(y) * m_image.width + x) * 4];
        p[0] = static_cast<std::uint8_t>(colour >> 24);
        p[1] = static_cast<std::uint8_t>(colour >> 16);
        p[2] = static_cast<std::uint8_t>(colour >> 8);
        p[3] = static_cast<std::uint8_t>(colour);
    }

    // The right and bottom edges are left out, so a height of y to y + 1 gives a line one pixel
    // thick, and corners in the wrong order draw nothing.
    void Fill(int x0, int y0, int x1, int y1, std::uint32_t colour)
    {
        for (int y = std::max(y0, 0); y < std::min(y1, m_image.height); ++y)
        {
            for (int x = std::max(x0, 0); x < std::min(x1, m_image.width); ++x)
            {
                Put(x, y, colour);
            }
        }
    }

    void Dot(float cx, float cy, float radius, std::uint32_t colour)
    {
        const int r = static_cast<int>(std::ceil(radius));
        for (int y = -r; y <= r; ++y)
        {
            for (int x = -r; x <= r; ++x)
            {
                // Compares squares, without a root. For radius 1 this keeps the centre and its
                // four direct neighbours; the diagonal ones have 2 > 1.
                if (static_cast<float>(x * x + y * y) <= radius * radius)
                {
                    Put(static_cast<int>(std::lround(cx)) + x, static_cast<int>(std::lround(cy)) + y, colour);
                }
            }
        }
    }

    void Line(float x0, float y0, float x1, float y1, float width, std::uint32_t colour)
    {
        const float length = std::hypot(x1 - x0, y1 - y0);
        // Two dots per pixel of length leave no gaps: a length of 10 gives 20 steps and 21 dots.
        // The minimum of 1 keeps the division below valid when both ends are the same point.
        const int steps = std::max(1, static_cast<int>(std::ceil(length * 2.0f)));
        for (int i = 0; i <= steps; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            Dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width * 0.5f, colour);
        }
    }

    /// Text with its top left corner at (x, y); returns its width.
    int Text(int x, int y, const std::string& text, std::uint32_t colour)
    {
        // The font's functions take a non-const char*, hence the copy.
        std::string copy = text;
        // One buffer for all calls, so text must be drawn from one thread at a time. At 64 bytes a
        // quad it holds 937 quads.
        static char buffer[60000];
        const int quads = stb_easy_font_print(0.0f, 0.0f, copy.data(), nullptr, buffer, sizeof buffer);
        for (int q = 0; q < quads; ++q)
        {
            const float* v = reinterpret_cast<const float*>(buffer + q * 4 * 16);
            // Each vertex is x, y, z and four colour bytes: 16 bytes; a quad's corners 0 and 2 are
            // opposite.
            const float qx0 = v[0];
            const float qy0 = v[1];
            // A vertex fills the room of four floats, so corner 2 begins at v[8].
            const float qx1 = v[8];
            const float qy1 = v[9];
            Fill(x + static_cast<int>(qx0 * kTextScale), y + static_cast<int>(qy0 * kTextScale),
                 x + static_cast<int>(qx1 * kTextScale), y + static_cast<int>(qy1 * kTextScale), colour);
        }
        return TextWidth(text);
    }

    static int TextWidth(const std::string& text)
    {
        std::string copy = text;
        return stb_easy_font_width(copy.data()) * kTextScale;
    }

private:
    ChartImage& m_image;
};

std::string Percent(int value)
{
    return std::to_string(value) + "%";
}

// Returns a pointer into the report, or null when the cell is missing or has no finished match, so
// the curve gets a gap there and not a false 0 %. The tolerance suits skills that the report
// rounds to two decimals.
const nlohmann::ordered_json* Find(const nlohmann::ordered_json& level, double skill,
                                   const std::string& difficulty)
{
    for (const auto& cell : level["results"])
    {
        if (std::abs(cell["skill"].get<double>() - skill) < 0.005 && cell["difficulty"] == difficulty &&
            cell["finished"].get<int>() > 0)
        {
            return &cell;
        }
    }
    return nullptr;
}

// `top` is the panel's first pixel row. The order matters: background, band, grid, thin lines and
// last the bold line, which has to stay on top.
void DrawPanel(Canvas& canvas, const nlohmann::ordered_json& theme, double skill, int top)
{
    const int left = kPlotLeft;
    const int right = BalanceChartLayout::kWidth - kPlotRight;
    const int plotTop = top + kPlotTop;
    const int plotBottom = top + BalanceChartLayout::kPanelHeight - kPlotBottom;
    canvas.Fill(left, plotTop, right, plotBottom, kPanel);
    // Pixel rows grow downwards, so the rate is subtracted from the bottom. In the first panel
    // (top 44) the plot runs from row 74 to 270, and a rate of 0.5 lands on 270 - 98 = 172.
    auto yOf = [&](double rate)
    {
        return static_cast<float>(plotBottom) -
               static_cast<float>(rate) * static_cast<float>(plotBottom - plotTop);
    };
    // The band's limits are literals here and again in the legend's text; a new wanted range has
    // to be changed in both places as well as in BalanceSettings.
    const int bandTop = static_cast<int>(yOf(0.95));
    const int bandBottom = static_cast<int>(yOf(0.20));
    canvas.Fill(left, bandTop, right, bandBottom, kBand);
    for (const int percent : {0, 20, 50, 95, 100})
    {
        const int y = static_cast<int>(yOf(percent / 100.0));
        canvas.Fill(left, y, right, y + 1, kGrid);
        // 95 % sits too close to 100 % for both labels: the band's top is named in the legend.
        if (percent != 95)
        {
            const std::string label = Percent(percent);
            canvas.Text(left - 8 - Canvas::TextWidth(label), y - 6, label, kInk);
        }
    }
    canvas.Text(left, top + 6, theme["name"].get<std::string>(), kInk);

    const auto& levels = theme["levels"];
    const int count = static_cast<int>(levels.size());
    // Spreads the levels evenly, 20 pixels in from both sides: five levels stand at x 90, 305,
    // 520, 735 and 950. A single level goes to the middle, which also avoids dividing by zero.
    auto xOf = [&](int i)
    {
        return count <= 1 ? static_cast<float>(left + right) * 0.5f
                          : static_cast<float>(left + 20) + static_cast<float>(i) *
                                                                static_cast<float>(right - left - 40) /
                                                                static_cast<float>(count - 1);
    };
    for (int i = 0; i < count; ++i)
    {
        const std::string label = std::to_string(levels[static_cast<std::size_t>(i)]["level"].get<int>() + 1);
        canvas.Text(static_cast<int>(xOf(i)) - Canvas::TextWidth(label) / 2, plotBottom + 8, label, kInk);
    }
    // Draws one curve. A level without a point breaks it: with level 2 missing, 0 and 1 are joined
    // and 3 starts afresh. A lone point shows only in a series with dots.
    auto series = [&](const std::string& difficulty, float width, std::uint32_t colour, bool dots)
    {
        bool joined = false; // the previous level has a point to draw the line from
        std::pair<float, float> previous{0.0f, 0.0f};
        for (int i = 0; i < count; ++i)
        {
            const nlohmann::ordered_json* cell = Find(levels[static_cast<std::size_t>(i)], skill, difficulty);
            if (cell == nullptr)
            {
                joined = false;
                continue;
            }
            const std::pair<float, float> point{xOf(i), yOf((*cell)["win_rate"].get<double>())};
            if (joined)
            {
                canvas.Line(previous.first, previous.second, point.first, point.second, width, colour);
            }
            if (dots)
            {
                canvas.Dot(point.first, point.second, width * 1.4f, colour);
            }
            previous = point;
            joined = true;
        }
    };
    // A difficulty that was not played finds no cell and so draws nothing.
    for (int difficulty = 0; difficulty < 4; ++difficulty)
    {
        series(std::to_string(difficulty), 2.0f, kDifficultyColours[difficulty], false);
    }
    series("game", 4.0f, BalanceChartLayout::kGameLine, true);
}
} // namespace

std::uint32_t ChartImage::Pixel(int x, int y) const
{
    // The inverse of Put, but without its bounds check: x and y must lie inside the picture.
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

ChartImage DrawBalanceChart(const nlohmann::ordered_json& report)
{
    const auto& themes = report["themes"];
    ChartImage image;
    image.width = BalanceChartLayout::kWidth;
    image.height = BalanceChartLayout::Height(static_cast<int>(themes.size()));
    // Must come before any drawing, as Put indexes this buffer. Two themes give a height of 44 + 2
    // * 260 + 40 = 604.
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    Canvas canvas(image);
    canvas.Fill(0, 0, image.width, image.height, BalanceChartLayout::kBackground);
    const double skill = report["settings"]["default_skill"].get<double>();
    char skillText[16];
    std::snprintf(skillText, sizeof skillText, "%.2f", skill);
    canvas.Text(kPlotLeft, 12, std::string("Win rate along the levels, bot skill ") + skillText, kInk);
    int top = BalanceChartLayout::kTitleHeight;
    for (const auto& theme : themes)
    {
        DrawPanel(canvas, theme, skill, top);
        top += BalanceChartLayout::kPanelHeight;
    }
    // The legend.
    int x = kPlotLeft;
    const int y = top + 12;
    canvas.Fill(x, y + 4, x + 28, y + 8, BalanceChartLayout::kGameLine);
    // Each entry takes 28 pixels of swatch, a gap of 8, its text and a gap of 20: a text 100 wide
    // moves x on by 156.
    x += 36 + canvas.Text(x + 36, y, "game's choice", kInk) + 20;
    // In the order of kDifficultyColours, as one index serves both.
    const char* names[] = {"auto-lose", "easy", "normal", "hard"};
    for (int difficulty = 0; difficulty < 4; ++difficulty)
    {
        canvas.Fill(x, y + 5, x + 28, y + 7, kDifficultyColours[difficulty]);
        x += 36 + canvas.Text(x + 36, y, names[difficulty], kInk) + 20;
    }
    canvas.Fill(x, y, x + 28, y + 12, kBand);
    canvas.Text(x + 36, y, "wanted 20-95%", kInk);
    return image;
}

bool WritePng(const ChartImage& image, const std::filesystem::path& path)
{
    // The writer gets only a bare pointer, so the buffer must hold exactly the bytes the two sizes
    // promise.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
    {
        return false;
    }
    return stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                          image.width * 4) != 0;
}

} // namespace Corvel
