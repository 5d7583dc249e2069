#pragma once

#include "game/match/Disc.h"

namespace Corvel
{

/// The disc of marble levels: it behaves like a disc but scores by how far along the board it
/// comes to rest, not by target zones.
class Marble : public Disc
{
    CORVEL_COMPONENT(Marble)
public:
    /// Scores the marble by its distance (the target argument is ignored). An unchanged score
    /// raises nothing and shows nothing.
    void UpdateScore(bool feedback, bool indirect, Target* specificTarget = nullptr) override;

    float previewScore() const { return m_previewScore; }

    /// "Target" volumes on a marble board are the opponent's aim markers: a marble scores by its
    /// distance, so passing one neither re-scores it nor lists it. Other volumes act as on a disc.
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

} // namespace Corvel
