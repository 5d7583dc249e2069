#pragma once

#include "engine/core/Component.h"

namespace Corvel
{

/// Keeps its object turned towards a target: the main camera, taken on the first frame.
class LookAt : public Component
{
    CORVEL_COMPONENT(LookAt)
public:
    /// Replaced by the main camera on the first frame (kept when there is none).
    Ref<GameObject> m_target;

    void Fields(FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};

} // namespace Corvel
