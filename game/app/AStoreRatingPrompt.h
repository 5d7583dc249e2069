#pragma once

#include <cstdint>

namespace Corvel
{

class RatingAlertAdapter;

/// The player's answer to the rating prompt, as its three buttons give it.
enum class RatingAnswer
{
    Positive, ///< rate now: the prompt opens the store and never asks again
    Neutral,  ///< later: asks again after the postpone cooldown
    Negative, ///< no thanks: never asks again
};

/// The store-rating prompt: decides when the player may be asked to rate the game and asks
/// through the alert adapter that the rating popup carries.
class AStoreRatingPrompt
{
public:
    virtual ~AStoreRatingPrompt() = default;

    int minimumCustomEvents = 0;        ///< custom events recorded before the first prompt, >= 0
    float delayAfterLaunchHours = 0.0f; ///< hours after Initialize() before the prompt may show
    float postponeCooldownHours = 0.0f; ///< hours after a "later" answer before it may show again

    /// Reads the settings and starts the launch delay from now.
    virtual void Initialize() = 0;
    virtual void RecordCustomEvent() = 0;
    /// Whether a request now would show the prompt.
    virtual bool ShouldShow() const = 0;
    /// Shows the prompt if the rules allow it; returns whether it was shown.
    virtual bool RequestShow() = 0;
    /// The on-screen face of the prompt; null removes it. Not owned.
    virtual void SetAlertAdapter(RatingAlertAdapter* adapter) = 0;
    /// Called through the adapter when the player answers the prompt on screen.
    virtual void Answer(RatingAnswer answer) = 0;
};

} // namespace Corvel
