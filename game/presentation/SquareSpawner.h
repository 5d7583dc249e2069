#pragma once

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"

namespace Corvel
{

/// An editing aid: the settings for laying objects on a square grid. The grid is laid while
/// designing levels; at run time it only keeps its settings.
class SquareSpawner : public Component
{
    CORVEL_COMPONENT(SquareSpawner)
public:
    TemplateRef m_objectToSpawn;
    Ref<GameObject> m_parent;
    int m_count = 0;             ///< objects per side
    float m_size = 0.0f;         ///< side of the square, units
    float m_sphereRadius = 0.0f; ///< radius of each object's preview

    void Fields(FieldVisitor& v) override;

    /// Does nothing in the game: the grid belongs to level editing.
    void Spawn();
};

} // namespace Corvel
