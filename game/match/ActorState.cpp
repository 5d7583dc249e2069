/*
 * Runs the part of a turn that both sides share: entering it, testing whether the thrown disc is
 * done, forcing an end when it is not, and handing over. Enter resets the flags and the clock, the
 * two checks watch the disc, and EndTurn starts a coroutine that re-scores, waits, then changes
 * state or ends the match. Score changes arrive separately through a subscription to the discs'
 * event.
 */
#include "game/match/ActorState.h"

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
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

namespace
{
std::string Vec(const glm::vec3& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
} // namespace

ActorState::ActorState(StateMachine& stateMachine, TurnManager& turnManager)
    : State(stateMachine), m_turnManager(&turnManager)
{
}

void ActorState::UpdateTotalScore(bool p_isPlayer, int scoreInc, int)
{
    // The disc event carries changes for both sides, so each state filters out the other's.
    if (p_isPlayer != isPlayer())
    {
        return;
    }
    totalScore += static_cast<float>(scoreInc);
    onTotalScoreUpdated.Raise(p_isPlayer, scoreInc);
}

void ActorState::SubscribeToDiscScore()
{
    // The callback holds this, so the subscription must not outlast the state.
    m_discScoreSubscription = Disc::onUpdateDiscScore.Subscribe(
        [this](bool p_isPlayer, int scoreInc, int index) { UpdateTotalScore(p_isPlayer, scoreInc, index); });
}

void ActorState::UnsubscribeFromDiscScore()
{
    m_discScoreSubscription = {};
}

bool ActorState::CheckIfCanPlay() const
{
    // Enter has already counted the current throw: with 3 throws and no extras, the third turn has
    // index 3 and this returns false.
    return m_throwIndex < ApplicationManager::config().game.throwCount + m_extraThrows;
}

bool ActorState::CheckForEndTurnCondition() const
{
    IDiscLauncher* launcher = m_turnManager->launcher();
    Disc* disc = launcher != nullptr ? launcher->activeDisc() : nullptr;
    if (disc == nullptr)
    {
        // Without a disc the turn never ends by this test; the time limit in CheckForStuckTurn
        // does it.
        return false;
    }
    return disc->State() == DiscState::Dead || !disc->IsMoving();
}

bool ActorState::CheckForStuckTurn()
{
    m_thrownTime += Time::deltaTime;
    if (m_thrownTime <= kStuckTurnSeconds)
    {
        return false;
    }
    // Enter counts from 1, so the log shows a zero-based turn.
    const std::string turn = std::string(isPlayer() ? "player" : "opponent") + " turn " +
                             std::to_string(m_throwIndex - 1) + " still running " +
                             std::to_string(static_cast<int>(kStuckTurnSeconds)) + " s after its throw";
    IDiscLauncher* launcher = m_turnManager->launcher();
    Disc* disc = launcher != nullptr ? launcher->activeDisc() : nullptr;
    if (disc != nullptr)
    {
        const glm::vec3 velocity = disc->rb ? disc->rb->velocity() : glm::vec3(0.0f);
        Log::Error("ActorState", turn + ": disc state " + std::string(ToString(disc->State())) +
                                     ", position " + Vec(disc->transform().position()) + ", velocity " +
                                     Vec(velocity) + "; the disc leaves play and the turn ends");
        disc->LeavePlay();
    }
    else
    {
        Log::Error("ActorState", turn + " with no disc; the turn ends");
    }
    onStuckTurn.Raise();
    // The caller still has to call EndTurn; the clock is reset only by the next Enter.
    return true;
}

void ActorState::EndTurn(ActorState& next)
{
    m_turnManager->StartCoroutine(EndTurnCR(&next));
}

void ActorState::Enter()
{
    m_canShoot = true;
    m_hasShoot = false;
    m_thrownTime = 0.0f;
    ++m_throwIndex;
}

Coroutine ActorState::EndTurnCR(ActorState* next)
{
    // Cleared at once so the end test is not repeated while the sequence waits.
    m_canShoot = false;
    m_hasShoot = false;
    // Re-scoring comes first so that onEndTurn listeners run after it.
    m_turnManager->UpdateAllDiscScore();
    onEndTurn.Raise();
    co_await WaitForSeconds(kEndTurnDelay);
    // The match ends only when this side has no throws left and the turn manager agrees. `next`
    // must stay alive through the waits.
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
