#pragma once

#include <functional>
#include <string>

namespace Corvel
{

class Runtime;

/// Drives the runtime's frames: headless on a virtual clock, or in an SDL window on the real one.
class AppLoop
{
public:
    struct Settings
    {
        int maxFrames = -1;               ///< stop after this many frames; -1 runs until quit
        float frameTime = 1.0f / 60.0f;   ///< s per frame on the virtual clock
        std::function<bool()> shouldStop; ///< checked after every frame
    };

    /// Runs frames of a fixed virtual length as fast as possible. Returns the frames run.
    static long RunHeadless(Runtime& runtime, const Settings& settings);

    /// Opens a resizable window (portrait by default) and runs until the window closes or the
    /// game quits. Backgrounding or minimising the window pauses the application, restoring it
    /// resumes. Returns false when no window can be opened (no display).
    static bool RunWindowed(Runtime& runtime, const Settings& settings, const std::string& title, int width,
                            int height);
};

} // namespace Corvel
