#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <vector>

#include <glm/gtc/type_precision.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"

namespace Corvel
{

class Camera;

namespace Gl
{
class GlRenderer;
}

/// Numbers of the last frame drawn (the developer overlay shows them).
struct RenderStats
{
    int cameras = 0;
    int drawCalls = 0;
    float cpuMilliseconds = 0.0f;     ///< ms spent issuing the last frame's commands
    float gpuWaitMilliseconds = 0.0f; ///< ms waited for the GPU to finish the frame before it
    /// ms of wall time of the last whole frame: from one frame finished on the GPU to the next, so
    /// logic, drawing, showing it and the wait for the GPU all count. 0 in the first frame.
    float frameMilliseconds = 0.0f;
    int frames = 0; ///< frames drawn by this system
};

/// Draws every enabled camera in the runtime's render step: cameras with a target texture first,
/// then the screen's, each group lowest depth first (so screen cameras show this frame's textures). Needs a
/// current OpenGL 3.3 context (a GlWindow) when made; never made headless. Each frame is drawn into an
/// off-screen image of the screen's size (Device::screenWidth/Height) and then shown in the
/// window, so the last frame can be read back at any time.
///
/// Per camera: clear as its clear flags say (the sky of RenderSettings::skybox for Skybox), then
/// the draws of its culling mask: opaque ones front to back, then transparent ones back to front
/// (higher sorting order on top at equal depth); then its image effects; then, for cameras drawing
/// to the screen, the interface pass's world interfaces (InterfaceSource) and the post-scene hooks,
/// with its depth buffer still bound. After all cameras the interface pass draws the screen
/// interfaces over everything, then the overlay hooks.
///
/// Before drawing a frame it waits until the GPU has finished the previous one (a fence), so the
/// driver never holds more than one frame of commands, whether or not frames are shown.
class RenderSystem : public RuntimeSystem
{
public:
    explicit RenderSystem(Runtime& runtime);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void OnRender() override;

    /// Runs after a screen camera's scene and world interfaces are drawn, its depth buffer bound (gizmos).
    [[nodiscard]] Subscription AddPostSceneHook(std::function<void(const Camera&)> hook);
    /// Runs after all cameras and the screen interfaces, with the screen's size in pixels (the dev overlay).
    [[nodiscard]] Subscription AddOverlayHook(std::function<void(int width, int height)> hook);

    /// Writes the last frame as a PNG; false (logged) when it cannot.
    bool SaveScreenshot(const std::string& path) const;
    /// A pixel of the last frame (origin at the bottom left), 0..255 per channel.
    glm::u8vec4 ReadPixel(int x, int y) const;
    int frameWidth() const;
    int frameHeight() const;
    /// Draws coloured line segments (pairs of points) in world space with `camera`'s matrices into
    /// whatever is bound: meant for post-scene hooks (physics outlines, gizmos).
    void DrawLines(const Camera& camera, const std::vector<glm::vec3>& points,
                   const std::vector<glm::vec4>& colors);
    /// When false, frames stay off screen (tests); the window shows them otherwise.
    void SetPresentToWindow(bool present) { m_present = present; }

    const RenderStats& stats() const { return m_stats; }
    /// Full-screen effect targets the renderer holds now (only while a camera has an effect).
    int effectTargetCount() const;
    /// The runtime this system draws (it added itself there).
    Runtime& runtime() const { return m_runtime; }

private:
    Runtime& m_runtime;
    std::unique_ptr<Gl::GlRenderer> m_renderer;
    Event<const Camera&> m_postScene;
    Event<int, int> m_overlay;
    RenderStats m_stats;
    std::chrono::steady_clock::time_point m_lastFrameDone;
    bool m_present = true;
};

} // namespace Corvel
