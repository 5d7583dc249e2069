/*
 * Merges two surface values into one contact value; the rule declared later in the enum wins, so
 * Average against Maximum gives the larger value.
 */
#include "engine/physics/PhysicsMaterial.h"

#include <algorithm>

namespace Corvel
{

float PhysicsMaterial::Combine(float a, PhysicsCombine ruleA, float b, PhysicsCombine ruleB)
{
    switch (std::max(ruleA, ruleB))
    {
    case PhysicsCombine::Average:
        return 0.5f * (a + b);
    case PhysicsCombine::Minimum:
        return std::min(a, b);
    case PhysicsCombine::Multiply:
        return a * b;
    case PhysicsCombine::Maximum:
        return std::max(a, b);
    }
    return 0.5f * (a + b);
}

} // namespace Corvel
