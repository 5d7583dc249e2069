#include "game/presentation/TextLabel.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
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

void TextLabel::Awake()
{
    UI::Text::Awake();
    if (UI::Canvas::RootOf(gameObject()) == nullptr)
    {
        gameObject().AddComponent<UI::Canvas>()->renderMode = UI::RenderMode::WorldSpace;
    }
}

} // namespace Corvel
