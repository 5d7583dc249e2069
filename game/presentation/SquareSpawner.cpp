/*
 * Lists the grid settings for the field visitor; Spawn has an empty body, so calling it changes
 * nothing.
 */
#include "game/presentation/SquareSpawner.h"

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

void SquareSpawner::Fields(FieldVisitor& v)
{
    v("m_objectToSpawn", m_objectToSpawn);
    v("m_parent", m_parent);
    v("m_count", m_count);
    v("m_size", m_size);
    v("m_sphereRadius", m_sphereRadius);
}

void SquareSpawner::Spawn() {}

} // namespace Corvel
