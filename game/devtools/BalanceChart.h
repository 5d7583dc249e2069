#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

namespace Corvel
{

/// An RGBA picture, rows top to bottom.
struct ChartImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    std::uint32_t Pixel(int x, int y) const;
};

/// The balance chart's layout, in pixels: a title strip, one panel per theme, a legend strip.
struct BalanceChartLayout
{
    static constexpr int kWidth = 1000;
    static constexpr int kTitleHeight = 44;
    static constexpr int kPanelHeight = 260;
    static constexpr int kLegendHeight = 40;
    /// 0xRRGGBBAA of the picture's background.
    static constexpr std::uint32_t kBackground = 0xFAFAF7FFu;
    /// The line of the win rate at the default skill against the game's own choice of difficulty.
    static constexpr std::uint32_t kGameLine = 0x1F2A44FFu;

    static int Height(int themes) { return kTitleHeight + themes * kPanelHeight + kLegendHeight; }
};

/// Draws the win rate along each theme's level list from a balance report: a bold line at the
/// default skill against the game's choice of difficulty, thin lines against each forced
/// difficulty, over the wanted band, with the levels and percentages labelled.
ChartImage DrawBalanceChart(const nlohmann::ordered_json& report);
/// Writes the picture as a PNG; false when the file cannot be written.
bool WritePng(const ChartImage& image, const std::filesystem::path& path);

} // namespace Corvel
