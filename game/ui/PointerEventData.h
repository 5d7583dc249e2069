#pragma once

#include "engine/ui/PointerEventData.h"

namespace Corvel
{

/// The event system's pointer notification, as the game's touch surfaces receive it.
using PointerEventData = UI::PointerEventData;

} // namespace Corvel
