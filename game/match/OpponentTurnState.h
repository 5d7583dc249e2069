#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/match/ActorState.h"

namespace Corvel
{

class Disc;

/// The opponent's turn: spawns the opponent's disc, asks the AI for a shot and plays it through a
/// short simulated pull of the rope.
class OpponentTurnState : public ActorState
{
public:
    /// An opponent turn starts: the zero-based throw index.
    static inline Event<int> onOpponentTurnStart;

    /// Seconds the simulated pull takes.
    static constexpr float kDragTime = 1.0f;
    static constexpr float kRopeReturnSeconds = 1.5f;

    using ActorState::ActorState;

    bool isPlayer() const override { return false; }
    void Enter() override;
    void LogicUpdate() override;

    /// The simulated drag: a pause, the pull of the rope over `waitTime`, then the launch.
    Coroutine AIDrag(float waitTime, Ref<Disc> disc, glm::vec3 impulse);
    /// The rope springs back and the disc is launched.
    void OnEndDrag(glm::vec3 impulse);
};

} // namespace Corvel
