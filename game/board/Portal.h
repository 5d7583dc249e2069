#pragma once

#include "engine/core/Component.h"

namespace Corvel
{

/// Gives a disc passing through it a double-points chance, once: the disc grows and a label says so.
class Portal : public Component
{
    CORVEL_COMPONENT(Portal)
public:
    void OnTriggerEnter(Collider& other) override;

    static constexpr float kGrownScale = 1.6f;
    static constexpr float kGrowSeconds = 0.7f;
    static constexpr float kGrowOvershoot = 6.0f;
};

} // namespace Corvel
