/*
 * Passes a popup button press to the attached prompt as its answer, and detaches from that prompt
 * on destruction.
 */
#include "game/app/RatingAlertAdapter.h"

#include "engine/core/Log.h"

namespace Corvel
{

RatingAlertAdapter::~RatingAlertAdapter()
{
    if (m_prompt != nullptr)
    {
        m_prompt->SetAlertAdapter(nullptr);
    }
}

void RatingAlertAdapter::Press(RatingAnswer answer)
{
    if (m_prompt == nullptr)
    {
        Log::Warning("RatingAlertAdapter", "button pressed with no prompt attached");
        return;
    }
    m_prompt->Answer(answer);
}

} // namespace Corvel
