/*
 * Scores a marble through CalculateScore and its own state instead of through target zones, and
 * leaves volumes tagged "Target" out of the trigger handling it inherits from Disc.
 */
#include "game/match/Marble.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/match/ScoreFeedback.h"

namespace Corvel
{

void Marble::UpdateScore(bool feedback, bool indirect, Target*)
{
    const DiscState state = State();
    const bool dead = state == DiscState::Out || state == DiscState::Dead || state == DiscState::Invalid;
    const bool parked = state == DiscState::TemporarilyInvalid;
    // A parked marble counts zero for now, without a miss or a change of state. Going 40, parked,
    // 40 gives the scores 40, 0 and 40, and the last step sets Scored again.
    const float score = (dead || parked) ? 0.0f : static_cast<float>(CalculateScore());

    const float previous = m_previewScore;
    m_previewScore = score;
    if (score == previous)
    {
        return;
    }
    SetScore(score);

    if (dead)
    {
        onDiscMiss.Raise(isPlayer(), index);
    }
    else if (!parked)
    {
        SetState(DiscState::Scored);
    }
    // With both flags set two labels appear, told apart by the last argument.
    if (feedback)
    {
        if (ScoreFeedback* label = SpawnScoreFeedback())
        {
            label->ShowDistanceFeedback(Score(), side(), dead, true);
        }
    }
    if (indirect)
    {
        if (ScoreFeedback* label = SpawnScoreFeedback())
        {
            label->ShowDistanceFeedback(Score(), side(), dead, false);
        }
    }
}

void Marble::OnTriggerEnter(Collider& other)
{
    if (!other.gameObject().CompareTag("Target"))
    {
        Disc::OnTriggerEnter(other);
    }
}

void Marble::OnTriggerExit(Collider& other)
{
    if (!other.gameObject().CompareTag("Target"))
    {
        Disc::OnTriggerExit(other);
    }
}

} // namespace Corvel
