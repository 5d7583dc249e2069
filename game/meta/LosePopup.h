#pragma once

#include "engine/core/Event.h"

namespace Corvel
{

/// What the popup shown after a lost level tells the match: its retry notice, which the opponent AI
/// listens to so that it weakens itself on every replay of the lost level.
class LosePopup
{
public:
    /// The player chose to replay the lost level.
    static inline Event<> onRetryLevel;
};

} // namespace Corvel
