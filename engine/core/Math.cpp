#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace Corvel
{

glm::quat EulerToQuat(const glm::vec3& eulerDegrees)
{
    const glm::vec3 r = glm::radians(eulerDegrees);
    const glm::quat qx = glm::angleAxis(r.x, kRight);
    const glm::quat qy = glm::angleAxis(r.y, kUp);
    const glm::quat qz = glm::angleAxis(r.z, kForward);
    return glm::normalize(qy * qx * qz);
}

glm::vec3 QuatToEuler(const glm::quat& rotation)
{
    // R = Ry * Rx * Rz; its row 1 is (cos x sin z, cos x cos z, -sin x).
    const glm::quat q = glm::normalize(rotation);
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // Elements of the rotation matrix (row r, column c).
    const float m12 = 2.0f * (y * z - w * x);
    const float m02 = 2.0f * (x * z + w * y);
    const float m22 = 1.0f - 2.0f * (x * x + y * y);
    const float m10 = 2.0f * (x * y + w * z);
    const float m11 = 1.0f - 2.0f * (x * x + z * z);
    const float m00 = 1.0f - 2.0f * (y * y + z * z);
    const float m20 = 2.0f * (x * z - w * y);

    const float sinX = std::clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey, ez;
    if (std::abs(sinX) < 0.9999f)
    {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    }
    else
    {
        // Gimbal lock: with z = 0 the matrix is Ry * Rx, whose column 0 is (cos y, 0, -sin y).
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    glm::vec3 degrees = glm::degrees(glm::vec3(ex, ey, ez));
    for (int i = 0; i < 3; ++i)
    {
        degrees[i] = Repeat(degrees[i], 360.0f);
        if (degrees[i] > 359.9999f)
        {
            degrees[i] = 0.0f;
        }
    }
    return degrees;
}

float Repeat(float t, float length)
{
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float from, float to)
{
    float delta = Repeat(to - from, 360.0f);
    if (delta > 180.0f)
    {
        delta -= 360.0f;
    }
    return delta;
}

} // namespace Corvel
