#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Mesh.h"
#include "engine/physics/PhysicsMaterial.h"

namespace Corvel
{

class Rigidbody;

/// A collision shape on an object. Its world pose and scale follow the object's transform
/// (the lossy scale; changes are picked up before each physics step). A collider belongs to the
/// nearest Rigidbody on its object or a parent (attachedRigidbody); without one it is static.
/// A trigger collider has no contact response and reports OnTriggerEnter/Exit instead, for
/// overlaps in which one side belongs to a dynamic rigid body: a trigger that is static or on a
/// kinematic body never sees static or kinematic objects.
///
/// Collision layers: a collider on its own Bullet object (static colliders, triggers, meshes)
/// filters by its object's layer; the solid colliders of a rigid body filter by the layer of the
/// rigid body's object. Ray casts always test the hit collider's own layer.
class Collider : public Component
{
public:
    /// The largest size or offset a shape may have (m): a hundred times the longest board, well
    /// inside what the physics engine resolves in single precision.
    static constexpr double kMaxExtent = 10000.0;

    bool isTrigger = false;
    glm::vec3 center{0.0f}; ///< offset of the shape in the object's local space
    PhysicsMaterial material;

    void Fields(FieldVisitor& v) override;

    Rigidbody* attachedRigidbody() const;
    /// World-space bounds of the shape (min, max), from the current transform.
    std::pair<glm::vec3, glm::vec3> bounds() const;

    /// The physics side of this collider (owned by the physics world); null while it is not in one.
    struct Body;
    Body* body() const { return m_body.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    std::shared_ptr<Body> m_body;
};

/// An axis-aligned box in local space; `size` is the full extent.
class BoxCollider : public Collider
{
    CORVEL_COMPONENT(BoxCollider)
public:
    glm::vec3 size{1.0f};
    void Fields(FieldVisitor& v) override;
};

class SphereCollider : public Collider
{
    CORVEL_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;
    void Fields(FieldVisitor& v) override;
};

/// A capsule along local Y: `height` is the full height including the caps.
class CapsuleCollider : public Collider
{
    CORVEL_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;
    void Fields(FieldVisitor& v) override;
};

/// A cylinder along local Y (the disc shape): `height` is the full height.
class CylinderCollider : public Collider
{
    CORVEL_COMPONENT(CylinderCollider)
public:
    float radius = 0.5f;
    float height = 1.0f;
    void Fields(FieldVisitor& v) override;
};

/// A static triangle mesh (boards). Its triangles keep their winding; internal edges are
/// corrected so that bodies slide across shared edges without bumping (the mesh must have no
/// T-junctions). Rebuilt when the mesh's version changes. Under a rigid body it moves with the
/// body but never pushes anything: meshes are for static geometry.
class MeshCollider : public Collider
{
    CORVEL_COMPONENT(MeshCollider)
public:
    MeshPtr sharedMesh;
    void Fields(FieldVisitor& v) override;
    /// Call after changing the mesh's data in place without bumping its version.
    void MeshChanged() { ++m_edits; }
    std::uint64_t edits() const { return m_edits; }

private:
    std::uint64_t m_edits = 0;
};

} // namespace Corvel
