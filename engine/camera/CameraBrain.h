#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Ease.h"

namespace Corvel
{

/// Places its object (the main camera, beside its Camera) on the live virtual camera every frame,
/// after LateUpdate. A virtual camera's placement is its own transform; one that follows a target
/// keeps its offset to it (its followOffset, or the offset it had when the target was set); one
/// that looks at a target turns to face it. When another virtual camera goes live the brain blends
/// from where the camera was to the new placement over `defaultBlend` seconds of game time (0
/// cuts), then adds the live camera's CameraNoise offset, in the camera's own axes.
class CameraBrain : public Component
{
    CORVEL_COMPONENT(CameraBrain)
public:
    float defaultBlend = 0.5f;        ///< s of game time; 0 cuts
    Ease blendEase = Ease::InOutSine; ///< shape of the blend

    /// Raised once per switch, after the brain has taken the new camera: (incoming, outgoing).
    /// Either may be null (the first camera, or one that has gone).
    Event<VirtualCamera*, VirtualCamera*> onCameraActivated;

    void Fields(FieldVisitor& v) override;

    /// The virtual camera the brain is on (or blending to); null before any has been live.
    VirtualCamera* activeVirtualCamera() const { return m_active.get(); }
    bool isBlending() const { return m_blending; }
    /// The placement without noise: where the blend and the live camera put the camera.
    glm::vec3 placementPosition() const { return m_position; }
    glm::quat placementRotation() const { return m_rotation; }

    /// Takes the live camera, blends and places the camera; the runtime calls it after LateUpdate.
    void PlaceCamera(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Placement
    {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float fieldOfView = 60.0f;
    };

    /// Where `camera` puts the camera this frame.
    Placement PlacementOf(VirtualCamera& camera);
    void Activate(VirtualCamera* incoming);

    class CameraBrainSystem* m_system = nullptr;
    Ref<VirtualCamera> m_active;
    bool m_hasActive = false;
    Ref<GameObject> m_followTarget;
    glm::vec3 m_followOffset{0.0f};

    bool m_blending = false;
    float m_blendElapsed = 0.0f;
    float m_blendDuration = 0.0f;
    Placement m_blendFrom;

    bool m_placed = false;
    glm::vec3 m_position{0.0f};
    glm::quat m_rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace Corvel
