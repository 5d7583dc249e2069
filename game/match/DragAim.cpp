/*
 * Turns a start point and a touch point into the numbers an aimed throw needs: a screen-relative
 * pull, a clamped strength, an arrow's angle and length, and a unit direction, keeping no state
 * between calls.
 */
#include "game/match/DragAim.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace Corvel::DragAim
{
namespace
{
constexpr float kZeroDirection = 0.00001f;
constexpr float kRadiansToDegrees = 180.0f / 3.1415927f;
} // namespace

glm::vec3 ScreenPull(const glm::vec3& start, const glm::vec3& touch, float percentOfWidth,
                     float percentOfHeight, int screenWidth, int screenHeight)
{
    glm::vec3 pull = start - touch;
    pull.z = 0.0f;
    const float aimWidth = percentOfWidth / 100.0f * static_cast<float>(screenWidth);
    const float aimHeight = percentOfHeight / 100.0f * static_cast<float>(screenHeight);
    // A zero share or a zero screen size gives 0 on that axis instead of dividing by zero. With 50
    // % of a 1000 pixel width, aimWidth is 500, so a 250 pixel pull becomes 0.5.
    pull.x = aimWidth > 0.0f ? pull.x / aimWidth : 0.0f;
    pull.y = aimHeight > 0.0f ? pull.y / aimHeight : 0.0f;
    return pull;
}

glm::vec3 ClampLength(const glm::vec3& v, float limit)
{
    const float length = glm::length(v);
    // The second test matters for a negative limit, where a zero vector would otherwise divide by
    // its own length.
    return length > limit && length > 0.0f ? v * (limit / length) : v;
}

float PowerRatio(float magnitude, const glm::vec2& minMax)
{
    const float range = minMax.y - minMax.x;
    return range != 0.0f ? std::clamp((magnitude - minMax.x) / range, 0.0f, 1.0f) : 0.0f;
}

float ArrowAngle(const glm::vec3& start, const glm::vec3& touch)
{
    // A touch 100 pixels right of the start and 100 below gives atan(100 / -100), so -45 degrees.
    return std::atan((touch.x - start.x) / (touch.y - start.y)) * kRadiansToDegrees;
}

float ArrowLength(float magnitude, const glm::vec2& minMaxSize)
{
    return minMaxSize.x + std::clamp(magnitude, 0.0f, 1.0f) * (minMaxSize.y - minMaxSize.x);
}

glm::vec3 PullDirection(const glm::vec3& start, const glm::vec3& release)
{
    glm::vec3 direction = start - release;
    direction.z = 0.0f;
    const float length = glm::length(direction);
    return length > kZeroDirection ? direction / length : glm::vec3(0.0f);
}

bool ValidPull(float magnitude, float minimum, const glm::vec3& start, const glm::vec3& touch)
{
    return magnitude > minimum && touch.y < start.y;
}

} // namespace Corvel::DragAim
