/*
 * Keeps Bullet's bodies and colliders in step with the scene and advances them. Registering a
 * component only creates a record; Sync later turns its settings into Bullet objects. Colliders
 * are synced before bodies, because a changed collider just marks its owner's shape dirty for
 * ApplySettings to rebuild, and separate objects that follow a body are placed after it. Step runs
 * Sync, then for each sub-step sweeps fast bodies, steps Bullet and pulls back overshoots, and
 * finally writes poses to the transforms. The game object's pose and Bullet's centre-of-mass pose
 * differ by the body's principal transform.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace Corvel
{

namespace
{
/// Discs at rest sleep; a disc still sliding or creeping down a slope at a visible speed never does
/// (the game counts a disc as settled below 0.1 m/s).
constexpr float kSleepLinear = 0.05f;  ///< m/s
// Bullet lets a body fall asleep only after both its linear and its angular speed have stayed
// under their limits for a while.
constexpr float kSleepAngular = 0.05f; ///< rad/s
/// Share of the inscribed radius swept by continuous detection: the sphere stays clear of the
/// surface a disc slides on.
constexpr float kSweptShare = 0.8f;
/// A body's inertia never drops below that of a 1 cm ball of its mass (shapes scaled towards 0).
constexpr float kMinUnitInertia = 4e-5f;

// Null both for a missing object and for one without a link. The cast is unchecked, so a user
// pointer set on an object of this world must be a PhysicsLink.
const PhysicsLink* LinkOf(const btCollisionObject* object)
{
    return object != nullptr ? static_cast<const PhysicsLink*>(object->getUserPointer()) : nullptr;
}

/// Which pairs Bullet looks at: the layer matrix both ways, never two parts of one rigid body, and
/// only pairs with a simulated side. Triggers too: a zone on a kinematic body over the static board
/// would otherwise be tested against the board's triangles on every step and report nothing.
class OverlapFilter final : public btOverlapFilterCallback
{
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        const auto group0 = static_cast<std::uint32_t>(proxy0->m_collisionFilterGroup);
        const auto mask0 = static_cast<std::uint32_t>(proxy0->m_collisionFilterMask);
        const auto group1 = static_cast<std::uint32_t>(proxy1->m_collisionFilterGroup);
        const auto mask1 = static_cast<std::uint32_t>(proxy1->m_collisionFilterMask);
        // Each side's mask must hold the other's layer bit. A body without shapes has group and
        // mask 0 and therefore fails here against everything.
        if ((group0 & mask1) == 0u || (group1 & mask0) == 0u)
        {
            return false;
        }
        const PhysicsLink* a = LinkOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
        const PhysicsLink* b = LinkOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
        if (a == nullptr || b == nullptr)
        {
            return true;
        }
        // Owner id 0 means no rigid body; without the first test, two unowned colliders would
        // count as parts of the same body.
        if (a->ownerId != 0 && a->ownerId == b->ownerId)
        {
            return false;
        }
        return a->kind == BodyKind::Dynamic || b->kind == BodyKind::Dynamic;
    }
};

/// The collider's pose (with its centre) in the unscaled frame of `ownerObject`, from local values
/// only, so that it stays bit-identical while the hierarchy below the owner does not change.
btTransform RelativePose(const Collider& collider, const GameObject& ownerObject)
{
    // Climbs from the collider's object to just below the owner, applying each level's scale,
    // rotation and translation in that order. The owner's scale is applied at the end, to the
    // position only: a child at local x 2 under an owner of scale 3 ends up at 6.
    glm::vec3 position = collider.center;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    for (const GameObject* o = &collider.gameObject(); o != nullptr && o != &ownerObject; o = o->parent())
    {
        const Transform& t = o->transform();
        position = t.localRotation() * (t.localScale() * position) + t.localPosition();
        rotation = t.localRotation() * rotation;
    }
    position *= ownerObject.transform().lossyScale();
    return MakeTransform(position, glm::normalize(rotation));
}

/// Sweeps a fast body's own shape along its motion of the coming internal step and finds the
/// first solid it would run into. Objects it already touches are left to the contact solver (the
/// board under a sliding disc), and so are surfaces it only grazes.
class SweepCallback final : public btCollisionWorld::ClosestConvexResultCallback
{
public:
    SweepCallback(btCollisionObject& me, const btVector3& from, const btVector3& to,
                  btOverlappingPairCache& pairs, btDispatcher& dispatcher)
        : ClosestConvexResultCallback(from, to), m_me(me), m_pairs(pairs), m_dispatcher(dispatcher)
    {
        // The sweep takes the body's own layer bits instead of the callback's defaults, so it
        // obeys the layer matrix. The body must be in the world, since the broadphase handle
        // exists only there.
        m_collisionFilterGroup = me.getBroadphaseHandle()->m_collisionFilterGroup;
        m_collisionFilterMask = me.getBroadphaseHandle()->m_collisionFilterMask;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The inherited test covers the layer masks, the pair cache applies OverlapFilter, and the
        // dispatcher drops objects that only report contacts, such as triggers.
        if (other == &m_me || !ClosestConvexResultCallback::needsCollision(proxy) ||
            !m_pairs.needsBroadphaseCollision(proxy, m_me.getBroadphaseHandle()) ||
            !m_dispatcher.needsResponse(&m_me, other))
        {
            return false;
        }
        // The algorithm is null until the narrow phase has handled the pair. Overlapping bounds
        // alone do not exclude an object; at least one contact point must exist.
        if (const btBroadphasePair* pair = m_pairs.findPair(proxy, m_me.getBroadphaseHandle());
            pair != nullptr && pair->m_algorithm != nullptr)
        {
            btManifoldArray manifolds;
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i)
            {
                if (manifolds[i]->getNumContacts() > 0)
                {
                    return false;
                }
            }
        }
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        // Returning without calling the base class leaves the closest fraction as it was, so the
        // hit is ignored.
        if (result.m_hitCollisionObject == &m_me || !result.m_hitCollisionObject->hasContactResponse())
        {
            return 1.0f;
        }
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        const btVector3 motion = m_convexToWorld - m_convexFromWorld;
        // The dot product is -1 for a head-on hit and near 0 for a grazing one. At 5 degrees to
        // the surface it is about -0.09, above -0.2, so the hit is dropped. The length test comes
        // first because a zero normal cannot be normalized.
        if (normal.length2() <= 0.0f || normal.normalized().dot(motion.normalized()) > -kFacing)
        {
            return 1.0f;
        }
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    /// A surface counts when it faces the motion by more than about 12 degrees.
    static constexpr float kFacing = 0.2f;

    btCollisionObject& m_me;
    btOverlappingPairCache& m_pairs;
    btDispatcher& m_dispatcher;
};

// Per-axis multipliers for Bullet: 0 holds a frozen axis still, 1 leaves it free.
btVector3 Factor(const glm::bvec3& frozen)
{
    return {frozen.x ? 0.0f : 1.0f, frozen.y ? 0.0f : 1.0f, frozen.z ? 0.0f : 1.0f};
}
} // namespace

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld(Runtime& runtime, int subSteps)
    : m_impl(std::make_unique<Impl>(*this, runtime, subSteps))
{
    runtime.AddSystem(*this);
    // Components that woke before the world existed join it now.
    for (Scene* scene : {&runtime.activeScene(), &runtime.persistentScene()})
    {
        for (const auto& root : scene->roots())
        {
            // Register returns early for a component that already has a record, so nothing joins
            // twice.
            std::vector<Rigidbody*> rigidbodies;
            root->GetComponentsInChildren<Rigidbody>(rigidbodies);
            for (Rigidbody* rb : rigidbodies)
            {
                if (rb->isActiveAndEnabled())
                {
                    m_impl->Register(*rb);
                }
            }
            std::vector<Collider*> colliders;
            root->GetComponentsInChildren<Collider>(colliders);
            for (Collider* c : colliders)
            {
                if (c->isActiveAndEnabled())
                {
                    m_impl->Register(*c);
                }
            }
        }
    }
}

PhysicsWorld::~PhysicsWorld()
{
    // The runtime has to let go of this system while the Impl still exists, as the reference to
    // the runtime is stored there.
    m_impl->runtime.RemoveSystem(*this);
    m_impl.reset();
}

void PhysicsWorld::OnFixedStep(float h)
{
    m_impl->Step(h);
}

Runtime& PhysicsWorld::runtime() const
{
    return m_impl->runtime;
}

glm::vec3 PhysicsWorld::gravity() const
{
    return m_impl->gravity;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity)
{
    m_impl->gravity = gravity;
    // Bullet passes the new value on only to bodies that are awake and use world gravity;
    // ApplySettings brings the others up to date at the next Sync.
    m_impl->world->setGravity(ToBt(gravity));
    for (const auto& body : m_impl->bodies)
    {
        if (body->rigidBody)
        {
            // Sleeping bodies would otherwise stay where they are under the new gravity, and a
            // fully idle world would skip its steps. Kinematic bodies that do not move are put
            // back to sleep by UpdateActivation.
            body->rigidBody->activate(true);
        }
    }
}

int PhysicsWorld::subSteps() const
{
    return m_impl->subSteps;
}

void PhysicsWorld::SetSubSteps(int subSteps)
{
    // At least one, so that an awake world still advances on a fixed step.
    m_impl->subSteps = std::max(1, subSteps);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    // The layers index a 32-entry table and are used as shift counts, so values outside the range
    // must stop here.
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31)
    {
        Log::Error("PhysicsWorld", "IgnoreLayerCollision(): layers " + std::to_string(layerA) + " and " +
                                       std::to_string(layerB) + " must be within 0-31");
        return;
    }
    // Both directions change together, which keeps the matrix symmetric: ignoring layers 2 and 5
    // clears bit 5 in entry 2 and bit 2 in entry 5. Objects already in the world take up the new
    // masks at the next Sync, which compares them with the ones in use.
    auto& masks = m_impl->layerMasks;
    const std::uint32_t bitA = 1u << static_cast<unsigned>(layerA);
    const std::uint32_t bitB = 1u << static_cast<unsigned>(layerB);
    if (ignore)
    {
        masks[static_cast<std::size_t>(layerA)] &= ~bitB;
        masks[static_cast<std::size_t>(layerB)] &= ~bitA;
    }
    else
    {
        masks[static_cast<std::size_t>(layerA)] |= bitB;
        masks[static_cast<std::size_t>(layerB)] |= bitA;
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const
{
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31)
    {
        return false;
    }
    // One direction is enough, because IgnoreLayerCollision writes both.
    return (m_impl->layerMasks[static_cast<std::size_t>(layerA)] & (1u << static_cast<unsigned>(layerB))) ==
           0u;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask layerMask, bool hitTriggers)
{
    // The hit is written only when the call returns true; otherwise the caller's value stays as it
    // was.
    return m_impl->QueryRay(origin, direction, maxDistance, layerMask, hitTriggers, &hit, nullptr);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, LayerMask layerMask, bool hitTriggers)
{
    std::vector<RaycastHit> hits;
    // QueryRay sorts the hits by distance, nearest first.
    m_impl->QueryRay(origin, direction, maxDistance, layerMask, hitTriggers, nullptr, &hits);
    return hits;
}

// The component's own pointer to its record. An empty slot means the component is not registered,
// and Register and Unregister rely on that.
std::shared_ptr<Collider::Body>& PhysicsWorld::BodySlot(Collider& collider)
{
    return collider.m_body;
}

std::shared_ptr<Rigidbody::Body>& PhysicsWorld::BodySlot(Rigidbody& rigidbody)
{
    return rigidbody.m_body;
}

// Holds the velocity while the component has no record: Unregister and the Impl destructor save it
// here, and Register gives it to the new Bullet body.
glm::vec3& PhysicsWorld::StoredVelocity(Rigidbody& rigidbody)
{
    return rigidbody.m_velocity;
}

glm::vec3& PhysicsWorld::StoredAngularVelocity(Rigidbody& rigidbody)
{
    return rigidbody.m_angularVelocity;
}

// ---------------------------------------------------------------------------------------------
// Impl: set-up and membership

PhysicsWorld::Impl::Impl(PhysicsWorld& owner_, Runtime& runtime_, int subSteps_)
    : owner(owner_), runtime(runtime_), subSteps(std::max(1, subSteps_))
{
    // The Bullet world keeps raw pointers to the dispatcher, broadphase, solver, configuration and
    // filter, so these must outlive it.
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    // A flat disc on a flat board gets its contact points all at once, not one per step.
    configuration->setConvexConvexMultipointIterations(3, 3);
    configuration->setPlaneConvexMultipointIterations(3, 3);
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    filter = std::make_unique<OverlapFilter>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get());
    world->setGravity(ToBt(gravity));
    // Bullet then refreshes the bounds of active objects only. Code here that moves an object must
    // call updateSingleAabb itself, or a sleeping or static object would keep its old bounds.
    world->setForceUpdateAllAabbs(false);
    // Bullet sorts the overlapping pairs before handling them, so that their order does not depend
    // on how the pair cache happens to be laid out.
    world->getDispatchInfo().m_deterministicOverlappingPairs = true;
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    // All layers collide with each other until IgnoreLayerCollision clears a bit.
    layerMasks.fill(0xFFFFFFFFu);
    InstallContactCallbacks();
}

PhysicsWorld::Impl::~Impl()
{
    // The components outlive this world, so their slots are emptied and their velocities saved
    // below. Objects leave the Bullet world before the records that own them and their shapes are
    // released.
    events.clear();
    triggerPairs.clear();
    contactPairs.clear();
    for (const auto& c : colliders)
    {
        RemoveStandalone(*c);
        PhysicsWorld::BodySlot(*c->component).reset();
    }
    for (const auto& b : bodies)
    {
        RemoveBody(*b);
        PhysicsWorld::StoredVelocity(*b->component) = ToGlm(b->rigidBody->getLinearVelocity());
        PhysicsWorld::StoredAngularVelocity(*b->component) = ToGlm(b->rigidBody->getAngularVelocity());
        PhysicsWorld::BodySlot(*b->component).reset();
    }
    colliders.clear();
    bodies.clear();
}

void PhysicsWorld::Impl::Register(Collider& collider)
{
    auto& slot = PhysicsWorld::BodySlot(collider);
    // A filled slot may also belong to another world; the component then stays there.
    if (slot)
    {
        return;
    }
    // No Bullet object is made yet. The first SyncCollider builds it, so game code can still set
    // up the component after it has joined.
    auto body = std::make_shared<Collider::Body>();
    body->world = this;
    body->component = &collider;
    body->id = nextId++;
    body->type = ShapeTypeOf(collider);
    slot = body;
    colliders.push_back(std::move(body));
}

void PhysicsWorld::Impl::Unregister(Collider& collider)
{
    auto& slot = PhysicsWorld::BodySlot(collider);
    // A record made by another world must be removed by that world.
    if (!slot || slot->world != this)
    {
        return;
    }
    // This copy keeps the record alive while the list and the slot both let go of it.
    std::shared_ptr<Collider::Body> body = slot;
    // The pairs are ended by id while the collider is still attached and listed.
    EndPairs(body->id);
    Detach(*body);
    std::erase(colliders, body);
    slot.reset();
}

void PhysicsWorld::Impl::Register(Rigidbody& rigidbody)
{
    auto& slot = PhysicsWorld::BodySlot(rigidbody);
    if (slot)
    {
        return;
    }
    auto body = std::make_shared<Rigidbody::Body>();
    body->world = this;
    body->component = &rigidbody;
    body->id = nextId++;
    body->link.body = body.get();
    body->link.ownerId = body->id;
    // Makes the colliders look for their owner again at the next Sync, since one of them may now
    // belong to this body.
    ++bodyChanges;
    body->shape = std::make_unique<btEmptyShape>();
    const Transform& t = rigidbody.transform();
    body->objectPosition = body->fromPosition = body->toPosition = t.position();
    body->objectRotation = body->fromRotation = body->toRotation = t.rotation();
    // Mass 0 and no motion state are only starting values. ApplySettings sets the mass, kind and
    // motion state before the body enters the world.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, body->shape.get());
    info.m_startWorldTransform = ObjectPose(*body);
    body->rigidBody = std::make_unique<btRigidBody>(info);
    body->rigidBody->setUserPointer(&body->link);
    body->rigidBody->setCollisionFlags(body->rigidBody->getCollisionFlags() |
                                       btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    body->rigidBody->setSleepingThresholds(kSleepLinear, kSleepAngular);
    // Bullet's damping stays off because Step applies drag itself, once per fixed step.
    body->rigidBody->setDamping(0.0f, 0.0f);
    body->rigidBody->setLinearVelocity(ToBt(PhysicsWorld::StoredVelocity(rigidbody)));
    body->rigidBody->setAngularVelocity(ToBt(PhysicsWorld::StoredAngularVelocity(rigidbody)));
    body->motionState.pose = info.m_startWorldTransform;
    slot = body;
    bodies.push_back(std::move(body));
}

void PhysicsWorld::Impl::Unregister(Rigidbody& rigidbody)
{
    auto& slot = PhysicsWorld::BodySlot(rigidbody);
    if (!slot || slot->world != this)
    {
        return;
    }
    std::shared_ptr<Rigidbody::Body> body = slot;
    // Colliders hold a raw pointer to their owner, so they are detached before the record goes.
    // They stay registered, and the raised change count makes the next Sync find them another
    // owner or make them static.
    for (const auto& c : colliders)
    {
        if (c->owner == body.get())
        {
            EndPairs(c->id);
            Detach(*c);
        }
    }
    RemoveBody(*body);
    // Velocities are saved so that the component continues with them if it is registered again.
    PhysicsWorld::StoredVelocity(rigidbody) = ToGlm(body->rigidBody->getLinearVelocity());
    PhysicsWorld::StoredAngularVelocity(rigidbody) = ToGlm(body->rigidBody->getAngularVelocity());
    std::erase(bodies, body);
    slot.reset();
    ++bodyChanges;
}

Rigidbody::Body* PhysicsWorld::Impl::FindOwner(const Collider& collider) const
{
    Rigidbody* rigidbody = collider.gameObject().GetComponentInParent<Rigidbody>();
    if (rigidbody == nullptr)
    {
        return nullptr;
    }
    Rigidbody::Body* body = rigidbody->body();
    // A rigid body that is not registered in this world does not count, and its colliders are then
    // treated as static.
    return body != nullptr && body->world == this ? body : nullptr;
}

std::uint32_t PhysicsWorld::Impl::MaskOf(int layer) const
{
    return layerMasks[static_cast<std::size_t>(layer)];
}

// The pose of the game object's origin. Multiplying it by the body's principal transform gives the
// centre-of-mass pose that Bullet works with; the inverse leads back.
btTransform PhysicsWorld::Impl::ObjectPose(const Rigidbody::Body& body) const
{
    return MakeTransform(body.objectPosition, body.objectRotation);
}

// ---------------------------------------------------------------------------------------------
// Impl: colliders

void PhysicsWorld::Impl::Detach(Collider::Body& c)
{
    if (c.standalone)
    {
        RemoveStandalone(c);
    }
    else if (c.owner != nullptr)
    {
        // The entry is set to null rather than erased, so the other children keep their indices
        // until RebuildShape makes a new list. The index is checked first because the list may no
        // longer hold this collider at that place.
        auto& children = c.owner->children;
        if (c.childIndex >= 0 && static_cast<std::size_t>(c.childIndex) < children.size() &&
            children[static_cast<std::size_t>(c.childIndex)] == &c)
        {
            children[static_cast<std::size_t>(c.childIndex)] = nullptr;
        }
        c.owner->shapeDirty = true;
    }
    c.built = false;
    c.owner = nullptr;
    c.standalone = false;
    c.childIndex = -1;
}

// The object leaves the world first and is freed before its shapes, since it points to them. For a
// collider that is part of a body's shape there is nothing to remove.
void PhysicsWorld::Impl::RemoveStandalone(Collider::Body& c)
{
    if (c.object)
    {
        world->removeCollisionObject(c.object.get());
    }
    c.object.reset();
    c.shape.reset();
    c.mesh.reset();
}

void PhysicsWorld::Impl::BuildStandalone(Collider::Body& c)
{
    btCollisionShape* shape = nullptr;
    if (c.desc.type == ShapeType::Mesh)
    {
        const auto* meshCollider = static_cast<const MeshCollider*>(c.component);
        c.mesh = MakeMeshShape(meshCollider->sharedMesh, c.desc.scale);
        shape = c.mesh ? c.mesh->shape.get() : nullptr;
    }
    else
    {
        c.shape = MakePrimitiveShape(c.desc);
        shape = c.shape.get();
    }
    // Without a usable shape there is no object, but the collider still counts as built. It is not
    // tried again until its description or another rebuild condition changes, so a broken mesh is
    // not reported on every Sync.
    if (shape == nullptr)
    {
        return;
    }
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(shape);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Bullet still finds contacts for a trigger but applies no push.
    if (c.trigger)
    {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    // Objects that follow a rigid body are moved by us, like kinematic bodies.
    flags |=
        c.owner == nullptr ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    c.object->setCollisionFlags(flags);
    // Awake for its first step, so that a trigger put over a sleeping body sees it; from then on
    // static objects sleep (pairs with sleeping or static objects cost nothing) and followers
    // wake and sleep with their body.
    c.fresh = true;
    c.object->forceActivationState(DISABLE_DEACTIVATION);
    c.link = PhysicsLink{&c, nullptr, c.kind, c.trigger, c.owner != nullptr ? c.owner->id : 0};
    c.object->setUserPointer(&c.link);
    if (c.owner != nullptr)
    {
        // Good enough to start with; Sync calls PlaceFollower afterwards, once the body's shape
        // and pose are up to date.
        c.object->setWorldTransform(ObjectPose(*c.owner) * c.local);
    }
    else
    {
        c.object->setWorldTransform(MakeTransform(c.worldPosition, c.worldRotation));
    }
    const int layer = c.component->gameObject().layer();
    c.group = 1u << static_cast<unsigned>(layer);
    c.mask = MaskOf(layer);
    world->addCollisionObject(c.object.get(), static_cast<int>(c.group), static_cast<int>(c.mask));
}

// Brings one collider's Bullet side up to date in three ways. A change of owner, shape or trigger
// state rebuilds it, a moved part of a body marks the owner's shape dirty, and a separate object
// gets its new layer or pose directly.
void PhysicsWorld::Impl::SyncCollider(Collider::Body& c)
{
    const Collider& component = *c.component;
    const Transform& transform = component.transform();
    // Owner, scale and pose are found again only when something they depend on has changed.
    const bool hierarchyChanged = !c.seen || transform.hierarchyStamp() > c.seenStamp ||
                                  c.seenComponents != GameObject::componentChanges() ||
                                  c.seenMembers != bodyChanges;
    const bool moved = hierarchyChanged || component.center != c.seenCenter;
    if (hierarchyChanged)
    {
        c.foundOwner = FindOwner(component);
        c.seenScale = transform.lossyScale();
    }
    c.seen = true;
    // Changes made after this point get a later stamp, so the comparison above notices them next
    // time.
    c.seenStamp = Transform::LatestStamp();
    c.seenComponents = GameObject::componentChanges();
    c.seenMembers = bodyChanges;
    c.seenCenter = component.center;
    Rigidbody::Body* owner = c.foundOwner;
    const ShapeDesc desc = DescribeShape(component, c.type, c.seenScale);
    const bool trigger = component.isTrigger;
    // A trigger needs its own object because it must not push while its body does. A triangle mesh
    // needs one because Bullet does not simulate such meshes as moving bodies.
    const bool standalone = owner == nullptr || trigger || desc.type == ShapeType::Mesh;
    BodyKind kind = BodyKind::Static;
    if (owner != nullptr)
    {
        // A solid mesh on a simulated body is therefore carried along as a kinematic object.
        // Triggers take the kind of their body, so a trigger on a dynamic body still meets static
        // colliders in OverlapFilter.
        kind = !trigger && desc.type == ShapeType::Mesh ? BodyKind::Kinematic
               : owner->component->isKinematic          ? BodyKind::Kinematic
                                                        : BodyKind::Dynamic;
    }
    // For a part of a body, a change of kind needs no rebuild here, as ApplySettings switches the
    // whole body.
    const bool rebuild = !c.built || owner != c.owner || standalone != c.standalone || trigger != c.trigger ||
                         !(desc == c.desc) || (standalone && kind != c.kind);
    btTransform local = btTransform::getIdentity();
    if (owner != nullptr)
    {
        local = moved || rebuild ? RelativePose(component, owner->component->gameObject()) : c.local;
    }
    if (rebuild)
    {
        // Detach works from the old owner and the old standalone flag, so it must run before they
        // are overwritten below.
        if (c.built)
        {
            Detach(c);
        }
        c.built = true;
        c.owner = owner;
        c.standalone = standalone;
        c.trigger = trigger;
        c.desc = desc;
        c.local = local;
        c.kind = kind;
        if (owner == nullptr)
        {
            c.worldPosition = transform.TransformPoint(component.center);
            c.worldRotation = transform.rotation();
        }
        if (standalone)
        {
            BuildStandalone(c);
        }
        else
        {
            owner->shapeDirty = true;
        }
        return;
    }

    if (!standalone)
    {
        // An exact comparison is enough, because RelativePose gives the same bits while nothing
        // between the collider and its owner changes. A rebuild for each rounding difference would
        // also drop the body's contacts.
        if (!(local == c.local))
        {
            c.local = local;
            owner->shapeDirty = true;
        }
        return;
    }
    c.local = local;
    if (!c.object)
    {
        return;
    }
    const int layer = component.gameObject().layer();
    const std::uint32_t group = 1u << static_cast<unsigned>(layer);
    const std::uint32_t mask = MaskOf(layer);
    // Bullet copies group and mask into its broadphase entry when an object is added, so a new
    // layer only takes effect after removing and adding it again.
    if (group != c.group || mask != c.mask)
    {
        c.group = group;
        c.mask = mask;
        world->removeCollisionObject(c.object.get());
        world->addCollisionObject(c.object.get(), static_cast<int>(group), static_cast<int>(mask));
    }
    if (owner == nullptr && moved)
    {
        const glm::vec3 position = transform.TransformPoint(component.center);
        const glm::quat rotation = transform.rotation();
        // The moved flag is also set by component changes anywhere in the program, so the pose
        // itself decides whether the object is touched.
        if (position != c.worldPosition || rotation != c.worldRotation)
        {
            c.worldPosition = position;
            c.worldRotation = rotation;
            c.object->setWorldTransform(MakeTransform(position, rotation));
            world->updateSingleAabb(c.object.get());
            // Keeps the object awake for the next step and makes Idle() return false, so that
            // sleeping bodies near the new place are tested against it.
            c.fresh = true;
        }
    }
}

void PhysicsWorld::Impl::PlaceFollower(Collider::Body& c)
{
    if (!c.object || c.owner == nullptr)
    {
        return;
    }
    const Rigidbody::Body& o = *c.owner;
    // A kinematic body's next pose is already in its motion state, while Bullet reads it only
    // during the step. Using the body's transform would leave its followers one sub-step behind.
    const btTransform& centre =
        o.kind == BodyKind::Kinematic ? o.motionState.pose : o.rigidBody->getWorldTransform();
    // Undoes the centre-of-mass offset, then adds the collider's own place. With the centre at x
    // 11, an offset of 1 and a local position of 2, the follower lands at 11 - 1 + 2 = 12.
    const btTransform pose = centre * o.principal.inverse() * c.local;
    UpdateActivation(c);
    if (c.object->getWorldTransform() == pose)
    {
        return;
    }
    c.object->setWorldTransform(pose);
    world->updateSingleAabb(c.object.get());
}

void PhysicsWorld::Impl::UpdateActivation(Collider::Body& c)
{
    if (!c.object)
    {
        return;
    }
    // A follower copies the state of its body; a static object is awake only while fresh.
    const bool awake = c.fresh || (c.owner != nullptr && c.owner->inWorld && c.owner->rigidBody->isActive());
    const int state = awake ? DISABLE_DEACTIVATION : ISLAND_SLEEPING;
    if (c.object->getActivationState() != state)
    {
        // The plain setter refuses to leave DISABLE_DEACTIVATION, so the state has to be forced.
        c.object->forceActivationState(state);
    }
}

// Dynamic bodies are left to Bullet's own sleeping. For kinematic ones, the start and end poses
// decide, so SyncBodyPose must have set them for this step first.
void PhysicsWorld::Impl::UpdateActivation(Rigidbody::Body& b)
{
    if (b.kind != BodyKind::Kinematic)
    {
        return;
    }
    btRigidBody& rb = *b.rigidBody;
    const bool moving = b.fromPosition != b.toPosition || b.fromRotation != b.toRotation;
    if (moving)
    {
        if (rb.getActivationState() != DISABLE_DEACTIVATION)
        {
            rb.forceActivationState(DISABLE_DEACTIVATION);
        }
        return;
    }
    if (rb.getActivationState() != ISLAND_SLEEPING)
    {
        // A body at rest neither pushes with the speed of its last move nor keeps others awake.
        rb.forceActivationState(ISLAND_SLEEPING);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    }
}

// True when a step could change nothing: the bodies in the world are asleep and no collider is
// fresh. One newly placed trigger is enough to run the step.
bool PhysicsWorld::Impl::Idle() const
{
    for (const auto& b : bodies)
    {
        if (!b->inWorld)
        {
            continue;
        }
        if (b->kind == BodyKind::Kinematic ? b->rigidBody->getActivationState() != ISLAND_SLEEPING
                                           : b->rigidBody->isActive())
        {
            return false;
        }
    }
    return std::none_of(colliders.begin(), colliders.end(), [](const auto& c) { return c->fresh; });
}

// ---------------------------------------------------------------------------------------------
// Impl: rigid bodies

void PhysicsWorld::Impl::RemoveBody(Rigidbody::Body& b)
{
    // The flag mirrors membership in the Bullet world, so a second call does nothing.
    if (b.inWorld)
    {
        world->removeRigidBody(b.rigidBody.get());
        b.inWorld = false;
    }
}

void PhysicsWorld::Impl::InsertBody(Rigidbody::Body& b)
{
    // Bullet reads the body's static flag and gravity flag while adding it, so kind, mass and
    // gravity settings must be in place before this call.
    world->addRigidBody(b.rigidBody.get(), static_cast<int>(b.group), static_cast<int>(b.mask));
    b.inWorld = true;
}

// Makes a new shape from the colliders attached to the body and moves Bullet's origin to the new
// centre of mass. The game object's own pose does not change.
void PhysicsWorld::Impl::RebuildShape(Rigidbody::Body& b)
{
    // These three lists run in parallel: entry i of each belongs to the same collider.
    std::vector<Collider::Body*> kept;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<btScalar> volumes;
    for (const auto& c : colliders)
    {
        if (c->built && c->owner == &b && !c->standalone)
        {
            c->childIndex = -1;
            auto shape = MakePrimitiveShape(c->desc);
            if (shape)
            {
                kept.push_back(c.get());
                shapes.push_back(std::move(shape));
                volumes.push_back(ShapeVolume(c->desc));
            }
        }
    }

    std::unique_ptr<btCollisionShape> newShape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    btTransform principal = btTransform::getIdentity();
    // Used as it stands only by a body without shapes; the other two cases overwrite it.
    btVector3 inertia(0.1f, 0.1f, 0.1f);
    b.compound = false;
    b.empty = shapes.empty();
    b.sweptRadius = 0.0f;
    if (shapes.empty())
    {
        newShape = std::make_unique<btEmptyShape>();
    }
    else if (shapes.size() == 1)
    {
        // One collider: its own shape, centred on the body (continuous detection needs a convex shape).
        newShape = std::move(shapes.front());
        // The body's origin moves to the centre of the shape and takes its rotation, so no
        // compound wrapper is needed.
        principal = kept.front()->local;
        // Computed for a mass of 1; ApplySettings multiplies it by the real mass, so a change of
        // mass needs no new shape.
        newShape->calculateLocalInertia(1.0f, inertia);
        // An inscribed radius of 0.1 gives a swept radius of 0.08. Compounds and empty bodies keep
        // 0, which turns continuous detection off for them.
        b.sweptRadius = kSweptShare * InscribedRadius(kept.front()->desc);
    }
    else
    {
        auto compound = std::make_unique<btCompoundShape>();
        for (std::size_t i = 0; i < shapes.size(); ++i)
        {
            // The children first go in relative to the game object, because Bullet needs them in
            // one common frame to find the centre of mass.
            compound->addChildShape(kept[i]->local, shapes[i].get());
        }
        btScalar total = 0.0f;
        for (const btScalar v : volumes)
        {
            total += v;
        }
        std::vector<btScalar> masses;
        for (const btScalar v : volumes)
        {
            // Mass is shared by volume and adds up to 1: volumes of 3 and 1 give 0.75 and 0.25. If
            // the total were 0, the shares would be equal.
            masses.push_back(total > 0.0f ? v / total : 1.0f / static_cast<btScalar>(volumes.size()));
        }
        compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        const btTransform toPrincipal = principal.inverse();
        for (std::size_t i = 0; i < shapes.size(); ++i)
        {
            // Moves the children into the new centre-of-mass frame. The false puts off refreshing
            // the bounds, which is done once after the loop.
            compound->updateChildTransform(static_cast<int>(i), toPrincipal * kept[i]->local, false);
        }
        compound->recalculateLocalAabb();
        newShape = std::move(compound);
        childShapes = std::move(shapes);
        b.compound = true;
    }
    for (std::size_t i = 0; i < kept.size(); ++i)
    {
        // Child i of the compound belongs to children[i], and Detach uses the index to find its
        // entry.
        kept[i]->childIndex = static_cast<int>(i);
    }
    b.children = std::move(kept);
    b.unitInertia = inertia.absolute();
    // The floor keeps the inverse inertia finite; without it a tiny shape could be spun up to huge
    // speeds by a small push.
    b.unitInertia.setMax(btVector3(kMinUnitInertia, kMinUnitInertia, kMinUnitInertia));
    b.principal = principal;

    // Old shapes live until Bullet has let go of them.
    std::unique_ptr<btCollisionShape> oldShape = std::move(b.shape);
    std::vector<std::unique_ptr<btCollisionShape>> oldChildren = std::move(b.childShapes);
    b.rigidBody->setCollisionShape(newShape.get());
    // Cached pairs may hold collision algorithms made for the old shape, so they are dropped
    // before that shape is freed at the end of this method.
    if (b.inWorld && b.rigidBody->getBroadphaseHandle() != nullptr)
    {
        broadphase->getOverlappingPairCache()->cleanProxyFromPairs(b.rigidBody->getBroadphaseHandle(),
                                                                   dispatcher.get());
    }
    b.shape = std::move(newShape);
    b.childShapes = std::move(childShapes);
    b.shapeDirty = false;
    // The inertia belongs to the old shape until ApplySettings sets the mass properties again.
    b.massDirty = true;

    // The body's centre follows the new centre of mass.
    const btTransform centre = ObjectPose(b) * b.principal;
    b.rigidBody->setWorldTransform(centre);
    b.rigidBody->setInterpolationWorldTransform(centre);
    b.motionState.pose = MakeTransform(b.toPosition, b.toRotation) * b.principal;
    if (b.inWorld)
    {
        world->updateSingleAabb(b.rigidBody.get());
    }
}

void PhysicsWorld::Impl::ApplySettings(Rigidbody::Body& b)
{
    // First, because the empty flag, unit inertia and swept radius used below come from the
    // rebuilt shape.
    if (b.shapeDirty)
    {
        RebuildShape(b);
    }
    Rigidbody& r = *b.component;
    btRigidBody& rb = *b.rigidBody;
    const BodyKind kind = r.isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    const int layer = r.gameObject().layer();
    // A body without shapes stays in the world and still moves, but with no group or mask it forms
    // no pairs.
    const std::uint32_t group = b.empty ? 0u : 1u << static_cast<unsigned>(layer);
    const std::uint32_t mask = b.empty ? 0u : MaskOf(layer);
    const bool kindChanged = !b.settled || kind != b.kind;
    // Bullet sorts a body by its flags and filter bits when it is added, so the body is taken out
    // before they change and put back at the end.
    if (b.inWorld && (kindChanged || group != b.group || mask != b.mask))
    {
        RemoveBody(b);
    }
    b.group = group;
    b.mask = mask;

    if (kindChanged)
    {
        // False on the first pass, when the body has not been settled yet, so that velocities
        // restored by Register are not wiped below.
        const bool wasKinematic = b.settled && b.kind == BodyKind::Kinematic;
        b.kind = kind;
        b.link.kind = kind;
        b.settled = true;
        b.massDirty = true;
        if (kind == BodyKind::Kinematic)
        {
            rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Setting a motion state makes Bullet copy its pose into the body at once, so the pose
            // has to be filled in first.
            b.motionState.pose = rb.getWorldTransform();
            rb.setMotionState(&b.motionState);
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.forceActivationState(DISABLE_DEACTIVATION);
        }
        else
        {
            rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            // Without a motion state the pose is read straight from the body, as Step does.
            rb.setMotionState(nullptr);
            if (wasKinematic)
            {
                // A body let go by game code starts at rest, whatever its kinematic motion was.
                rb.setLinearVelocity(btVector3(0, 0, 0));
                rb.setAngularVelocity(btVector3(0, 0, 0));
            }
            rb.forceActivationState(ACTIVE_TAG);
            rb.setDeactivationTime(0.0f);
        }
    }
    if (b.mass != r.mass)
    {
        b.mass = r.mass;
        b.massDirty = true;
    }
    if (b.massDirty)
    {
        b.massDirty = false;
        if (kind == BodyKind::Kinematic)
        {
            // Mass 0 gives infinite resistance: contacts cannot move the body.
            rb.setMassProps(0.0f, btVector3(0, 0, 0));
        }
        else
        {
            if (r.mass <= 0.0f)
            {
                Log::Warning("Rigidbody", "mass " + std::to_string(r.mass) + " on " + r.gameObject().name() +
                                              " is not positive; using 0.001");
            }
            // The fallback keeps the body dynamic, since Bullet treats mass 0 as static. The
            // warning appears only when the mass is applied, not on every Sync.
            const float m = r.mass > 0.0f ? r.mass : 1e-3f;
            // With a unit inertia of 0.1 and a mass of 2, the inertia is 0.2 on that axis.
            rb.setMassProps(m, b.unitInertia * m);
        }
        rb.updateInertiaTensor();
    }
    rb.setLinearFactor(Factor(r.freezePosition));
    rb.setAngularFactor(Factor(r.freezeRotation));

    // The flag stops Bullet from giving this body the world's gravity when it is added or when the
    // world's gravity changes.
    if (r.useGravity)
    {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    }
    else
    {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    const glm::vec3 wantedGravity = r.useGravity ? gravity : glm::vec3(0.0f);
    // Also catches bodies that were asleep when SetGravity ran. It follows the mass step because
    // Bullet turns the acceleration into a force using the current mass.
    if (ToGlm(rb.getGravity()) != wantedGravity)
    {
        rb.setGravity(ToBt(wantedGravity));
    }

    const bool continuous = r.collisionDetection == CollisionDetection::Continuous && b.sweptRadius > 0.0f;
    // A threshold of 0 turns continuous detection off. Otherwise a body is treated as fast once it
    // moves further than its swept radius in one sub-step, and SweepFastBodies reads the same
    // threshold.
    rb.setCcdMotionThreshold(continuous ? b.sweptRadius : 0.0f);
    rb.setCcdSweptSphereRadius(continuous ? b.sweptRadius : 0.0f);

    if (!b.inWorld)
    {
        InsertBody(b);
    }
}

// Reads the world pose only if the transform's hierarchy has changed since the last read, which
// saves walking up the parents for bodies at rest.
void PhysicsWorld::Impl::ReadPose(Rigidbody::Body& b)
{
    const Transform& t = b.component->transform();
    if (b.poseRead && t.hierarchyStamp() <= b.poseStamp)
    {
        return;
    }
    b.poseRead = true;
    b.poseStamp = Transform::LatestStamp();
    b.readPosition = t.position();
    b.readRotation = t.rotation();
}

// Decides what the transform's pose means: the starting place of a new body, the target of a
// kinematic one, or a teleport of a dynamic one.
void PhysicsWorld::Impl::SyncBodyPose(Rigidbody::Body& b, bool forStep)
{
    ReadPose(b);
    const glm::vec3 position = b.readPosition;
    const glm::quat rotation = b.readRotation;
    if (!b.placed)
    {
        // A new body starts where its object was put, even when game code placed it after waking it.
        b.placed = true;
        b.objectPosition = b.fromPosition = b.toPosition = position;
        b.objectRotation = b.fromRotation = b.toRotation = rotation;
        const btTransform centre = ObjectPose(b) * b.principal;
        b.rigidBody->setWorldTransform(centre);
        b.rigidBody->setInterpolationWorldTransform(centre);
        b.motionState.pose = centre;
        if (b.inWorld)
        {
            world->updateSingleAabb(b.rigidBody.get());
        }
    }
    if (b.kind == BodyKind::Kinematic)
    {
        // Queries between steps leave the planned motion alone. For a step, a requested move takes
        // precedence over the transform, separately for position and rotation.
        if (forStep)
        {
            b.fromPosition = b.objectPosition;
            b.fromRotation = b.objectRotation;
            b.toPosition = b.movePosition.value_or(position);
            b.toRotation = b.moveRotation.value_or(rotation);
        }
        return;
    }
    // The comparison can be exact because Step stores the pose as read back from the transform, so
    // a difference means that something else moved it.
    if (position != b.objectPosition || rotation != b.objectRotation)
    {
        // Moved by game code: a teleport.
        b.objectPosition = b.fromPosition = b.toPosition = position;
        b.objectRotation = b.fromRotation = b.toRotation = rotation;
        const btTransform centre = ObjectPose(b) * b.principal;
        b.rigidBody->setWorldTransform(centre);
        b.rigidBody->setInterpolationWorldTransform(centre);
        // The body may have lost its support, so it has to wake up. Its velocity is kept.
        b.rigidBody->activate(true);
        if (b.inWorld)
        {
            world->updateSingleAabb(b.rigidBody.get());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Impl: stepping

void PhysicsWorld::Impl::Sync(bool forStep)
{
    for (const auto& c : colliders)
    {
        SyncCollider(*c);
    }
    for (const auto& b : bodies)
    {
        ApplySettings(*b);
        SyncBodyPose(*b, forStep);
        // The start and end poses that this depends on are refreshed only for a step.
        if (forStep)
        {
            UpdateActivation(*b);
        }
    }
    // Followers come last because their pose depends on the body's new pose and principal
    // transform.
    for (const auto& c : colliders)
    {
        if (c->standalone && c->owner != nullptr)
        {
            PlaceFollower(*c);
        }
        else
        {
            UpdateActivation(*c);
        }
    }
}

// Must run before Bullet's step, as it records the starting position that ClampToSweep measures
// from. The entries hold raw body pointers and are meant for the current sub-step only.
std::vector<ShapeSweep> PhysicsWorld::Impl::SweepFastBodies(float dt)
{
    std::vector<ShapeSweep> sweeps;
    for (const auto& b : bodies)
    {
        btRigidBody& rb = *b->rigidBody;
        // The convex test is needed for the cast below. Sleeping bodies and those without
        // continuous detection are skipped too.
        if (b->kind != BodyKind::Dynamic || rb.getCcdMotionThreshold() <= 0.0f || !rb.isActive() ||
            !rb.getCollisionShape()->isConvex())
        {
            continue;
        }
        const btVector3 motion = rb.getLinearVelocity() * dt;
        // Squares are compared to avoid a root. At 20 m/s and a sub-step of 0.01 s the motion is
        // 0.2, so a body with a threshold of 0.08 is swept.
        if (motion.length2() <= rb.getCcdSquareMotionThreshold())
        {
            continue;
        }
        const btTransform from = rb.getWorldTransform();
        btTransform to = from;
        // Only the position moves; the shape keeps its rotation throughout the sweep.
        to.setOrigin(from.getOrigin() + motion);
        SweepCallback callback(rb, from.getOrigin(), to.getOrigin(), *broadphase->getOverlappingPairCache(),
                               *dispatcher);
        world->convexSweepTest(static_cast<const btConvexShape*>(rb.getCollisionShape()), from, to, callback);
        if (!callback.hasHit() || callback.m_closestHitFraction >= 1.0f)
        {
            continue;
        }
        const btScalar fraction = callback.m_closestHitFraction;
        sweeps.push_back(ShapeSweep{b.get(), from.getOrigin(), motion, fraction});
    }
    return sweeps;
}

void PhysicsWorld::Impl::ClampToSweep(const ShapeSweep& sweep)
{
    // Bullet's swept sphere stops the centre at a wall; a flat disc would then sink half its width
    // into the wall and could be pushed out the wrong way (under the wall, through the board). It
    // stops where its own shape touches instead; the next step's contact takes it from there.
    btRigidBody& rb = *sweep.body->rigidBody;
    // Never 0, because only motions above a positive threshold are recorded.
    const btScalar length = sweep.motion.length();
    const btVector3 direction = sweep.motion / length;
    btTransform pose = rb.getWorldTransform();
    // Measures only progress along the planned motion, so sideways movement is kept. With a length
    // of 0.2 and a fraction of 0.5, 0.1 is allowed; a body that got to 0.15 is moved back by 0.05.
    // One that bounced back already has a smaller or negative value and is left alone.
    const btScalar along = (pose.getOrigin() - sweep.from).dot(direction);
    const btScalar allowed = length * sweep.fraction;
    if (along <= allowed)
    {
        return;
    }
    pose.setOrigin(pose.getOrigin() - direction * (along - allowed));
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    world->updateSingleAabb(&rb);
}

// Advances the world by one fixed step of h seconds. An idle world skips the sub-steps but still
// clears the inputs and calls Deliver.
void PhysicsWorld::Impl::Step(float h)
{
    if (h <= 0.0f)
    {
        return;
    }
    Sync(true);
    // With everything asleep or still, a step would find what the last one found.
    const int n = Idle() ? 0 : subSteps;
    // The maximum avoids a division by zero when idle. A step of 0.02 s with 4 sub-steps gives
    // 0.005 s each.
    const float dt = h / static_cast<float>(std::max(1, n));
    for (int k = 1; k <= n; ++k)
    {
        const float along = static_cast<float>(k) / static_cast<float>(n);
        for (const auto& b : bodies)
        {
            btRigidBody& rb = *b->rigidBody;
            if (b->kind == BodyKind::Kinematic)
            {
                // The motion is spread evenly over the sub-steps: with 4 of them the share is
                // 0.25, 0.5, 0.75 and then exactly 1. Bullet derives the body's velocity from
                // these pose changes, which is how it pushes other bodies.
                const glm::vec3 position = glm::mix(b->fromPosition, b->toPosition, along);
                const glm::quat rotation = glm::slerp(b->fromRotation, b->toRotation, along);
                b->motionState.pose = MakeTransform(position, rotation) * b->principal;
                continue;
            }
            // Kept from before the solver runs, since a collision in this sub-step may change the
            // velocity.
            b->velocityBeforeTick = ToGlm(rb.getLinearVelocity());
            // Bullet clears applied forces at the end of each stepSimulation call, so they are
            // applied again in each sub-step and act over the whole fixed step.
            const glm::vec3 force = b->force + b->acceleration * b->component->mass;
            if (force != glm::vec3(0.0f))
            {
                rb.applyCentralForce(ToBt(force));
                rb.activate(true);
            }
            if (b->torque != glm::vec3(0.0f))
            {
                rb.applyTorque(ToBt(b->torque));
                rb.activate(true);
            }
            if (b->angularAcceleration != glm::vec3(0.0f))
            {
                // Added straight to the velocity, so the body's inertia plays no part. The factor
                // keeps frozen axes from turning.
                rb.setAngularVelocity(rb.getAngularVelocity() +
                                      ToBt(b->angularAcceleration * dt) * rb.getAngularFactor());
                rb.activate(true);
            }
        }
        // After the loop above, so that followers of kinematic bodies get the pose of this
        // sub-step before Bullet tests for contacts.
        for (const auto& c : colliders)
        {
            if (c->standalone && c->owner != nullptr)
            {
                PlaceFollower(*c);
            }
        }
        const std::vector<ShapeSweep> sweeps = SweepFastBodies(dt);
        // One internal step per call keeps the step count exact whatever the sub-step count.
        world->stepSimulation(dt, 1, dt);
        for (const ShapeSweep& sweep : sweeps)
        {
            ClampToSweep(sweep);
        }
        ScanContacts();
    }
    if (n > 0)
    {
        // The fresh objects have now had their awake step, so the next UpdateActivation may let
        // them sleep.
        for (const auto& c : colliders)
        {
            c->fresh = false;
        }
    }

    for (const auto& b : bodies)
    {
        Rigidbody& r = *b->component;
        btRigidBody& rb = *b->rigidBody;
        if (b->kind == BodyKind::Kinematic)
        {
            Transform& t = r.transform();
            // A requested move has not reached the transform yet. Without a request, the target
            // was read from the transform, so there is nothing to write.
            if (b->movePosition || b->moveRotation)
            {
                t.SetPositionAndRotation(b->toPosition, b->toRotation);
                ReadPose(*b);
                b->objectPosition = b->readPosition;
                b->objectRotation = b->readRotation;
            }
            else
            {
                b->objectPosition = b->toPosition;
                b->objectRotation = b->toRotation;
            }
            b->fromPosition = b->toPosition = b->objectPosition;
            b->fromRotation = b->toRotation = b->objectRotation;
        }
        else if (b->inWorld && rb.isActive())
        {
            // Drag, once per fixed step: v *= max(0, 1 - k h).
            rb.setLinearVelocity(rb.getLinearVelocity() * std::max(0.0f, 1.0f - r.drag * h));
            rb.setAngularVelocity(rb.getAngularVelocity() * std::max(0.0f, 1.0f - r.angularDrag * h));
            const btTransform objectPose = rb.getWorldTransform() * b->principal.inverse();
            Transform& t = r.transform();
            t.SetPositionAndRotation(ToGlm(objectPose.getOrigin()), ToGlm(objectPose.getRotation()));
            // Reads the pose back instead of keeping Bullet's values: the conversion through the
            // parents may round, and the next Sync would take the difference for a teleport.
            ReadPose(*b);
            b->objectPosition = b->fromPosition = b->toPosition = b->readPosition;
            b->objectRotation = b->fromRotation = b->toRotation = b->readRotation;
        }
        // Moves, forces and accelerations count for one fixed step and must be asked for again to
        // last longer.
        b->movePosition.reset();
        b->moveRotation.reset();
        b->force = b->acceleration = b->torque = b->angularAcceleration = glm::vec3(0.0f);
    }
    // After the reset, so a force or move requested from within this call is kept for the next
    // step.
    Deliver();
}

} // namespace Corvel
