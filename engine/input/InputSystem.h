#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Runtime.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSource.h"
#include "engine/input/Navigation.h"
#include "engine/input/Touch.h"

namespace Corvel
{

/// Builds each frame's touches and keys in the runtime's input phase from a pluggable source.
///
/// A touch reports Began on its first frame, then Moved or Stationary, then Ended (or Canceled) on
/// the frame its finger lifts, and is gone the frame after. A finger that goes down and up within
/// one frame still reports Began on that frame and Ended on the next, so a tap is never lost and
/// every touch is seen down before it is seen up. Touches are listed oldest first.
///
/// A game pad's aiming stick makes one more touch, of type Indirect, so a pull of the stick throws
/// as a pull of a finger does: it goes down at `padAim.anchor` when the stick leaves the dead zone
/// (seen there on its Began frame), follows the deflection scaled by `padAim.reach` on the frames
/// after, and lifts when the stick is back in the dead zone or the pad's A is pressed. A stick that
/// springs back on release does not drag the touch with it: the touch lifts where it was aimed.
/// After A the stick must come back to the dead zone before it aims again. A pad's A while it is
/// not aiming, its d-pad and left stick, the arrows, Return and Escape are the frame's navigation.
///
/// It adds itself to the runtime; Input reads the current runtime's newest one.
class InputSystem : public RuntimeSystem
{
public:
    explicit InputSystem(Runtime& runtime, InputSource* source = nullptr);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    /// Where the aiming stick's touch goes down and how far it pulls.
    struct PadAim
    {
        glm::vec2 anchor{0.5f, 0.6f}; ///< screen fractions, y up: where a finger starts a throw
        /// Screen fractions a full deflection moves the touch (the share of the screen a full
        /// pull of a finger spans: then the stick's full deflection is a full pull).
        glm::vec2 reach{0.4f, 0.3f};
        float deadZone = 0.25f; ///< deflection (0..1) below which the stick rests
        /// Deflection per second above which a shrinking deflection is the stick springing back
        /// after a release rather than the player easing off, and the touch stays put.
        float springBackSpeed = 8.0f;
    };
    PadAim padAim;

    void SetSource(InputSource* source) { m_source = source; }
    InputSource* source() const { return m_source; }

    void OnInput() override;

    const std::vector<Touch>& touches() const { return m_touches; }
    bool GetKey(KeyCode key) const { return m_held[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return m_down[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return m_up[Index(key)]; }
    /// The text typed this frame (UTF-8), while text input is on.
    const std::string& inputString() const { return m_inputString; }
    /// This frame's navigation steps, oldest first.
    const std::vector<NavigationEvent>& navigation() const { return m_navigation; }
    /// Contact id of a game pad's aiming touch (SDL finger ids and the mouse use other values).
    static constexpr long long AimContactId(long long padId) { return kAimContactBase - padId; }

private:
    struct Contact
    {
        long long contactId = 0;
        Touch touch;
        glm::vec2 previous{0.0f};
        bool closed = false; ///< ended or cancelled this frame: later events wait for the next frame
    };

    struct PadState
    {
        glm::vec2 stick{0.0f};    ///< the latest deflection
        glm::vec2 previous{0.0f}; ///< the deflection on the previous frame
        glm::vec2 aimed{0.0f};    ///< the deflection the touch is at
        bool down = false;
        bool released = false; ///< A pressed while aiming: lift this frame
        bool rearm = false;    ///< lifted by A: wait for the stick to rest before aiming again
    };
    static constexpr long long kAimContactBase = -(1LL << 40);

    static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
    /// Applies an event now, or keeps it for the next frame.
    void ApplyOrDefer(const InputEvent& event);
    /// Moves each pad's aiming touch for this frame's stick.
    void UpdatePadAims();
    void AimTouch(InputEvent::Kind kind, long long padId, glm::vec2 deflection);
    /// False when the event must wait for the next frame.
    bool Apply(const InputEvent& event);
    Contact* Find(long long contactId);
    int FreeFingerId() const;

    Runtime& m_runtime;
    InputSource* m_source = nullptr;
    std::vector<Contact> m_contacts;
    std::vector<Touch> m_touches;
    std::vector<InputEvent> m_deferred;
    std::vector<InputEvent> m_events;
    std::array<bool, static_cast<std::size_t>(KeyCode::Count)> m_held{};
    std::array<bool, static_cast<std::size_t>(KeyCode::Count)> m_down{};
    std::array<bool, static_cast<std::size_t>(KeyCode::Count)> m_up{};
    std::string m_inputString;
    std::vector<NavigationEvent> m_navigation;
    std::map<long long, PadState> m_pads;
};

} // namespace Corvel
