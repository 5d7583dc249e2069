#pragma once

namespace Corvel
{

class State;

/// Holds the current state and switches between states, calling their Exit and Enter.
class StateMachine
{
public:
    State* currentState() const { return m_currentState; }

    /// Makes `startingState` current and enters it.
    void Initialize(State& startingState);
    /// Exits the current state, makes `newState` current and enters it.
    void ChangeState(State& newState);

private:
    State* m_currentState = nullptr;
};

} // namespace Corvel
