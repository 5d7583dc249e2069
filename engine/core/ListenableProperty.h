#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Corvel
{

/// A value with change listeners: writing a value that differs from the stored one stores it and
/// calls every listener with the new value; writing an equal value only stores it.
template <class T> class ListenableProperty
{
public:
    using Listener = std::function<void(const T&)>;

    ListenableProperty() = default;
    explicit ListenableProperty(T value) : m_value(std::move(value)) {}

    const T& value() const { return m_value; }
    operator const T&() const { return m_value; }

    ListenableProperty& operator=(T value)
    {
        Set(std::move(value));
        return *this;
    }

    void Set(T value)
    {
        const bool changed = !(m_value == value);
        m_value = std::move(value);
        if (changed)
        {
            const auto listeners = m_listeners; // listeners may add or remove listeners
            for (const auto& [id, listener] : listeners)
            {
                listener(m_value);
            }
        }
    }

    /// Returns an id for RemoveListener.
    std::uint64_t AddListener(Listener listener)
    {
        m_listeners.emplace_back(++m_nextId, std::move(listener));
        return m_nextId;
    }
    void RemoveListener(std::uint64_t id)
    {
        std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
    }
    void RemoveAllListeners() { m_listeners.clear(); }

private:
    T m_value{};
    std::vector<std::pair<std::uint64_t, Listener>> m_listeners;
    std::uint64_t m_nextId = 0;
};

} // namespace Corvel
