#pragma once

namespace Corvel
{

/// The one way a process-wide "current" object of type T is installed: a guard makes its object
/// current while it lives and gives the place back when it goes. Guards nest; one destroyed out of
/// order is taken out of the stack where it sits, so the newest guard still alive always wins.
/// Single-threaded, as the runtime is.
///
/// What is kept this way: the runtime that static helpers (Input, Physics) and deserialisation
/// fall back on, the template library that Instantiate builds with, and the reference context of
/// a template being loaded. Systems are never found like this: ask the runtime (System<T>()).
template <class T> class ScopedCurrent
{
public:
    /// `object` may be null: nothing is current until this guard goes.
    explicit ScopedCurrent(T* object) : m_object(object), m_below(s_top) { s_top = this; }
    explicit ScopedCurrent(T& object) : ScopedCurrent(&object) {}
    ~ScopedCurrent()
    {
        for (ScopedCurrent** link = &s_top; *link != nullptr; link = &(*link)->m_below)
        {
            if (*link == this)
            {
                *link = m_below;
                break;
            }
        }
    }
    ScopedCurrent(const ScopedCurrent&) = delete;
    ScopedCurrent& operator=(const ScopedCurrent&) = delete;

    /// The object of the newest guard alive; null when there is none.
    static T* Get() { return s_top != nullptr ? s_top->m_object : nullptr; }

private:
    T* m_object;
    ScopedCurrent* m_below;
    static inline ScopedCurrent* s_top = nullptr;
};

} // namespace Corvel
