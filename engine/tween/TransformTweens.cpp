/*
 * Creates tweens that move, scale, rotate or punch a transform through its own getters and
 * setters. Each function gets a tween from the current runtime's TweenManager and passes it
 * through Own, which ties it to the transform. The getter and setter hold a raw pointer, so that
 * tie matters: TweenCore checks the lifetime token before it drives a tween, and an expired token
 * kills it before the pointer is used.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace Corvel
{

namespace
{
TweenManager& Tweens()
{
    return Runtime::Current().OwnedSystem<TweenManager>();
}

Tween Own(Tween tween, Transform& transform)
{
    // The target is the transform, but the token comes from its game object. Handles hold weak
    // pointers, so options set on this by-value copy reach the same tween.
    tween.SetTarget(&transform).SetLifetime(transform.gameObject().lifetime());
    return tween;
}
} // namespace

Tween DOMove(Transform& transform, const glm::vec3& position, float duration)
{
    Transform* t = &transform;
    // Takes a getter instead of the current position because the start value is read when the
    // delay ends, which may be well after this call.
    return Own(Tweens().To([t] { return t->position(); }, [t](glm::vec3 v) { t->SetPosition(v); }, position,
                           duration),
               transform);
}

Tween DOLocalMove(Transform& transform, const glm::vec3& localPosition, float duration)
{
    Transform* t = &transform;
    return Own(Tweens().To([t] { return t->localPosition(); }, [t](glm::vec3 v) { t->SetLocalPosition(v); },
                           localPosition, duration),
               transform);
}

Tween DOScale(Transform& transform, const glm::vec3& localScale, float duration)
{
    Transform* t = &transform;
    return Own(Tweens().To([t] { return t->localScale(); }, [t](glm::vec3 v) { t->SetLocalScale(v); },
                           localScale, duration),
               transform);
}

Tween DOScale(Transform& transform, float uniformScale, float duration)
{
    // One factor fills all three axes: 2 becomes (2, 2, 2).
    return DOScale(transform, glm::vec3(uniformScale), duration);
}

Tween DORotate(Transform& transform, const glm::vec3& eulerDegrees, float duration, RotateMode mode)
{
    Transform* t = &transform;
    return Own(Tweens().ToEuler([t] { return t->eulerAngles(); }, [t](glm::vec3 v) { t->SetEulerAngles(v); },
                                eulerDegrees, duration, mode),
               transform);
}

Tween DOLocalRotate(Transform& transform, const glm::vec3& eulerDegrees, float duration, RotateMode mode)
{
    Transform* t = &transform;
    // Getter and setter must share a space: reading world angles and writing local ones would make
    // a parented object jump.
    return Own(Tweens().ToEuler([t] { return t->localEulerAngles(); },
                                [t](glm::vec3 v) { t->SetLocalEulerAngles(v); }, eulerDegrees, duration,
                                mode),
               transform);
}

Tween DOPunchPosition(Transform& transform, const glm::vec3& punch, float duration, int vibrato,
                      float elasticity)
{
    Transform* t = &transform;
    return Own(Tweens().Punch([t] { return t->localPosition(); },
                              [t](glm::vec3 v) { t->SetLocalPosition(v); }, punch, duration, vibrato,
                              elasticity),
               transform);
}

Tween DOPunchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato,
                   float elasticity)
{
    Transform* t = &transform;
    return Own(Tweens().Punch([t] { return t->localScale(); }, [t](glm::vec3 v) { t->SetLocalScale(v); },
                              punch, duration, vibrato, elasticity),
               transform);
}

Tween DOPunchRotation(Transform& transform, const glm::vec3& punch, float duration, int vibrato,
                      float elasticity)
{
    Transform* t = &transform;
    // Uses Punch, not ToEuler, so no RotateMode applies here.
    return Own(Tweens().Punch([t] { return t->localEulerAngles(); },
                              [t](glm::vec3 v) { t->SetLocalEulerAngles(v); }, punch, duration, vibrato,
                              elasticity),
               transform);
}

} // namespace Corvel
