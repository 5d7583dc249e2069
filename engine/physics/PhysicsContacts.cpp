/*
 * Turns Bullet's contact points into material responses and into trigger and collision events. The
 * installed callbacks set friction and bounce as Bullet makes points, finding the colliders
 * through each object's user pointer. ScanContacts then merges the points by collider pair,
 * compares the pairs with those of the previous scan and queues the differences. Deliver later
 * sends the queue to the components on both sides, apart from the scan, so game code never runs
 * while the manifolds are being read. EndPairs takes a single collider out of the remembered
 * pairs.
 */
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace Corvel
{

// Finds the collider behind a Bullet object. An object with a collider of its own answers at once;
// a rigid body's object answers with one of its children, chosen by `index` when the shape is a
// compound. Null means that no collider can be named, and callers must allow for it.
Collider::Body* ResolveCollider(const btCollisionObject* object, int index)
{
    if (object == nullptr)
    {
        return nullptr;
    }
    const auto* link = static_cast<const PhysicsLink*>(object->getUserPointer());
    if (link == nullptr)
    {
        return nullptr;
    }
    if (link->collider != nullptr)
    {
        return link->collider;
    }
    if (link->body == nullptr || link->body->children.empty())
    {
        return nullptr;
    }
    const auto& children = link->body->children;
    // Without a compound the single child is the whole shape, so the index, which does not number
    // children here, is ignored.
    if (!link->body->compound)
    {
        return children.front();
    }
    if (index < 0 || static_cast<std::size_t>(index) >= children.size())
    {
        return nullptr;
    }
    return children[static_cast<std::size_t>(index)];
}

namespace
{
const PhysicsMaterial* MaterialOf(const btCollisionObject* object, int index)
{
    const Collider::Body* c = ResolveCollider(object, index);
    return c != nullptr ? &c->component->material : nullptr;
}

// Bullet passes only the two objects here, no child index, so the first child stands for a whole
// compound. ContactAdded replaces the value with that of the child really touched.
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b)
{
    const PhysicsMaterial* ma = MaterialOf(a, 0);
    const PhysicsMaterial* mb = MaterialOf(b, 0);
    // If either side has no material, the product of the two objects' own friction values is used.
    if (ma == nullptr || mb == nullptr)
    {
        return a->getFriction() * b->getFriction();
    }
    return PhysicsMaterial::Combine(ma->dynamicFriction, ma->frictionCombine, mb->dynamicFriction,
                                    mb->frictionCombine);
}

btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b)
{
    const PhysicsMaterial* ma = MaterialOf(a, 0);
    const PhysicsMaterial* mb = MaterialOf(b, 0);
    if (ma == nullptr || mb == nullptr)
    {
        return a->getRestitution() * b->getRestitution();
    }
    return PhysicsMaterial::Combine(ma->bounciness, ma->bounceCombine, mb->bounciness, mb->bounceCombine);
}

/// Every new or refreshed contact point: boards first straighten normals on inner triangle edges,
/// then the two colliders' materials set friction, bounce, rolling and spinning resistance.
btVector3 LinearVelocity(const btCollisionObject* object)
{
    // Anything that is not a rigid body upcasts to null and counts as still.
    const btRigidBody* body = btRigidBody::upcast(object);
    return body != nullptr ? body->getLinearVelocity() : btVector3(0, 0, 0);
}

/// Bullet solves contact points a little before the shapes touch and brings the bodies together
/// gently, which swallows a bounce. While a bouncing pair closes in faster than Bullet's slowest
/// bounce, it only uses points that touch; at rest it keeps the early points that hold it steady.
void KeepBounce(btPersistentManifold& manifold)
{
    constexpr float kBounceSpeed = 0.2f; ///< m/s
    const bool touching = manifold.getNumContacts() > 0;
    const btManifoldPoint* first = touching ? &manifold.getContactPoint(0) : nullptr;
    // The first point tells which child of a compound is touching; before there are points, child
    // 0 is used.
    const PhysicsMaterial* a = MaterialOf(manifold.getBody0(), first != nullptr ? first->m_index0 : 0);
    const PhysicsMaterial* b = MaterialOf(manifold.getBody1(), first != nullptr ? first->m_index1 : 0);
    if (a == nullptr || b == nullptr)
    {
        return;
    }
    bool closing = false;
    if (PhysicsMaterial::Combine(a->bounciness, a->bounceCombine, b->bounciness, b->bounceCombine) > 0.0f)
    {
        const btVector3 relative = LinearVelocity(manifold.getBody0()) - LinearVelocity(manifold.getBody1());
        // The normal points from body 1 to body 0, so a negative dot product means approach. Body
        // 0 falling at 3 m/s onto a still floor with normal (0, 1, 0) gives -(-3) = 3, above 0.2,
        // and counts as closing. A manifold without points also counts, so that a first contact is
        // already covered.
        closing = first == nullptr || -relative.dot(first->m_normalWorldOnB) > kBounceSpeed;
    }
    // Written on every scan, since the threshold stays on the manifold: a pair that has come to
    // rest must get the large value back.
    manifold.setContactProcessingThreshold(closing ? 0.0f : BT_LARGE_FLOAT);
}

// Runs after Bullet has filled in the point's combined values, so what is set here wins. The edge
// correction acts only when the second shape is a triangle and leaves other pairs as they are.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int partId0, int index0,
                  const btCollisionObjectWrapper* wrap1, int partId1, int index1)
{
    (void)partId0;
    // Bullet puts the convex body first and the triangle second in convex-mesh manifolds.
    btAdjustInternalEdgeContacts(cp, wrap1, wrap0, partId1, index1);
    const Collider::Body* first = ResolveCollider(wrap0->getCollisionObject(), index0);
    const Collider::Body* second = ResolveCollider(wrap1->getCollisionObject(), index1);
    // If one side has no collider, the values Bullet has already combined stay.
    if (first != nullptr && second != nullptr)
    {
        const PhysicsMaterial* a = &first->component->material;
        const PhysicsMaterial* b = &second->component->material;
        cp.m_combinedFriction = PhysicsMaterial::Combine(a->dynamicFriction, a->frictionCombine,
                                                         b->dynamicFriction, b->frictionCombine);
        cp.m_combinedRestitution =
            PhysicsMaterial::Combine(a->bounciness, a->bounceCombine, b->bounciness, b->bounceCombine);
        // Rolling and spinning resistance have no combine mode of their own and share the friction
        // one.
        cp.m_combinedRollingFriction = PhysicsMaterial::Combine(a->rollingFriction, a->frictionCombine,
                                                                b->rollingFriction, b->frictionCombine);
        cp.m_combinedSpinningFriction = PhysicsMaterial::Combine(a->spinningFriction, a->frictionCombine,
                                                                 b->spinningFriction, b->frictionCombine);
    }
    return true;
}

// Gives the velocity from before the impact. For a dynamic body the current velocity already
// contains the bounce or stop of this tick, so the saved one is used; a kinematic body is not
// changed by contacts and can be read directly.
glm::vec3 VelocityOf(const Collider::Body& c)
{
    if (c.owner == nullptr)
    {
        return glm::vec3(0.0f);
    }
    if (c.owner->kind == BodyKind::Kinematic)
    {
        return ToGlm(c.owner->rigidBody->getLinearVelocity());
    }
    return c.owner->velocityBeforeTick;
}

/// Calls `f` on every enabled component of the collider's object and of its rigid body's object.
template <class F> void Send(Collider& collider, F&& f)
{
    // The body's object is added only when it differs from the collider's, or its components would
    // be called twice.
    GameObject* objects[2] = {&collider.gameObject(), nullptr};
    if (Rigidbody* rb = collider.attachedRigidbody(); rb != nullptr && &rb->gameObject() != objects[0])
    {
        objects[1] = &rb->gameObject();
    }
    for (GameObject* object : objects)
    {
        if (object == nullptr)
        {
            continue;
        }
        const auto components = object->components();
        for (const auto& component : components)
        {
            // Tested just before each call, so a component switched off by an earlier callback is
            // skipped.
            if (component->isActiveAndEnabled())
            {
                f(*component);
            }
        }
    }
}

Collision MakeCollision(Collider& other, const std::vector<ContactPoint>& contacts,
                        const glm::vec3& relativeVelocity, const glm::vec3& impulse)
{
    Collision collision;
    collision.collider = &other;
    collision.rigidbody = other.attachedRigidbody();
    collision.gameObject = &other.gameObject();
    collision.contacts = contacts;
    collision.relativeVelocity = relativeVelocity;
    collision.impulse = impulse;
    return collision;
}
} // namespace

// These hooks are global to Bullet, so all worlds in the process share them. Bullet calls
// ContactAdded only for pairs in which an object carries the custom material callback flag.
void InstallContactCallbacks()
{
    gContactAddedCallback = &ContactAdded;
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
}

// Works in three steps: gather this tick's points by pair, compare the trigger pairs, then compare
// the solid pairs. triggerPairs and contactPairs must keep the previous result until their
// comparison is done.
void PhysicsWorld::Impl::ScanContacts()
{
    struct TickPair
    {
        Collider::Body* a = nullptr;
        Collider::Body* b = nullptr;
        bool trigger = false;
        bool overlapping = false; ///< a trigger pair with a point inside
        bool touching = false;    ///< a solid pair with any point
        bool hit = false;         ///< a solid pair pressing or pushed apart this tick
        bool known = false;       ///< touching since an earlier tick: no enter, so no points needed
        std::vector<ContactPoint> contacts;
        glm::vec3 impulse{0.0f};
    };
    // One pair of colliders may have points in several manifolds; the map joins them and also
    // makes the event order follow the collider ids.
    std::map<PairKey, TickPair> tick;
    const int manifoldCount = dispatcher->getNumManifolds();
    for (int i = 0; i < manifoldCount; ++i)
    {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        KeepBounce(*manifold);
        const int pointCount = manifold->getNumContacts();
        for (int j = 0; j < pointCount; ++j)
        {
            const btManifoldPoint& p = manifold->getContactPoint(j);
            // Resolved for each point, because one manifold of a compound body can hold points of
            // different children.
            Collider::Body* c0 = ResolveCollider(manifold->getBody0(), p.m_index0);
            Collider::Body* c1 = ResolveCollider(manifold->getBody1(), p.m_index1);
            if (c0 == nullptr || c1 == nullptr || c0 == c1)
            {
                continue;
            }
            // The smaller id comes first, so a pair has one key whichever way Bullet orders it:
            // ids 7 and 3 give {3, 7} with `swapped` set.
            const bool swapped = c0->id > c1->id;
            const PairKey key = swapped ? PairKey{c1->id, c0->id} : PairKey{c0->id, c1->id};
            const auto [entry, added] = tick.try_emplace(key);
            TickPair& pair = entry->second;
            if (added)
            {
                pair.known = contactPairs.contains(key);
            }
            pair.a = swapped ? c1 : c0;
            pair.b = swapped ? c0 : c1;
            pair.trigger = c0->trigger || c1->trigger;
            if (pair.trigger)
            {
                // Bullet also keeps points for shapes that are merely close. A distance of 0.01
                // does not count as overlap, -0.01 does.
                pair.overlapping = pair.overlapping || p.getDistance() < 0.0f;
                continue;
            }
            pair.touching = true;
            // An impulse counts even across a small gap, because Bullet can push bodies apart just
            // before they touch.
            pair.hit = pair.hit || p.getDistance() < 0.0f || p.getAppliedImpulse() > 0.0f;
            if (pair.known)
            {
                continue;
            }
            // Bullet's normal points from body 1 to body 0; turn it towards `a`.
            const glm::vec3 normal = ToGlm(p.m_normalWorldOnB) * (swapped ? -1.0f : 1.0f);
            const glm::vec3 point = ToGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            pair.contacts.push_back(ContactPoint{point, normal, p.getDistance()});
            // Sums over the pair's points: impulses 2 and 3 along (0, 1, 0) give (0, 5, 0).
            pair.impulse += normal * p.getAppliedImpulse();
        }
    }

    std::map<PairKey, Pair> overlapping;
    for (const auto& [key, pair] : tick)
    {
        if (pair.trigger && pair.overlapping)
        {
            overlapping.emplace(key, Pair{pair.a, pair.b});
        }
    }
    // The stored body pointers date from an earlier scan, so EndPairs must have removed the pairs
    // of any collider whose body is gone. Exits are queued before enters.
    for (const auto& [key, pair] : triggerPairs)
    {
        if (!overlapping.contains(key))
        {
            Queue(PhysicsEvent::Type::TriggerExit, *pair.a, *pair.b);
        }
    }
    for (const auto& [key, pair] : overlapping)
    {
        if (!triggerPairs.contains(key))
        {
            Queue(PhysicsEvent::Type::TriggerEnter, *pair.a, *pair.b);
        }
    }
    triggerPairs = std::move(overlapping);

    // A solid pair stays in contact while its manifold keeps points; it enters when it first presses.
    std::map<PairKey, Pair> touching;
    for (auto& [key, pair] : tick)
    {
        if (pair.trigger || !pair.touching)
        {
            continue;
        }
        // A pair that is only close is not remembered, so a later scan can still report its enter.
        if (!pair.known && !pair.hit)
        {
            continue;
        }
        touching.emplace(key, Pair{pair.a, pair.b});
        if (!pair.known)
        {
            Queue(PhysicsEvent::Type::CollisionEnter, *pair.a, *pair.b);
            // Queue appends, so the last event is the one just made.
            PhysicsEvent& event = events.back();
            event.contacts = std::move(pair.contacts);
            event.relativeVelocity = VelocityOf(*pair.a) - VelocityOf(*pair.b);
            event.impulse = pair.impulse;
        }
    }
    // Pairs that lost their points drop out here without an event and may enter again later.
    contactPairs = std::move(touching);
}

// Forgets every pair of one collider. Trigger pairs report an exit, solid pairs just vanish. Both
// bodies of a pair must still exist, since Queue reads them.
void PhysicsWorld::Impl::EndPairs(std::uint64_t colliderId)
{
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();)
    {
        if (it->first.first == colliderId || it->first.second == colliderId)
        {
            Queue(PhysicsEvent::Type::TriggerExit, *it->second.a, *it->second.b);
            it = triggerPairs.erase(it);
        }
        else
        {
            ++it;
        }
    }
    std::erase_if(contactPairs, [colliderId](const auto& entry)
                  { return entry.first.first == colliderId || entry.first.second == colliderId; });
}

void PhysicsWorld::Impl::Queue(PhysicsEvent::Type type, Collider::Body& a, Collider::Body& b)
{
    PhysicsEvent event;
    event.type = type;
    // The event shares ownership of both colliders, so they outlive the wait until Deliver.
    event.a = std::static_pointer_cast<Collider>(a.component->shared_from_this());
    event.b = std::static_pointer_cast<Collider>(b.component->shared_from_this());
    for (const Collider* c : {a.component, b.component})
    {
        // The whole chain of parents is held as well: for an object under B under A, the object, B
        // and A all stay alive.
        for (GameObject* o = &c->gameObject(); o != nullptr; o = o->parent())
        {
            event.keepAlive.push_back(o->shared_from_this());
        }
    }
    events.push_back(std::move(event));
}

void PhysicsWorld::Impl::Deliver()
{
    // A callback that leads back here returns at once; the outer loop picks up whatever it queued.
    if (delivering)
    {
        return;
    }
    delivering = true;
    // Callbacks may queue more (an exit when they switch a collider off): those follow in order.
    for (std::size_t i = 0; i < events.size(); ++i)
    {
        // Moved into a local because a callback may grow `events` and relocate its elements, which
        // would break references into the vector. The index stays valid for the same reason.
        const PhysicsEvent event = std::move(events[i]);
        Collider& a = *event.a;
        Collider& b = *event.b;
        switch (event.type)
        {
        case PhysicsEvent::Type::TriggerEnter:
            Send(a, [&b](Component& c) { c.OnTriggerEnter(b); });
            Send(b, [&a](Component& c) { c.OnTriggerEnter(a); });
            break;
        case PhysicsEvent::Type::TriggerExit:
            Send(a, [&b](Component& c) { c.OnTriggerExit(b); });
            Send(b, [&a](Component& c) { c.OnTriggerExit(a); });
            break;
        case PhysicsEvent::Type::CollisionEnter:
        {
            const Collision forA = MakeCollision(b, event.contacts, event.relativeVelocity, event.impulse);
            // The event is stored from a's side, so b gets everything reversed: a relative
            // velocity of (0, -3, 0) for a is (0, 3, 0) for b.
            std::vector<ContactPoint> flipped = event.contacts;
            for (ContactPoint& contact : flipped)
            {
                contact.normal = -contact.normal;
            }
            const Collision forB = MakeCollision(a, flipped, -event.relativeVelocity, -event.impulse);
            Send(a, [&forA](Component& c) { c.OnCollisionEnter(forA); });
            Send(b, [&forB](Component& c) { c.OnCollisionEnter(forB); });
            break;
        }
        }
    }
    events.clear();
    delivering = false;
}

} // namespace Corvel
