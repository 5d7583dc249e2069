/*
 * Gives drawable elements their common fields, their rectangle and canvas lookups, and one shared
 * list of enabled graphics that OnEnable and OnDisable maintain.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Corvel::UI
{

namespace
{
std::vector<Graphic*>& Registry()
{
    static std::vector<Graphic*> graphics;
    return graphics;
}
} // namespace

void Graphic::Fields(FieldVisitor& v)
{
    v("color", color);
    v("raycastTarget", raycastTarget);
}

UIRect Graphic::rect() const
{
    return RectTransform::RectOf(gameObject());
}

Canvas* Graphic::canvas() const
{
    return Canvas::RootOf(gameObject());
}

glm::mat4 Graphic::canvasMatrix() const
{
    const Canvas* root = canvas();
    return RectTransform::MatrixTo(gameObject(), root != nullptr ? &root->gameObject() : nullptr);
}

bool Graphic::HitTest(glm::vec2 localPoint) const
{
    return rect().Contains(localPoint);
}

// This is the live list, not a copy: enabling or disabling a graphic while looping over it
// invalidates the loop's iterators.
const std::vector<Graphic*>& Graphic::Enabled()
{
    return Registry();
}

void Graphic::OnEnable()
{
    Registry().push_back(this);
}

// Erasing keeps the others in enabling order.
void Graphic::OnDisable()
{
    std::erase(Registry(), this);
}

} // namespace Corvel::UI
