#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mesh.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameContent.h"
#include "game/app/GameDatas.h"
#include "game/board/BoardGenerator.h"
#include "game/boot/GameBoot.h"
#include "game/boot/GameComponents.h"
#include "game/match/Disc.h"

using namespace Corvel;

namespace
{
constexpr float kStep = 1.0f / 60.0f;

/// A board of 20 x 60 quads (2 400 triangles), as the board generator makes them.
MeshPtr BoardMesh()
{
    auto mesh = std::make_shared<Mesh>();
    constexpr int cellsX = 20;
    constexpr int cellsZ = 60;
    for (int z = 0; z <= cellsZ; ++z)
    {
        for (int x = 0; x <= cellsX; ++x)
        {
            mesh->vertices.emplace_back(static_cast<float>(x) * 0.5f - 5.0f, 0.0f,
                                        static_cast<float>(z) * 0.5f);
        }
    }
    const auto at = [](int x, int z) { return static_cast<std::uint32_t>(z * (cellsX + 1) + x); };
    for (int z = 0; z < cellsZ; ++z)
    {
        for (int x = 0; x < cellsX; ++x)
        {
            mesh->triangles.insert(mesh->triangles.end(), {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z),
                                                           at(x, z + 1), at(x + 1, z + 1)});
        }
    }
    return mesh;
}

/// A level's worth of physics: the board, two side walls and 12 discs.
struct BenchLevel
{
    BenchLevel() : physics(runtime)
    {
        GameObject& board = runtime.CreateObject("Board");
        auto* mesh = board.AddComponent<MeshCollider>();
        mesh->sharedMesh = BoardMesh();
        // The game's board and disc materials.
        mesh->material.dynamicFriction = 0.2f;
        mesh->material.bounceCombine = PhysicsCombine::Minimum;
        for (const float x : {-5.2f, 5.2f})
        {
            GameObject& wall = runtime.CreateObject("Wall");
            wall.transform().SetPosition(glm::vec3(x, 0.5f, 15.0f));
            wall.AddComponent<BoxCollider>()->size = glm::vec3(0.4f, 1.0f, 30.0f);
        }
        for (int i = 0; i < 12; ++i)
        {
            GameObject& disc = runtime.CreateObject("Disc" + std::to_string(i));
            disc.transform().SetPosition(glm::vec3(-4.0f + 0.7f * static_cast<float>(i), 0.0f, 1.0f));
            auto* rb = disc.AddComponent<Rigidbody>();
            rb->collisionDetection = CollisionDetection::Continuous;
            GameObject& shape = runtime.CreateObject("Collider", &disc);
            shape.transform().SetLocalPosition(glm::vec3(0.0f, 0.15f, 0.0f));
            shape.transform().SetLocalScale(glm::vec3(0.6f, 0.15f, 0.6f));
            auto* cylinder = shape.AddComponent<CylinderCollider>();
            cylinder->radius = 0.5f;
            cylinder->height = 1.0f;
            cylinder->material.dynamicFriction = 0.2f;
            cylinder->material.bounciness = 0.5f;
            discs.push_back(rb);
        }
        for (int i = 0; i < 30; ++i)
        {
            physics.OnFixedStep(kStep);
        }
    }

    /// Throws every disc (or the first `count`) that has stopped again from the start line, a
    /// little to the side.
    void Rethrow(std::size_t count = 12)
    {
        for (std::size_t i = 0; i < std::min(count, discs.size()); ++i)
        {
            Rigidbody* rb = discs[i];
            if (glm::length(rb->velocity()) < 0.05f)
            {
                rb->transform().SetPosition(glm::vec3(-4.0f + 0.7f * static_cast<float>(i), 0.0f, 1.0f));
                const float side = static_cast<float>(i % 3) - 1.0f;
                rb->AddForce(glm::vec3(side, 0.0f, 9.0f), ForceMode::Impulse);
            }
        }
    }

    Runtime runtime;
    PhysicsWorld physics;
    std::vector<Rigidbody*> discs;
};

/// Times fixed steps of `level`, throwing its first `rethrow` discs again before each step once
/// they have stopped (0: nothing is thrown).
template <class Level> void MeasureSteps(benchmark::State& state, Level& level, int rethrow)
{
    for (auto _ : state)
    {
        if (rethrow > 0)
        {
            level.Rethrow(rethrow);
        }
        level.physics.OnFixedStep(kStep);
    }
    state.SetItemsProcessed(state.iterations());
}

/// One fixed step with 12 discs sliding, colliding and being thrown again.
void PhysicsStepSlidingDiscs(benchmark::State& state)
{
    BenchLevel level;
    MeasureSteps(state, level, 12);
}
BENCHMARK(PhysicsStepSlidingDiscs)->Unit(benchmark::kMicrosecond);

/// One fixed step of a turn: the thrown disc slides while the other 11 rest.
void PhysicsStepOneThrow(benchmark::State& state)
{
    BenchLevel level;
    for (int i = 0; i < 240; ++i)
    {
        level.physics.OnFixedStep(kStep);
    }
    MeasureSteps(state, level, 1);
}
BENCHMARK(PhysicsStepOneThrow)->Unit(benchmark::kMicrosecond);

/// One fixed step with 12 discs at rest on the board (the turn's settling wait).
void PhysicsStepRestingDiscs(benchmark::State& state)
{
    BenchLevel level;
    for (int i = 0; i < 240; ++i)
    {
        level.physics.OnFixedStep(kStep);
    }
    MeasureSteps(state, level, 0);
}
BENCHMARK(PhysicsStepRestingDiscs)->Unit(benchmark::kMicrosecond);

/// The busiest classic level as shipped (board, walls, kill volumes, three target zones on
/// kinematic bodies, props standing still) with 12 discs of the opponent's template on it, their
/// game component switched off. Only the physics world is stepped: these are the costs of one
/// fixed step of a match.
struct RealLevel
{
    static constexpr int kDiscs = 12;

    RealLevel() : physics(runtime)
    {
        Log::SetEcho(false);
        static const std::filesystem::path content = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";
        static auto templates = TemplateLibrary::LoadFolder(content / "templates");
        static auto records = [&]
        {
            auto loaded = GameContent::Load(content);
            loaded->RegisterMaterials();
            RegisterGameComponents();
            return loaded;
        }();
        config = records->config;
        assets = records->assets;
        {
            const ScopedTemplates templatesCurrent(&templates.value());
            CreateRecordsOnlyApplication(runtime, config, assets, datas);
            GameObject& level = runtime.Instantiate(*templates->Find("Classic_Level_12"));
            for (int i = 0; i < kDiscs; ++i)
            {
                GameObject& disc = runtime.Instantiate(*templates->Find("EnemyDisc"), Spot(i),
                                                       glm::quat(1, 0, 0, 0), &level);
                // Physics only: the disc's game side (scores, labels) stays out of the measurement.
                disc.GetComponent<Disc>()->SetEnabled(false);
                discs.push_back(disc.GetComponent<Rigidbody>());
            }
        }
        // Let the discs land and come to rest.
        for (int i = 0; i < 240; ++i)
        {
            physics.OnFixedStep(kStep);
        }
    }
    ~RealLevel() { Log::SetEcho(true); }
    RealLevel(const RealLevel&) = delete;
    RealLevel& operator=(const RealLevel&) = delete;

    /// Three rows of four, in and around the zones, clear of the holes.
    static glm::vec3 Spot(int i)
    {
        return {-2.4f + 1.6f * static_cast<float>(i % 4), 0.0f, 14.0f + 4.5f * static_cast<float>(i / 4)};
    }

    /// Throws every disc (or the first `count`) that has stopped again from its spot, along the board.
    void Rethrow(int count = kDiscs)
    {
        for (int i = 0; i < std::min(count, kDiscs); ++i)
        {
            Rigidbody* rb = discs[static_cast<std::size_t>(i)];
            if (glm::length(rb->velocity()) < 0.05f)
            {
                rb->transform().SetPosition(Spot(i) - glm::vec3(0.0f, 0.0f, 10.0f));
                const float side = static_cast<float>(i % 3) - 1.0f;
                rb->AddForce(glm::vec3(0.3f * side, 0.0f, 5.0f), ForceMode::Impulse);
            }
        }
    }

    bool AnyAwake() const
    {
        return std::any_of(discs.begin(), discs.end(), [](const Rigidbody* rb) { return !rb->IsSleeping(); });
    }

    GameConfig config;
    GameAssets assets;
    GameDatas datas;
    Runtime runtime;
    PhysicsWorld physics;
    std::vector<Rigidbody*> discs;
};

/// A fixed step of a real level while every disc lies asleep: the turn's waits, the opponent's
/// aim, the menus over a finished board.
void PhysicsLevelNoDiscAwake(benchmark::State& state)
{
    RealLevel level;
    for (int i = 0; i < 600 && level.AnyAwake(); ++i)
    {
        level.physics.OnFixedStep(kStep);
    }
    if (level.AnyAwake())
    {
        state.SkipWithError("the discs never fell asleep");
        return;
    }
    MeasureSteps(state, level, 0);
}
BENCHMARK(PhysicsLevelNoDiscAwake)->Unit(benchmark::kMicrosecond);

/// Bullet on its own, as a plain program would drive it: the board mesh of the same level (with its
/// inner-edge information) where the level puts it, and 12 disc cylinders dropped where the real
/// level's discs came to rest, left to fall asleep by Bullet's own rule; then one stepSimulation
/// per fixed step. What `PhysicsLevelNoDiscAwake` is measured against.
void BareBulletNoDiscAwake(benchmark::State& state)
{
    RealLevel level;
    for (int i = 0; i < 600 && level.AnyAwake(); ++i)
    {
        level.physics.OnFixedStep(kStep);
    }
    BoardGenerator* board = nullptr;
    for (const auto& root : level.runtime.activeScene().roots())
    {
        board = board != nullptr ? board : root->GetComponentInChildren<BoardGenerator>();
    }
    if (board == nullptr)
    {
        state.SkipWithError("the level has no board");
        return;
    }
    const MeshPtr mesh =
        BoardGenerator::BuildMesh(board->m_size, board->m_Xsubdivisions, board->m_Zsubdivisions);
    std::vector<btScalar> vertices;
    for (const glm::vec3& v : mesh->vertices)
    {
        vertices.insert(vertices.end(), {v.x, v.y, v.z});
    }
    std::vector<int> indices(mesh->triangles.begin(), mesh->triangles.end());
    btTriangleIndexVertexArray array(static_cast<int>(indices.size() / 3), indices.data(), 3 * sizeof(int),
                                     static_cast<int>(mesh->vertices.size()), vertices.data(),
                                     3 * sizeof(btScalar));
    btBvhTriangleMeshShape boardShape(&array, true);
    btTriangleInfoMap edges;
    btGenerateInternalEdgeInfo(&boardShape, &edges);

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // A static body of mass 0, as Bullet's own demos make ground: the world puts it to sleep.
    const glm::vec3 at = board->transform().position();
    const glm::quat turn = board->transform().rotation();
    btDefaultMotionState boardPose(
        btTransform(btQuaternion(turn.x, turn.y, turn.z, turn.w), btVector3(at.x, at.y, at.z)));
    btRigidBody::btRigidBodyConstructionInfo boardInfo(0.0f, &boardPose, &boardShape);
    boardInfo.m_friction = 0.2f;
    btRigidBody boardObject(boardInfo);
    world.addRigidBody(&boardObject);

    btCylinderShape discShape(btVector3(0.5f, 0.03f, 0.5f));
    discShape.setMargin(0.003f); // as the engine gives thin shapes
    btVector3 inertia;
    discShape.calculateLocalInertia(1.0f, inertia);
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> discs;
    for (const Rigidbody* rb : level.discs)
    {
        const glm::vec3 p = rb->position() + glm::vec3(0.0f, 0.05f, 0.0f);
        states.push_back(std::make_unique<btDefaultMotionState>(
            btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z))));
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, states.back().get(), &discShape, inertia);
        info.m_friction = 0.2f;
        discs.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(discs.back().get());
    }
    const auto anyAwake = [&]
    { return std::any_of(discs.begin(), discs.end(), [](const auto& d) { return d->isActive(); }); };
    for (int i = 0; i < 600 && anyAwake(); ++i)
    {
        world.stepSimulation(kStep, 1, kStep);
    }
    if (anyAwake())
    {
        state.SkipWithError("the discs never fell asleep");
        return;
    }
    for (auto _ : state)
    {
        world.stepSimulation(kStep, 1, kStep);
    }
    state.SetItemsProcessed(state.iterations());
    for (const auto& disc : discs)
    {
        world.removeRigidBody(disc.get());
    }
    world.removeRigidBody(&boardObject);
}
BENCHMARK(BareBulletNoDiscAwake)->Unit(benchmark::kMicrosecond);

/// A fixed step of a real level with all 12 discs sliding, hitting each other and thrown again.
void PhysicsLevelSliding(benchmark::State& state)
{
    RealLevel level;
    MeasureSteps(state, level, RealLevel::kDiscs);
}
BENCHMARK(PhysicsLevelSliding)->Unit(benchmark::kMicrosecond);

/// A fixed step of a real level during a throw: one disc slides through the zones, 11 rest.
void PhysicsLevelThrow(benchmark::State& state)
{
    RealLevel level;
    MeasureSteps(state, level, 1);
}
BENCHMARK(PhysicsLevelThrow)->Unit(benchmark::kMicrosecond);

} // namespace
