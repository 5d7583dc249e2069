#pragma once

namespace Corvel
{

class StateMachine;

/// A state of a StateMachine. The base operations do nothing.
class State
{
public:
    explicit State(StateMachine& stateMachine) : m_stateMachine(&stateMachine) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    virtual ~State() = default;

    virtual void Enter() {}
    virtual void Exit() {}
    /// Once per frame while the state is current.
    virtual void LogicUpdate() {}
    /// Once per physics step while the state is current.
    virtual void PhysicsUpdate() {}

protected:
    StateMachine* m_stateMachine;
};

} // namespace Corvel
