#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UIRect.h"

namespace Corvel::UI
{

/// The rectangle of an interface element, placed in its parent's rectangle. Anchors are fractions
/// of the parent's rectangle (0..1, y up); with both anchors at one point the element keeps
/// `sizeDelta` as its size, with them apart it stretches with the parent and `sizeDelta` adds to
/// the stretched size. `anchoredPosition` moves the pivot from its anchored point; the pivot is a
/// fraction of the element's own rectangle. Rotation, scale and depth (z) are those of the
/// object's Transform; its x and y follow the rectangle.
///
/// An object under a canvas without a RectTransform is placed by its Transform alone and has a
/// rectangle of no size at its origin.
class RectTransform : public Component
{
    CORVEL_COMPONENT(RectTransform)
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    void Fields(FieldVisitor& v) override;

    /// The element's rectangle in its own space (the pivot at the origin).
    UIRect rect() const;
    /// Own space to the parent's rectangle space.
    glm::mat4 localMatrix() const;
    /// The pivot's position in the parent's rectangle space.
    glm::vec2 localPivotPosition() const;

    /// Sets anchors at one point and the size to `size` (the parent's stretch does not add).
    void SetSizeWithCurrentAnchors(int axis, float size);

    /// The rectangle in own space of any object under a canvas (zero at the origin without one).
    static UIRect RectOf(const GameObject& object);
    /// Own space of `object` to the parent's rectangle space.
    static glm::mat4 LocalMatrixOf(const GameObject& object);
    /// Own space of `object` to the space of `root` (an ancestor, or itself for identity).
    static glm::mat4 MatrixTo(const GameObject& object, const GameObject* root);

    /// Writes the rectangle's position into the Transform (x, y), so world poses follow layout.
    void SyncTransform();
};

} // namespace Corvel::UI
