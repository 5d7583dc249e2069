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
    /// A turn was still running kStuckTurnSeconds after its throw and was ended by force (raised
    /// before that turn's onEndTurn).
    static inline Event<> onStuckTurn;

    /// Seconds between the end of a throw and the next turn.
    static constexpr float kEndTurnDelay = 1.0f;
    /// Seconds of game time, counted from the player's launch or the opponent's planned shot,
    /// after which a turn whose disc has neither settled nor died is ended: its disc leaves play.
    /// Far beyond any real throw, including a disc that falls to the world floor.
    static constexpr float kStuckTurnSeconds = 60.0f;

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
    /// One throw beyond game.throwCount: what a revive gives the player.
    void GrantExtraThrow() { ++m_extraThrows; }
    int extraThrows() const { return m_extraThrows; }
    /// The disc of the throw has settled or died.
    bool CheckForEndTurnCondition() const;
    /// Counts the frame's game time towards the stuck-turn limit; once past it, logs the disc,
    /// takes it out of play, raises onStuckTurn and returns true (the turn is to end now). Called
    /// each frame after the throw while the end test fails.
    bool CheckForStuckTurn();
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
    float m_thrownTime = 0.0f; ///< s of game time since the throw, towards the stuck-turn limit
    int m_extraThrows = 0;

private:
    Coroutine EndTurnCR(ActorState* next);

    Subscription m_discScoreSubscription;
};

} // namespace Corvel
