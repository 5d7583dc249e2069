/*
 * Names the layout overrides for a FieldVisitor; values pass through unchecked, so a negative one
 * keeps its meaning of unset.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/FieldVisitor.h"

namespace Corvel::UI
{

void LayoutElement::Fields(FieldVisitor& v)
{
    v("ignoreLayout", ignoreLayout);
    v("minWidth", minWidth);
    v("minHeight", minHeight);
    v("preferredWidth", preferredWidth);
    v("preferredHeight", preferredHeight);
    v("flexibleWidth", flexibleWidth);
    v("flexibleHeight", flexibleHeight);
}

} // namespace Corvel::UI
