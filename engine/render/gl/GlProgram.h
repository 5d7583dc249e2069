#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl/GlShaderSources.h"

namespace Corvel::Gl
{

/// One active uniform of a linked program.
struct GlUniform
{
    std::string name;
    GLenum type = 0;
    GLint location = -1;
    int textureUnit = -1; ///< samplers: the unit the program reads it from
};

/// A linked GLSL program and its active uniforms. Uniforms named "_Something" are material
/// properties; "u_something" are set by the renderer.
class GlProgram
{
public:
    /// Null (after logging the compiler's message) when the source does not build.
    static std::unique_ptr<GlProgram> Build(const std::string& name, const GlShaderSource& source);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint id() const { return m_id; }
    const std::string& name() const { return m_name; }
    const GlShaderSource& source() const { return m_source; }
    const std::vector<GlUniform>& uniforms() const { return m_uniforms; }
    /// -1 when the program has no such active uniform.
    GLint Location(const char* uniform) const { return glGetUniformLocation(m_id, uniform); }

private:
    GlProgram() = default;

    GLuint m_id = 0;
    std::string m_name;
    GlShaderSource m_source;
    std::vector<GlUniform> m_uniforms;
};

} // namespace Corvel::Gl
