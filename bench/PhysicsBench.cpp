#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"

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

/// One fixed step with 12 discs sliding, colliding and being thrown again.
void PhysicsStepSlidingDiscs(benchmark::State& state)
{
    BenchLevel level;
    for (auto _ : state)
    {
        level.Rethrow();
        level.physics.OnFixedStep(kStep);
    }
    state.SetItemsProcessed(state.iterations());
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
    for (auto _ : state)
    {
        level.Rethrow(1);
        level.physics.OnFixedStep(kStep);
    }
    state.SetItemsProcessed(state.iterations());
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
    for (auto _ : state)
    {
        level.physics.OnFixedStep(kStep);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PhysicsStepRestingDiscs)->Unit(benchmark::kMicrosecond);

} // namespace
