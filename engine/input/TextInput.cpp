/*
 * Remembers whether text entry is wanted and passes the change on to SDL only while SDL's video
 * subsystem is initialised.
 */
#include "engine/input/TextInput.h"

#include <SDL.h>

namespace Corvel
{

namespace
{
bool s_active = false;
} // namespace

void TextInput::Start()
{
    s_active = true;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        SDL_StartTextInput();
    }
}

void TextInput::Stop()
{
    s_active = false;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        SDL_StopTextInput();
    }
}

bool TextInput::active()
{
    return s_active;
}

} // namespace Corvel
