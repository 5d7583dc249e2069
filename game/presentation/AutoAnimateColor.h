#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/tween/AnimationCurve.h"

namespace Corvel
{

namespace UI
{
class Image;
}

/// Animates an image's colour between two colours: every frame t = clamp(curve(seconds since start-up
/// · speed), 0, 1) and the colour is colors[0] + (colors[1] - colors[0]) · t.
class AutoAnimateColor : public Component
{
    CORVEL_COMPONENT(AutoAnimateColor)
public:
    Ref<UI::Image> img;
    std::vector<glm::vec4> colors;
    AnimationCurve curve;
    float speed = 0.0f;

    void Fields(FieldVisitor& v) override;

    /// Sets the colour to colors[index] (the next frame animates again).
    void SetValue(int index);

protected:
    void Update() override;
};

} // namespace Corvel
