#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "engine/render/InterfaceMesh.h"

namespace Corvel
{
class Camera;
}

namespace Corvel::Gl
{

class GlProgram;

/// Draws the interface sources' meshes into whatever is bound: screen interfaces over everything,
/// world interfaces into a camera's picture, depth-tested against its scene without writing depth.
/// Textures go through GlTexture like every other draw; batches without one read plain white.
class GlInterfacePass
{
public:
    /// `program` is the library's interface shader; `white` a 1 x 1 white texture. Both outlive the pass.
    GlInterfacePass(const GlProgram* program, GLuint white);
    ~GlInterfacePass();
    GlInterfacePass(const GlInterfacePass&) = delete;
    GlInterfacePass& operator=(const GlInterfacePass&) = delete;

    /// Every source's screen interface for a screen of this size.
    void DrawScreen(int width, int height);
    /// Every source's world interface the camera sees.
    void DrawWorld(const Camera& camera);

private:
    void Draw(const InterfaceDraw& draw);
    void DrawAll(bool depthTest);

    const GlProgram* m_program = nullptr;
    GLuint m_white = 0;
    GLint m_matrixLocation = -1;
    GLint m_clipLocation = -1;
    GLint m_textureLocation = -1;
    GLuint m_vao = 0;
    GLuint m_vbo = 0;
    std::vector<InterfaceDraw> m_draws;
};

} // namespace Corvel::Gl
