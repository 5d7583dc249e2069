/*
 * Drives Runtime::Step frame after frame until a quit, the frame limit or the shouldStop callback
 * ends the loop. The headless loop feeds a constant frame time; the windowed one polls SDL events,
 * updates the screen size, steps by measured time and then presents or waits. The windowed loop
 * may lend the input system a source that lives on its own stack, so it takes that source back
 * before returning.
 */
#include "engine/platform/AppLoop.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputSource.h"
#include "engine/platform/Device.h"

namespace Corvel
{

long AppLoop::RunHeadless(Runtime& runtime, const Settings& settings)
{
    long frames = 0;
    // A negative maxFrames means no limit, while 0 runs no frame at all.
    while (!runtime.quitRequested() && (settings.maxFrames < 0 || frames < settings.maxFrames))
    {
        runtime.Step(settings.frameTime);
        ++frames;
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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        Log::Warning("AppLoop", std::string("no window: ") + SDL_GetError());
        return false;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr)
    {
        Log::Warning("AppLoop", std::string("no window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_StopTextInput();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    // The window's events feed the input system when the game installed one without a source.
    SdlInputSource sdlInput;
    InputSystem* input = InputSystem::Current();
    if (input != nullptr && input->source() == nullptr)
    {
        input->SetSource(&sdlInput);
    }
    else
    {
        // Null from here on means that no source was lent, so the teardown leaves the input system
        // alone.
        input = nullptr;
    }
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
                running = false;
            }
            sdlInput.Feed(event);
            const bool toBackground =
                event.type == SDL_APP_WILLENTERBACKGROUND ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MINIMIZED);
            const bool toForeground =
                event.type == SDL_APP_DIDENTERFOREGROUND ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_RESTORED);
            // The flag lets only changes through: a minimise followed by a background event sends
            // one pause, and a restore without a pause sends nothing.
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
        // Pixels, not window units: a 400 x 800 window on a display with scale 2 reports 800 x
        // 1600.
        int drawableWidth = width;
        int drawableHeight = height;
        SDL_GetWindowSizeInPixels(window, &drawableWidth, &drawableHeight);
        Device::SetScreenSize(drawableWidth, drawableHeight);

        const Uint64 now = SDL_GetPerformanceCounter();
        // Ticks are divided in double and only the small result is narrowed; 16,000,000 ticks at
        // 1,000,000,000 per second give 0.016 s.
        const float delta = static_cast<float>(static_cast<double>(now - last) / frequency);
        last = now;
        runtime.Step(delta);
        ++frames;
        if (renderer != nullptr)
        {
            // A calm backdrop until the renderer draws the scene.
            SDL_SetRenderDrawColor(renderer, 0x8f, 0xc9, 0xe8, 0xff);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        }
        else
        {
            // With no renderer there is no vsync to pace the loop; 1/60 s becomes a 16 ms wait,
            // the fraction being cut.
            SDL_Delay(static_cast<Uint32>(settings.frameTime * 1000.0f));
        }
        if (settings.shouldStop && settings.shouldStop())
        {
            break;
        }
    }
    // The game may have set another source meanwhile, which must stay.
    if (input != nullptr && input->source() == &sdlInput)
    {
        input->SetSource(nullptr);
    }
    // The renderer draws into the window, so it goes first.
    if (renderer != nullptr)
    {
        SDL_DestroyRenderer(renderer);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

} // namespace Corvel
