/*
 * Switches between states that the caller owns; the pointer is set before Enter runs, so Enter
 * already finds its own state current.
 */
#include "game/match/StateMachine.h"

#include "game/match/State.h"

namespace Corvel
{

void StateMachine::Initialize(State& startingState)
{
    m_currentState = &startingState;
    startingState.Enter();
}

void StateMachine::ChangeState(State& newState)
{
    if (m_currentState != nullptr)
    {
        m_currentState->Exit();
    }
    m_currentState = &newState;
    newState.Enter();
}

} // namespace Corvel
