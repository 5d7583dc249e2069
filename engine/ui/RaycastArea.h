#pragma once

#include "engine/ui/Graphic.h"

namespace Corvel::UI
{

/// An element that draws nothing and catches touches over its rectangle: the touch surface of a
/// screen, lying under its buttons.
///   {"type": "RaycastArea"}
class RaycastArea : public Graphic
{
    CORVEL_COMPONENT(RaycastArea)
public:
    void Populate(UIMeshBuilder& builder, const glm::vec4& color) override;
};

} // namespace Corvel::UI
