#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace Corvel
{

/// A camera placement the camera brain can go live on: the enabled virtual camera with the
/// highest priority is live. It may follow one object and look at another.
class VirtualCamera : public Component
{
    CORVEL_COMPONENT(VirtualCamera)
public:
    int priority = 0;
    Ref<GameObject> follow;
    Ref<GameObject> lookAt;
    float fieldOfView = 60.0f; ///< degrees, vertical
    /// World offset from the follow target. Zero keeps the offset the camera's own transform has
    /// to the target when the brain takes it (a camera never sits on its target).
    glm::vec3 followOffset{0.0f};

    void Fields(FieldVisitor& v) override;

    /// The enabled virtual camera with the highest priority in the running scenes (the latest
    /// enabled on a tie); null when there is none.
    static VirtualCamera* Live();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint64_t m_activation = 0;
};

} // namespace Corvel
