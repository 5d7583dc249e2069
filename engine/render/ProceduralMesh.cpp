/*
 * Turns a set of shape fields into a vertex-painted mesh and puts it on the same object for
 * drawing. Waking builds the mesh once, and after that a changed field has no effect until Rebuild
 * is called. Rebuild picks a generator by shape, paints the result and stores the same mesh in the
 * object's MeshFilter.
 */
#include "engine/render/ProceduralMesh.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"

namespace Corvel
{

void ProceduralMesh::Fields(FieldVisitor& v)
{
    v("shape", shape);
    v("size", size);
    v("radius", radius);
    v("height", height);
    v("bevel", bevel);
    v("tube", tube);
    v("segments", segments);
    v("color", color);
}

void ProceduralMesh::Awake()
{
    Rebuild();
}

void ProceduralMesh::Rebuild()
{
    // Every shape needs its own case: there is no default, and the mesh is dereferenced straight
    // after.
    switch (shape)
    {
    case ProceduralShape::Box:
        m_mesh = MeshPrimitives::Box(size);
        break;
    case ProceduralShape::RoundedBox:
        // The corner detail follows segments: 24 gives 4, and anything below 18 stays at 2.
        m_mesh = MeshPrimitives::RoundedBox(size, bevel, std::max(segments / 6, 2));
        break;
    case ProceduralShape::Sphere:
        // Two thirds of segments, so 24 gives 16, with 4 as the floor.
        m_mesh = MeshPrimitives::Sphere(radius, segments, std::max(segments * 2 / 3, 4));
        break;
    case ProceduralShape::Cylinder:
        m_mesh = MeshPrimitives::Cylinder(radius, height, segments);
        break;
    case ProceduralShape::BeveledCylinder:
        m_mesh = MeshPrimitives::BeveledCylinder(radius, height, bevel, segments);
        break;
    case ProceduralShape::Capsule:
        m_mesh = MeshPrimitives::Capsule(radius, height, segments);
        break;
    case ProceduralShape::Cone:
        m_mesh = MeshPrimitives::Cone(radius, height, segments);
        break;
    case ProceduralShape::Torus:
        m_mesh = MeshPrimitives::Torus(radius, tube, segments, std::max(segments / 2, 6));
        break;
    case ProceduralShape::Plane:
        m_mesh = MeshPrimitives::Plane(size.x, size.z);
        break;
    case ProceduralShape::Quad:
        m_mesh = MeshPrimitives::Quad(size.x, size.y);
        break;
    }
    MeshPrimitives::Paint(*m_mesh, color);
    MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
    if (filter == nullptr)
    {
        filter = gameObject().AddComponent<MeshFilter>();
    }
    filter->sharedMesh = m_mesh;
}

} // namespace Corvel
