/*
 * Turns a frame's raw events into the touches, key states, text and navigation that stay readable
 * until the next input phase. OnInput drives it: it drops last frame's results, replays the events
 * held back then, drains the source, lets the pad sticks move their touches, and finally publishes
 * the touch list. Fingers, the mouse and pad sticks all go through Apply, which returns false for
 * an event that must wait, and ApplyOrDefer queues such events in order.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/platform/Device.h"

namespace Corvel
{

// The source is borrowed and never deleted here, so it must stay alive until it is replaced
// through SetSource or this system stops running.
InputSystem::InputSystem(Runtime& runtime, InputSource* source) : m_runtime(runtime), m_source(source)
{
    m_runtime.AddSystem(*this);
}

InputSystem::~InputSystem()
{
    m_runtime.RemoveSystem(*this);
}

void InputSystem::OnInput()
{
    // Lifted touches go before the phases are reset below; otherwise they would come back as
    // Stationary.
    std::erase_if(
        m_contacts, [](const Contact& contact)
        { return contact.touch.phase == TouchPhase::Ended || contact.touch.phase == TouchPhase::Canceled; });
    for (Contact& contact : m_contacts)
    {
        contact.touch.phase = TouchPhase::Stationary;
        contact.previous = contact.touch.position;
        contact.closed = false;
    }
    m_down.fill(false);
    m_up.fill(false);
    m_inputString.clear();
    m_navigation.clear();

    m_events.clear();
    // Held-back events come first, ahead of whatever the source appends, which keeps each
    // contact's order. The swap also leaves m_deferred empty, so events deferred during the loop
    // go to a different vector from the one being iterated.
    m_events.swap(m_deferred);
    if (m_source != nullptr)
    {
        m_source->Drain(m_events);
    }
    for (const InputEvent& event : m_events)
    {
        ApplyOrDefer(event);
    }
    // Runs after the events, so each stick is at its latest deflection, and before the list is
    // built, so the aiming touches appear in this same frame.
    UpdatePadAims();

    m_touches.clear();
    for (Contact& contact : m_contacts)
    {
        contact.touch.deltaPosition = contact.touch.position - contact.previous;
        m_touches.push_back(contact.touch);
    }
}

void InputSystem::ApplyOrDefer(const InputEvent& event)
{
    if (!Apply(event))
    {
        m_deferred.push_back(event);
    }
}

void InputSystem::UpdatePadAims()
{
    using Kind = InputEvent::Kind;
    for (auto& [padId, pad] : m_pads)
    {
        const glm::vec2 previous = pad.previous;
        pad.previous = pad.stick;
        const bool resting = glm::length(pad.stick) <= padAim.deadZone;
        // After a lift by A the stick is ignored until it rests, and the frame on which it rests
        // only clears the flag.
        if (pad.rearm)
        {
            pad.rearm = !resting;
            continue;
        }
        if (!pad.down)
        {
            if (!resting)
            {
                // Down where a finger would start: the drag's start is read on the Began frame.
                pad.down = true;
                pad.aimed = glm::vec2(0.0f);
                AimTouch(Kind::TouchDown, padId, pad.aimed);
            }
            continue;
        }
        if (resting || pad.released)
        {
            AimTouch(Kind::TouchUp, padId, pad.aimed);
            pad.down = false;
            // If the stick is already at rest there is nothing to wait for, so the next push aims
            // at once.
            pad.rearm = pad.released && !resting;
            pad.released = false;
            continue;
        }
        const float dt = Time::unscaledDeltaTime;
        const float shrink = glm::length(previous) - glm::length(pad.stick);
        // With the default speed of 8 and a frame of 1/60 s the limit is about 0.133: a drop from
        // 1.0 to 0.8 counts as springing back and leaves the touch alone, while 1.0 to 0.9 moves
        // it. A zero frame time never counts as springing back.
        const bool springingBack = dt > 0.0f && shrink > padAim.springBackSpeed * dt;
        if (!springingBack && pad.stick != pad.aimed)
        {
            pad.aimed = pad.stick;
            AimTouch(Kind::TouchMove, padId, pad.aimed);
        }
    }
}

void InputSystem::AimTouch(InputEvent::Kind kind, long long padId, glm::vec2 deflection)
{
    InputEvent event;
    event.kind = kind;
    event.contactId = AimContactId(padId);
    event.touchType = TouchType::Indirect;
    const glm::vec2 screen(static_cast<float>(Device::screenWidth()),
                           static_cast<float>(Device::screenHeight()));
    // With the default settings, a full push right on a 1000 by 2000 screen gives (0.5 + 0.4, 0.6)
    // of the screen, or (900, 1200).
    event.position = (padAim.anchor + deflection * padAim.reach) * screen;
    ApplyOrDefer(event);
}

bool InputSystem::Apply(const InputEvent& event)
{
    using Kind = InputEvent::Kind;
    switch (event.kind)
    {
    case Kind::Navigate:
        if (event.command == NavigationCommand::Submit && event.device == InputDevice::GamePad)
        {
            // A while the pad aims throws, as lifting a finger does.
            const auto pad = m_pads.find(event.contactId);
            // `down` was set by an earlier frame's UpdatePadAims, so an A arriving in the frame
            // the stick first leaves rest is still an ordinary Submit.
            if (pad != m_pads.end() && pad->second.down)
            {
                pad->second.released = true;
                return true;
            }
        }
        m_navigation.push_back(NavigationEvent{event.command, event.device});
        return true;
    case Kind::AimStick:
        m_pads[event.contactId].stick = event.position;
        return true;
    case Kind::PadRemoved:
        if (const auto pad = m_pads.find(event.contactId); pad != m_pads.end())
        {
            // Read before the erase, which invalidates the iterator.
            const bool aiming = pad->second.down;
            m_pads.erase(pad);
            if (aiming)
            {
                // A pad pulled out mid-aim cancels the throw rather than making it.
                AimTouch(Kind::TouchCancel, event.contactId, glm::vec2(0.0f));
            }
        }
        return true;
    case Kind::KeyDown:
        // A repeated press of a held key does not report down again. A press and release within
        // one frame set both m_down and m_up and leave the key not held.
        if (!m_held[Index(event.key)])
        {
            m_down[Index(event.key)] = true;
        }
        m_held[Index(event.key)] = true;
        return true;
    case Kind::TextInput:
        m_inputString += event.text;
        return true;
    case Kind::KeyUp:
        if (m_held[Index(event.key)])
        {
            m_up[Index(event.key)] = true;
        }
        m_held[Index(event.key)] = false;
        return true;
    default:
        break;
    }

    Contact* contact = Find(event.contactId);
    // Anything after a lift within the same frame belongs to the next frame.
    if (contact != nullptr && contact->closed)
    {
        return false;
    }
    switch (event.kind)
    {
    case Kind::TouchDown:
        if (contact == nullptr)
        {
            Contact added;
            added.contactId = event.contactId;
            added.touch.fingerId = FreeFingerId();
            added.touch.position = event.position;
            added.touch.phase = TouchPhase::Began;
            added.touch.type = event.touchType;
            added.previous = event.position;
            m_contacts.push_back(added);
        }
        return true;
    case Kind::TouchMove:
        if (contact != nullptr)
        {
            contact->touch.position = event.position;
            // Began is kept even if the finger already moved, so its first frame is not reported
            // as Moved; the movement still shows in deltaPosition.
            if (contact->touch.phase != TouchPhase::Began)
            {
                contact->touch.phase = TouchPhase::Moved;
            }
        }
        return true;
    case Kind::TouchUp:
    case Kind::TouchCancel:
        if (contact == nullptr)
        {
            return true;
        }
        if (contact->touch.phase == TouchPhase::Began)
        {
            // Seen down this frame: it lifts on the next one, and so does all that follows it.
            contact->closed = true;
            return false;
        }
        contact->touch.phase = event.kind == Kind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
        contact->closed = true;
        return true;
    default:
        return true;
    }
}

InputSystem::Contact* InputSystem::Find(long long contactId)
{
    for (Contact& contact : m_contacts)
    {
        if (contact.contactId == contactId)
        {
            return &contact;
        }
    }
    return nullptr;
}

// Gives the lowest unused number: with 0 and 2 taken, the next touch gets 1. A lifted touch keeps
// its number until its contact is erased next frame.
int InputSystem::FreeFingerId() const
{
    int id = 0;
    while (std::any_of(m_contacts.begin(), m_contacts.end(),
                       [id](const Contact& contact) { return contact.touch.fingerId == id; }))
    {
        ++id;
    }
    return id;
}

} // namespace Corvel
