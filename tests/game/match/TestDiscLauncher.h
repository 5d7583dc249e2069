#pragma once

#include <cmath>
#include <deque>

#include <glm/geometric.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/Disc.h"
#include "game/match/DiscLauncher.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/PhysicsCalculation.h"

namespace Corvel::Testing
{

/// A launcher that spawns and launches discs the way the single test throw does: each disc at the
/// level's start, facing along the board. The player's throws are scripted: each queued throw is a
/// touch that begins and ends in one frame and launches the planned impulse.
class TestDiscLauncher : public Component, public IDiscLauncher
{
    CORVEL_COMPONENT(TestDiscLauncher)
public:
    /// Planned player throws: distance along the board and angle off straight ahead (degrees).
    struct Throw
    {
        float distance;
        float angle = 0.0f;
        bool launch = true; ///< false: a pull too short to throw, released without a launch
    };
    std::deque<Throw> playerThrows;
    int spawned = 0;
    int shots = 0;
    int cancelled = 0;

    Disc* SpawnDisc(const TemplateRef& discTemplate, int index) override
    {
        Level* level = GameManager::Instance()->level();
        const ObjectTemplate* found = TemplateLibrary::Current()->Find(discTemplate.name);
        if (level == nullptr || found == nullptr)
        {
            return nullptr;
        }
        if (Disc* previous = m_active.get())
        {
            previous->cameraTarget = Ref<GameObject>();
        }
        const glm::vec3 ahead = Ahead(*level);
        const glm::quat facing = EulerToQuat({0.0f, glm::degrees(std::atan2(ahead.x, ahead.z)), 0.0f});
        const glm::vec3 start = level->m_startBoard->transform().position();
        GameObject& object = runtime().Instantiate(*found, start, facing, &level->gameObject());
        Disc* disc = object.GetComponent<Disc>();
        object.transform().SetPosition(start + ahead * disc->radius);
        disc->index = index;
        // The disc carries its camera target along above itself, so the target is an object of its own.
        if (m_cameraTarget.get() == nullptr)
        {
            m_cameraTarget = Ref<GameObject>(&runtime().CreateObject("DiscTarget", &level->gameObject()));
        }
        disc->cameraTarget = m_cameraTarget;
        m_active = disc->ref<Disc>();
        ++spawned;
        return disc;
    }
    Disc* activeDisc() const override { return m_active.get(); }
    void ShootDisc(const glm::vec3& launch) override
    {
        glm::vec3 force = launch;
        Disc* disc = m_active.get();
        force.z = std::abs(force.z);
        disc->SetState(DiscState::Shot);
        disc->rb->isKinematic = false;
        disc->rb->AddForce(force, ForceMode::Impulse);
        GameManager::Instance()->level()->FollowDiscShot(*disc);
        GameManager::Instance()->discShot = true;
        ++shots;
        lastForce = force;
        ControlDragShoot::onDiscShot.Raise();
    }
    DragInput ReadDragInput() override
    {
        if (playerThrows.empty())
        {
            return {};
        }
        return {.began = true, .held = false, .ended = true};
    }
    bool DragStart() override
    {
        m_active->SetState(DiscState::Aiming);
        return true;
    }
    bool Dragging() override { return true; }
    bool DragEnd() override
    {
        const Throw planned = playerThrows.front();
        playerThrows.pop_front();
        if (!planned.launch)
        {
            m_active->SetState(DiscState::None);
            ++cancelled;
            return false;
        }
        Level* level = GameManager::Instance()->level();
        const glm::vec3 direction = EulerToQuat({0.0f, planned.angle, 0.0f}) * Ahead(*level);
        const float impulse = PhysicsCalculation::SimulateForceFromDistance(
            planned.distance, Disc::kAimFriction, m_active->rb->mass, Physics::gravity().y);
        ShootDisc(direction * impulse);
        return true;
    }

    glm::vec3 lastForce{0.0f};

private:
    static glm::vec3 Ahead(const Level& level)
    {
        glm::vec3 ahead =
            level.m_endBoard->transform().position() - level.m_startBoard->transform().position();
        ahead.y = 0.0f;
        return glm::normalize(ahead);
    }

    Ref<Disc> m_active;
    Ref<GameObject> m_cameraTarget;
};

} // namespace Corvel::Testing
