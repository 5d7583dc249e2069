#pragma once

#include <memory>

#include "engine/core/ChildLookup.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/match/OpponentTurnState.h"
#include "game/match/PlayerTurnState.h"
#include "game/match/StateMachine.h"

namespace Corvel
{

class AI;
class IDiscLauncher;
struct ThemeProfile;

/// Runs one match: the player and the opponent alternate throws, the player first, until each has
/// thrown game.throwCount discs; every throw re-scores all discs, and the totals decide the level.
///
/// Lives in its level (one turn manager per level instance): the turn states it creates count disc
/// score changes until it is destroyed, so it must go with its level.
class TurnManager : public Component
{
    CORVEL_COMPONENT(TurnManager)
public:
    /// The opponent AI that plans the opponent's throws.
    Ref<AI> m_opponentAI;

    void Fields(FieldVisitor& v) override;

    StateMachine* stateMachine() const { return m_stateMachine.get(); }
    PlayerTurnState* playerTurnState() const { return m_playerTurnState.get(); }
    OpponentTurnState* opponentTurnState() const { return m_opponentTurnState.get(); }

    /// The drag-and-shoot control that spawns and launches the discs (a component that is an
    /// IDiscLauncher). Without one, the turn manager uses the first launcher on its own object,
    /// then anywhere in its level.
    void SetDragShootController(Component* controller);
    IDiscLauncher* launcher() const;
    AI* opponentAI() const;

    /// Neither side can play.
    bool CheckEnd() const;
    /// Re-scores every disc, the player's then the opponent's, in throw order.
    void UpdateAllDiscScore();
    /// Fades the screen, shows the end camera and ends the game once the fade has cleared.
    void FadeToEndGame();
    /// Decides the level: the player wins ties.
    void EndGame();
    /// The match starts: new turn states, the player first.
    void OnGameStart();
    /// A lost match is revived (GameManager::onRevive): the player gets one more throw, and the
    /// totals decide again after it. Ignored while the match is still being played.
    void OnRevive();

    /// The theme profile of the selected theme.
    static const ThemeProfile& SelectedTheme();

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    Ref<Component> m_dragShootController;
    /// The level's launcher, asked for on every turn-state update.
    mutable ChildLookup<IDiscLauncher> m_levelLauncher;
    std::unique_ptr<StateMachine> m_stateMachine;
    std::unique_ptr<PlayerTurnState> m_playerTurnState;
    std::unique_ptr<OpponentTurnState> m_opponentTurnState;
    Subscription m_gameStartSubscription;
    Subscription m_reviveSubscription;
    Subscription m_fadeInSubscription;
    Subscription m_fadeOutSubscription;
};

} // namespace Corvel
