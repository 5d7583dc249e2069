#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/Random.h"

namespace Corvel
{

class ScriptedTouchSource;

/// Random input, as a child pounding on the phone gives it: taps, drags, long presses, two-finger
/// touches and back-key presses at random places on the screen, after random pauses. It works in
/// frames, not seconds, and draws everything from its own seeded source, so a seed always gives the
/// same events on the same frames.
class TouchMonkey
{
public:
    enum class Gesture
    {
        Tap,
        Drag,
        LongPress,
        TwoFingers,
        Back,
    };
    static constexpr int kGestureCount = 5;
    /// The monkey's fingers are numbered from here, away from the bot's finger.
    static constexpr long long kFirstFinger = 100;

    explicit TouchMonkey(std::uint32_t seed);

    /// Pushes this frame's touches or keys into `touches`, on a screen of `screen` pixels: the next
    /// step of the gesture under way, or, after its pause, the start of a new one.
    void Frame(ScriptedTouchSource& touches, glm::vec2 screen);
    /// Between two gestures: no finger down and no key held.
    bool resting() const { return m_step < 0; }
    /// Lifts whatever is held now (the fingers as cancelled touches, the back key) and starts a pause.
    void LetGo(ScriptedTouchSource& touches);
    /// Forgets the gesture under way without sending anything: the game it was touching is gone.
    void Forget();

    /// Gestures begun so far.
    long long events() const { return m_events; }
    long long count(Gesture gesture) const { return m_counts[static_cast<std::size_t>(gesture)]; }
    static std::string_view Name(Gesture gesture);

private:
    struct Finger
    {
        long long id = 0;
        glm::vec2 from{0.0f};
        glm::vec2 to{0.0f};
        int downAt = 0; ///< frame of the gesture it goes down on
        int upAt = 0;   ///< frame it lifts on
        bool down = false;
    };

    void Begin(glm::vec2 screen);
    glm::vec2 Anywhere(glm::vec2 screen);
    void Rest();

    Random m_random;
    Gesture m_gesture = Gesture::Tap;
    std::array<Finger, 2> m_fingers{};
    int m_fingerCount = 0;
    int m_step = -1; ///< frame of the gesture under way; -1 while resting
    int m_last = 0;  ///< the gesture's last frame
    int m_pause = 0; ///< frames left before the next gesture
    long long m_events = 0;
    std::array<long long, kGestureCount> m_counts{};
};

} // namespace Corvel
