#pragma once

#include <functional>
#include <string>

union SDL_Event;

namespace Corvel
{

class Runtime;
class GlWindow;
class RenderSystem;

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

    /// A window with a GL context and a RenderSystem drawing the runtime's cameras.
    struct RenderedSettings
    {
        std::string title = "Disc Duel";
        int width = 540; ///< window points; portrait
        int height = 960;
        /// Frames of Settings::frameTime on a virtual clock, as fast as they draw (offscreen runs,
        /// deterministic game time); otherwise the real clock and vsync.
        bool virtualClock = false;
        /// After the window and the render system exist, before the first frame.
        std::function<void(GlWindow&, RenderSystem&)> onOpened;
        /// Before they are destroyed.
        std::function<void()> onClosing;
        /// Sees every window event first; returning true keeps it from the game's input.
        std::function<bool(const SDL_Event&)> onEvent;
    };

    /// Runs frames of a fixed virtual length as fast as possible. Returns the frames run.
    static long RunHeadless(Runtime& runtime, const Settings& settings);

    /// Opens a resizable window (portrait by default) and runs until the window closes or the
    /// game quits. Backgrounding or minimising the window pauses the application, restoring it
    /// resumes. Returns false when no window can be opened (no display).
    static bool RunWindowed(Runtime& runtime, const Settings& settings, const std::string& title, int width,
                            int height);

    /// Opens a window with an OpenGL 3.3 context (with SDL_VIDEODRIVER=offscreen: no display),
    /// adds a RenderSystem to the runtime and runs frames until the window closes, the game quits,
    /// maxFrames or shouldStop. Returns false when no window or context can be made.
    static bool RunRendered(Runtime& runtime, const Settings& settings, const RenderedSettings& rendered);

    /// The frames of RunRendered in a window opened by the caller (whose RenderSystem draws them).
    /// Returns the frames run.
    static long RunInWindow(Runtime& runtime, const Settings& settings, GlWindow& window,
                            const RenderedSettings& rendered);
};

} // namespace Corvel
