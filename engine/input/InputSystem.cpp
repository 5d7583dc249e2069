#include "engine/input/InputSystem.h"

#include <algorithm>

namespace Corvel
{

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

    m_events.clear();
    m_events.swap(m_deferred);
    if (m_source != nullptr)
    {
        m_source->Drain(m_events);
    }
    for (const InputEvent& event : m_events)
    {
        if (!Apply(event))
        {
            m_deferred.push_back(event);
        }
    }

    m_touches.clear();
    for (Contact& contact : m_contacts)
    {
        contact.touch.deltaPosition = contact.touch.position - contact.previous;
        m_touches.push_back(contact.touch);
    }
}

bool InputSystem::Apply(const InputEvent& event)
{
    using Kind = InputEvent::Kind;
    switch (event.kind)
    {
    case Kind::KeyDown:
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
            added.previous = event.position;
            m_contacts.push_back(added);
        }
        return true;
    case Kind::TouchMove:
        if (contact != nullptr)
        {
            contact->touch.position = event.position;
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
