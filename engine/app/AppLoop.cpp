/*
 * Steps a Runtime frame by frame until it asks to quit, the frame limit is reached or shouldStop
 * answers true. The headless loop does only that, with a fixed frame time. The windowed path fills
 * in RenderedSettings, opens the window, builds the render system on the runtime, and then hands
 * both to the loop that drains SDL events, steps the runtime and swaps buffers. Teardown follows
 * that loop and goes in reverse order of creation.
 */
#include "engine/app/AppLoop.h"

#include <memory>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputSource.h"
#include "engine/platform/Device.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/RenderSystem.h"

namespace Corvel
{

long AppLoop::RunHeadless(Runtime& runtime, const Settings& settings)
{
    long frames = 0;
    // The limit is tested before a step, so maxFrames 0 runs nothing and any negative value
    // removes the limit.
    while (!runtime.quitRequested() && (settings.maxFrames < 0 || frames < settings.maxFrames))
    {
        runtime.Step(settings.frameTime);
        ++frames;
        // Asked after the frame is counted: a stop during the third frame returns 3.
        if (settings.shouldStop && settings.shouldStop())
        {
            break;
        }
    }
    return frames;
}

bool AppLoop::RunWindowed(Runtime& runtime, const Settings& settings, const std::string& title, int width,
                          int height)
{
    // What is not set here keeps its default, so this path runs on the real clock with vsync and
    // has no callbacks.
    RenderedSettings rendered;
    rendered.title = title;
    rendered.width = width;
    rendered.height = height;
    return RunRendered(runtime, settings, rendered);
}

bool AppLoop::RunRendered(Runtime& runtime, const Settings& settings, const RenderedSettings& rendered)
{
    GlWindow::Settings windowSettings;
    windowSettings.title = rendered.title;
    windowSettings.width = rendered.width;
    windowSettings.height = rendered.height;
    // Vsync would hold every swap to the display's refresh, while virtual clock frames should run
    // as fast as they draw.
    windowSettings.vsync = !rendered.virtualClock;
    std::unique_ptr<GlWindow> window = GlWindow::Open(windowSettings);
    if (!window)
    {
        return false;
    }
    SDL_StopTextInput();
    Device::SetScreenSize(window->drawableWidth(), window->drawableHeight());
    auto renderSystem = std::make_unique<RenderSystem>(runtime);
    // Nobody sees an offscreen window: frames stay in the render system's image.
    renderSystem->SetPresentToWindow(window->videoDriver() != "offscreen");
    if (rendered.onOpened)
    {
        rendered.onOpened(*window, *renderSystem);
    }
    RunInWindow(runtime, settings, *window, rendered);
    // Runs while the window and the render system both still exist, so the callback can use what
    // it was given in onOpened.
    if (rendered.onClosing)
    {
        rendered.onClosing();
    }
    // The render system goes first, while the window and its GL context are still there.
    renderSystem.reset();
    window.reset();
    return true;
}

long AppLoop::RunInWindow(Runtime& runtime, const Settings& settings, GlWindow& window,
                          const RenderedSettings& rendered)
{
    // The window's events feed the input system when the game installed one without a source.
    SdlInputSource sdlInput;
    InputSystem* input = runtime.SystemOrNull<InputSystem>();
    if (input != nullptr && input->source() == nullptr)
    {
        input->SetSource(&sdlInput);
        // SDL is up with the window: pads present now open, later ones as they are plugged in.
        sdlInput.EnableGamePads();
    }
    else
    {
        // From here on a non-null `input` means that this function installed sdlInput; a source
        // set by the game is left alone at the end.
        input = nullptr;
    }
    const bool offscreen = window.videoDriver() == "offscreen";
    // Read just before the loop, so the first delta leaves out the time spent opening the window.
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    long frames = 0;
    bool running = true;
    bool paused = false;
    while (running && !runtime.quitRequested() && (settings.maxFrames < 0 || frames < settings.maxFrames))
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
            if (event.type == SDL_QUIT)
            {
                // Only ends the outer loop at its next test: the remaining events are still
                // handled and one more frame is stepped.
                running = false;
            }
            // A consumed event skips the input feed and the pause handling below, but not the quit
            // check above.
            if (rendered.onEvent && rendered.onEvent(event))
            {
                continue;
            }
            sdlInput.Feed(event);
            const bool toBackground =
                event.type == SDL_APP_WILLENTERBACKGROUND ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MINIMIZED);
            const bool toForeground =
                event.type == SDL_APP_DIDENTERFOREGROUND ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_RESTORED);
            // `paused` lets through one notification per change, so a minimise followed by a
            // background event pauses once.
            if (toBackground && !paused)
            {
                paused = true;
                runtime.NotifyApplicationPause(true);
            }
            else if (toForeground && paused)
            {
                paused = false;
                runtime.NotifyApplicationPause(false);
            }
        }
        Device::SetScreenSize(window.drawableWidth(), window.drawableHeight());

        // Ticks over frequency gives seconds: 160,000 ticks at 10,000,000 per second make a delta
        // of 0.016.
        const Uint64 now = SDL_GetPerformanceCounter();
        const float delta = rendered.virtualClock
                                ? settings.frameTime
                                : static_cast<float>(static_cast<double>(now - last) / frequency);
        last = now;
        runtime.Step(delta);
        ++frames;
        if (!offscreen)
        {
            window.SwapBuffers();
        }
        if (settings.shouldStop && settings.shouldStop())
        {
            break;
        }
    }
    // sdlInput is a local, so the input system must let go of it before this function returns. The
    // second test spares a source that was swapped in during the run.
    if (input != nullptr && input->source() == &sdlInput)
    {
        input->SetSource(nullptr);
    }
    return frames;
}

} // namespace Corvel
