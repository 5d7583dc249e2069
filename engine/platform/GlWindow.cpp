/*
 * Opens an SDL window with an OpenGL context in a strict order: video subsystem, driver,
 * attributes, window, context, version check, swap interval. A step that fails logs the reason,
 * undoes what this call has made so far and returns null. On success the object owns the window
 * and context, and its destructor releases them in reverse order. SDL counts subsystem starts, so
 * each successful start made for a window is paired with one quit.
 */
#include "engine/platform/GlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace Corvel
{

std::unique_ptr<GlWindow> GlWindow::Open(const Settings& settings)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        Log::Warning("GlWindow", std::string("no window: ") + SDL_GetError());
        return nullptr;
    }
    // The video subsystem and the GL driver stay loaded for the process once a window has had a
    // context: unloading Mesa's driver and loading it again for every window (tests make many)
    // costs time and strands the driver's own allocations.
    static const bool driverLoaded =
        SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    // The static is evaluated once, by the first call that gets this far, and its result holds for
    // the life of the process, a failure included. Its own subsystem start is deliberately left
    // unpaired; the quit below undoes only the one made at the top of this call.
    if (!driverLoaded)
    {
        Log::Warning("GlWindow", std::string("no OpenGL driver: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The attributes have to be set before the window is created, because SDL chooses the window's
    // pixel format (double buffer, depth, stencil) from them; the version and profile are used
    // when the context is made.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable)
    {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (window == nullptr)
    {
        Log::Warning("GlWindow", std::string("no window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr)
    {
        Log::Warning("GlWindow", std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    // epoxy reads the version from the current context, so this must follow SDL_GL_MakeCurrent. It
    // is ten times the major plus the minor version: 3.3 gives 33 and 4.6 gives 46.
    if (epoxy_gl_version() < 33)
    {
        Log::Warning("GlWindow", "OpenGL " + std::to_string(epoxy_gl_version()) + " is below 3.3");
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Adaptive vsync first (tears rather than stutters when late), plain vsync otherwise.
    if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0)
    {
        // Reached only when the driver refuses the adaptive interval. If it accepts, neither
        // branch runs and -1 stays in force.
        SDL_GL_SetSwapInterval(1);
    }
    else if (!settings.vsync)
    {
        SDL_GL_SetSwapInterval(0);
    }
    // The constructor is private, which rules out std::make_unique. From here the object owns both
    // handles; the returns above had to release them by hand.
    std::unique_ptr<GlWindow> result(new GlWindow());
    result->m_window = window;
    result->m_context = context;
    Log::Info("GlWindow", std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                              " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (" +
                              result->videoDriver() + ")");
    return result;
}

// The context goes before the window it was made for, and the video subsystem last, since both
// calls above it still need it.
GlWindow::~GlWindow()
{
    if (m_context != nullptr)
    {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    }
    if (m_window != nullptr)
    {
        SDL_DestroyWindow(m_window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Asked of SDL on each call rather than stored, so a resize or a move to a screen of another
// density shows up at once.
int GlWindow::drawableWidth() const
{
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return w;
}

int GlWindow::drawableHeight() const
{
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return h;
}

void GlWindow::SwapBuffers()
{
    SDL_GL_SwapWindow(m_window);
}

// SDL gives null when no video driver is active; that becomes an empty string, as a std::string
// must not be built from null.
std::string GlWindow::videoDriver() const
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr ? driver : "";
}

} // namespace Corvel
