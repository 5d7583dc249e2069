/*
 * Builds a Bullet dynamics world from plain scene numbers and steps it for timing. The constructor
 * turns statics and discs into Bullet objects owned by Impl, because Bullet itself keeps only raw
 * pointers to them, and the destructor unregisters them before they are freed. Step replaces
 * Bullet's global contact callbacks while it runs, so worlds must not be stepped on several
 * threads at once. Discs keep the order of the scene's list, and that index is what the queries
 * and Launch take.
 */
#include "bench/bare/BareBulletWorld.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

namespace Corvel
{

namespace
{
btVector3 ToBt(const glm::vec3& v)
{
    return {v.x, v.y, v.z};
}

glm::vec3 ToGlm(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}

btTransform Pose(const glm::vec3& position, const glm::quat& rotation)
{
    // btQuaternion takes w last, while glm's constructor takes it first, so the parts are passed
    // by name.
    return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), ToBt(position));
}

/// A mesh's numbers as Bullet reads them and its inner-edge table; kept alive with its shape.
struct MeshData
{
    // The Bullet array points into these two vectors without copying, so they must not be resized
    // once it exists. Members are destroyed in reverse order, which frees the array before the
    // numbers it reads.
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btTriangleInfoMap> edgeInfo;
};

/// Bullet's inner-edge fix, the one thing a flat triangle board needs so that sliding discs do
/// not bump on triangle edges. The convex body comes first and the triangle second.
bool StraightenInnerEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int, int,
                          const btCollisionObjectWrapper* wrap1, int partId1, int index1)
{
    // Bullet's helper expects the triangle's wrapper first, so the two wrappers are passed in
    // swapped order, with the triangle's own part and index.
    btAdjustInternalEdgeContacts(cp, wrap1, wrap0, partId1, index1);
    return true;
}

/// Bullet's contact callbacks are global and the game's world installs its own: while a bare world
/// steps, it has the inner-edge fix and Bullet's own friction and bounce products.
class BulletCallbacks
{
public:
    // The initialisers save the installed callbacks before the body overwrites them, and the
    // destructor puts them back however the scope is left.
    BulletCallbacks()
        : m_added(gContactAddedCallback), m_friction(gCalculateCombinedFrictionCallback),
          m_restitution(gCalculateCombinedRestitutionCallback)
    {
        gContactAddedCallback = &StraightenInnerEdges;
        gCalculateCombinedFrictionCallback = &btManifoldResult::calculateCombinedFriction;
        gCalculateCombinedRestitutionCallback = &btManifoldResult::calculateCombinedRestitution;
    }
    ~BulletCallbacks()
    {
        gContactAddedCallback = m_added;
        gCalculateCombinedFrictionCallback = m_friction;
        gCalculateCombinedRestitutionCallback = m_restitution;
    }
    // A copy would restore the saved callbacks a second time, at the end of its own life.
    BulletCallbacks(const BulletCallbacks&) = delete;
    BulletCallbacks& operator=(const BulletCallbacks&) = delete;

private:
    ContactAddedCallback m_added;
    CalculateCombinedCallback m_friction;
    CalculateCombinedCallback m_restitution;
};

void ApplySurface(btCollisionObject& object, const BareSurface& surface)
{
    object.setFriction(surface.friction);
    object.setRestitution(surface.restitution);
    object.setRollingFriction(surface.rollingFriction);
    object.setSpinningFriction(surface.spinningFriction);
}
} // namespace

struct BareBulletWorld::Impl
{
    std::unique_ptr<btCollisionShape> MakeShape(const BareShape& shape)
    {
        // The shape type decides how these three numbers are read. A capsule's y leaves out the
        // round ends: radius 0.5 and height 1 make a capsule 2 units tall. A box takes half sizes,
        // so 0.5 gives a side of 1.
        const btVector3 e = ToBt(shape.extents);
        switch (shape.type)
        {
        case BareShape::Type::Box:
            return std::make_unique<btBoxShape>(e);
        case BareShape::Type::Sphere:
            return std::make_unique<btSphereShape>(e.x());
        case BareShape::Type::Capsule:
            return std::make_unique<btCapsuleShape>(e.x(), e.y());
        case BareShape::Type::Cylinder:
            return std::make_unique<btCylinderShape>(e);
        case BareShape::Type::Mesh:
        {
            auto data = std::make_unique<MeshData>();
            for (const glm::vec3& v : shape.vertices)
            {
                data->vertices.insert(data->vertices.end(), {v.x, v.y, v.z});
            }
            data->indices.assign(shape.triangles.begin(), shape.triangles.end());
            // Counts are in triangles and vertices, strides in bytes: 6 indices make 2 triangles,
            // each 3 ints after the previous one.
            data->array = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(data->indices.size() / 3), data->indices.data(),
                static_cast<int>(3 * sizeof(int)), static_cast<int>(shape.vertices.size()),
                data->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
            auto mesh = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
            data->edgeInfo = std::make_unique<btTriangleInfoMap>();
            // This also stores the table's pointer in the shape, where the contact callback finds
            // it, so the table has to live as long as the shape.
            btGenerateInternalEdgeInfo(mesh.get(), data->edgeInfo.get());
            // Moving the unique_ptr leaves the MeshData at its address, so the pointers held by
            // the shape stay valid.
            meshes.push_back(std::move(data));
            return mesh;
        }
        }
        return nullptr;
    }

    // Order matters here. The world takes the addresses of the four members above it, so they are
    // built first and destroyed last. Among the vectors, bodies come after the shapes and motion
    // states they point to and are therefore destroyed before them.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    int subSteps = 1;
    std::vector<std::unique_ptr<MeshData>> meshes;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btDefaultMotionState>> motionStates;
    std::vector<std::unique_ptr<btRigidBody>> discs;
    std::vector<btQuaternion> uprightRotations;
};

BareBulletWorld::BareBulletWorld(const BareScene& scene) : m_impl(std::make_unique<Impl>())
{
    Impl& w = *m_impl;
    // A flat disc on a flat board gets its contact points all at once, not one per step.
    w.configuration.setConvexConvexMultipointIterations(3, 3);
    w.configuration.setPlaneConvexMultipointIterations(3, 3);
    // At least one sub-step, since Step divides by this number.
    w.subSteps = std::max(1, scene.subSteps);
    w.world.setGravity(ToBt(scene.gravity));
    // Only active objects get their bounding boxes refreshed in a step. Statics keep the box
    // computed when they were added, which is why their pose is set before that.
    w.world.setForceUpdateAllAabbs(false);
    w.world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    for (const BareStatic& piece : scene.statics)
    {
        std::unique_ptr<btCollisionShape> shape = w.MakeShape(piece.shape);
        if (!shape)
        {
            continue;
        }
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape.get());
        object->setWorldTransform(Pose(piece.position, piece.rotation));
        ApplySurface(*object, piece.surface);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (piece.shape.type == BareShape::Type::Mesh)
        {
            // Bullet calls the contact-added callback only when one of the two objects has this
            // flag, so the edge fix runs for mesh pieces and costs the other shapes nothing.
            flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        }
        if (piece.trigger)
        {
            // Overlaps with a trigger are still detected, but they push nothing.
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        object->setCollisionFlags(flags);
        // As addRigidBody does for a static body: a sleeping body against it needs no test.
        object->setActivationState(ISLAND_SLEEPING);
        // Static against static is never paired: Bullet's default filter groups do that.
        w.world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        w.shapes.push_back(std::move(shape));
        w.statics.push_back(std::move(object));
    }
    for (const BareDisc& disc : scene.discs)
    {
        std::unique_ptr<btCollisionShape> shape = w.MakeShape(disc.shape);
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        shape->calculateLocalInertia(disc.mass, inertia);
        const btTransform pose = Pose(disc.position, disc.rotation);
        // The body takes its starting transform from the motion state, so the pose is given here
        // and not set again on the body.
        auto motionState = std::make_unique<btDefaultMotionState>(pose);
        btRigidBody::btRigidBodyConstructionInfo info(disc.mass, motionState.get(), shape.get(), inertia);
        auto body = std::make_unique<btRigidBody>(info);
        ApplySurface(*body, disc.surface);
        body->setDamping(disc.linearDamping, disc.angularDamping);
        body->setSleepingThresholds(disc.sleepLinear, disc.sleepAngular);
        if (disc.ccdRadius > 0.0f)
        {
            body->setCcdMotionThreshold(disc.ccdThreshold);
            body->setCcdSweptSphereRadius(disc.ccdRadius);
        }
        w.world.addRigidBody(body.get());
        // Launch returns a disc to this starting rotation, which is what counts as upright.
        w.uprightRotations.push_back(pose.getRotation());
        w.shapes.push_back(std::move(shape));
        w.motionStates.push_back(std::move(motionState));
        w.discs.push_back(std::move(body));
    }
}

BareBulletWorld::~BareBulletWorld()
{
    Impl& w = *m_impl;
    // The object vectors are destroyed before the world, being declared after it. Without these
    // removals the world's own destructor would go through pointers to freed bodies.
    for (auto& body : w.discs)
    {
        w.world.removeRigidBody(body.get());
    }
    for (auto& object : w.statics)
    {
        w.world.removeCollisionObject(object.get());
    }
}

void BareBulletWorld::Step(float h)
{
    // Lives until the function returns, so one swap of the callbacks covers all the sub-steps.
    const BulletCallbacks own;
    const float dt = h / static_cast<float>(m_impl->subSteps);
    for (int i = 0; i < m_impl->subSteps; ++i)
    {
        // Elapsed time equals the fixed step, so each call runs exactly one internal step and
        // leaves no remainder to interpolate. With h = 0.02 and 4 sub-steps, dt is 0.005.
        m_impl->world.stepSimulation(dt, 1, dt);
    }
}

std::size_t BareBulletWorld::discCount() const
{
    return m_impl->discs.size();
}

glm::vec3 BareBulletWorld::discPosition(std::size_t index) const
{
    // The index is not checked and must be below discCount(). The pose comes from the body itself,
    // not from its motion state.
    return ToGlm(m_impl->discs[index]->getWorldTransform().getOrigin());
}

glm::vec3 BareBulletWorld::discVelocity(std::size_t index) const
{
    return ToGlm(m_impl->discs[index]->getLinearVelocity());
}

void BareBulletWorld::Launch(std::size_t index, const glm::vec3& position, const glm::vec3& velocity)
{
    btRigidBody& body = *m_impl->discs[index];
    const btTransform pose(m_impl->uprightRotations[index], ToBt(position));
    // The body, its motion state and its interpolation pose each hold a transform. All three move
    // together so that none keeps the old place.
    body.setWorldTransform(pose);
    body.getMotionState()->setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.setLinearVelocity(ToBt(velocity));
    body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body.clearForces();
    // A sleeping disc would not be moved by its new velocity. Waking it also restarts the timer
    // that counts towards sleep.
    body.activate(true);
}

int BareBulletWorld::awakeDiscs() const
{
    // A disc that is slow enough to sleep but still waiting for its island counts as awake.
    return static_cast<int>(std::count_if(m_impl->discs.begin(), m_impl->discs.end(),
                                          [](const auto& body) { return body->isActive(); }));
}

} // namespace Corvel
