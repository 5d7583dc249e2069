#include "game/presentation/TextLabel.h"

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

void TextLabel::Fields(FieldVisitor& v)
{
    v("text", text);
    v("color", color);
    v("fontSize", fontSize);
    v("fontMaterial", fontMaterial);
}

} // namespace Corvel
