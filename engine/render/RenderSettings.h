#pragma once

#include <glm/vec4.hpp>

#include "engine/render/Material.h"

namespace Corvel
{

/// Scene-wide look: the sky drawn behind everything, linear distance fog, ambient light.
/// The theme set-up of each level writes these.
struct RenderSettings
{
    static inline MaterialPtr skybox; ///< drawn with its shader ("Sky"); null: clear colour
    static inline bool fog = false;
    static inline glm::vec4 fogColor{0.8f, 0.85f, 0.9f, 1.0f};
    static inline float fogStartDistance = 40.0f; ///< world units from the camera
    static inline float fogEndDistance = 220.0f;
    static inline glm::vec4 ambientLight{0.45f, 0.47f, 0.52f, 1.0f};

    /// Back to the defaults above (tests and a fresh run).
    static void Reset()
    {
        skybox.reset();
        fog = false;
        fogColor = {0.8f, 0.85f, 0.9f, 1.0f};
        fogStartDistance = 40.0f;
        fogEndDistance = 220.0f;
        ambientLight = {0.45f, 0.47f, 0.52f, 1.0f};
    }
};

} // namespace Corvel
