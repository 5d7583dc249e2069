#pragma once

#include <memory>
#include <string>

#include <glm/gtc/type_precision.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Mesh.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"

namespace Corvel
{
class Camera;
class GameObject;
class GlWindow;
class MeshRenderer;
class RenderSystem;
} // namespace Corvel

namespace Corvel::Testing
{

/// A runtime with a real OpenGL context (the offscreen video driver when no display is set) and a
/// RenderSystem, for pixel tests: build a scene, RenderFrame(), read Pixel(x, y). Canvases of the
/// runtime draw too, as in the game. Given a runtime (one a test scene owns), it draws that one's
/// frames instead of its own.
class RenderWorld
{
public:
    explicit RenderWorld(int width = 96, int height = 96, Runtime* runtime = nullptr);
    ~RenderWorld();
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    /// False when no GL context could be made (the test should fail, not pass).
    bool ready() const { return m_render != nullptr; }
    Runtime& runtime() { return *m_active; }
    RenderSystem& render() { return *m_render; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    /// One runtime frame of 1/60 s, drawn.
    void RenderFrame();
    /// A pixel of the last frame, origin at the bottom left.
    glm::u8vec4 Pixel(int x, int y) const;

    /// A camera at `position` looking along +z, solid-colour clear.
    Camera& AddCamera(const glm::vec3& position, const glm::vec4& background, std::string name = "Camera");
    /// An object drawing `mesh` with a fresh material of `shader` tinted `color`.
    MeshRenderer& AddMesh(MeshPtr mesh, const std::string& shader, const glm::vec4& color,
                          const glm::vec3& position, std::string name = "Mesh");

private:
    int m_width;
    int m_height;
    int m_previousWidth;
    int m_previousHeight;
    std::unique_ptr<GlWindow> m_window;
    std::unique_ptr<Runtime> m_runtime;
    Runtime* m_active = nullptr;
    std::unique_ptr<RenderSystem> m_render;
};

} // namespace Corvel::Testing
