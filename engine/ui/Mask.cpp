/*
 * Turns masks into upright clip rectangles. canvasRect takes a mask's corners through the matrix
 * to the root canvas and bounds them; ClipOf walks up the ancestors and intersects the results,
 * which works because they share that one space.
 */
#include "engine/ui/Mask.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Corvel::UI
{

void Mask::Fields(FieldVisitor& v)
{
    v("showMaskGraphic", showMaskGraphic);
}

UIRect Mask::canvasRect() const
{
    const Canvas* canvas = Canvas::RootOf(gameObject());
    const glm::mat4 m =
        RectTransform::MatrixTo(gameObject(), canvas != nullptr ? &canvas->gameObject() : nullptr);
    const UIRect local = RectTransform::RectOf(gameObject());
    glm::vec2 lo(1e30f);
    glm::vec2 hi(-1e30f);
    for (int i = 0; i < 4; ++i)
    {
        // The low bit of i picks the x side and the high bit the y side, so i = 1 is the corner at
        // max x, min y.
        const glm::vec2 corner =
            local.min + local.size * glm::vec2(static_cast<float>(i & 1), static_cast<float>(i >> 1));
        const glm::vec4 p = m * glm::vec4(corner, 0.0f, 1.0f);
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    return UIRect{lo, hi - lo};
}

std::optional<UIRect> Mask::ClipOf(const GameObject& object)
{
    std::optional<UIRect> clip;
    for (const GameObject* o = object.parent(); o != nullptr; o = o->parent())
    {
        const Mask* mask = o->GetComponent<Mask>();
        if (mask == nullptr || !mask->enabled())
        {
            continue;
        }
        const UIRect r = mask->canvasRect();
        // The first enabled mask sets the clip as it is, because an empty optional means no limit,
        // not an empty area.
        clip = clip ? clip->Intersect(r) : r;
    }
    return clip;
}

} // namespace Corvel::UI
