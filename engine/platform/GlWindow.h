#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace Corvel
{

/// An SDL window with an OpenGL 3.3 core context made current on it. With the "offscreen"
/// video driver the same code gets a real context (Mesa llvmpipe) and no display.
class GlWindow
{
public:
    struct Settings
    {
        std::string title = "Disc Duel";
        int width = 540; ///< window points, portrait by default
        int height = 960;
        bool resizable = true;
        bool vsync = true;
    };

    /// Null (after logging why) when no window or no GL 3.3 context can be made.
    static std::unique_ptr<GlWindow> Open(const Settings& settings);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    /// The size of the GL framebuffer in pixels (larger than the window on high-DPI screens).
    int drawableWidth() const;
    int drawableHeight() const;
    void SwapBuffers();

    SDL_Window* sdlWindow() const { return m_window; }
    void* glContext() const { return m_context; }
    /// "offscreen", "x11", "wayland", ...
    std::string videoDriver() const;

private:
    GlWindow() = default;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
};

} // namespace Corvel
