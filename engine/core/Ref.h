#pragma once

#include <cassert>
#include <memory>

namespace Corvel
{

/// A handle to an object or component that knows when its target is gone: get() returns null
/// once the target has been destroyed. Keep these across frames and coroutine suspensions,
/// never raw pointers.
template <class T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& target) : m_target(target) {}
    Ref(std::weak_ptr<T> target) : m_target(std::move(target)) {}
    /// From a raw pointer to a live object owned by the runtime (or null). Explicit: a raw
    /// pointer becomes a handle only where the code says so.
    explicit Ref(T* target) { Assign(target); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : m_target(other.weak()) {}

    /// Null once the target is gone, or destroyed while something else still holds its memory.
    T* get() const
    {
        auto locked = m_target.lock();
        if (!locked)
        {
            return nullptr;
        }
        // Every target is a component or an object, which knows when it has been destroyed. This
        // needs T's full declaration: a check compiled only where T happens to be complete would
        // let the linker keep a copy of get() that never looks, and destroyed targets would read
        // as alive.
        return locked->isDestroyed() ? nullptr : locked.get();
    }
    /// The target, which must be there: reaching through a handle whose target is gone is a
    /// fault (checked in debug builds); test with get() or bool first where it may be gone.
    T* operator->() const
    {
        T* target = get();
        assert(target != nullptr && "Ref: the target is gone");
        return target;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

    void reset() { m_target.reset(); }
    std::weak_ptr<T> weak() const { return m_target; }

private:
    void Assign(T* target);

    std::weak_ptr<T> m_target;
};

template <class T> void Ref<T>::Assign(T* target)
{
    if (target != nullptr)
    {
        // Objects and components derive from enable_shared_from_this of their base class.
        m_target = std::static_pointer_cast<T>(target->weak_from_this().lock());
    }
}

} // namespace Corvel
