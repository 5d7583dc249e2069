#pragma once

#include "engine/core/ChildLookup.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"

namespace Corvel
{

class ControlDragShoot;
class Finisher;
class ScriptedTouchSource;

/// Plays the player's side the way a person does, through the same touches as a finger: when a
/// throw is ready it waits a moment, puts a finger down, pulls back over several frames towards
/// a chosen zone and lets go. `skill` (0..1) sets how well it judges direction and power, so it
/// wins some matches and loses some. When a level ends with the finisher duel, it taps one of the
/// two guess buttons once they are up.
class AutoplayBot : public Component
{
    CORVEL_COMPONENT(AutoplayBot)
public:
    float skill = 0.75f;
    ScriptedTouchSource* touches = nullptr;

    void Seed(std::uint32_t seed)
    {
        m_random.InitState(seed);
        m_guessRandom.InitState(seed ^ kGuessSeed);
    }

    static constexpr int kPullFrames = 12;
    static constexpr long long kFinger = 7;
    /// Mixed into the seed of the guesses' own random source, so a duel leaves the throws alone.
    static constexpr std::uint32_t kGuessSeed = 0x6E55u;

protected:
    void Update() override;

private:
    enum class Phase
    {
        Idle,
        Waiting,
        Pulling,
        Releasing,
        Guessing,
        Lifting,
    };

    ControlDragShoot* Control();
    /// The pull, in pixels from the touch-down point, that throws towards a zone.
    glm::vec2 PlanPull(ControlDragShoot& control);
    /// The level's finisher while it waits for the player's guess; null otherwise.
    Finisher* GuessingFinisher() const;
    /// Puts the finger down on the middle of one of the finisher's guess buttons; false when the
    /// button is not on a canvas.
    bool TapGuess(Finisher& finisher);

    Random m_random{0xB07u};
    Random m_guessRandom{0xB07u ^ kGuessSeed};
    ChildLookup<ControlDragShoot> m_control;
    Phase m_phase = Phase::Idle;
    float m_wait = 0.0f;
    int m_frame = 0;
    glm::vec2 m_start{0.0f};
    glm::vec2 m_pull{0.0f};
};

} // namespace Corvel
