/*
 * Runs one player turn, from spawning the disc to handing over to the opponent's state.
 * LogicUpdate first feeds the drag gesture to the launcher, and once a throw has been made it only
 * checks whether the turn is over.
 */
#include "game/match/PlayerTurnState.h"

#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/match/Disc.h"
#include "game/match/DiscLauncher.h"
#include "game/match/GameManager.h"
#include "game/match/TurnManager.h"

namespace Corvel
{

void PlayerTurnState::Enter()
{
    ActorState::Enter();
    IDiscLauncher* launcher = m_turnManager->launcher();
    Disc* disc = launcher != nullptr
                     ? launcher->SpawnDisc(TurnManager::SelectedTheme().playerDisc, m_throwIndex - 1)
                     : nullptr;
    if (GameManager* manager = GameManager::Instance())
    {
        manager->playerTurn = true;
        // Cleared on entry so that a shot from an earlier turn does not count for this one.
        manager->discShot = false;
    }
    allDisc.push_back(disc != nullptr ? disc->ref<Disc>() : Ref<Disc>());
    onPlayerTurnStart.Raise(m_throwIndex - 1);
}

void PlayerTurnState::LogicUpdate()
{
    if (!m_canShoot)
    {
        return;
    }
    if (!m_hasShoot)
    {
        IDiscLauncher* launcher = m_turnManager->launcher();
        if (launcher == nullptr)
        {
            return;
        }
        // A touch that begins and ends in one frame is a start, then an end.
        const DragInput input = launcher->ReadDragInput();
        if (input.began)
        {
            launcher->DragStart();
        }
        if (input.held)
        {
            launcher->Dragging();
        }
        if (input.ended)
        {
            // DragEnd decides whether this was a throw. On false the turn stays in aiming and the
            // player can drag again.
            m_hasShoot = launcher->DragEnd();
        }
        // The end-of-turn checks therefore start on the frame after the throw.
        return;
    }
    if (CheckForEndTurnCondition() || CheckForStuckTurn())
    {
        EndTurn(*m_turnManager->opponentTurnState());
    }
}

} // namespace Corvel
