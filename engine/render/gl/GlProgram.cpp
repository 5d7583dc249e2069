/*
 * Builds a GL program from a pair of shader bodies and records its active uniforms. Build compiles
 * both stages, links them, then walks the uniforms and gives each 2D sampler its own texture unit.
 * A failure at any stage is logged, its GL objects are deleted and null is returned, so a
 * GlProgram that exists has linked.
 */
#include "engine/render/gl/GlProgram.h"

#include "engine/core/Log.h"

namespace Corvel::Gl
{

namespace
{
// Desktop GL 3.3 core; the same bodies build under "#version 300 es" with these precisions.
constexpr const char* kHeader = "#version 330 core\nprecision highp float;\nprecision highp int;\n";

GLuint Compile(GLenum stage, const std::string& body, const std::string& name)
{
    // GLSL wants the version directive before any other code, so the header goes first and the
    // body must not bring its own.
    const std::string text = std::string(kHeader) + body;
    const char* pointer = text.c_str();
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &pointer, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char message[2048] = {};
        glGetShaderInfoLog(shader, sizeof(message), nullptr, message);
        Log::Error("GlProgram", "shader \"" + name + "\" (" +
                                    (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                    ") does not compile: " + message);
        glDeleteShader(shader);
        // GL never uses 0 as a shader name, so it can signal failure.
        return 0;
    }
    return shader;
}
} // namespace

std::unique_ptr<GlProgram> GlProgram::Build(const std::string& name, const GlShaderSource& source)
{
    const GLuint vertex = Compile(GL_VERTEX_SHADER, source.vertex, name);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, source.fragment, name);
    // Both stages are compiled before this check so that errors in either are logged together;
    // glDeleteShader ignores 0.
    if (vertex == 0 || fragment == 0)
    {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return nullptr;
    }
    const GLuint id = glCreateProgram();
    glAttachShader(id, vertex);
    glAttachShader(id, fragment);
    glLinkProgram(id);
    // An attached shader is only marked for deletion here and goes away with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char message[2048] = {};
        glGetProgramInfoLog(id, sizeof(message), nullptr, message);
        Log::Error("GlProgram", "shader \"" + name + "\" does not link: " + message);
        glDeleteProgram(id);
        return nullptr;
    }
    std::unique_ptr<GlProgram> program(new GlProgram());
    program->m_id = id;
    program->m_name = name;
    program->m_source = source;
    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    // glUniform1i writes to the program in use, so this one must be bound while sampler units are
    // assigned.
    glUseProgram(id);
    int unit = 0;
    for (GLint i = 0; i < count; ++i)
    {
        char uniformName[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, GLuint(i), sizeof(uniformName), nullptr, &size, &type, uniformName);
        GlUniform uniform;
        uniform.name = uniformName;
        uniform.type = type;
        uniform.location = glGetUniformLocation(id, uniformName);
        if (type == GL_SAMPLER_2D)
        {
            // Units are numbered by sampler, not by uniform: a matrix, a sampler, a colour and a
            // sampler get -1, 0, -1 and 1.
            uniform.textureUnit = unit++;
            glUniform1i(uniform.location, uniform.textureUnit);
        }
        program->m_uniforms.push_back(std::move(uniform));
    }
    glUseProgram(0);
    return program;
}

GlProgram::~GlProgram()
{
    glDeleteProgram(m_id);
}

} // namespace Corvel::Gl
