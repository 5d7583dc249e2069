/*
 * Draws canvas meshes with one shader program and one streamed vertex buffer. DrawScreen and
 * DrawWorld pick the root canvases of their render mode, rebuild each into the shared builder and
 * hand it to Draw with a matrix to clip space. Draw saves GL state, uploads the vertices and
 * issues one call per batch, with TextureName turning the batch's texture into a GL name. Textures
 * are uploaded on first use and patched afterwards, unless textureBinder supplies the names.
 */
#include "engine/ui/UIRenderer.h"

#include <epoxy/gl.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasMesh.h"

namespace Corvel::UI
{

namespace
{
// GLSL 330 that also reads as GLSL ES 3.00 once the version line is swapped.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_matrix;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_canvas;
void main()
{
    v_uv = a_uv;
    v_color = a_color;
    v_canvas = a_position.xy;
    gl_Position = u_matrix * vec4(a_position, 1.0);
}
)";

// Clipping compares interpolated canvas positions with u_clip (low x, low y, high x, high y), so
// it also holds for a canvas turned in the world, where a screen-aligned scissor box would not
// fit. Points exactly on an edge are kept.
constexpr const char* kFragmentShader = R"(#version 330 core
precision mediump float;
uniform sampler2D u_texture;
uniform vec4 u_clip;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_canvas;
out vec4 fragColor;
void main()
{
    if (v_canvas.x < u_clip.x || v_canvas.y < u_clip.y || v_canvas.x > u_clip.z || v_canvas.y > u_clip.w)
    {
        discard;
    }
    fragColor = texture(u_texture, v_uv) * v_color;
}
)";

// A failed compile is logged and the shader's name is returned all the same; the constructor goes
// on to link and checks that result separately.
GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        Log::Error("UIRenderer", std::string("shader: ") + log);
    }
    return shader;
}

// Acts on whatever is bound to GL_TEXTURE_2D, so the texture must be bound first. It runs on each
// use rather than at upload, so a changed wrap or filter takes effect without sending pixels
// again. Neither filter uses mipmaps, since only level 0 is uploaded.
void ApplySampling(const Texture& texture)
{
    const GLint wrap = texture.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    const GLint filter = texture.filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

/// Keeps the GL state the interface changes and puts it back.
struct SavedState
{
    GLboolean blend = glIsEnabled(GL_BLEND);
    GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    GLboolean cull = glIsEnabled(GL_CULL_FACE);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLboolean offset = glIsEnabled(GL_POLYGON_OFFSET_FILL);
    GLboolean depthMask = GL_TRUE;
    GLint program = 0;
    GLint vao = 0;
    GLint texture = 0;
    GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
    GLint depthFunc = GL_LESS;
    // The member initialisers above have already read the on/off switches by now; the body fetches
    // the values that need a query with an output pointer. Construct it before changing any of
    // this state.
    SavedState()
    {
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    }
    ~SavedState()
    {
        const auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        set(GL_BLEND, blend);
        set(GL_DEPTH_TEST, depthTest);
        set(GL_CULL_FACE, cull);
        set(GL_SCISSOR_TEST, scissor);
        set(GL_POLYGON_OFFSET_FILL, offset);
        glDepthMask(depthMask);
        glDepthFunc(static_cast<GLenum>(depthFunc));
        glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                            static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vao));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    }
};

/// GL's name for how a texture's pixels are laid out in memory.
GLenum PixelLayout(const Texture& texture)
{
    // One-byte coverage travels in the red channel, matching the GL_R8 storage chosen in
    // TextureName.
    return texture.format() == TextureFormat::Alpha8 ? GL_RED : GL_RGBA;
}
} // namespace

UIRenderer::UIRenderer()
{
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    m_program = glCreateProgram();
    glAttachShader(m_program, vs);
    glAttachShader(m_program, fs);
    glLinkProgram(m_program);
    // Deleting an attached shader only marks it; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
    if (linked == 0)
    {
        Log::Error("UIRenderer", "the interface shader did not link");
    }
    m_matrixLocation = glGetUniformLocation(m_program, "u_matrix");
    m_clipLocation = glGetUniformLocation(m_program, "u_clip");
    m_textureLocation = glGetUniformLocation(m_program, "u_texture");

    GLint previousVao = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousVao);
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glBindVertexArray(m_vao);
    // The attribute pointers below record the buffer bound at that moment, so the buffer must be
    // bound before them.
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    const auto stride = static_cast<GLsizei>(sizeof(UIVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glBindVertexArray(static_cast<GLuint>(previousVao));

    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    // A single white pixel leaves the vertex colour unchanged when multiplied, so untextured
    // shapes can use the same shader as textured ones.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
}

UIRenderer::~UIRenderer()
{
    // Only names generated here are in the map; those given by textureBinder are not deleted.
    for (auto& [key, cached] : m_textures)
    {
        glDeleteTextures(1, &cached.name);
    }
    glDeleteTextures(1, &m_white);
    glDeleteBuffers(1, &m_vbo);
    glDeleteVertexArrays(1, &m_vao);
    glDeleteProgram(m_program);
}

// Chooses the GL name for a batch: white for no texture, then textureBinder's answer if one is
// set, then the renderer's own cached copy. The cached path leaves the texture bound and may
// upload pixels, so it needs the context current.
unsigned UIRenderer::TextureName(const TexturePtr& texture)
{
    if (!texture)
    {
        return m_white;
    }
    if (textureBinder)
    {
        const unsigned name = textureBinder(*texture);
        // Zero is no usable texture name, so it falls back to white.
        return name != 0 ? name : m_white;
    }
    if (texture->isRenderTarget())
    {
        // A camera's image lives with the scene renderer.
        return m_white;
    }
    // A texture seen for the first time gets an entry with name 0 here, which the next line reads
    // as fresh.
    CachedTexture& cached = m_textures[texture.get()];
    // The map is keyed by address, and a new texture can be allocated where a dead one was. The
    // weak pointer tells them apart, so a reused address leads to a full upload instead of a
    // patch.
    const bool fresh = cached.name == 0 || cached.texture.lock() != texture;
    if (fresh)
    {
        if (cached.name == 0)
        {
            glGenTextures(1, &cached.name);
        }
        cached.texture = texture;
        glBindTexture(GL_TEXTURE_2D, cached.name);
        // Rows are tightly packed. With GL's default alignment of 4, a coverage image 5 pixels
        // wide would be read at 8 bytes per row and come out skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool coverage = texture->format() == TextureFormat::Alpha8;
        glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, texture->width(), texture->height(), 0,
                     PixelLayout(*texture), GL_UNSIGNED_BYTE, texture->pixels().data());
        if (coverage)
        {
            // Read as white with that alpha, as the scene renderer does.
            const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
        // The whole image has just been sent, so a region still pending is taken and dropped
        // rather than uploaded again at the next use.
        texture->TakePendingUpload();
        texture->CountUpload(PixelRect{0, 0, texture->width(), texture->height()});
    }
    else
    {
        glBindTexture(GL_TEXTURE_2D, cached.name);
        if (const auto region = texture->TakePendingUpload())
        {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // The pointer passed is the start of the full image, so GL is told its row length and
            // where the region begins. For a 256 wide image and a region at (16, 8), reading
            // starts at pixel 8 * 256 + 16 = 2064.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, texture->width());
            glPixelStorei(GL_UNPACK_SKIP_PIXELS, region->x);
            glPixelStorei(GL_UNPACK_SKIP_ROWS, region->y);
            glTexSubImage2D(GL_TEXTURE_2D, 0, region->x, region->y, region->width, region->height,
                            PixelLayout(*texture), GL_UNSIGNED_BYTE, texture->pixels().data());
            // Unpack settings belong to the context; left as they are, they would shift the next
            // full upload.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
            glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
            texture->CountUpload(*region);
        }
    }
    ApplySampling(*texture);
    return cached.name;
}

void UIRenderer::Draw(const UIMeshBuilder& mesh, const glm::mat4& canvasToClip, bool depthTest)
{
    if (mesh.vertices().empty())
    {
        return;
    }
    SavedState saved;
    glEnable(GL_BLEND);
    // Colour uses ordinary alpha blending, while alpha is added at full weight so the target
    // gathers true coverage: 0.5 drawn over 0 stores 0.5, where a source-alpha factor would store
    // 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // A mirrored element has its winding reversed, and world canvases can be seen from behind;
    // both stay visible without culling.
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // Elements of one canvas often share a plane, so their order comes from drawing sequence and
    // not from depth.
    glDepthMask(GL_FALSE);
    if (depthTest)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Labels lie just above surfaces; pull them forward so they never flicker into them.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
    }
    else
    {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glUseProgram(m_program);
    glUniformMatrix4fv(m_matrixLocation, 1, GL_FALSE, glm::value_ptr(canvasToClip));
    glUniform1i(m_textureLocation, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(UIVertex)),
                 mesh.vertices().data(), GL_STREAM_DRAW);
    for (const UIBatch& batch : mesh.batches())
    {
        const GLuint name = TextureName(batch.texture);
        // Needed for the white texture, which TextureName returns without binding.
        glBindTexture(GL_TEXTURE_2D, name);
        if (batch.clip)
        {
            const glm::vec2 lo = batch.clip->min;
            const glm::vec2 hi = batch.clip->max();
            glUniform4f(m_clipLocation, lo.x, lo.y, hi.x, hi.y);
        }
        else
        {
            // The shader tests the clip for every fragment, so no clip is expressed as bounds far
            // outside any canvas.
            glUniform4f(m_clipLocation, -1e30f, -1e30f, 1e30f, 1e30f);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
    }
}

void UIRenderer::DrawScreen(int width, int height)
{
    // One unit is one pixel with the origin at the lower left: x = 0 maps to -1 and x = width to
    // 1.
    const glm::mat4 pixelsToClip =
        glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1000.0f, 1000.0f);
    // Depth testing is off here, so a later canvas covers an earlier one and the list's order is
    // the stacking order.
    for (Canvas* canvas : Canvas::RootCanvases())
    {
        if (canvas->renderMode != RenderMode::ScreenSpaceOverlay)
        {
            continue;
        }
        m_builder.Clear();
        CanvasMesh::Build(*canvas, m_builder);
        Draw(m_builder, pixelsToClip * canvas->canvasToScreen(), false);
    }
}

void UIRenderer::DrawWorld(const Camera& camera)
{
    for (Canvas* canvas : Canvas::RootCanvases())
    {
        // The canvas object's layer selects one bit of the mask: layer 5 tests 1 << 5 = 32.
        if (canvas->renderMode != RenderMode::WorldSpace ||
            (camera.cullingMask & (1u << static_cast<unsigned>(canvas->gameObject().layer()))) == 0)
        {
            continue;
        }
        m_builder.Clear();
        CanvasMesh::Build(*canvas, m_builder);
        // Read right to left, the matrices take canvas space to world space and then to the
        // camera's clip space.
        Draw(m_builder, camera.viewProjectionMatrix() * canvas->canvasToWorld(), true);
    }
}

} // namespace Corvel::UI
