#include "game/match/ActorState.h"

#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/match/Disc.h"
#include "game/match/DiscLauncher.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/StateMachine.h"
#include "game/match/TurnManager.h"

namespace Corvel
{

ActorState::ActorState(StateMachine& stateMachine, TurnManager& turnManager)
    : State(stateMachine), m_turnManager(&turnManager)
{
}

void ActorState::UpdateTotalScore(bool p_isPlayer, int scoreInc, int)
{
    if (p_isPlayer != isPlayer())
    {
        return;
    }
    totalScore += static_cast<float>(scoreInc);
    onTotalScoreUpdated.Raise(p_isPlayer, scoreInc);
}

void ActorState::SubscribeToDiscScore()
{
    m_discScoreSubscription = Disc::onUpdateDiscScore.Subscribe(
        [this](bool p_isPlayer, int scoreInc, int index) { UpdateTotalScore(p_isPlayer, scoreInc, index); });
}

void ActorState::UnsubscribeFromDiscScore()
{
    m_discScoreSubscription = {};
}

bool ActorState::CheckIfCanPlay() const
{
    return m_throwIndex != ApplicationManager::config().game.throwCount;
}

bool ActorState::CheckForEndTurnCondition() const
{
    IDiscLauncher* launcher = m_turnManager->launcher();
    Disc* disc = launcher != nullptr ? launcher->activeDisc() : nullptr;
    if (disc == nullptr)
    {
        return false;
    }
    return disc->State() == DiscState::Dead || !disc->IsMoving();
}

void ActorState::EndTurn(ActorState& next)
{
    m_turnManager->StartCoroutine(EndTurnCR(&next));
}

void ActorState::Enter()
{
    m_canShoot = true;
    m_hasShoot = false;
    ++m_throwIndex;
}

Coroutine ActorState::EndTurnCR(ActorState* next)
{
    // Cleared at once so the end test is not repeated while the sequence waits.
    m_canShoot = false;
    m_hasShoot = false;
    m_turnManager->UpdateAllDiscScore();
    onEndTurn.Raise();
    co_await WaitForSeconds(kEndTurnDelay);
    if (CheckIfCanPlay() || !m_turnManager->CheckEnd())
    {
        GameManager* manager = GameManager::Instance();
        if (Level* level = manager != nullptr ? manager->level() : nullptr)
        {
            level->SetGameVirtualCamera();
        }
        co_await WaitForEndOfFrame();
        m_stateMachine->ChangeState(*next);
    }
    else
    {
        m_turnManager->FadeToEndGame();
    }
}

} // namespace Corvel
