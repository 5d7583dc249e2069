/*
 * Turns collider components into Bullet collision shapes and measures them. A collider's type is
 * found first, then its sizes, scale and mesh state are gathered in a ShapeDesc, and the shape,
 * volume and inscribed radius of a primitive are all computed from that description alone.
 * Triangle meshes take a separate path that checks, scales and copies the mesh data. The primitive
 * functions apply the same scale rules, so a change to how one of them reads the scale has to be
 * made in the others too.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace Corvel
{

namespace
{
/// Shapes never shrink below this (a disc tweened to scale 0 keeps a tiny, valid shape).
constexpr float kMinExtent = 1e-3f;

// A negative size or scale counts by its magnitude: -2 gives 2, and 0 gives 0.001.
float Extent(float value)
{
    return std::max(std::abs(value), kMinExtent);
}
} // namespace

// Tests the concrete class once; Register stores the result and later calls rely on it. A collider
// of another class gets None and so never has a shape.
ShapeType ShapeTypeOf(const Collider& collider)
{
    if (dynamic_cast<const BoxCollider*>(&collider) != nullptr)
    {
        return ShapeType::Box;
    }
    if (dynamic_cast<const SphereCollider*>(&collider) != nullptr)
    {
        return ShapeType::Sphere;
    }
    if (dynamic_cast<const CapsuleCollider*>(&collider) != nullptr)
    {
        return ShapeType::Capsule;
    }
    if (dynamic_cast<const CylinderCollider*>(&collider) != nullptr)
    {
        return ShapeType::Cylinder;
    }
    if (dynamic_cast<const MeshCollider*>(&collider) != nullptr)
    {
        return ShapeType::Mesh;
    }
    return ShapeType::None;
}

// The type must come from ShapeTypeOf for this same collider, as the casts below are unchecked.
// SyncCollider compares the result with the previous description to decide on a rebuild, so
// anything that changes the shape has to be recorded here.
ShapeDesc DescribeShape(const Collider& collider, ShapeType type, const glm::vec3& scale)
{
    ShapeDesc desc;
    desc.type = type;
    desc.scale = scale;
    switch (type)
    {
    case ShapeType::Box:
        desc.size = static_cast<const BoxCollider&>(collider).size;
        break;
    case ShapeType::Sphere:
        desc.size = glm::vec3(static_cast<const SphereCollider&>(collider).radius, 0.0f, 0.0f);
        break;
    case ShapeType::Capsule:
    {
        const auto& capsule = static_cast<const CapsuleCollider&>(collider);
        desc.size = glm::vec3(capsule.radius, capsule.height, 0.0f);
        break;
    }
    case ShapeType::Cylinder:
    {
        const auto& cylinder = static_cast<const CylinderCollider&>(collider);
        desc.size = glm::vec3(cylinder.radius, cylinder.height, 0.0f);
        break;
    }
    case ShapeType::Mesh:
    {
        const auto& mesh = static_cast<const MeshCollider&>(collider);
        desc.mesh = mesh.sharedMesh.get();
        desc.meshVersion = mesh.sharedMesh ? mesh.sharedMesh->version : 0;
        desc.meshEdits = mesh.edits();
        break;
    }
    case ShapeType::None:
        break;
    }
    return desc;
}

std::unique_ptr<btCollisionShape> MakePrimitiveShape(const ShapeDesc& desc)
{
    const glm::vec3 s = glm::abs(desc.scale);
    switch (desc.type)
    {
    case ShapeType::Box:
        // Bullet takes half extents: a size of 2 at scale 3 becomes 3 on that axis.
        return std::make_unique<btBoxShape>(btVector3(Extent(0.5f * desc.size.x * s.x),
                                                      Extent(0.5f * desc.size.y * s.y),
                                                      Extent(0.5f * desc.size.z * s.z)));
    case ShapeType::Sphere:
        // A sphere cannot be stretched, so the largest axis scale sets its radius.
        return std::make_unique<btSphereShape>(Extent(desc.size.x * std::max({s.x, s.y, s.z})));
    case ShapeType::Capsule:
    {
        const float radius = Extent(desc.size.x * std::max(s.x, s.z));
        // The collider's height includes both caps, while Bullet wants only the straight part:
        // height 2 with radius 0.5 gives 1. A height below the diameter gives 0, which is a
        // sphere.
        const float height = std::max(0.0f, std::abs(desc.size.y * s.y) - 2.0f * radius);
        return std::make_unique<btCapsuleShape>(radius, height);
    }
    case ShapeType::Cylinder:
    {
        // Bullet's Y cylinder reads its radius from x; z follows it.
        const float radius = Extent(desc.size.x * std::max(s.x, s.z));
        return std::make_unique<btCylinderShape>(btVector3(radius, Extent(0.5f * desc.size.y * s.y), radius));
    }
    case ShapeType::Mesh:
    case ShapeType::None:
        break;
    }
    return nullptr;
}

std::unique_ptr<MeshShapeData> MakeMeshShape(const MeshPtr& mesh, const glm::vec3& scale)
{
    // Fewer than three indices make no triangle, and the null result means no collision.
    if (!mesh || mesh->triangles.size() < 3)
    {
        return nullptr;
    }
    // Bullet reads vertices by these indices without checking them, so one bad index rejects the
    // whole mesh before anything is built.
    const std::size_t vertexCount = mesh->vertices.size();
    for (const std::uint32_t index : mesh->triangles)
    {
        if (index >= vertexCount)
        {
            Log::Error("MeshCollider", "mesh " + mesh->name + " has a triangle index " +
                                           std::to_string(index) + " past its " +
                                           std::to_string(vertexCount) + " vertices; no collision");
            return nullptr;
        }
    }
    auto data = std::make_unique<MeshShapeData>();
    data->source = mesh;
    data->vertices.reserve(vertexCount * 3);
    for (const glm::vec3& v : mesh->vertices)
    {
        data->vertices.push_back(v.x * scale.x);
        data->vertices.push_back(v.y * scale.y);
        data->vertices.push_back(v.z * scale.z);
    }
    // A mirroring scale turns the triangles over; swapping two corners keeps their front side.
    const bool mirrored = scale.x * scale.y * scale.z < 0.0f;
    // Whole triangles only: 7 indices give 2 triangles and the last index is dropped.
    const std::size_t triangleCount = mesh->triangles.size() / 3;
    data->indices.reserve(triangleCount * 3);
    for (std::size_t t = 0; t < triangleCount; ++t)
    {
        const auto* tri = &mesh->triangles[t * 3];
        data->indices.push_back(static_cast<int>(tri[0]));
        data->indices.push_back(static_cast<int>(mirrored ? tri[2] : tri[1]));
        data->indices.push_back(static_cast<int>(mirrored ? tri[1] : tri[2]));
    }
    // The array only points into the two vectors, and the shape points to the array. The vectors
    // must not grow or be freed while the shape is in use, which is why they all live in one
    // MeshShapeData.
    data->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(triangleCount), data->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertexCount), data->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    data->shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
    data->edgeInfo = std::make_unique<btTriangleInfoMap>();
    // Records how neighbouring triangles meet and ties the map to the shape, so that contacts on
    // inner edges can be corrected; the map must live as long as the shape.
    btGenerateInternalEdgeInfo(data->shape.get(), data->edgeInfo.get());
    return data;
}

// RebuildShape uses this to share a body's mass among its colliders. A mesh gives 0 because it
// never becomes part of a body's own shape.
float ShapeVolume(const ShapeDesc& desc)
{
    const glm::vec3 s = glm::abs(desc.scale);
    constexpr float pi = std::numbers::pi_v<float>;
    switch (desc.type)
    {
    case ShapeType::Box:
        return Extent(desc.size.x * s.x) * Extent(desc.size.y * s.y) * Extent(desc.size.z * s.z);
    case ShapeType::Sphere:
    {
        const float r = Extent(desc.size.x * std::max({s.x, s.y, s.z}));
        return 4.0f / 3.0f * pi * r * r * r;
    }
    case ShapeType::Capsule:
    {
        const float r = Extent(desc.size.x * std::max(s.x, s.z));
        const float h = std::max(0.0f, std::abs(desc.size.y * s.y) - 2.0f * r);
        return pi * r * r * h + 4.0f / 3.0f * pi * r * r * r;
    }
    case ShapeType::Cylinder:
    {
        const float r = Extent(desc.size.x * std::max(s.x, s.z));
        return pi * r * r * Extent(desc.size.y * s.y);
    }
    case ShapeType::Mesh:
    case ShapeType::None:
        break;
    }
    return 0.0f;
}

// The radius of the largest ball that fits inside the shape at its centre. A cylinder of radius
// 0.5 and height 0.2 gives 0.1, limited by its half height.
float InscribedRadius(const ShapeDesc& desc)
{
    const glm::vec3 s = glm::abs(desc.scale);
    switch (desc.type)
    {
    case ShapeType::Box:
        return 0.5f *
               std::min({Extent(desc.size.x * s.x), Extent(desc.size.y * s.y), Extent(desc.size.z * s.z)});
    case ShapeType::Sphere:
        return Extent(desc.size.x * std::max({s.x, s.y, s.z}));
    case ShapeType::Capsule:
        return Extent(desc.size.x * std::max(s.x, s.z));
    case ShapeType::Cylinder:
        return std::min(Extent(desc.size.x * std::max(s.x, s.z)), Extent(0.5f * desc.size.y * s.y));
    case ShapeType::Mesh:
    case ShapeType::None:
        break;
    }
    return 0.0f;
}

} // namespace Corvel
