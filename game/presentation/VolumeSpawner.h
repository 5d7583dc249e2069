#pragma once

#include <glm/vec4.hpp>

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"

namespace Corvel
{

/// An editing aid: the settings for filling a capsule-shaped volume with small objects. The
/// filling is done while designing levels; at run time it only keeps its settings.
class VolumeSpawner : public Component
{
    CORVEL_COMPONENT(VolumeSpawner)
public:
    TemplateRef m_objectToSpawn;
    Ref<GameObject> m_parentTransform; ///< where spawned objects go; this object when unset
    float m_capsuleHeight = 2.0f;
    float m_capsuleRadius = 4.5f;
    float m_fillingObjectRadius = 0.2f;
    float m_spacing = 0.0f;        ///< extra gap between filling objects
    float m_angleVariation = 0.0f; ///< degrees of random turn per object
    glm::vec4 m_volumePreviewColor{0.0f, 1.0f, 0.0f, 0.25f};
    glm::vec4 m_objectPreviewColor{1.0f, 1.0f, 0.0f, 0.5f};

    void Fields(FieldVisitor& v) override;

    /// Does nothing in the game: the filling belongs to level editing.
    void Spawn();

protected:
    void Awake() override;
};

} // namespace Corvel
