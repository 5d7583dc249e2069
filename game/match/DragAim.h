#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Corvel::DragAim
{

/// The aiming maths shared by the match's drag-and-shoot control and the slingshot. Screen positions
/// are pixels with y up (z = 0), so a pull towards the player has a smaller y than its start.

/// The pull from `start` to `touch` in screen fractions: x over `percentOfWidth` % of the screen
/// width, y over `percentOfHeight` % of its height, so a pull over that share has length 1.
glm::vec3 ScreenPull(const glm::vec3& start, const glm::vec3& touch, float percentOfWidth,
                     float percentOfHeight, int screenWidth, int screenHeight);
/// `v` scaled down to `limit` when it is longer.
glm::vec3 ClampLength(const glm::vec3& v, float limit);
/// (magnitude - min) / (max - min) in [0, 1]; 0 when min = max.
float PowerRatio(float magnitude, const glm::vec2& minMax);
/// The arrow's yaw in degrees: atan((touch.x - start.x) / (touch.y - start.y)).
float ArrowAngle(const glm::vec3& start, const glm::vec3& touch);
/// The arrow's length scale: min + clamp01(magnitude) * (max - min).
float ArrowLength(float magnitude, const glm::vec2& minMaxSize);
/// start - release normalised (z = 0); zero when it is at most 0.00001 long.
glm::vec3 PullDirection(const glm::vec3& start, const glm::vec3& release);
/// The pull is valid: stronger than the minimum and the touch below the start.
bool ValidPull(float magnitude, float minimum, const glm::vec3& start, const glm::vec3& touch);

} // namespace Corvel::DragAim
