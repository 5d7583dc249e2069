/*
 * Turns the root canvases into draws, each a mesh with a canvas-to-clip matrix. Both collectors
 * rebuild every mesh they hand out and take builders from the same pool starting at index 0. The
 * draws of one collection must therefore be used before the next begins.
 */
#include "engine/ui/CanvasInterface.h"

#include <glm/ext/matrix_clip_space.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasMesh.h"

namespace Corvel::UI
{

CanvasInterface& CanvasInterface::Get()
{
    static CanvasInterface source;
    return source;
}

UIMeshBuilder& CanvasInterface::Builder(std::size_t index)
{
    while (m_builders.size() <= index)
    {
        // Each builder is allocated separately, so mesh pointers already placed in `out` survive
        // when the vector grows.
        m_builders.push_back(std::make_unique<UIMeshBuilder>());
    }
    UIMeshBuilder& builder = *m_builders[index];
    builder.Clear();
    return builder;
}

void CanvasInterface::CollectScreen(int width, int height, std::vector<InterfaceDraw>& out)
{
    // Maps pixel (0, 0) to clip (-1, -1) and (width, height) to (1, 1).
    const glm::mat4 pixelsToClip =
        glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1000.0f, 1000.0f);
    std::size_t built = 0;
    for (Canvas* canvas : Canvas::RootCanvases())
    {
        if (canvas->renderMode != RenderMode::ScreenSpaceOverlay)
        {
            continue;
        }
        UIMeshBuilder& builder = Builder(built++);
        CanvasMesh::Build(*canvas, builder);
        out.push_back(InterfaceDraw{&builder.mesh(), pixelsToClip * canvas->canvasToScreen()});
    }
}

void CanvasInterface::CollectWorld(const Camera& camera, std::vector<InterfaceDraw>& out)
{
    std::size_t built = 0;
    for (Canvas* canvas : Canvas::RootCanvases())
    {
        // The layer number picks one bit of the mask: layer 5 tests the value 32.
        if (canvas->renderMode != RenderMode::WorldSpace ||
            (camera.cullingMask & (1u << static_cast<unsigned>(canvas->gameObject().layer()))) == 0)
        {
            continue;
        }
        UIMeshBuilder& builder = Builder(built++);
        CanvasMesh::Build(*canvas, builder);
        out.push_back(
            InterfaceDraw{&builder.mesh(), camera.viewProjectionMatrix() * canvas->canvasToWorld()});
    }
}

} // namespace Corvel::UI
