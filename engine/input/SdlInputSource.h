#pragma once

#include <vector>

#include "engine/input/InputSource.h"

union SDL_Event;

namespace Corvel
{

/// Input from SDL's events: fingers (window fractions 0..1), the left mouse button as one more
/// finger, and the keys the game reads. The mouse events SDL makes up from fingers and the finger
/// events it makes up from the mouse are dropped, so one press is one touch. Positions become
/// pixels of the screen size (Device) with y up from the bottom-left.
class SdlInputSource : public InputSource
{
public:
    /// Contact id of the mouse pointer (SDL finger ids are other values).
    static constexpr long long kMouseContactId = -1;

    /// Takes what it reads from one SDL event; ignores the rest.
    void Feed(const SDL_Event& event);
    void Drain(std::vector<InputEvent>& out) override;

private:
    std::vector<InputEvent> m_pending;
    bool m_mouseDown = false;
};

} // namespace Corvel
