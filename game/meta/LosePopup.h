#pragma once

#include "engine/core/Event.h"

namespace Corvel
{

/// The popup shown after a lost level. The popup itself arrives later; its retry notice is already
/// part of the match's contract, since the opponent AI weakens itself on every replay.
class LosePopup
{
public:
    /// The player chose to replay the lost level.
    static inline Event<> onRetryLevel;
};

} // namespace Corvel
