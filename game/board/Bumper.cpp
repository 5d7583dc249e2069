/*
 * Redirects discs on contact and plays a scale pulse on the model. Start records the model's
 * resting scale, and each hit builds its pulse from that record, not from the current scale, so
 * hits landing during a pulse do not make the model grow step by step.
 */
#include "game/board/Bumper.h"

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TransformTweens.h"

namespace Corvel
{

namespace
{
glm::vec3 NormalizedOrZero(const glm::vec3& v)
{
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec3(0.0f);
}
} // namespace

void Bumper::Fields(FieldVisitor& v)
{
    v("m_force", m_force);
    v("m_model", m_model);
    v("m_fx", m_fx);
    v.Limit("m_force", m_force, 0, kMaxForce);
}

void Bumper::Start()
{
    if (GameObject* fx = m_fx.get())
    {
        fx->SetActive(true);
    }
    if (GameObject* model = m_model.get())
    {
        startScale = model->transform().localScale();
    }
}

glm::vec3 Bumper::ExitDirection(const glm::vec3& bumperPosition, const glm::vec3& point)
{
    glm::vec3 d = NormalizedOrZero(point - bumperPosition);
    // Dropping y shortens the unit vector, so it is normalised again: an offset of (3, 4, 0)
    // becomes (0.6, 0.8, 0), then (0.6, 0, 0), then (1, 0, 0).
    d.y = 0.0f;
    return NormalizedOrZero(d);
}

void Bumper::OnCollisionEnter(const Collision& collision)
{
    if (collision.collider == nullptr || !collision.collider->gameObject().CompareTag("Disc"))
    {
        return;
    }
    Rigidbody* body = collision.collider->attachedRigidbody();
    if (body == nullptr)
    {
        return;
    }
    const glm::vec3 d = ExitDirection(transform().position(), body->transform().position());
    body->SetVelocity(glm::vec3(d.x * m_force, 0.0f, d.z * m_force));

    if (GameObject* model = m_model.get())
    {
        Transform* modelTransform = &model->transform();
        const glm::vec3 rest = startScale;
        // The callback runs after the 0.5 s growth, when the model may be gone, so it holds a Ref
        // and looks the object up again.
        Ref<GameObject> modelRef = m_model;
        DOScale(*modelTransform, rest * 1.2f, 0.5f)
            .SetEase(Ease::OutExpo)
            .OnComplete(
                [modelRef, rest]
                {
                    if (GameObject* m = modelRef.get())
                    {
                        DOScale(m->transform(), rest, 0.2f);
                    }
                });
    }
}

} // namespace Corvel
