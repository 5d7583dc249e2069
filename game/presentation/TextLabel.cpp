/*
 * Draws text on a canvas, tinted by an optional library material. The tint is looked up at each
 * Populate, so a changed "_Color" shows the next time the mesh is built.
 */
#include "game/presentation/TextLabel.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/ui/Canvas.h"

namespace Corvel
{

TextLabel::TextLabel()
{
    alignment = UI::TextAnchor::MiddleCenter;
    horizontalOverflow = UI::HorizontalWrapMode::Overflow;
}

void TextLabel::Fields(FieldVisitor& v)
{
    UI::Text::Fields(v);
    v("fontMaterial", fontMaterial);
}

void TextLabel::Populate(UI::UIMeshBuilder& builder, const glm::vec4& drawColor)
{
    glm::vec4 tinted = drawColor;
    if (!fontMaterial.empty())
    {
        if (const MaterialPtr material = MaterialLibrary::Find(fontMaterial.name);
            material && material->HasProperty("_Color"))
        {
            // Multiplies per component, alpha included; with no such material or property the draw
            // colour passes through unchanged.
            tinted *= material->GetColor("_Color");
        }
    }
    UI::Text::Populate(builder, tinted);
}

void TextLabel::Awake()
{
    UI::Text::Awake();
    // An existing canvas above is kept, along with its render mode.
    if (UI::Canvas::RootOf(gameObject()) == nullptr)
    {
        gameObject().AddComponent<UI::Canvas>()->renderMode = UI::RenderMode::WorldSpace;
    }
}

} // namespace Corvel
