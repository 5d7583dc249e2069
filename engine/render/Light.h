#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace Corvel
{

/// A directional light: it shines along its object's forward.
class Light : public Component
{
    CORVEL_COMPONENT(Light)
public:
    glm::vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;

    void Fields(FieldVisitor& v) override;

    /// The first enabled light on an active object (the one the lit shader uses); null when none.
    static Light* First();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Corvel
