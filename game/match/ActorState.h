#pragma once

#include "engine/core/Event.h"

namespace Corvel
{

/// A side's turn state in the turn engine. The turn engine arrives later; its end-of-turn notice is
/// already part of the match's contract, since props react to it.
class ActorState
{
public:
    /// A turn has ended (raised once per throw).
    static inline Event<> onEndTurn;
};

} // namespace Corvel
