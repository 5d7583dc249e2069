#pragma once

#include "engine/core/Component.h"
#include "engine/ui/TextAnchor.h"

namespace Corvel::UI
{

class RectTransform;

/// Space kept free inside a layout group's rectangle, in canvas units.
struct RectOffset
{
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    void Fields(FieldVisitor& v);
};

/// Places its active children side by side from the left, `spacing` apart inside `padding`.
/// With `childControlWidth`/`Height` it sizes them from their minimum, preferred and flexible
/// sizes (a LayoutElement, a label's text, a sprite's size); otherwise they keep their size and
/// only move. `childForceExpand...` gives every child a flexible share of the space left over.
/// Leftover space without flexible children is placed by `childAlignment`.
class HorizontalLayoutGroup : public Component
{
    CORVEL_COMPONENT(HorizontalLayoutGroup)
public:
    RectOffset padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void Fields(FieldVisitor& v) override;

    /// Places the children now (the canvas does it before drawing and before touches).
    void SetLayout();

private:
    struct Sizes
    {
        float min = 0.0f;
        float preferred = 0.0f;
        float flexible = 0.0f;
    };
    Sizes ChildSizes(RectTransform& child, int axis, bool control, bool expand) const;
};

} // namespace Corvel::UI
