#pragma once

#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/InputSource.h"

union SDL_Event;
struct _SDL_GameController;

namespace Corvel
{

/// Input from SDL's events: fingers (window fractions 0..1), the left mouse button as one more
/// finger, and the keys the game reads. The mouse events SDL makes up from fingers and the finger
/// events it makes up from the mouse are dropped, so one press is one touch. Positions become
/// pixels of the screen size (Device) with y up from the bottom-left.
///
/// Game pads (SDL's game controller API): the d-pad and the left stick navigate, A submits, B is
/// the back key (Escape down and up, so code reading the back key sees a pad's B too), and the
/// right stick aims (InputSystem turns it into a touch). The arrows, Return and Escape navigate as
/// well as being keys. Pads open when SDL reports them added and close when it reports them
/// removed; EnableGamePads starts SDL's game controller support and opens the pads already there.
class SdlInputSource : public InputSource
{
public:
    /// Contact id of the mouse pointer (SDL finger ids are other values).
    static constexpr long long kMouseContactId = -1;
    /// Left stick deflections (0..1) that start a navigation step, and that let it step again.
    static constexpr float kStickStep = 0.6f;
    static constexpr float kStickRest = 0.35f;

    SdlInputSource() = default;
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    /// Needs SDL's events running (a window open); headless runs never call it. False when SDL
    /// has no game controller support here.
    bool EnableGamePads();
    /// The pads open now.
    int padCount() const { return static_cast<int>(m_controllers.size()); }

    /// Takes what it reads from one SDL event; ignores the rest.
    void Feed(const SDL_Event& event);
    void Drain(std::vector<InputEvent>& out) override;

private:
    struct PadSticks
    {
        glm::vec2 left{0.0f};  ///< x right, y up
        glm::vec2 right{0.0f}; ///< x right, y up
        bool stepped = false;  ///< the left stick made its step and has not rested since
    };

    void OpenPad(int deviceIndex);
    void ClosePad(long long padId);
    void FeedPadButton(long long padId, int button, bool down);
    void FeedPadAxis(long long padId, int axis, float value);

    std::vector<InputEvent> m_pending;
    bool m_mouseDown = false;
    std::map<long long, _SDL_GameController*> m_controllers;
    std::map<long long, PadSticks> m_sticks;
    bool m_ownsGamePads = false;
};

} // namespace Corvel
