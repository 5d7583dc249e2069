#pragma once

#include <string>

#include "engine/core/Component.h"

namespace Corvel::UI
{

class Text;

/// The blocking wait overlay ("Loading ad"): a message and a spinner. The UI manager switches its
/// object on and off; while it is on it takes every touch.
///
/// Without a message label it draws itself when created: a dim full-screen backdrop that takes every
/// touch, a dark rounded card with the message, and a ring of dots that turns in real time (game time
/// is often frozen while it shows).
class ProcessingPopup : public Component
{
    CORVEL_COMPONENT(ProcessingPopup)
public:
    /// Turns of the spinner per second of real time.
    static constexpr float kSpinTurnsPerSecond = 0.8f;

    Ref<Text> m_message;
    Ref<GameObject> m_processIndicator;

    void Fields(FieldVisitor& v) override;

    void SetMessage(const std::string& message);

protected:
    void Awake() override;
    void Update() override;

private:
    void BuildLook();

    float m_spinDegrees = 0.0f;
};

} // namespace Corvel::UI
