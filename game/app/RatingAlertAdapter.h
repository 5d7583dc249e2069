#pragma once

#include "engine/core/Event.h"
#include "game/app/AStoreRatingPrompt.h"

namespace Corvel
{

/// The link between the store-rating prompt and the rating popup that shows it: the prompt raises
/// onShow, the popup opens, and its buttons (and the back key) press the prompt's buttons here.
/// Either side may be destroyed first; the link is cut either way.
class RatingAlertAdapter
{
public:
    RatingAlertAdapter() = default;
    ~RatingAlertAdapter();
    RatingAlertAdapter(const RatingAlertAdapter&) = delete;
    RatingAlertAdapter& operator=(const RatingAlertAdapter&) = delete;

    /// Raised when the prompt wants to be on screen.
    Event<> onShow;

    void PressPositive() { Press(RatingAnswer::Positive); }
    void PressNeutral() { Press(RatingAnswer::Neutral); }
    void PressNegative() { Press(RatingAnswer::Negative); }

    /// Set by the prompt when it is handed this adapter; not for other callers.
    void Attach(AStoreRatingPrompt* prompt) { m_prompt = prompt; }
    bool attached() const { return m_prompt != nullptr; }

private:
    void Press(RatingAnswer answer);

    AStoreRatingPrompt* m_prompt = nullptr;
};

} // namespace Corvel
