/*
 * Lists the spawner's settings for the field visitor and settles its parent reference on waking,
 * while spawning itself has an empty body.
 */
#include "game/presentation/VolumeSpawner.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace Corvel
{

void VolumeSpawner::Fields(FieldVisitor& v)
{
    v("m_objectToSpawn", m_objectToSpawn);
    v("m_parentTransform", m_parentTransform);
    v("m_capsuleHeight", m_capsuleHeight);
    v("m_capsuleRadius", m_capsuleRadius);
    v("m_fillingObjectRadius", m_fillingObjectRadius);
    v("m_spacing", m_spacing);
    v("m_angleVariation", m_angleVariation);
    v("m_volumePreviewColor", m_volumePreviewColor);
    v("m_objectPreviewColor", m_objectPreviewColor);
}

void VolumeSpawner::Awake()
{
    // A parent that is already set is kept; only an unset one falls back to this object.
    if (!m_parentTransform)
    {
        m_parentTransform = gameObject().ref();
    }
}

void VolumeSpawner::Spawn() {}

} // namespace Corvel
