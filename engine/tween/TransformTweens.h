#pragma once

#include <glm/vec3.hpp>

#include "engine/tween/RotateMode.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

class Transform;

// Tweens of a transform on the current runtime's tween manager. Each has the transform as its
// target (for Kill/Complete by target) and dies silently with the transform's object.

Tween DOMove(Transform& transform, const glm::vec3& position, float duration);
Tween DOLocalMove(Transform& transform, const glm::vec3& localPosition, float duration);
Tween DOScale(Transform& transform, const glm::vec3& localScale, float duration);
Tween DOScale(Transform& transform, float uniformScale, float duration);
/// World Euler angles in degrees.
Tween DORotate(Transform& transform, const glm::vec3& eulerDegrees, float duration,
               RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform& transform, const glm::vec3& eulerDegrees, float duration,
                    RotateMode mode = RotateMode::Fast);
Tween DOPunchPosition(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
Tween DOPunchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                   float elasticity = 1.0f);
Tween DOPunchRotation(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);

} // namespace Corvel
