#pragma once

#include "engine/ui/FadeGroup.h"

namespace Corvel
{

/// Fades everything under its object together: the drawn alpha of the subtree (its labels) is
/// multiplied by `alpha` (0 transparent, 1 opaque). An interface fade group under the name the
/// score feedback's templates use.
class WorldFadeGroup : public UI::FadeGroup
{
    CORVEL_COMPONENT(WorldFadeGroup)
};

} // namespace Corvel
