#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace Corvel
{

/// The Bullet world, driven by the runtime's fixed steps. Constructing it adds it to the runtime
/// (AddSystem; adding it again does nothing; components find it with runtime().System<PhysicsWorld>()) and
/// takes in the colliders and rigid bodies already awake; from then on every enabled collider and rigid body
/// of that runtime takes part. Destroy it before its runtime.
///
/// Each fixed step of length h:
///   1. poses moved by game code go to Bullet: dynamic bodies are teleported, kinematic bodies get
///      their new pose as a target (through their motion state, so Bullet derives the velocity
///      that pushes dynamic bodies); shapes, layers and body settings are brought up to date;
///   2. `subSteps` internal steps of h / subSteps (stepSimulation(h / n, 1, h / n) each, which
///      is stepSimulation(h, n, h / n) with an exact step count; kinematic targets are
///      interpolated over the sub-steps; fast continuous bodies stop where their own shape meets
///      a solid); after each one the contact manifolds are compared with the previous ones to find
///      trigger enters and exits and new contacts;
///   3. the dynamic bodies' poses go back to their transforms; drag is applied
///      (v *= max(0, 1 - drag * h), once per fixed step);
///   4. the recorded callbacks are delivered, in the order they happened: OnTriggerEnter/Exit and
///      OnCollisionEnter to every enabled component of both colliders' objects and of their
///      rigid bodies' objects. Callbacks may move bodies, destroy objects or toggle colliders.
/// A collider or body that leaves the world (disabled, deactivated, destroyed) while it overlaps
/// a trigger gives both sides an OnTriggerExit, delivered with the callbacks of the next step.
/// Single-threaded and deterministic for the same inputs.
class PhysicsWorld : public RuntimeSystem
{
public:
    /// Sub-steps per fixed step: 4 keeps sliding discs smooth on triangle edges.
    static constexpr int kDefaultSubSteps = 4;

    explicit PhysicsWorld(Runtime& runtime, int subSteps = kDefaultSubSteps);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void OnFixedStep(float h) override;

    Runtime& runtime() const;
    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& gravity);
    int subSteps() const;
    void SetSubSteps(int subSteps);

    /// The collision matrix of this world (symmetric; every pair collides by default).
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                 LayerMask layerMask, bool hitTriggers);
    /// Every hit, nearest first.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       LayerMask layerMask, bool hitTriggers);

    /// Whether the bounds of a collider the same ray could hit (by layer and trigger, as Raycast
    /// tests them) come within `radius` of the ray's segment: the broadphase alone, no shape is
    /// tested. False guarantees that no ray along any part of that segment hits anything, whatever
    /// the rounding of where it starts.
    bool AnyBoundsNearRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          float radius, LayerMask layerMask, bool hitTriggers);

    /// A series of ray queries between which game code moves, adds, removes and toggles no
    /// collider (the opponent's sweep casts a few hundred rays in one frame). Every query brings
    /// Bullet up to date with the objects first; while a batch lives this is done once, when the
    /// outermost batch begins, and a collider moved meanwhile is found where it was. Batches nest.
    class QueryBatch
    {
    public:
        /// `world` may be null: there is nothing to query then.
        explicit QueryBatch(PhysicsWorld* world);
        ~QueryBatch();
        QueryBatch(const QueryBatch&) = delete;
        QueryBatch& operator=(const QueryBatch&) = delete;

    private:
        PhysicsWorld* m_world;
    };

    /// Outlines of every collider as line segments (pairs of points, one colour per point): the
    /// developer overlay's physics view. Triggers are yellow, sleeping bodies grey.
    void CollectDebugLines(std::vector<glm::vec3>& points, std::vector<glm::vec4>& colors);

    struct Impl;

private:
    // Colliders and bodies register themselves with the implementation; nothing outside physics
    // reaches it (or Bullet).
    friend class Collider;
    friend class Rigidbody;
    Impl& impl() { return *m_impl; }

    // The physics side of components, reached by the world's implementation.
    static std::shared_ptr<Collider::Body>& BodySlot(Collider& collider);
    static std::shared_ptr<Rigidbody::Body>& BodySlot(Rigidbody& rigidbody);
    static glm::vec3& StoredVelocity(Rigidbody& rigidbody);
    static glm::vec3& StoredAngularVelocity(Rigidbody& rigidbody);

    std::unique_ptr<Impl> m_impl;
    int m_queryBatches = 0; ///< batches alive; queries skip their own sync while any is
};

} // namespace Corvel
