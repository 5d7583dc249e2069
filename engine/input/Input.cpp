/*
 * Each query looks up the current runtime's input system anew and forwards to it, so nothing is
 * cached here and a change of runtime shows on the next call. Without a system, keys read false,
 * axes read 0, and the lists and text come back empty, so callers need no null check.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace Corvel
{

namespace
{
/// The current runtime's newest input system; null without one (headless tests, tools).
const InputSystem* System()
{
    Runtime* runtime = Runtime::TryCurrent();
    return runtime != nullptr ? runtime->SystemOrNull<InputSystem>() : nullptr;
}
} // namespace

int Input::touchCount()
{
    return static_cast<int>(touches().size());
}

Touch Input::GetTouch(int index)
{
    const std::vector<Touch>& all = touches();
    // The signed value is tested before the cast, since -1 would otherwise turn into a huge
    // unsigned index.
    if (index < 0 || index >= static_cast<int>(all.size()))
    {
        return Touch{};
    }
    return all[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches()
{
    // Static because the caller gets a reference, which must outlive this call.
    static const std::vector<Touch> none;
    const InputSystem* system = System();
    return system != nullptr ? system->touches() : none;
}

float Input::GetAxisRaw(std::string_view axis)
{
    // Opposite keys held together cancel out: 1 - 1 gives 0. It reads held state, so the axis
    // keeps its value for as long as the key is down.
    const auto value = [](KeyCode negative, KeyCode positive)
    { return (GetKey(positive) ? 1.0f : 0.0f) - (GetKey(negative) ? 1.0f : 0.0f); };
    if (axis == "Horizontal")
    {
        return value(KeyCode::LeftArrow, KeyCode::RightArrow);
    }
    if (axis == "Vertical")
    {
        return value(KeyCode::DownArrow, KeyCode::UpArrow);
    }
    return 0.0f;
}

bool Input::GetKey(KeyCode key)
{
    const InputSystem* system = System();
    return system != nullptr && system->GetKey(key);
}

bool Input::GetKeyDown(KeyCode key)
{
    const InputSystem* system = System();
    return system != nullptr && system->GetKeyDown(key);
}

bool Input::GetKeyUp(KeyCode key)
{
    const InputSystem* system = System();
    return system != nullptr && system->GetKeyUp(key);
}

const std::string& Input::inputString()
{
    static const std::string empty;
    const InputSystem* system = System();
    return system != nullptr ? system->inputString() : empty;
}

const std::vector<NavigationEvent>& Input::navigation()
{
    static const std::vector<NavigationEvent> none;
    const InputSystem* system = System();
    return system != nullptr ? system->navigation() : none;
}

} // namespace Corvel
