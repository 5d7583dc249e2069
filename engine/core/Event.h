#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Corvel
{

namespace detail
{
/// A subscriber slot shared between an event and the subscription that owns it.
struct SlotBase
{
    bool connected = true;
    virtual ~SlotBase() = default;
};

struct EventCore
{
    virtual void Disconnect(SlotBase* slot) = 0;
    virtual ~EventCore() = default;
};
} // namespace detail

/// Unsubscribes when destroyed. Components keep their subscriptions as members, so a
/// destroyed component can never be called. Moveable, not copyable; Reset() is safe to call twice.
class Subscription
{
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCore> core, std::shared_ptr<detail::SlotBase> slot)
        : m_core(std::move(core)), m_slot(std::move(slot))
    {
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_core = std::move(other.m_core);
            m_slot = std::move(other.m_slot);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    void Reset()
    {
        if (m_slot)
        {
            m_slot->connected = false;
            if (auto core = m_core.lock())
            {
                core->Disconnect(m_slot.get());
            }
        }
        m_slot.reset();
        m_core.reset();
    }

    /// True while the event still holds this subscriber (one-shot events drop theirs after raising).
    bool connected() const { return m_slot && m_slot->connected && !m_core.expired(); }

private:
    std::weak_ptr<detail::EventCore> m_core;
    std::shared_ptr<detail::SlotBase> m_slot;
};

/// A typed event. Raising with no subscribers does nothing; subscribing or unsubscribing
/// during a raise is safe (a subscriber added during a raise is first called by the next raise;
/// one removed during a raise is not called after its removal).
/// A one-shot event drops all its subscribers after each raise.
template <class... Args> class Event
{
public:
    using Handler = std::function<void(Args...)>;

    Event() : m_core(std::make_shared<Core>()) {}
    explicit Event(bool oneShot) : m_core(std::make_shared<Core>()), m_oneShot(oneShot) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler)
    {
        auto slot = std::make_shared<Slot>();
        slot->handler = std::move(handler);
        m_core->slots.push_back(slot);
        return Subscription(m_core, slot);
    }

    /// Subscribes for the event's whole life (for owners that live as long as the event).
    void SubscribeForever(Handler handler) { m_core->forever.push_back(Subscribe(std::move(handler))); }

    void Raise(Args... args)
    {
        if (m_core->slots.empty())
        {
            return;
        }
        // Call a snapshot so that handlers may subscribe and unsubscribe freely.
        std::vector<std::shared_ptr<Slot>> snapshot = m_core->slots;
        std::shared_ptr<Core> keepAlive = m_core;
        if (m_oneShot)
        {
            Clear();
        }
        for (const auto& slot : snapshot)
        {
            if (slot->connected || m_oneShot)
            {
                slot->handler(args...);
            }
        }
    }

    void operator()(Args... args) { Raise(std::forward<Args>(args)...); }

    /// Drops every subscriber; their subscriptions report not connected.
    void Clear()
    {
        for (auto& slot : m_core->slots)
        {
            slot->connected = false;
        }
        m_core->slots.clear();
        m_core->forever.clear();
    }

    std::size_t subscriberCount() const { return m_core->slots.size(); }
    bool hasSubscribers() const { return !m_core->slots.empty(); }

private:
    struct Slot : detail::SlotBase
    {
        Handler handler;
    };

    struct Core : detail::EventCore
    {
        std::vector<std::shared_ptr<Slot>> slots;
        std::vector<Subscription> forever;
        void Disconnect(detail::SlotBase* slot) override
        {
            for (auto it = slots.begin(); it != slots.end(); ++it)
            {
                if (it->get() == slot)
                {
                    slots.erase(it);
                    return;
                }
            }
        }
    };

    std::shared_ptr<Core> m_core;
    bool m_oneShot = false;
};

} // namespace Corvel
