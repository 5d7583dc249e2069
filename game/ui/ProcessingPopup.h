#pragma once

#include <string>

#include "engine/core/Component.h"

namespace Corvel::UI
{

class Text;

/// The blocking wait overlay ("Loading ad"): a message and a spinner. The UI manager switches its
/// object on and off; while it is on it takes every touch.
class ProcessingPopup : public Component
{
    CORVEL_COMPONENT(ProcessingPopup)
public:
    Ref<Text> m_message;
    Ref<GameObject> m_processIndicator;

    void Fields(FieldVisitor& v) override;

    void SetMessage(const std::string& message);

protected:
    /// Without designer-set parts it draws its own: the dim over the screen (which takes the
    /// touches), a card with the message and a turning spinner.
    void Awake() override;
    /// The spinner turns on real time: game time is frozen while an ad loads.
    void Update() override;

private:
    float m_spin = 0.0f; ///< degrees
};

} // namespace Corvel::UI
