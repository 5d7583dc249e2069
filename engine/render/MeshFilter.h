#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mesh.h"

namespace Corvel
{

/// Holds the mesh that the object's MeshRenderer draws. Meshes are made in code (generators set
/// `sharedMesh`), so the filter has no designer fields.
class MeshFilter : public Component
{
    CORVEL_COMPONENT(MeshFilter)
public:
    MeshPtr sharedMesh;
};

} // namespace Corvel
