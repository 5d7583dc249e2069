#pragma once

#include "engine/core/Component.h"

namespace Corvel::UI
{

/// Fades and gates a whole subtree of the interface: the drawn alpha of every element below is
/// multiplied by `alpha`; with `interactable` false nothing below reacts to touches (they still
/// land on it and stop there); with `blocksRaycasts` false touches pass through its elements to
/// whatever lies beneath. Groups above combine unless `ignoreParentGroups`.
class FadeGroup : public Component
{
    CORVEL_COMPONENT(FadeGroup)
public:
    float alpha = 1.0f; ///< 0 transparent .. 1 opaque
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void Fields(FieldVisitor& v) override;

    /// What the groups above (and on) an object say about it.
    struct State
    {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State Evaluate(const GameObject& object);
};

} // namespace Corvel::UI
