#pragma once

#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/platform/GlWindow.h"

namespace Corvel
{

/// A GL context for drawing benchmarks: the machine's display, or SDL's offscreen driver
/// (llvmpipe) without one; no vsync, so frames are timed as drawn. Null, with the benchmark
/// skipped, when no context can be made.
inline std::unique_ptr<GlWindow> OpenBenchWindow(benchmark::State& state)
{
    Log::SetEcho(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GlWindow::Settings settings;
    settings.vsync = false;
    auto window = GlWindow::Open(settings);
    if (!window)
    {
        state.SkipWithError("no OpenGL context");
    }
    return window;
}

} // namespace Corvel
