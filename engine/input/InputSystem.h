#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSource.h"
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
/// It adds itself to the runtime; Input reads the current runtime's newest one.
class InputSystem : public RuntimeSystem
{
public:
    explicit InputSystem(Runtime& runtime, InputSource* source = nullptr);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void SetSource(InputSource* source) { m_source = source; }
    InputSource* source() const { return m_source; }

    void OnInput() override;

    const std::vector<Touch>& touches() const { return m_touches; }
    bool GetKey(KeyCode key) const { return m_held[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return m_down[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return m_up[Index(key)]; }
    /// The text typed this frame (UTF-8), while text input is on.
    const std::string& inputString() const { return m_inputString; }

private:
    struct Contact
    {
        long long contactId = 0;
        Touch touch;
        glm::vec2 previous{0.0f};
        bool closed = false; ///< ended or cancelled this frame: later events wait for the next frame
    };

    static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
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
};

} // namespace Corvel
