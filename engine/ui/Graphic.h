#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UIMeshBuilder.h"
#include "engine/ui/UIRect.h"

namespace Corvel::UI
{

class Canvas;

/// Base of everything an interface draws. Its colour is multiplied by `tint` (buttons press
/// through it) and by the fade groups above it. Elements with `raycastTarget` stop touches.
class Graphic : public Component
{
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;
    /// Multiplies the colour; set by controls (pressed and disabled looks), not by designers.
    glm::vec4 tint{1.0f};

    void Fields(FieldVisitor& v) override;

    /// The element's rectangle in its own space.
    UIRect rect() const;
    /// Own space to the space of its root canvas.
    glm::mat4 canvasMatrix() const;
    Canvas* canvas() const;

    /// Adds its triangles in its own space with `color` as the vertex colour it should use.
    virtual void Populate(UIMeshBuilder& builder, const glm::vec4& color) = 0;
    /// Whether a point of its own space touches it (its rectangle by default).
    virtual bool HitTest(glm::vec2 localPoint) const;

    /// The graphics enabled on active objects, in enabling order.
    static const std::vector<Graphic*>& Enabled();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Corvel::UI
