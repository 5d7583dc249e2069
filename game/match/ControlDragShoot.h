#pragma once

#include "engine/core/Event.h"

namespace Corvel
{

/// The drag-and-shoot control turns the player's pull into a throw. The control itself arrives with
/// the turn engine; its launch notice is already part of the match's contract, since props react to it.
class ControlDragShoot
{
public:
    /// A disc of either side was launched.
    static inline Event<> onDiscShot;
};

} // namespace Corvel
