#include "game/ui/ProcessingPopup.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Text.h"

namespace Corvel::UI
{

void ProcessingPopup::Fields(FieldVisitor& v)
{
    v("m_message", m_message);
    v("m_processIndicator", m_processIndicator);
}

void ProcessingPopup::SetMessage(const std::string& message)
{
    if (Text* label = m_message.get())
    {
        label->text = message;
    }
}

} // namespace Corvel::UI
