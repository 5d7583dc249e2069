/*
 * Lays out a row of children in two passes, widths first and then heights. SetLayout gathers the
 * children that take part, asks ChildSizes for each one's minimum, preferred and flexible size,
 * shares out the group's width, and writes the results through SetChildAlongAxis. Each child gets
 * a slot; a controlled child is resized to fill it, while an uncontrolled one is only aligned
 * within it.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Corvel::UI
{

void RectOffset::Fields(FieldVisitor& v)
{
    v("left", left);
    v("right", right);
    v("top", top);
    v("bottom", bottom);
}

void HorizontalLayoutGroup::Fields(FieldVisitor& v)
{
    v("padding", padding);
    v("spacing", spacing);
    v("childAlignment", childAlignment);
    v("childControlWidth", childControlWidth);
    v("childControlHeight", childControlHeight);
    v("childForceExpandWidth", childForceExpandWidth);
    v("childForceExpandHeight", childForceExpandHeight);
}

// Axis 0 is width and 1 is height. An uncontrolled child reports its current size as both minimum
// and preferred, so squeezing cannot shrink its slot, though `expand` can still widen it.
HorizontalLayoutGroup::Sizes HorizontalLayoutGroup::ChildSizes(RectTransform& child, int axis, bool control,
                                                               bool expand) const
{
    Sizes s;
    if (!control)
    {
        s.min = child.sizeDelta[axis];
        s.preferred = s.min;
    }
    else
    {
        // A label's text takes precedence over a sprite when the child has both; with neither, the
        // natural size stays 0.
        if (Text* text = child.GetComponent<Text>())
        {
            s.preferred = axis == 0 ? text->preferredWidth() : text->preferredHeight();
        }
        else if (const Image* image = child.GetComponent<Image>(); image != nullptr && image->sprite)
        {
            s.preferred = static_cast<float>(axis == 0 ? image->sprite->width() : image->sprite->height());
        }
        if (const LayoutElement* element = child.GetComponent<LayoutElement>())
        {
            const float min = axis == 0 ? element->minWidth : element->minHeight;
            const float preferred = axis == 0 ? element->preferredWidth : element->preferredHeight;
            const float flexible = axis == 0 ? element->flexibleWidth : element->flexibleHeight;
            // A negative value in the LayoutElement means unset and leaves the measured size in
            // force; 0 is a real value and overrides it.
            s.min = min >= 0.0f ? min : s.min;
            s.preferred = preferred >= 0.0f ? preferred : s.preferred;
            s.flexible = flexible >= 0.0f ? flexible : s.flexible;
        }
    }
    // Keeps preferred from falling below minimum, which the interpolation in SetLayout relies on.
    s.preferred = std::max(s.preferred, s.min);
    if (expand)
    {
        s.flexible = std::max(s.flexible, 1.0f);
    }
    return s;
}

namespace
{
/// Moves (and with a size, sizes) a child along one axis, measured from the group's left or top.
void SetChildAlongAxis(RectTransform& child, int axis, float position, float size, bool setSize)
{
    // Both anchors go to the same edge, left or top, so the anchor span is zero and sizeDelta is
    // the size itself.
    const float anchor = axis == 0 ? 0.0f : 1.0f;
    child.anchorMin[axis] = anchor;
    child.anchorMax[axis] = anchor;
    if (setSize)
    {
        child.sizeDelta[axis] = size;
    }
    // Read after the optional resize, so the pivot offset fits the final size. Vertical positions
    // are negated because y grows upwards: 10 from the top with height 100 and pivot 0.5 gives -10
    // - 50 = -60.
    const float s = child.sizeDelta[axis];
    child.anchoredPosition[axis] =
        axis == 0 ? position + s * child.pivot.x : -position - s * (1.0f - child.pivot.y);
}
} // namespace

void HorizontalLayoutGroup::SetLayout()
{
    const RectTransform* own = GetComponent<RectTransform>();
    if (own == nullptr)
    {
        return;
    }
    std::vector<RectTransform*> children;
    for (const auto& child : gameObject().children())
    {
        RectTransform* rt = child->GetComponent<RectTransform>();
        const LayoutElement* element = child->GetComponent<LayoutElement>();
        if (rt == nullptr || !child->activeSelf() || (element != nullptr && element->ignoreLayout))
        {
            continue;
        }
        children.push_back(rt);
    }
    // Besides saving work, this keeps the `size() - 1` below from wrapping around on an empty
    // list.
    if (children.empty())
    {
        return;
    }
    const UIRect r = own->rect();
    const glm::vec2 align = AnchorFraction(childAlignment);
    // Flipped because vertical positions here are measured from the top.
    const float alignFromTop = 1.0f - align.y;
    const float horizontalPadding = padding.left + padding.right;
    const float verticalPadding = padding.top + padding.bottom;

    // Along the row.
    std::vector<Sizes> sizes;
    float totalMin = horizontalPadding;
    float totalPreferred = horizontalPadding;
    float totalFlexible = 0.0f;
    for (RectTransform* child : children)
    {
        sizes.push_back(ChildSizes(*child, 0, childControlWidth, childForceExpandWidth));
        totalMin += sizes.back().min;
        totalPreferred += sizes.back().preferred;
        totalFlexible += sizes.back().flexible;
    }
    const float gaps = spacing * static_cast<float>(children.size() - 1);
    totalMin += gaps;
    totalPreferred += gaps;

    float position = padding.left;
    float flexibleMultiplier = 0.0f;
    const float surplus = r.size.x - totalPreferred;
    // Spare width goes to flexible children in proportion to their shares. With no shares it moves
    // the whole row instead: 100 spare at alignment 0.5 starts the row 50 further right.
    if (surplus > 0.0f)
    {
        if (totalFlexible == 0.0f)
        {
            position = padding.left + surplus * align.x;
        }
        else
        {
            flexibleMultiplier = surplus / totalFlexible;
        }
    }
    // Says how far children grow from minimum to preferred: totals of 100 and 300 in a width of
    // 200 give 0.5. Below the total minimum it stays 0 and the row overflows. Equal totals skip
    // the division by zero.
    float minMaxLerp = 0.0f;
    if (totalMin != totalPreferred)
    {
        minMaxLerp = std::clamp((r.size.x - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
    }
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        const Sizes& s = sizes[i];
        const float childSize = s.min + (s.preferred - s.min) * minMaxLerp + s.flexible * flexibleMultiplier;
        if (childControlWidth)
        {
            SetChildAlongAxis(*children[i], 0, position, childSize, true);
        }
        else
        {
            // Aligns the child in its slot: width 100 in a slot of 150 at alignment 0.5 moves it
            // 25.
            const float offset = (childSize - children[i]->sizeDelta.x) * align.x;
            SetChildAlongAxis(*children[i], 0, position + offset, 0.0f, false);
        }
        // Advances by the slot, not by the child's own width, so aligned children do not shift the
        // next ones.
        position += childSize + spacing;
    }

    // Across the row.
    const float inner = r.size.y - verticalPadding;
    // Heights are measured after the widths are written, so a height that depends on the width
    // sees the new one.
    for (RectTransform* child : children)
    {
        const Sizes s = ChildSizes(*child, 1, childControlHeight, childForceExpandHeight);
        // A flexible child fills the height inside the padding, others take their preferred height
        // up to that, and the minimum wins over both. With height 100 and padding 10 on each side,
        // a preferred 50 stays 50, and at alignment 0.5 it starts at 10 + (100 - 70) * 0.5 = 25.
        const float required = std::max(s.min, std::min(inner, s.flexible > 0.0f ? r.size.y : s.preferred));
        const float start = padding.top + (r.size.y - (required + verticalPadding)) * alignFromTop;
        if (childControlHeight)
        {
            SetChildAlongAxis(*child, 1, start, required, true);
        }
        else
        {
            const float offset = (required - child->sizeDelta.y) * alignFromTop;
            SetChildAlongAxis(*child, 1, start + offset, 0.0f, false);
        }
    }
}

} // namespace Corvel::UI
