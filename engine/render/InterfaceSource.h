#pragma once

#include <vector>

#include "engine/render/InterfaceMesh.h"

namespace Corvel
{

class Camera;

/// Hands the render system's interface pass the triangles it draws (the UI toolkit's canvases).
/// A source lists itself while it lives; the pass asks every listed source, in the order they
/// were listed, once for the screen after all cameras and once for each screen camera after its
/// scene. The meshes handed over stay valid until the source is asked again.
class InterfaceSource
{
public:
    InterfaceSource(const InterfaceSource&) = delete;
    InterfaceSource& operator=(const InterfaceSource&) = delete;

    /// Sources alive now, in listing order.
    static const std::vector<InterfaceSource*>& Listed();

    /// What draws over everything on a screen of this size in pixels, in draw order.
    virtual void CollectScreen(int width, int height, std::vector<InterfaceDraw>& out) = 0;
    /// What draws into the camera's picture after its scene (depth-tested, writing no depth).
    virtual void CollectWorld(const Camera& camera, std::vector<InterfaceDraw>& out) = 0;

protected:
    InterfaceSource();
    virtual ~InterfaceSource();
};

} // namespace Corvel
