#pragma once

// The Bullet side of the physics world. Private to engine/physics: only its .cpp files include
// this header, so Bullet's types never reach the rest of the code.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Corvel
{

class GameObject;

inline btVector3 ToBt(const glm::vec3& v)
{
    return {v.x, v.y, v.z};
}

inline glm::vec3 ToGlm(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}

inline btQuaternion ToBt(const glm::quat& q)
{
    return {q.x, q.y, q.z, q.w};
}

inline glm::quat ToGlm(const btQuaternion& q)
{
    return glm::normalize(glm::quat(q.w(), q.x(), q.y(), q.z()));
}

inline btTransform MakeTransform(const glm::vec3& position, const glm::quat& rotation)
{
    return btTransform(ToBt(rotation), ToBt(position));
}

/// How a Bullet object takes part: static (no rigid body), moved by game code, or simulated.
enum class BodyKind
{
    Static,
    Kinematic,
    Dynamic,
};

/// The user pointer of every Bullet object the world makes.
struct PhysicsLink
{
    Collider::Body* collider = nullptr; ///< a collider with a Bullet object of its own
    Rigidbody::Body* body = nullptr;    ///< a rigid body; its colliders are found by child index
    BodyKind kind = BodyKind::Static;
    bool trigger = false;
    std::uint64_t ownerId = 0; ///< the rigid body the object belongs to; 0 for none
};

enum class ShapeType
{
    None,
    Box,
    Sphere,
    Capsule,
    Cylinder,
    Mesh,
};

/// What a collider's shape is made from; a change rebuilds it.
struct ShapeDesc
{
    ShapeType type = ShapeType::None;
    glm::vec3 size{0.0f};  ///< box: full size; sphere: (radius); capsule, cylinder: (radius, height)
    glm::vec3 scale{1.0f}; ///< lossy scale of the collider's object
    const Mesh* mesh = nullptr;
    std::uint64_t meshVersion = 0;
    std::uint64_t meshEdits = 0;

    bool operator==(const ShapeDesc&) const = default;
};

/// A triangle mesh with its scale baked in, and the internal-edge information of its triangles.
struct MeshShapeData
{
    MeshPtr source; ///< kept so that the mesh address stays unique while the shape lives
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btTriangleInfoMap> edgeInfo;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

/// Shapes built from descriptions; null when the description makes no shape (an empty mesh).
std::unique_ptr<btCollisionShape> MakePrimitiveShape(const ShapeDesc& desc);
std::unique_ptr<MeshShapeData> MakeMeshShape(const MeshPtr& mesh, const glm::vec3& scale);
/// The kind of shape a collider component makes (it never changes for a component).
ShapeType ShapeTypeOf(const Collider& collider);
/// `type` is ShapeTypeOf(collider) and `scale` the lossy scale of its object.
ShapeDesc DescribeShape(const Collider& collider, ShapeType type, const glm::vec3& scale);
/// m³, for the mass distribution over a body's colliders.
float ShapeVolume(const ShapeDesc& desc);
/// Radius of the largest sphere about the shape's centre that stays inside it.
float InscribedRadius(const ShapeDesc& desc);

struct Collider::Body
{
    PhysicsWorld::Impl* world = nullptr;
    Collider* component = nullptr;
    std::uint64_t id = 0;
    PhysicsLink link;

    // As built.
    bool built = false;
    Rigidbody::Body* owner = nullptr;
    bool standalone = false; ///< a Bullet object of its own (static, trigger or mesh)
    bool trigger = false;
    ShapeDesc desc;
    btTransform local = btTransform::getIdentity(); ///< pose in the owner's object frame (with an owner)

    // A Bullet object of its own.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<MeshShapeData> mesh;
    std::unique_ptr<btCollisionObject> object;
    BodyKind kind = BodyKind::Static;
    std::uint32_t group = 0;
    std::uint32_t mask = 0;
    glm::vec3 worldPosition{0.0f};
    glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// Built or moved since the last step: awake for the next one, so that it meets bodies asleep.
    bool fresh = false;

    // A child of its owner's shape.
    int childIndex = -1;

    // What the last sync read from the object, reused while nothing it depends on has changed: the
    // transforms up to the root (their stamps), the components of any object, the world's bodies.
    ShapeType type = ShapeType::None; ///< found once, when the collider joins the world
    bool seen = false;
    std::uint64_t seenStamp = 0;      ///< Transform::LatestStamp() at the last sync
    std::uint64_t seenComponents = 0; ///< GameObject::componentChanges() at the last sync
    std::uint64_t seenMembers = 0;    ///< PhysicsWorld::Impl::bodyChanges at the last sync
    Rigidbody::Body* foundOwner = nullptr;
    glm::vec3 seenScale{1.0f};
    glm::vec3 seenCenter{0.0f};
};

/// Hands Bullet the pose of a kinematic body for the coming internal step.
class KinematicMotionState : public btMotionState
{
public:
    void getWorldTransform(btTransform& worldTrans) const override { worldTrans = pose; }
    void setWorldTransform(const btTransform&) override {}

    btTransform pose = btTransform::getIdentity();
};

struct Rigidbody::Body
{
    PhysicsWorld::Impl* world = nullptr;
    Rigidbody* component = nullptr;
    std::uint64_t id = 0;
    PhysicsLink link;

    std::unique_ptr<btRigidBody> rigidBody;
    KinematicMotionState motionState;
    std::unique_ptr<btCollisionShape> shape; ///< one collider's shape, a compound, or empty
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::vector<Collider::Body*> children; ///< solid colliders, by child index (null: left)
    bool compound = false;
    bool empty = true;
    bool shapeDirty = true;
    bool massDirty = true;
    bool inWorld = false;
    bool settled = false; ///< settings applied once
    bool placed = false;  ///< pose taken from the transform once, without motion
    btTransform principal = btTransform::getIdentity(); ///< centre-of-mass frame in the object's frame
    btVector3 unitInertia{0.1f, 0.1f, 0.1f};            ///< inertia for a mass of 1
    float sweptRadius = 0.0f;

    // Settings as applied.
    BodyKind kind = BodyKind::Dynamic;
    float mass = 0.0f;
    bool useGravity = true;
    glm::vec3 gravity{0.0f};
    CollisionDetection collisionDetection = CollisionDetection::Discrete;
    glm::bvec3 freezePosition{false};
    glm::bvec3 freezeRotation{false};
    std::uint32_t group = 0;
    std::uint32_t mask = 0;

    // The transform's world pose as last read, and the transform stamp it was read at.
    bool poseRead = false;
    std::uint64_t poseStamp = 0;
    glm::vec3 readPosition{0.0f};
    glm::quat readRotation{1.0f, 0.0f, 0.0f, 0.0f};

    // Object pose as last synchronised with Bullet.
    glm::vec3 objectPosition{0.0f};
    glm::quat objectRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Kinematic motion over the current step (object poses).
    glm::vec3 fromPosition{0.0f};
    glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 toPosition{0.0f};
    glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::optional<glm::vec3> movePosition;
    std::optional<glm::quat> moveRotation;

    // Continuous forces for the next step.
    glm::vec3 force{0.0f};
    glm::vec3 acceleration{0.0f};
    glm::vec3 torque{0.0f};
    glm::vec3 angularAcceleration{0.0f};
    glm::vec3 velocityBeforeTick{0.0f};
};

/// A callback recorded during the step, delivered after it.
struct PhysicsEvent
{
    enum class Type
    {
        TriggerEnter,
        TriggerExit,
        CollisionEnter,
    };
    Type type = Type::TriggerEnter;
    std::shared_ptr<Collider> a;
    std::shared_ptr<Collider> b;
    /// The objects of both colliders and their ancestors, so that a destroyed one can still be read.
    std::vector<std::shared_ptr<GameObject>> keepAlive;
    std::vector<ContactPoint> contacts; ///< as `a` sees them
    glm::vec3 relativeVelocity{0.0f};   ///< of `a` relative to `b`
    glm::vec3 impulse{0.0f};            ///< on `a`
};

using PairKey = std::pair<std::uint64_t, std::uint64_t>;

/// A fast body's own shape swept along its motion of one internal step: it may go `fraction` of it.
struct ShapeSweep
{
    Rigidbody::Body* body = nullptr;
    btVector3 from;
    btVector3 motion;
    btScalar fraction = 1.0f;
};

struct PhysicsWorld::Impl
{
    Impl(PhysicsWorld& owner, Runtime& runtime, int subSteps);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& rigidbody);
    void Unregister(Rigidbody& rigidbody);

    /// Brings Bullet up to date with the objects. `forStep`: kinematic bodies take their targets.
    void Sync(bool forStep);
    void Step(float h);
    void Deliver();
    /// Applies a body's designer settings now (before a velocity change by game code).
    void ApplySettings(Rigidbody::Body& body);

    /// The closest hit into `closest`, or every hit, nearest first, into `all` (one of them given).
    bool QueryRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask layerMask,
                  bool hitTriggers, RaycastHit* closest, std::vector<RaycastHit>* all);

    // Helpers.
    void SyncCollider(Collider::Body& collider);
    void BuildStandalone(Collider::Body& collider);
    void RemoveStandalone(Collider::Body& collider);
    void Detach(Collider::Body& collider);
    void PlaceFollower(Collider::Body& collider);
    /// Static objects sleep unless they were just built or moved; an object that follows a rigid
    /// body is awake while its body is.
    void UpdateActivation(Collider::Body& collider);
    /// Kinematic bodies moving during the coming step are awake; still ones sleep, at rest.
    void UpdateActivation(Rigidbody::Body& body);
    /// Nothing can change in the coming step: every dynamic body asleep, no kinematic body
    /// moving, no object just built or moved.
    bool Idle() const;
    void RebuildShape(Rigidbody::Body& body);
    void SyncBodyPose(Rigidbody::Body& body, bool forStep);
    /// The body's transform's world pose into readPosition and readRotation, unless unchanged.
    static void ReadPose(Rigidbody::Body& body);
    void RemoveBody(Rigidbody::Body& body);
    void InsertBody(Rigidbody::Body& body);
    std::vector<ShapeSweep> SweepFastBodies(float dt);
    void ClampToSweep(const ShapeSweep& sweep);
    void ScanContacts();
    void EndPairs(std::uint64_t colliderId);
    void Queue(PhysicsEvent::Type type, Collider::Body& a, Collider::Body& b);
    btTransform ObjectPose(const Rigidbody::Body& body) const;
    Rigidbody::Body* FindOwner(const Collider& collider) const;
    std::uint32_t MaskOf(int layer) const;

    PhysicsWorld& owner;
    Runtime& runtime;
    int subSteps;
    glm::vec3 gravity = kDefaultGravity;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::array<std::uint32_t, 32> layerMasks;

    std::vector<std::shared_ptr<Collider::Body>> colliders; ///< in registration order
    std::vector<std::shared_ptr<Rigidbody::Body>> bodies;
    std::uint64_t nextId = 1;
    /// Grows whenever a rigid body joins or leaves: the owners colliders found may have changed.
    std::uint64_t bodyChanges = 0;

    struct Pair
    {
        Collider::Body* a = nullptr;
        Collider::Body* b = nullptr;
    };
    std::map<PairKey, Pair> triggerPairs; ///< overlapping now
    std::map<PairKey, Pair> contactPairs; ///< touching now
    std::vector<PhysicsEvent> events;
    bool delivering = false;
};

/// Sets Bullet's global contact callbacks: materials combined per collider, internal-edge fix.
void InstallContactCallbacks();

/// The collider a manifold point or ray hit on `object` belongs to (`index`: child index in a compound).
Collider::Body* ResolveCollider(const btCollisionObject* object, int index);

} // namespace Corvel
