#include "game/devtools/TouchMonkey.h"

#include <algorithm>

#include "engine/input/KeyCode.h"
#include "engine/input/Navigation.h"
#include "engine/input/ScriptedTouchSource.h"

namespace Corvel
{

namespace
{
/// How often each gesture comes (tap, drag, long press, two fingers, back key); they add up to 1. The
/// back key is rare: in a match it goes home, and a match should now and then reach its end.
constexpr float kShares[TouchMonkey::kGestureCount] = {0.46f, 0.31f, 0.10f, 0.10f, 0.03f};
constexpr int kMaxTapFrames = 6;  ///< a tap holds 1 to 6 frames
constexpr int kMinDragFrames = 4; ///< a drag lasts 4 to 40 frames
constexpr int kMaxDragFrames = 40;
constexpr int kMinLongPressFrames = 48; ///< 0.8 to 2.5 s at 60 frames a second
constexpr int kMaxLongPressFrames = 150;
constexpr int kMaxSecondFingerDelay = 3; ///< the second finger lands up to 3 frames after the first
constexpr int kMinPauseFrames = 3;       ///< 0.05 to 1.2 s between two gestures
constexpr int kMaxPauseFrames = 72;
} // namespace

TouchMonkey::TouchMonkey(std::uint32_t seed) : m_random(seed)
{
    Rest();
}

std::string_view TouchMonkey::Name(Gesture gesture)
{
    switch (gesture)
    {
    case Gesture::Tap:
        return "tap";
    case Gesture::Drag:
        return "drag";
    case Gesture::LongPress:
        return "long_press";
    case Gesture::TwoFingers:
        return "two_fingers";
    case Gesture::Back:
        return "back";
    }
    return "tap";
}

glm::vec2 TouchMonkey::Anywhere(glm::vec2 screen)
{
    const float x = m_random.Range(0.0f, std::max(screen.x, 1.0f));
    const float y = m_random.Range(0.0f, std::max(screen.y, 1.0f));
    return {x, y};
}

void TouchMonkey::Rest()
{
    m_step = -1;
    m_fingerCount = 0;
    m_fingers = {};
    m_pause = m_random.Range(kMinPauseFrames, kMaxPauseFrames + 1);
}

void TouchMonkey::Begin(glm::vec2 screen)
{
    float draw = m_random.value();
    int kind = 0;
    while (kind < kGestureCount - 1 && draw >= kShares[kind])
    {
        draw -= kShares[kind];
        ++kind;
    }
    m_gesture = static_cast<Gesture>(kind);
    ++m_counts[static_cast<std::size_t>(kind)];
    const long long firstId = kFirstFinger + (m_events % 1000) * 2;
    ++m_events;
    m_fingers = {};
    m_fingerCount = 0;
    Finger& first = m_fingers[0];
    first.id = firstId;
    switch (m_gesture)
    {
    case Gesture::Tap:
        first.from = first.to = Anywhere(screen);
        first.upAt = m_random.Range(1, kMaxTapFrames + 1);
        m_fingerCount = 1;
        break;
    case Gesture::Drag:
        first.from = Anywhere(screen);
        first.to = Anywhere(screen);
        first.upAt = m_random.Range(kMinDragFrames, kMaxDragFrames + 1);
        m_fingerCount = 1;
        break;
    case Gesture::LongPress:
        first.from = first.to = Anywhere(screen);
        first.upAt = m_random.Range(kMinLongPressFrames, kMaxLongPressFrames + 1);
        m_fingerCount = 1;
        break;
    case Gesture::TwoFingers:
    {
        // Two fingers that each stay put or slide somewhere (a pinch, a two-finger swipe, a palm).
        for (int i = 0; i < 2; ++i)
        {
            Finger& finger = m_fingers[static_cast<std::size_t>(i)];
            finger.id = firstId + i;
            finger.from = Anywhere(screen);
            finger.to = m_random.value() < 0.5f ? finger.from : Anywhere(screen);
        }
        first.upAt = m_random.Range(kMinDragFrames, kMaxDragFrames + 1);
        Finger& second = m_fingers[1];
        second.downAt = m_random.Range(0, kMaxSecondFingerDelay + 1);
        second.upAt = std::max(second.downAt + 1, first.upAt + m_random.Range(-kMaxSecondFingerDelay,
                                                                              kMaxSecondFingerDelay + 1));
        m_fingerCount = 2;
        break;
    }
    case Gesture::Back:
        break;
    }
    m_last = 1;
    for (int i = 0; i < m_fingerCount; ++i)
    {
        m_last = std::max(m_last, m_fingers[static_cast<std::size_t>(i)].upAt);
    }
}

void TouchMonkey::Frame(ScriptedTouchSource& touches, glm::vec2 screen)
{
    if (m_step < 0)
    {
        if (m_pause > 0)
        {
            --m_pause;
            return;
        }
        Begin(screen);
        m_step = 0;
    }
    if (m_gesture == Gesture::Back)
    {
        // The back key as the keyboard gives it: the key and its navigation step, then the key's release.
        if (m_step == 0)
        {
            touches.KeyDown(KeyCode::Escape);
            touches.Navigate(NavigationCommand::Back);
        }
        else
        {
            touches.KeyUp(KeyCode::Escape);
        }
    }
    for (int i = 0; i < m_fingerCount; ++i)
    {
        Finger& finger = m_fingers[static_cast<std::size_t>(i)];
        if (m_step == finger.downAt)
        {
            touches.Down(finger.id, finger.from);
            finger.down = true;
        }
        else if (finger.down && m_step < finger.upAt)
        {
            // A finger that stays put sends nothing, as on a device; a sliding one reaches its end
            // on the frame before it lifts.
            if (finger.from != finger.to)
            {
                const float t =
                    std::min(1.0f, static_cast<float>(m_step - finger.downAt) /
                                       static_cast<float>(std::max(1, finger.upAt - 1 - finger.downAt)));
                touches.Move(finger.id, finger.from + (finger.to - finger.from) * t);
            }
        }
        else if (finger.down && m_step == finger.upAt)
        {
            touches.Up(finger.id);
            finger.down = false;
        }
    }
    if (m_step >= m_last)
    {
        Rest();
    }
    else
    {
        ++m_step;
    }
}

void TouchMonkey::LetGo(ScriptedTouchSource& touches)
{
    if (m_step < 0)
    {
        return;
    }
    for (int i = 0; i < m_fingerCount; ++i)
    {
        if (m_fingers[static_cast<std::size_t>(i)].down)
        {
            touches.Cancel(m_fingers[static_cast<std::size_t>(i)].id);
        }
    }
    if (m_gesture == Gesture::Back && m_step > 0)
    {
        touches.KeyUp(KeyCode::Escape);
    }
    Rest();
}

void TouchMonkey::Forget()
{
    if (m_step >= 0)
    {
        Rest();
    }
}

} // namespace Corvel
