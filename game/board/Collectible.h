#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

/// A pickup on the board. The first collider tagged "Player" (on itself or on its rigid body's object)
/// that enters its trigger collects it:
/// the idle effect stops, the burst plays (and outlives the pickup), the pickup shrinks away and is
/// destroyed, and 0.15 s of real time later the collected action runs.
class Collectible : public Component
{
public:
    /// Hidden when the pickup animation ends (any object; its renderers are turned off).
    Ref<GameObject> m_renderer;
    Ref<GameObject> m_loopPS;
    Ref<GameObject> m_collisionPS;

    void Fields(FieldVisitor& v) override;
    void OnTriggerEnter(Collider& other) override;
    bool collected() const { return m_collected; }

    static constexpr float kShrinkSeconds = 0.3f;
    static constexpr float kActionDelaySeconds = 0.15f;
    static constexpr float kBurstLifetimeSeconds = 3.0f;

protected:
    virtual void OnTriggerEnterAction();
    Coroutine DelayInvokeCollectedAction(float t);
    virtual void InvokeCollectedAction() {}
    void OnDestroy() override;

private:
    bool m_collected = false;
    Tween m_shrink;
};

class CollectibleKey : public Collectible
{
    CORVEL_COMPONENT(CollectibleKey)
public:
    static inline Event<> onKeyCollected;

protected:
    void InvokeCollectedAction() override { onKeyCollected.Raise(); }
};

class CollectibleSoftCurrency : public Collectible
{
    CORVEL_COMPONENT(CollectibleSoftCurrency)
public:
    static inline Event<> onSoftCurrencyCollected;

protected:
    void InvokeCollectedAction() override { onSoftCurrencyCollected.Raise(); }
};

} // namespace Corvel
