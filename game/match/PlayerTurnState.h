#pragma once

#include "engine/core/Event.h"
#include "game/match/ActorState.h"

namespace Corvel
{

/// The player's turn: spawns the player's disc and turns the drag gesture into a throw.
class PlayerTurnState : public ActorState
{
public:
    /// A player turn starts: the zero-based throw index.
    static inline Event<int> onPlayerTurnStart;

    using ActorState::ActorState;

    bool isPlayer() const override { return true; }
    void Enter() override;
    void LogicUpdate() override;
};

} // namespace Corvel
