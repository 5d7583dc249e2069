#pragma once

#include <cmath>

#include <SDL.h>
#include <glm/vec2.hpp>

namespace Corvel::Testing
{

// SDL events as a keyboard, a game pad or a finger would send them.

inline SDL_Event KeyEvent(SDL_Keycode key, bool down, bool repeat = false)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = key;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

inline SDL_Event PadButtonEvent(int button, bool down, SDL_JoystickID pad)
{
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = pad;
    event.cbutton.button = static_cast<Uint8>(button);
    return event;
}

/// `value` -1..1 as SDL reports it (its y runs down).
inline SDL_Event PadAxisEvent(int axis, float value, SDL_JoystickID pad)
{
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = pad;
    event.caxis.axis = static_cast<Uint8>(axis);
    event.caxis.value = static_cast<Sint16>(std::lround(value * 32767.0f));
    return event;
}

inline SDL_Event PadRemovedEvent(SDL_JoystickID pad)
{
    SDL_Event event{};
    event.type = SDL_CONTROLLERDEVICEREMOVED;
    event.cdevice.which = pad;
    return event;
}

/// A finger at screen pixels (y up) of a screen of this size.
inline SDL_Event FingerEvent(Uint32 type, glm::vec2 pixels, glm::vec2 screen, SDL_FingerID finger = 1)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = pixels.x / screen.x;
    event.tfinger.y = 1.0f - pixels.y / screen.y;
    return event;
}

} // namespace Corvel::Testing
