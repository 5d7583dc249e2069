/*
 * Fills a builder with the visible graphics of a canvas by walking its object tree depth first.
 * Parents are added before their children, so children draw on top.
 */
#include "engine/ui/CanvasMesh.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Mask.h"

namespace Corvel::UI
{

namespace
{
void Visit(GameObject& object, UIMeshBuilder& builder)
{
    // Returning here leaves out the whole subtree, while a disabled graphic below skips only
    // itself.
    if (!object.activeSelf())
    {
        return;
    }
    const Mask* mask = object.GetComponent<Mask>();
    // Hides only the mask object's own graphics; its children are still visited.
    const bool hideOwn = mask != nullptr && mask->enabled() && !mask->showMaskGraphic;
    if (!hideOwn)
    {
        for (Graphic* graphic : object.GetComponents<Graphic>())
        {
            if (!graphic->enabled())
            {
                continue;
            }
            const float alpha = FadeGroup::Evaluate(object).alpha;
            if (alpha <= 0.0f)
            {
                // Children are still visited, and each evaluates its own fade.
                continue;
            }
            builder.SetMatrix(graphic->canvasMatrix());
            builder.SetClip(Mask::ClipOf(object));
            builder.SetColorMultiplier(glm::vec4(1.0f, 1.0f, 1.0f, alpha));
            graphic->Populate(builder, graphic->color * graphic->tint);
        }
    }
    for (const auto& child : object.children())
    {
        Visit(*child, builder);
    }
}
} // namespace

void CanvasMesh::Build(Canvas& canvas, UIMeshBuilder& builder)
{
    // Layout comes first because the walk reads the matrices of the elements it places.
    LayoutRebuilder::Rebuild(canvas.gameObject());
    Visit(canvas.gameObject(), builder);
}

} // namespace Corvel::UI
