#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include <glm/mat4x4.hpp>

#include "engine/render/Texture.h"
#include "engine/ui/UIMeshBuilder.h"

namespace Corvel
{
class Camera;
}

namespace Corvel::UI
{

/// Draws canvases with GL (3.3 core; shaders that also build as GLSL ES 3.00). Make one while a
/// GL context is current and destroy it before the context goes. Screen canvases draw over
/// everything in screen pixels; world canvases draw into a camera's image with depth testing
/// (without writing depth), after the camera's scene.
class UIRenderer
{
public:
    UIRenderer();
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    /// When set, gives the GL texture name for a texture (the scene renderer's, which owns
    /// uploads and render targets); otherwise the interface uploads textures itself.
    static inline std::function<unsigned(Texture&)> textureBinder;

    /// Every screen canvas, for a drawable of this size (the screen's).
    void DrawScreen(int width, int height);
    /// Every world canvas the camera sees (by its culling mask), with the camera's matrices.
    void DrawWorld(const Camera& camera);
    /// Draws built triangles with a canvas-to-clip matrix.
    void Draw(const UIMeshBuilder& mesh, const glm::mat4& canvasToClip, bool depthTest);

private:
    unsigned TextureName(const TexturePtr& texture);

    struct CachedTexture
    {
        std::weak_ptr<Texture> texture;
        unsigned name = 0;
    };

    unsigned m_program = 0;
    unsigned m_vao = 0;
    unsigned m_vbo = 0;
    unsigned m_white = 0;
    int m_matrixLocation = -1;
    int m_clipLocation = -1;
    int m_textureLocation = -1;
    std::unordered_map<const Texture*, CachedTexture> m_textures;
    UIMeshBuilder m_builder;
};

} // namespace Corvel::UI
