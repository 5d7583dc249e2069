/*
 * Computes element rectangles and matrices on demand from anchors, pivot and offsets. A rectangle
 * depends on the parent's, so rect() climbs through ParentRect and RectOf until it meets a screen
 * overlay's root canvas or an object without a rectangle. Nothing is cached, so a changed ancestor
 * counts from the next call. MatrixTo chains the local matrices upwards, and SyncTransform copies
 * the resulting position to the Transform.
 */
#include "engine/ui/RectTransform.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Corvel::UI
{

void RectTransform::Fields(FieldVisitor& v)
{
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("anchoredPosition", anchoredPosition);
    v("sizeDelta", sizeDelta);
}

namespace
{
/// The parent's rectangle, or the canvas's own for a root canvas.
UIRect ParentRect(const GameObject& object)
{
    const GameObject* parent = object.parent();
    return parent != nullptr ? RectTransform::RectOf(*parent) : UIRect{};
}
} // namespace

UIRect RectTransform::rect() const
{
    const GameObject& object = gameObject();
    // An overlay's root canvas takes the screen's rectangle, whatever its own anchors and size
    // say.
    if (const Canvas* canvas = object.GetComponent<Canvas>();
        canvas != nullptr && canvas->isRootCanvas() && canvas->renderMode == RenderMode::ScreenSpaceOverlay)
    {
        return canvas->screenRect();
    }
    const UIRect parent = ParentRect(object);
    // With a parent 800 wide, anchors at 0 and 1 and a sizeDelta of -20, the width is 780; a pivot
    // of 0.5 then puts the left edge at -390.
    const glm::vec2 size = parent.size * (anchorMax - anchorMin) + sizeDelta;
    return UIRect{-pivot * size, size};
}

glm::vec2 RectTransform::localPivotPosition() const
{
    const UIRect parent = ParentRect(gameObject());
    // The pivot picks a point between the anchors: anchors at 0.2 and 0.6 with a pivot of 0.5 give
    // 0.4 of the parent's size.
    const glm::vec2 anchorAtPivot = anchorMin + (anchorMax - anchorMin) * pivot;
    return parent.min + parent.size * anchorAtPivot + anchoredPosition;
}

glm::mat4 RectTransform::localMatrix() const
{
    const Transform& t = gameObject().transform();
    const GameObject& object = gameObject();
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas != nullptr && canvas->isRootCanvas())
    {
        // A root canvas is its own space.
        return glm::mat4(1.0f);
    }
    const glm::vec2 p = localPivotPosition();
    // Points are scaled, then rotated, then moved. As the pivot is the origin of the element's
    // space, it stays put under rotation and scale.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(p, t.localPosition().z));
    m *= glm::mat4_cast(t.localRotation());
    return glm::scale(m, t.localScale());
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size)
{
    const UIRect parent = ParentRect(gameObject());
    // Solves the size formula of rect() for sizeDelta and leaves the anchors alone: a size of 300
    // in a parent of 800 with anchors at 0 and 1 needs -500. Axis 0 is x, 1 is y.
    sizeDelta[axis] = size - parent.size[axis] * (anchorMax[axis] - anchorMin[axis]);
}

UIRect RectTransform::RectOf(const GameObject& object)
{
    if (const RectTransform* rt = object.GetComponent<RectTransform>())
    {
        return rt->rect();
    }
    if (const Canvas* canvas = object.GetComponent<Canvas>();
        canvas != nullptr && canvas->isRootCanvas() && canvas->renderMode == RenderMode::ScreenSpaceOverlay)
    {
        return canvas->screenRect();
    }
    return UIRect{};
}

glm::mat4 RectTransform::LocalMatrixOf(const GameObject& object)
{
    if (const RectTransform* rt = object.GetComponent<RectTransform>())
    {
        return rt->localMatrix();
    }
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas != nullptr && canvas->isRootCanvas())
    {
        return glm::mat4(1.0f);
    }
    const Transform& t = object.transform();
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.localPosition());
    m *= glm::mat4_cast(t.localRotation());
    return glm::scale(m, t.localScale());
}

glm::mat4 RectTransform::MatrixTo(const GameObject& object, const GameObject* root)
{
    glm::mat4 m(1.0f);
    // The root's own matrix is left out, as the result is in its space; a null root climbs to the
    // top of the tree.
    for (const GameObject* o = &object; o != nullptr && o != root; o = o->parent())
    {
        m = LocalMatrixOf(*o) * m;
    }
    return m;
}

void RectTransform::SyncTransform()
{
    const GameObject& object = gameObject();
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas != nullptr && canvas->isRootCanvas())
    {
        return;
    }
    Transform& t = gameObject().transform();
    const glm::vec2 p = localPivotPosition();
    t.SetLocalPosition(glm::vec3(p, t.localPosition().z));
}

} // namespace Corvel::UI
