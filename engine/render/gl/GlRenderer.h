#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/type_precision.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/Event.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlRenderTarget.h"

namespace Corvel
{
class Camera;
class Material;
class MaterialPropertyBlock;
} // namespace Corvel

namespace Corvel::Gl
{

/// The GL side of RenderSystem: programs, targets, the per-camera passes.
class GlInterfacePass;

class GlRenderer
{
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Render(int width, int height, Event<const Camera&>& postScene, Event<int, int>& overlay,
                RenderStats& stats);
    /// Shows the last frame in the window's default framebuffer.
    void Present(int windowWidth, int windowHeight);
    /// Marks the end of a frame's commands with a fence and sends them to the GPU.
    void EndFrame();
    /// Blocks until the GPU has finished the frame EndFrame last marked (at once when there is
    /// none), so at most one frame is ever queued: a run that never presents (offscreen) would
    /// otherwise let the driver queue frames without bound.
    void WaitForPreviousFrame();
    /// Full-screen effect targets held now (0 to 2): they exist only while a camera has an effect.
    int effectTargetCount() const;

    int width() const { return m_screen ? m_screen->width() : 0; }
    int height() const { return m_screen ? m_screen->height() : 0; }
    glm::u8vec4 ReadPixel(int x, int y) const;
    /// The last frame, RGBA rows bottom to top.
    std::vector<std::uint8_t> ReadFrame() const;
    void DrawLines(const Camera& camera, const std::vector<glm::vec3>& points,
                   const std::vector<glm::vec4>& colors);

private:
    struct Prepared
    {
        const DrawItem* item = nullptr;
        GlProgram* program = nullptr;
        ShaderBlend blend = ShaderBlend::Opaque;
        float distance = 0.0f;
    };
    /// Camera-wide values the per-draw uniforms read.
    struct View
    {
        const Camera* camera = nullptr;
        glm::mat4 view{1.0f};
        glm::mat4 proj{1.0f};
        glm::vec3 position{0.0f};
        int width = 0;
        int height = 0;
    };
    /// Textures a full-screen pass reads besides the material's.
    struct PassTextures
    {
        GLuint mainTex = 0;
        GLuint depthTex = 0;
    };

    GlProgram* Program(std::string_view shader);
    void RenderCamera(Camera& camera, GlRenderTarget& destination, bool screen,
                      Event<const Camera&>& postScene, RenderStats& stats);
    /// True when the sky still has to be drawn behind the scene.
    bool Clear(const Camera& camera);
    void DrawSky(const View& view);
    void DrawScene(const Camera& camera, const View& view, bool sky, RenderStats& stats);
    void FullScreenPass(GlProgram& program, const Material* material, const View& view,
                        const PassTextures& pass);
    void BindProperties(GlProgram& program, const Material* material, const MaterialPropertyBlock* block,
                        const View& view, const PassTextures* pass);
    GlRenderTarget& EffectTarget(int index, int width, int height);

    std::map<std::string, std::unique_ptr<GlProgram>, std::less<>> m_programs;
    std::map<std::string, bool, std::less<>> m_warnedShaders;
    std::unique_ptr<GlRenderTarget> m_screen;
    std::unique_ptr<GlInterfacePass> m_interface;
    std::unique_ptr<GlRenderTarget> m_effectTargets[2];
    bool m_effectsThisFrame = false;
    GLsync m_frameFence = nullptr;
    GLuint m_emptyVao = 0;
    GLuint m_whiteTexture = 0;
    GLuint m_lineVao = 0;
    GLuint m_lineVbo = 0;
    std::vector<float> m_lineStaging;
    std::vector<DrawItem> m_items;
    std::vector<Prepared> m_opaque;
    std::vector<Prepared> m_transparent;
};

} // namespace Corvel::Gl
