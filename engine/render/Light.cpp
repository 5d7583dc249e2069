#include "engine/render/Light.h"

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

void Light::Fields(FieldVisitor& v)
{
    v("color", color);
    v("intensity", intensity);
}

} // namespace Corvel
