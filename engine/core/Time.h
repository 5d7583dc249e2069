#pragma once

#include <cstdint>

namespace Corvel
{

/// The clock of the running frame, written by the runtime only.
/// Inside FixedUpdate and the physics step, deltaTime reads the fixed step.
struct Time
{
    static inline float deltaTime = 0.0f;         ///< s, scaled frame time
    static inline float unscaledDeltaTime = 0.0f; ///< s, real frame time
    static inline float timeScale = 1.0f;         ///< 0 freezes game time
    static inline float fixedDeltaTime = 1.0f / 60.0f;
    static inline float maximumDeltaTime = 1.0f / 3.0f; ///< s, longest scaled frame fed to the fixed steps
    static inline double time = 0.0;                    ///< s of scaled time since start-up
    static inline double fixedTime = 0.0;               ///< s of scaled time at the last fixed step
    static inline double unscaledTime = 0.0;            ///< s of real time since start-up
    static inline double realtimeSinceStartup = 0.0;
    static inline std::int64_t frameCount = 0;
    static inline bool inFixedTimeStep = false;

    static void Reset()
    {
        deltaTime = unscaledDeltaTime = 0.0f;
        timeScale = 1.0f;
        fixedDeltaTime = 1.0f / 60.0f;
        maximumDeltaTime = 1.0f / 3.0f;
        time = fixedTime = unscaledTime = realtimeSinceStartup = 0.0;
        frameCount = 0;
        inFixedTimeStep = false;
    }
};

} // namespace Corvel
