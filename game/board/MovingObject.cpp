/*
 * Drives a body along a straight path with one endless tween, built in Start and killed in
 * OnDestroy.
 */
#include "game/board/MovingObject.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenManager.h"

namespace Corvel
{

void MovingObject::Fields(FieldVisitor& v)
{
    v("m_rigidbody", m_rigidbody);
    v("m_finalPos", m_finalPos);
    v("m_movingSpeed", m_movingSpeed);
}

void MovingObject::Start()
{
    m_initPos = transform().position();
    Rigidbody* body = m_rigidbody.get();
    if (body == nullptr)
    {
        return;
    }
    Ref<Rigidbody> target = m_rigidbody;
    const glm::vec3 start = body->transform().position();
    // Both ends are fixed here: a start of (1, 0, 0) with an offset of (0, 0, 4) swings between
    // (1, 0, 0) and (1, 0, 4). m_movingSpeed is passed as the duration, so a larger value moves
    // the body more slowly.
    m_tween = runtime()
                  .OwnedSystem<TweenManager>()
                  .To([start] { return start; },
                      [target](glm::vec3 p)
                      {
                          // Looked up on each step, so a body that has gone is skipped.
                          if (Rigidbody* rb = target.get())
                          {
                              rb->MovePosition(p);
                          }
                      },
                      start + m_finalPos, m_movingSpeed)
                  .SetEase(Ease::InOutSine)
                  .SetLoops(-1, LoopType::Yoyo)
                  .SetTarget(&body->transform())
                  .SetLifetime(body->gameObject().lifetime());
}

void MovingObject::OnDestroy()
{
    m_tween.Kill();
}

} // namespace Corvel
