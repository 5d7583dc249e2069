#pragma once

#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/match/State.h"

namespace Corvel
{

class Disc;
class TurnManager;

/// The turn bookkeeping of one side: its throws, its discs and its running total. A turn is live
/// from its entry until its disc has been launched and has settled or died; the end of a turn
/// re-scores every disc, waits a second and hands over to the other side.
class ActorState : public State
{
public:
    /// A side's total changed: isPlayer, the change.
    static inline Event<bool, int> onTotalScoreUpdated;
    /// A turn has ended (raised once per throw).
    static inline Event<> onEndTurn;

    /// Seconds between the end of a throw and the next turn.
    static constexpr float kEndTurnDelay = 1.0f;

    ActorState(StateMachine& stateMachine, TurnManager& turnManager);

    /// The side's running total: the sum of its own discs' score changes.
    float totalScore = 0.0f;
    /// Every disc this side has thrown in this match, in throw order.
    std::vector<Ref<Disc>> allDisc;

    virtual bool isPlayer() const = 0;
    /// Adds the change of one of this side's discs to the total.
    virtual void UpdateTotalScore(bool isPlayer, int scoreInc, int index);

    /// Starts counting this side's disc score changes.
    void SubscribeToDiscScore();
    void UnsubscribeFromDiscScore();

    /// This side still has throws left.
    bool CheckIfCanPlay() const;
    /// The disc of the throw has settled or died.
    bool CheckForEndTurnCondition() const;
    /// Runs the end of the turn on the turn manager, then enters `next` or ends the match.
    void EndTurn(ActorState& next);

    int throwIndex() const { return m_throwIndex; }
    bool canShoot() const { return m_canShoot; }
    bool hasShoot() const { return m_hasShoot; }

    void Enter() override;

protected:
    TurnManager* m_turnManager;
    int m_throwIndex = 0;
    bool m_canShoot = false;
    bool m_hasShoot = false;

private:
    Coroutine EndTurnCR(ActorState* next);

    Subscription m_discScoreSubscription;
};

} // namespace Corvel
