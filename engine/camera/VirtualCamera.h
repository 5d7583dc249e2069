#pragma once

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
