#include "engine/input/SdlInputSource.h"

#include <optional>

#include <SDL.h>

#include "engine/platform/Device.h"

namespace Corvel
{

namespace
{

std::optional<KeyCode> ToKey(SDL_Keycode code)
{
    switch (code)
    {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Escape;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    default:
        return std::nullopt;
    }
}

glm::vec2 FromFraction(float x, float y)
{
    const float width = static_cast<float>(Device::screenWidth());
    const float height = static_cast<float>(Device::screenHeight());
    return {x * width, (1.0f - y) * height};
}

/// Mouse coordinates are window points; the screen size is in drawable pixels (high-DPI windows).
glm::vec2 FromMouse(Uint32 windowId, int x, int y)
{
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    int width = Device::screenWidth();
    int height = Device::screenHeight();
    if (window != nullptr)
    {
        SDL_GetWindowSize(window, &width, &height);
    }
    const float fx = width > 0 ? static_cast<float>(x) / static_cast<float>(width) : 0.0f;
    const float fy = height > 0 ? static_cast<float>(y) / static_cast<float>(height) : 0.0f;
    return FromFraction(fx, fy);
}

} // namespace

void SdlInputSource::Feed(const SDL_Event& event)
{
    InputEvent out;
    switch (event.type)
    {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID)
        {
            return;
        }
        out.kind = event.type == SDL_FINGERDOWN ? InputEvent::Kind::TouchDown
                   : event.type == SDL_FINGERUP ? InputEvent::Kind::TouchUp
                                                : InputEvent::Kind::TouchMove;
        out.contactId = static_cast<long long>(event.tfinger.fingerId);
        out.position = FromFraction(event.tfinger.x, event.tfinger.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
        {
            return;
        }
        m_mouseDown = event.type == SDL_MOUSEBUTTONDOWN;
        out.kind = m_mouseDown ? InputEvent::Kind::TouchDown : InputEvent::Kind::TouchUp;
        out.contactId = kMouseContactId;
        out.position = FromMouse(event.button.windowID, event.button.x, event.button.y);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown)
        {
            return;
        }
        out.kind = InputEvent::Kind::TouchMove;
        out.contactId = kMouseContactId;
        out.position = FromMouse(event.motion.windowID, event.motion.x, event.motion.y);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const std::optional<KeyCode> key = ToKey(event.key.keysym.sym);
        if (!key || (event.type == SDL_KEYDOWN && event.key.repeat != 0))
        {
            return;
        }
        out.kind = event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        out.key = *key;
        break;
    }
    case SDL_TEXTINPUT:
        out.kind = InputEvent::Kind::TextInput;
        out.text = event.text.text;
        break;
    default:
        return;
    }
    m_pending.push_back(out);
}

void SdlInputSource::Drain(std::vector<InputEvent>& out)
{
    out.insert(out.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
}

} // namespace Corvel
