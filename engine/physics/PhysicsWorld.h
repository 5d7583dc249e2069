#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Runtime.h"

namespace Corvel
{

/// The Bullet world, driven by the runtime's fixed steps. Add it to a runtime (AddSystem) and every
/// enabled collider and rigid body of that runtime takes part. Each fixed step: poses moved by game
/// code go to Bullet, kinematic targets are set, the world steps (`subSteps` internal steps), the
/// dynamic bodies' poses come back to their transforms, drag is applied, and then trigger
/// enter/exit and collision-enter callbacks are delivered (never inside Bullet's own callbacks).
/// Single-threaded and deterministic for the same inputs.
class PhysicsWorld : public RuntimeSystem
{
public:
    explicit PhysicsWorld(Runtime& runtime, int subSteps = 2);
    ~PhysicsWorld() override;

    void OnFixedStep(float h) override;

    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& gravity);
    int subSteps() const;

    /// The world of the current runtime, if one was added.
    static PhysicsWorld* Current();

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace Corvel
