#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/HeadlessWorld.h"

namespace Corvel::Testing
{

/// Writes down the physics callbacks its object receives ("enter Zone", "exit Zone", "hit Floor").
class PhysicsRecorder : public Component
{
    CORVEL_COMPONENT(PhysicsRecorder)
public:
    std::vector<std::string> events;
    std::vector<Collision> collisions;
    std::function<void(Collider&)> onTriggerEnter;

    long Count(const std::string& event) const { return std::count(events.begin(), events.end(), event); }

    void OnTriggerEnter(Collider& other) override
    {
        events.push_back("enter " + other.gameObject().name());
        if (onTriggerEnter)
        {
            onTriggerEnter(other);
        }
    }
    void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.gameObject().name()); }
    void OnCollisionEnter(const Collision& collision) override
    {
        events.push_back("hit " + collision.gameObject->name());
        collisions.push_back(collision);
    }
};

/// Disc and board values tuned for the game, as the content uses them: disc mass 1, Coulomb
/// friction 0.2 between disc and board, discs bouncing off each other (and off walls) at half
/// bounciness but never off the board.
struct DiscSetup
{
    float radius = 0.5f;
    float height = 0.15f;
    float mass = 1.0f;
    CollisionDetection detection = CollisionDetection::Continuous;
};

inline PhysicsMaterial DiscMaterial()
{
    PhysicsMaterial m;
    m.name = "Disc";
    m.dynamicFriction = m.staticFriction = 0.2f;
    m.bounciness = 0.5f;
    m.rollingFriction = 0.01f;
    m.spinningFriction = 0.01f;
    return m;
}

inline PhysicsMaterial BoardMaterial()
{
    PhysicsMaterial m = DiscMaterial();
    m.name = "Board";
    m.bounciness = 0.0f;
    m.bounceCombine = PhysicsCombine::Minimum;
    return m;
}

/// A flat grid of quads on y = 0 starting at `origin` (x across, z along); every inner vertex is
/// shared by its neighbours (no T-junctions) and the triangles run clockwise seen from above.
inline MeshPtr GridMesh(const glm::vec3& origin, float width, float length, int cellsX, int cellsZ)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Grid";
    const float dx = width / static_cast<float>(cellsX);
    const float dz = length / static_cast<float>(cellsZ);
    for (int z = 0; z <= cellsZ; ++z)
    {
        for (int x = 0; x <= cellsX; ++x)
        {
            mesh->vertices.push_back(origin +
                                     glm::vec3(static_cast<float>(x) * dx, 0.0f, static_cast<float>(z) * dz));
        }
    }
    const auto at = [cellsX](int x, int z) { return static_cast<std::uint32_t>(z * (cellsX + 1) + x); };
    for (int z = 0; z < cellsZ; ++z)
    {
        for (int x = 0; x < cellsX; ++x)
        {
            const std::uint32_t a = at(x, z);
            const std::uint32_t b = at(x, z + 1);
            const std::uint32_t c = at(x + 1, z);
            const std::uint32_t d = at(x + 1, z + 1);
            mesh->triangles.insert(mesh->triangles.end(), {a, b, c, c, b, d});
        }
    }
    mesh->RecalculateNormals();
    return mesh;
}

/// A headless runtime with a Bullet world, and short-hands for the bodies the physics tests build.
class PhysicsScene
{
public:
    explicit PhysicsScene(int subSteps = PhysicsWorld::kDefaultSubSteps)
        : m_physics(m_world.runtime(), subSteps)
    {
    }

    HeadlessWorld& world() { return m_world; }
    PhysicsWorld& physics() { return m_physics; }
    Runtime& runtime() { return m_world.runtime(); }
    void Step(int frames = 1) { m_world.Step(frames); }

    GameObject& Object(const std::string& name, const glm::vec3& position, GameObject* parent = nullptr)
    {
        GameObject& object = runtime().CreateObject(name, parent);
        object.transform().SetPosition(position);
        return object;
    }

    /// A static box; `center` and `size` in world units.
    BoxCollider& StaticBox(const std::string& name, const glm::vec3& center, const glm::vec3& size)
    {
        auto* box = Object(name, center).AddComponent<BoxCollider>();
        box->size = size;
        return *box;
    }

    /// A dynamic body with one collider of type C on its own object.
    template <class C>
    Rigidbody& Body(const std::string& name, const glm::vec3& position, C** collider = nullptr)
    {
        GameObject& object = Object(name, position);
        auto* rb = object.AddComponent<Rigidbody>();
        C* shape = object.AddComponent<C>();
        if (collider != nullptr)
        {
            *collider = shape;
        }
        return *rb;
    }

    /// A disc as the game builds it: a unit cylinder collider on a child, raised by the thickness and
    /// scaled to (2 radius, thickness, 2 radius). Spawned on the board, it settles by half its thickness.
    Rigidbody& Disc(const std::string& name, const glm::vec3& position, const DiscSetup& setup = {})
    {
        GameObject& object = Object(name, position);
        auto* rb = object.AddComponent<Rigidbody>();
        rb->mass = setup.mass;
        rb->collisionDetection = setup.detection;
        GameObject& shape = runtime().CreateObject(name + "Collider", &object);
        shape.SetTag("Disc");
        shape.transform().SetLocalPosition(glm::vec3(0.0f, setup.height, 0.0f));
        shape.transform().SetLocalScale(glm::vec3(2.0f * setup.radius, setup.height, 2.0f * setup.radius));
        auto* cylinder = shape.AddComponent<CylinderCollider>();
        cylinder->radius = 0.5f;
        cylinder->height = 1.0f;
        cylinder->material = DiscMaterial();
        return *rb;
    }

    MeshCollider& Board(const std::string& name, MeshPtr mesh)
    {
        GameObject& object = Object(name, glm::vec3(0.0f));
        object.SetTag("Ground");
        auto* collider = object.AddComponent<MeshCollider>();
        collider->sharedMesh = std::move(mesh);
        collider->material = BoardMaterial();
        return *collider;
    }

private:
    HeadlessWorld m_world; ///< first: the physics world goes before its runtime
    PhysicsWorld m_physics;
};

} // namespace Corvel::Testing
