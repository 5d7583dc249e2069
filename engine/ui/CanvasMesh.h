#pragma once

#include "engine/ui/UIMeshBuilder.h"

namespace Corvel::UI
{

class Canvas;

/// Turns a canvas's tree into triangles: layout first, then every graphic on an active object in
/// hierarchy order, with its fade groups' alpha and its masks' clip. No GL involved.
struct CanvasMesh
{
    static void Build(Canvas& canvas, UIMeshBuilder& builder);
};

} // namespace Corvel::UI
