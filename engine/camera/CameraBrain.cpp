/*
 * Moves the main camera each frame to where the live virtual camera wants it. PlaceCamera asks for
 * the live camera, hands a change to Activate, gets the wanted placement from PlacementOf, blends
 * towards it if a blend is running, and writes the transform and field of view. m_position and
 * m_rotation keep the result without shake, and a later blend starts from them. Enabling registers
 * the brain with the system that makes these calls; disabling takes it out.
 */
#include "engine/camera/CameraBrain.h"

#include <algorithm>

#include "engine/camera/CameraBrainSystem.h"
#include "engine/camera/CameraNoise.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace Corvel
{

void CameraBrain::Fields(FieldVisitor& v)
{
    v("defaultBlend", defaultBlend);
    v("blendEase", blendEase);
}

void CameraBrain::OnEnable()
{
    m_system = &runtime().OwnedSystem<CameraBrainSystem>();
    m_system->Add(*this);
}

// The active camera and any blend are kept, so a brain enabled again carries on from them.
void CameraBrain::OnDisable()
{
    if (m_system != nullptr)
    {
        m_system->Remove(*this);
        m_system = nullptr;
    }
}

CameraBrain::Placement CameraBrain::PlacementOf(VirtualCamera& camera)
{
    const Transform& own = camera.transform();
    Placement placement{own.position(), own.rotation(), camera.fieldOfView};
    if (GameObject* target = camera.follow.get())
    {
        if (target != m_followTarget.get())
        {
            // A new target (or a camera just taken): keep the offset the camera has to it now.
            m_followTarget = target->ref();
            m_followOffset = own.position() - target->transform().position();
        }
        const bool designed = camera.followOffset != glm::vec3(0.0f);
        placement.position =
            target->transform().position() + (designed ? camera.followOffset : m_followOffset);
    }
    else
    {
        // Forgotten, so following the same object again later measures a fresh offset.
        m_followTarget.reset();
    }
    if (GameObject* target = camera.lookAt.get())
    {
        // Measured from the followed position, not from the virtual camera's own transform.
        const glm::vec3 toTarget = target->transform().position() - placement.position;
        if (glm::length(toTarget) > 1e-5f)
        {
            // Turn the way Transform::LookAt turns, without moving the camera on the way.
            Transform& t = transform();
            const glm::vec3 keptPosition = t.position();
            const glm::quat keptRotation = t.rotation();
            t.SetPosition(placement.position);
            t.LookAt(placement.position + toTarget);
            placement.rotation = t.rotation();
            t.SetPositionAndRotation(keptPosition, keptRotation);
        }
    }
    return placement;
}

void CameraBrain::Activate(VirtualCamera* incoming)
{
    Ref<VirtualCamera> outgoingRef = m_active;
    VirtualCamera* outgoing = outgoingRef.get();
    // Still true when the old camera has been destroyed, so its successor can blend; after a spell
    // with no live camera it is false and the next one cuts.
    const bool hadCamera = m_hasActive;
    m_active = Ref<VirtualCamera>(incoming);
    m_hasActive = incoming != nullptr;
    m_followTarget.reset();
    // Nobody sees a blend in a run without a screen: the camera cuts.
    if (incoming != nullptr && hadCamera && m_placed && defaultBlend > 0.0f && !Runtime::PresentationHidden())
    {
        // From where the camera is now, which may itself be part-way through a blend.
        Camera* camera = GetComponent<Camera>();
        m_blendFrom = Placement{m_position, m_rotation,
                                camera != nullptr ? camera->fieldOfView : incoming->fieldOfView};
        m_blending = true;
        m_blendElapsed = 0.0f;
        m_blendDuration = defaultBlend;
    }
    else
    {
        m_blending = false;
    }
    onCameraActivated.Raise(incoming, outgoing);
}

void CameraBrain::PlaceCamera(float deltaTime)
{
    VirtualCamera* live = VirtualCamera::Live();
    // With the active camera destroyed and none live, both pointers are null; m_hasActive tells
    // this from never having had a camera, and Activate clears it so the event goes out only once.
    if (live != m_active.get() || (live == nullptr && m_hasActive))
    {
        Activate(live);
        live = m_active.get(); // a handler may have switched again; the next frame catches up
    }
    if (live == nullptr)
    {
        return;
    }

    Placement placement = PlacementOf(*live);
    if (m_blending)
    {
        // The wanted placement is worked out afresh each frame, so a blend can end on a moving
        // camera. With a 0.5 s blend and 0.1 s frames, the first frame is already at progress 0.2.
        m_blendElapsed += deltaTime;
        const float progress = std::clamp(m_blendElapsed / m_blendDuration, 0.0f, 1.0f);
        const float w = EaseEvaluate(blendEase, progress);
        placement.position = m_blendFrom.position + (placement.position - m_blendFrom.position) * w;
        placement.rotation = glm::slerp(m_blendFrom.rotation, placement.rotation, w);
        placement.fieldOfView =
            m_blendFrom.fieldOfView + (placement.fieldOfView - m_blendFrom.fieldOfView) * w;
        if (progress >= 1.0f)
        {
            m_blending = false;
        }
    }
    m_position = placement.position;
    m_rotation = placement.rotation;
    m_placed = true;

    glm::vec3 shake{0.0f};
    if (const CameraNoise* noise = live->GetComponent<CameraNoise>(); noise != nullptr && noise->enabled())
    {
        // Added in full even during a blend, and after m_position is stored, so it never leaks
        // into the start of the next blend.
        shake = placement.rotation * noise->Sample(Time::time);
    }
    transform().SetPositionAndRotation(placement.position + shake, placement.rotation);
    if (Camera* camera = GetComponent<Camera>())
    {
        camera->fieldOfView = placement.fieldOfView;
    }
}

} // namespace Corvel
