#pragma once

#include <glm/vec2.hpp>

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

/// Match tuning: throws, aiming and the distance score.
struct GameSettings
{
    int throwCount = 0; ///< throws per side per match
    glm::vec2 minMaxMagnitude{0.0f,
                              0.0f}; ///< pull strength: x = minimum (below it a pull cancels), y = maximum
    int percentOfScreenWidthUseToAim = 0;  ///< percent of the screen width a full sideways pull spans
    int percentOfScreenHeightUseToAim = 0; ///< percent of the screen height a full pull spans
    float scoreExponantial = 1.5f;         ///< steepness of the distance score curve
    float terrainLength = 10.0f;           ///< distance score at the far end of the board
    bool activateSlingshot = false;
    bool shakeOnMaxPower = false;
    float showcaseSpeed = 5.0f;        ///< units per second at the start of the fly-over
    float showcaseAcceleration = 1.1f; ///< fly-over speed factor per 0.1 s step

    void Fields(FieldVisitor& v)
    {
        v("throwCount", throwCount);
        v("minMaxMagnitude", minMaxMagnitude);
        v("percentOfScreenWidthUseToAim", percentOfScreenWidthUseToAim);
        v("percentOfScreenHeightUseToAim", percentOfScreenHeightUseToAim);
        v("scoreExponantial", scoreExponantial);
        v("terrainLength", terrainLength);
        v("activateSlingshot", activateSlingshot);
        v("shakeOnMaxPower", shakeOnMaxPower);
        v("showcaseSpeed", showcaseSpeed);
        v("showcaseAcceleration", showcaseAcceleration);
    }
};

} // namespace Corvel
