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
};

} // namespace Corvel::UI
