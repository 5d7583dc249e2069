#pragma once

#include "game/board/SlingshotRope.h"

namespace Corvel
{

/// The slingshot's two rope lines (see SlingshotRope), under the name some templates use.
class DrawSligshotRope : public SlingshotRope
{
    CORVEL_COMPONENT(DrawSligshotRope)
};

} // namespace Corvel
