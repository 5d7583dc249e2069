/*
 * Translates SDL events into the engine's input events and queues them in arrival order until
 * Drain takes them. Feed is the entry point: touch, mouse, key and text events are converted
 * there, while game pad events go on to the pad methods, which keep the open controllers and the
 * last stick positions by SDL instance id. Positions leave here in drawable pixels with y up.
 * EnableGamePads opens the pads present at the time, and later ones are opened and closed as SDL
 * reports them through Feed.
 */
#include "engine/input/SdlInputSource.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <SDL.h>

#include "engine/platform/Device.h"

namespace Corvel
{

namespace
{

// Several SDL keys share one engine key, so the Android back button acts as Escape and the
// keypad's Enter as Return. Keys without an entry give nullopt, and Feed drops them.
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
    // SDL's fractions start at the top-left, so y is flipped: (0.25, 0.25) on a 1000 by 2000
    // screen becomes (250, 1500).
    return {x * width, (1.0f - y) * height};
}

/// Mouse coordinates are window points; the screen size is in drawable pixels (high-DPI windows).
glm::vec2 FromMouse(Uint32 windowId, int x, int y)
{
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    int width = Device::screenWidth();
    int height = Device::screenHeight();
    // If the window is gone, the drawable size stands in and the coordinates are taken as pixels.
    if (window != nullptr)
    {
        SDL_GetWindowSize(window, &width, &height);
    }
    // Dividing by the window's own size cancels the scale: x = 250 in a window 500 points wide is
    // 0.5, which is pixel 500 of a 1000-pixel drawable. A zero size gives 0 instead of a division
    // by zero.
    const float fx = width > 0 ? static_cast<float>(x) / static_cast<float>(width) : 0.0f;
    const float fy = height > 0 ? static_cast<float>(y) / static_cast<float>(height) : 0.0f;
    return FromFraction(fx, fy);
}

// Space and Backspace move no focus, so they give nullopt and stay plain keys.
std::optional<NavigationCommand> ToNavigation(KeyCode key)
{
    switch (key)
    {
    case KeyCode::UpArrow:
        return NavigationCommand::Up;
    case KeyCode::DownArrow:
        return NavigationCommand::Down;
    case KeyCode::LeftArrow:
        return NavigationCommand::Left;
    case KeyCode::RightArrow:
        return NavigationCommand::Right;
    case KeyCode::Return:
        return NavigationCommand::Submit;
    case KeyCode::Escape:
        return NavigationCommand::Back;
    default:
        return std::nullopt;
    }
}

float AxisValue(Sint16 value)
{
    // Sint16 reaches -32768, which would come out slightly below -1 without the clamp.
    return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
}

} // namespace

// Controllers are closed while their subsystem is still running. The subsystem is shut down only
// if EnableGamePads started it, so another user's initialisation is left alone.
SdlInputSource::~SdlInputSource()
{
    for (const auto& [padId, controller] : m_controllers)
    {
        SDL_GameControllerClose(controller);
    }
    if (m_ownsGamePads)
    {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

bool SdlInputSource::EnableGamePads()
{
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0)
    {
        // On failure nothing has been opened and ownership stays unset, so the destructor has
        // nothing to undo and touch, mouse and keys go on working.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        {
            return false;
        }
        m_ownsGamePads = true;
    }
    // SDL also reports these as added; OpenPad skips a pad already open.
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
    {
        OpenPad(index);
    }
    return true;
}

void SdlInputSource::OpenPad(int deviceIndex)
{
    // A device index is only a position in SDL's current list and can shift as pads come and go.
    // The instance id is stable while the pad is connected and is what later events carry, so the
    // map is keyed by it.
    if (!SDL_IsGameController(deviceIndex) ||
        m_controllers.contains(SDL_JoystickGetDeviceInstanceID(deviceIndex)))
    {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr)
    {
        return;
    }
    m_controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))] = controller;
}

void SdlInputSource::ClosePad(long long padId)
{
    if (const auto found = m_controllers.find(padId); found != m_controllers.end())
    {
        SDL_GameControllerClose(found->second);
        m_controllers.erase(found);
    }
    // Forgets the stick positions too, so no stale deflection or step state stays behind for this
    // id.
    m_sticks.erase(padId);
    InputEvent removed;
    removed.kind = InputEvent::Kind::PadRemoved;
    removed.contactId = padId;
    // Queued even if the pad was never opened here; InputSystem ignores ids it has no state for.
    // Waiting in the queue also keeps the removal behind the pad's earlier events.
    m_pending.push_back(removed);
}

// B makes two events on a press, an Escape key down and a Back step, just as the keyboard's Escape
// does in Feed. On release it gives only the key up, and the other buttons give nothing.
void SdlInputSource::FeedPadButton(long long padId, int button, bool down)
{
    if (button == SDL_CONTROLLER_BUTTON_B)
    {
        // The back key, exactly as Escape gives it.
        InputEvent key;
        key.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        key.key = KeyCode::Escape;
        m_pending.push_back(key);
    }
    static constexpr std::pair<int, NavigationCommand> kSteps[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, NavigationCommand::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, NavigationCommand::Down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, NavigationCommand::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, NavigationCommand::Right},
        {SDL_CONTROLLER_BUTTON_A, NavigationCommand::Submit},
        {SDL_CONTROLLER_BUTTON_B, NavigationCommand::Back},
    };
    for (const auto& [stepButton, command] : kSteps)
    {
        if (down && stepButton == button)
        {
            m_pending.push_back(InputEvent::Navigation(command, InputDevice::GamePad, padId));
        }
    }
}

void SdlInputSource::FeedPadAxis(long long padId, int axis, float value)
{
    // SDL's y runs down; ours runs up.
    PadSticks& sticks = m_sticks[padId];
    switch (axis)
    {
    case SDL_CONTROLLER_AXIS_LEFTX:
        sticks.left.x = value;
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        sticks.left.y = -value;
        break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        sticks.right.x = value;
        break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        sticks.right.y = -value;
        break;
    default:
        return;
    }
    // The right stick is passed on raw, both axes together, even near the centre: InputSystem
    // applies the dead zone and needs to see the stick return to rest.
    if (axis == SDL_CONTROLLER_AXIS_RIGHTX || axis == SDL_CONTROLLER_AXIS_RIGHTY)
    {
        InputEvent aim;
        aim.kind = InputEvent::Kind::AimStick;
        aim.contactId = padId;
        aim.position = sticks.right;
        m_pending.push_back(aim);
        return;
    }
    // One step per push of the left stick, along its stronger axis.
    const glm::vec2 left = sticks.left;
    // The larger axis measures the push: (0.3, -0.9) gives 0.9, and if that reaches kStickStep the
    // step is Down. Equal axes count as vertical.
    const float push = std::max(std::abs(left.x), std::abs(left.y));
    if (push < kStickRest)
    {
        sticks.stepped = false;
    }
    // Holding the stick over gives no further steps; a new one needs the push to fall below
    // kStickRest first.
    if (sticks.stepped || push < kStickStep)
    {
        return;
    }
    sticks.stepped = true;
    const NavigationCommand command =
        std::abs(left.x) > std::abs(left.y)
            ? (left.x > 0.0f ? NavigationCommand::Right : NavigationCommand::Left)
            : (left.y > 0.0f ? NavigationCommand::Up : NavigationCommand::Down);
    m_pending.push_back(InputEvent::Navigation(command, InputDevice::GamePad, padId));
}

void SdlInputSource::Feed(const SDL_Event& event)
{
    InputEvent out;
    switch (event.type)
    {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        // SDL can mirror the mouse as a touch and a touch as the mouse. Both mirrored kinds are
        // dropped, here and in the mouse cases below, or one press would make two contacts.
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
        // Movement with no button down is hovering, which a finger has no match for, so it makes
        // no event.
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
        // Auto-repeat is dropped here, so holding an arrow moves the focus one step, not a stream
        // of them.
        if (!key || (event.type == SDL_KEYDOWN && event.key.repeat != 0))
        {
            return;
        }
        out.kind = event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        out.key = *key;
        // The key goes in before its focus step, and a release makes no step. This case returns by
        // itself because it may queue two events.
        m_pending.push_back(out);
        if (const std::optional<NavigationCommand> step = ToNavigation(*key);
            step && event.type == SDL_KEYDOWN)
        {
            m_pending.push_back(InputEvent::Navigation(*step, InputDevice::Keyboard));
        }
        return;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device `which` is a device index, but for a removed one it is the instance
        // id, which is why OpenPad and ClosePad take different kinds of number.
        OpenPad(event.cdevice.which);
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
        ClosePad(event.cdevice.which);
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        FeedPadButton(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
        return;
    case SDL_CONTROLLERAXISMOTION:
        FeedPadAxis(event.caxis.which, event.caxis.axis, AxisValue(event.caxis.value));
        return;
    case SDL_TEXTINPUT:
        out.kind = InputEvent::Kind::TextInput;
        out.text = event.text.text;
        break;
    default:
        return;
    }
    // Reached only by touch, mouse and text events, which make exactly one event each.
    m_pending.push_back(out);
}

void SdlInputSource::Drain(std::vector<InputEvent>& out)
{
    // Appended after what `out` already holds, since InputSystem puts the events it held back
    // there first.
    out.insert(out.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
}

} // namespace Corvel
