#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/render/Texture.h"
#include "game/board/Dust.h"

using namespace Corvel;

namespace
{

/// A 4 x 2 unit dust layer (2000 x 1000 pixels) wiped by a disc of radius 0.5 (a 300-pixel circle)
/// sliding across it, one wipe per iteration. Each wipe paints its circle and then copies the rows
/// of the pending rectangle into a staging buffer: what the GL upload has to read, either the whole
/// texture or only the wiped circle's rectangle.
void DustWipe(benchmark::State& state)
{
    const auto upload = static_cast<DustUpload>(state.range(0));
    Texture texture(2000, 1000, "Dust");
    texture.Fill(glm::vec4(1.0f));
    texture.TakePendingUpload();
    std::vector<std::uint8_t> staging(texture.pixels().size());
    const int r = static_cast<int>(0.5f * 1.2f * Dust::kPixelsPerUnit);
    int cx = 0;
    std::uint64_t uploaded = 0;
    for (auto _ : state)
    {
        cx = (cx + 37) % 2000;
        Dust::Circle(texture, cx, 500, r, glm::vec4(0.0f), cx, 500 + 312, upload);
        const auto rect = texture.TakePendingUpload();
        if (rect)
        {
            const std::size_t rowBytes = static_cast<std::size_t>(rect->width) * 4;
            std::uint8_t* out = staging.data();
            for (int y = rect->y; y < rect->y + rect->height; ++y)
            {
                const std::size_t from = (static_cast<std::size_t>(y) * texture.width() + rect->x) * 4;
                std::memcpy(out, texture.pixels().data() + from, rowBytes);
                out += rowBytes;
            }
            texture.CountUpload(*rect);
            uploaded += static_cast<std::uint64_t>(rect->width) * rect->height;
        }
        benchmark::DoNotOptimize(staging.data());
    }
    state.counters["uploaded_px_per_wipe"] =
        benchmark::Counter(static_cast<double>(uploaded), benchmark::Counter::kAvgIterations);
    state.SetLabel(upload == DustUpload::Whole ? "whole texture" : "wiped region");
}
BENCHMARK(DustWipe)
    ->Arg(static_cast<int>(DustUpload::Whole))
    ->Arg(static_cast<int>(DustUpload::Region))
    ->Unit(benchmark::kMicrosecond);

} // namespace
