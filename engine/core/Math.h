#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Corvel
{

/// Rotations of the world frame (x right, y up, z forward). Euler angles are in degrees and
/// compose as z, then x, then y: Euler (0, a, 0) turns forward (0, 0, 1) towards +x for a > 0.
glm::quat EulerToQuat(const glm::vec3& eulerDegrees);
/// The inverse of EulerToQuat, each angle in [0, 360).
glm::vec3 QuatToEuler(const glm::quat& rotation);

inline constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

/// Repeats t into [0, length).
float Repeat(float t, float length);
/// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float from, float to);

} // namespace Corvel
