/*
 * Visits the material and its values; the override block isn't visited.
 */
#include "game/presentation/SurfaceMaterial.h"

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

void SurfaceMaterial::Fields(FieldVisitor& v)
{
    v("material", material);
    v("values", values);
}

} // namespace Corvel
