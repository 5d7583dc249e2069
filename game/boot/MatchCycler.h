#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Corvel
{

/// Stands in for the main menu's start button and the result panels until those screens exist:
/// once a level is ready it starts the match, and a moment after the outcome it loads the next
/// level (or the same one after a loss), so a person can play match after match in the window.
class MatchCycler : public Component
{
    CORVEL_COMPONENT(MatchCycler)
public:
    static constexpr float kStartPause = 0.8f;  ///< s after the level is ready
    static constexpr float kResultPause = 2.0f; ///< s of looking at the result

protected:
    void Start() override;

private:
    Coroutine CycleCR();

    Subscription m_levelEnd;
    bool m_ended = false;
};

} // namespace Corvel
