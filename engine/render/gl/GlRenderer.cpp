/*
 * Draws a frame into an off-screen target and then copies it to the window on request. Render
 * gathers the draw items once, and each camera filters, sorts and draws that same list, either
 * straight into its destination or through a chain of full-screen effects. The interface and
 * overlay go on top at the end. Programs are built on first use and cached by name, and uniforms
 * starting with an underscore are filled from property blocks, materials or built-in defaults. GL
 * state is shared by all passes, so each stage sets what it relies on. Present and the read
 * functions need an earlier Render to have anything to show.
 */
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlContextEpoch.h"
#include "engine/render/gl/GlInterfacePass.h"
#include "engine/render/gl/GlMesh.h"
#include "engine/render/gl/GlTexture.h"

namespace Corvel::Gl
{

namespace
{

// Last resort for a float uniform that neither the property block nor the material sets.
// BindProperties starts from this value and overwrites it when it finds a better one; an unlisted
// name gets 0.
float DefaultFloat(std::string_view name)
{
    if (name == "_Opacity" || name == "_WaveScale")
        return 1.0f;
    if (name == "_Glossiness")
        return 0.2f;
    if (name == "_PreThickness")
        return 0.1f;
    if (name == "_Width")
        return 16.0f;
    if (name == "_DepthThreshold")
        return 1.0f;
    if (name == "_ThresholdScale")
        return 4.0f;
    if (name == "_Threshold")
        return 0.1f;
    // Names are compared exactly, so this spelling is a key of its own with its own default: 0.5
    // here against 0.1 for the one above.
    if (name == "_Treshold")
        return 0.5f;
    return 0.0f;
}

// Vector counterpart of DefaultFloat. The size is that of the view being drawn, not of the window,
// so a camera rendering into a 256 x 128 texture gets a _ScreenRes of (256, 128, 0, 0).
glm::vec4 DefaultVector(std::string_view name, int width, int height)
{
    if (name == "_Color" || name == "_BorderColor")
        return glm::vec4(1.0f);
    if (name == "_Tiling")
        return {1.0f, 1.0f, 0.0f, 0.0f};
    if (name == "_DeepColor")
        return {0.05f, 0.28f, 0.45f, 1.0f};
    if (name == "_TopColor")
        return {0.36f, 0.62f, 0.92f, 1.0f};
    if (name == "_HorizonColor")
        return {0.82f, 0.9f, 0.98f, 1.0f};
    if (name == "_BottomColor")
        return {0.62f, 0.7f, 0.8f, 1.0f};
    if (name == "_ScreenRes")
        return {float(width), float(height), 0.0f, 0.0f};
    return glm::vec4(0.0f);
}

// Consulted by DrawScene only when the program itself is opaque: materials with these shader names
// are then not switched to alpha blending because of a low opacity.
bool IsBlendedShader(std::string_view shader)
{
    return shader == "Transparent" || shader == "Additive" || shader == "Sprite" || shader == "Text" ||
           shader == "TargetZone" || shader == "Dust" || shader == "Water";
}

// Looks in the same order as BindProperties, block before material, so the choice of blending
// agrees with the opacity the shader receives.
float OpacityOf(const Material& material, const MaterialPropertyBlock* block)
{
    if (block != nullptr && block->HasFloat("_Opacity"))
        return block->GetFloat("_Opacity");
    if (const float* value = FindProperty(material.floats(), "_Opacity"))
        return *value;
    return 1.0f;
}

// Sets blending and depth writes together, because blended surfaces must not hide what is drawn
// behind them later. The depth test itself is left alone.
void SetBlend(ShaderBlend blend)
{
    switch (blend)
    {
    case ShaderBlend::Opaque:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
    case ShaderBlend::Alpha:
        glEnable(GL_BLEND);
        // Alpha has its own factors so that the target's coverage stays right: source alpha 0.5
        // over an opaque pixel gives 0.5 + 1 * 0.5 = 1. With GL_SRC_ALPHA for both it would give
        // 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
    case ShaderBlend::Additive:
        glEnable(GL_BLEND);
        // Adds light to the colour and keeps the destination's alpha unchanged.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    }
}

// The world is left-handed with clockwise front faces; the camera's matrices keep that
// orientation on screen, so GL is told clockwise triangles are the front ones.
void SceneState()
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    // glClear obeys the scissor box and the write masks, so these must be reset before a camera
    // clears its target.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// For passes that cover the whole target: no depth test or culling may reject them, and the depth
// already there must survive. Scissor and colour mask are not touched.
void FullScreenState()
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
}

} // namespace

GlRenderer::GlRenderer()
{
    // The epoch has to begin before any GL object is made, since render targets record the current
    // one when they are built.
    GlContextEpoch::Begin();
    // A core profile refuses to draw without a vertex array bound, even when the shader reads no
    // attributes. FullScreenPass binds this one.
    glGenVertexArrays(1, &m_emptyVao);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // There is just one mip level, and GL's default minifying filter expects a full chain; without
    // this the texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenVertexArrays(1, &m_lineVao);
    glGenBuffers(1, &m_lineVbo);
    glBindVertexArray(m_lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_lineVbo);
    glEnableVertexAttribArray(0);
    // Each line vertex is 7 floats, 28 bytes apart: position at byte 0 for location 0, colour at
    // byte 12 for location 3. DrawLines packs its data in this layout, so change both together.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    // Comes last because it needs a built program and the white texture's id.
    m_interface = std::make_unique<GlInterfacePass>(Program(kInterfaceShader), m_whiteTexture);
}

GlRenderer::~GlRenderer()
{
    if (m_frameFence != nullptr)
    {
        glDeleteSync(m_frameFence);
    }
    // Members would otherwise be destroyed after this body, that is after GlContextEpoch::End, and
    // the render targets ask whether their epoch is live before deleting. The interface pass goes
    // before m_programs because it was given a program that the map owns.
    m_interface.reset();
    m_programs.clear();
    m_screen.reset();
    m_effectTargets[0].reset();
    m_effectTargets[1].reset();
    glDeleteVertexArrays(1, &m_emptyVao);
    glDeleteVertexArrays(1, &m_lineVao);
    glDeleteBuffers(1, &m_lineVbo);
    glDeleteTextures(1, &m_whiteTexture);
    GlContextEpoch::End();
}

// Returns a pointer owned by m_programs, valid until the renderer is destroyed. The result of
// Build is cached as it comes, so a null would be kept and not retried, and callers check for it.
GlProgram* GlRenderer::Program(std::string_view shader)
{
    if (auto it = m_programs.find(shader); it != m_programs.end())
    {
        return it->second.get();
    }
    std::optional<GlShaderSource> source = FindShaderSource(shader);
    if (!source)
    {
        // The lookup inserts false for a new name, so each unknown shader is reported once and not
        // on every draw.
        if (!m_warnedShaders[std::string(shader)])
        {
            m_warnedShaders[std::string(shader)] = true;
            Log::Warning("GlRenderer",
                         "no shader named \"" + std::string(shader) + "\"; drawing it as \"Lit\"");
        }
        // The fallback is not cached under the unknown name. "Lit" itself must have a source,
        // since that is what ends this recursion.
        return Program("Lit");
    }
    auto program = GlProgram::Build(std::string(shader), *source);
    GlProgram* result = program.get();
    m_programs.emplace(std::string(shader), std::move(program));
    return result;
}

// Hands out effect target 0 or 1, rebuilding it when the size differs. A rebuild destroys the old
// target and leaves the new framebuffer bound, so don't hold the reference across a call with
// another size, and bind afterwards.
GlRenderTarget& GlRenderer::EffectTarget(int index, int width, int height)
{
    auto& target = m_effectTargets[index];
    if (!target || target->width() != width || target->height() != height)
    {
        target = std::make_unique<GlRenderTarget>(width, height);
    }
    return *target;
}

void GlRenderer::Render(int width, int height, Event<const Camera&>& postScene, Event<int, int>& overlay,
                        RenderStats& stats)
{
    // A minimised window may report 0 x 0, and a framebuffer with an empty attachment can't be
    // complete, so the smallest target is 1 x 1.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (!m_screen || m_screen->width() != width || m_screen->height() != height)
    {
        m_screen = std::make_unique<GlRenderTarget>(width, height, false);
    }
    stats.cameras = 0;
    stats.drawCalls = 0;
    m_effectsThisFrame = false;

    // Collected once for all cameras. DrawScene keeps pointers into this vector, so it must not
    // change while cameras are being drawn.
    m_items.clear();
    for (Renderer* renderer : Renderer::Enabled())
    {
        renderer->CollectDraws(m_items);
    }

    // Cameras drawing into textures first, so screen cameras see this frame's pictures in them.
    std::vector<Camera*> cameras = Camera::AllCameras();
    // Stable, so each group keeps the order AllCameras gave: screen A, texture B, screen C becomes
    // B, A, C.
    std::stable_partition(cameras.begin(), cameras.end(),
                          [](const Camera* c) { return c->targetTexture != nullptr; });
    m_screen->Bind();
    // Clearing is normally the camera's job; with no camera the last frame would stay on screen.
    if (cameras.empty())
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* camera : cameras)
    {
        if (camera->targetTexture)
        {
            GlTexture& texture = GlTexture::Resolve(*camera->targetTexture);
            if (texture.renderTarget() != nullptr)
            {
                RenderCamera(*camera, *texture.renderTarget(), false, postScene, stats);
            }
        }
        else
        {
            RenderCamera(*camera, *m_screen, true, postScene, stats);
        }
        ++stats.cameras;
    }
    // The last camera may have left another framebuffer, viewport or program behind, so the
    // interface starts from a known state.
    m_screen->Bind();
    FullScreenState();
    glBindVertexArray(0);
    glUseProgram(0);
    m_interface->DrawScreen(width, height);
    // Set again so that overlay handlers don't depend on what DrawScreen left enabled.
    FullScreenState();
    overlay.Raise(width, height);
    // Handlers may have bound something else; the frame ends with the screen target bound.
    glBindFramebuffer(GL_FRAMEBUFFER, m_screen->framebuffer());
    if (!m_effectsThisFrame)
    {
        // Two screen-sized pictures with depth are worth giving back between effects.
        m_effectTargets[0].reset();
        m_effectTargets[1].reset();
    }
}

void GlRenderer::EndFrame()
{
    // A fence nobody waited for is replaced, so only the newest frame is tracked.
    if (m_frameFence != nullptr)
    {
        glDeleteSync(m_frameFence);
    }
    m_frameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Pushes the fence out to the GPU; left in the command queue it might not be reached for a
    // long time.
    glFlush();
}

void GlRenderer::WaitForPreviousFrame()
{
    if (m_frameFence == nullptr)
    {
        return;
    }
    constexpr GLuint64 kSlice = 100'000'000; // ns; a lost context must not hang the game
    // 50 slices of 100 ms cap the wait at 5 seconds. A timeout is the one ordinary result that
    // tries again; a failed wait ends the loop at once.
    for (int slices = 0; slices < 50; ++slices)
    {
        const GLenum result = glClientWaitSync(m_frameFence, GL_SYNC_FLUSH_COMMANDS_BIT, kSlice);
        if (result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED || result == GL_WAIT_FAILED)
        {
            break;
        }
    }
    // Dropped even after a timeout, so the next call returns immediately unless EndFrame has set a
    // new fence.
    glDeleteSync(m_frameFence);
    m_frameFence = nullptr;
}

int GlRenderer::effectTargetCount() const
{
    return (m_effectTargets[0] ? 1 : 0) + (m_effectTargets[1] ? 1 : 0);
}

// Draws one camera into destination. Without effects the scene goes there directly; with them it
// goes to effect target 0 first and reaches destination through the last effect. Only screen
// cameras get the world interface and the postScene event.
void GlRenderer::RenderCamera(Camera& camera, GlRenderTarget& destination, bool screen,
                              Event<const Camera&>& postScene, RenderStats& stats)
{
    View view;
    view.camera = &camera;
    view.view = camera.worldToCameraMatrix();
    view.proj = camera.projectionMatrix();
    view.position = camera.transform().position();
    view.width = destination.width();
    view.height = destination.height();

    // The effects ask for their materials before the scene is drawn; null skips one.
    ImageEffectContext context;
    context.width = view.width;
    context.height = view.height;
    context.camera = &camera;
    context.clipToView = glm::inverse(view.proj);
    std::vector<const Material*> effects;
    for (const auto& component : camera.gameObject().components())
    {
        auto* effect = dynamic_cast<ImageEffect*>(component.get());
        if (effect != nullptr && effect->isActiveAndEnabled())
        {
            if (const Material* material = effect->OnRenderImage(context))
            {
                effects.push_back(material);
            }
        }
    }

    GlRenderTarget* sceneTarget = &destination;
    if (!effects.empty())
    {
        m_effectsThisFrame = true;
        // Made at the destination's size, and every GlRenderTarget has the same depth format. Both
        // matter, as GL only blits depth between matching formats and the copy below is one to
        // one.
        sceneTarget = &EffectTarget(0, view.width, view.height);
        // Cameras that keep what is below them start from the destination's picture.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, destination.framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneTarget->framebuffer());
        glBlitFramebuffer(0, 0, view.width, view.height, 0, 0, view.width, view.height,
                          GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    sceneTarget->Bind();
    // Must come before Clear: with depth writes still off from an earlier pass, glClear would
    // leave the old depth in place.
    SceneState();
    const bool sky = Clear(camera);
    SceneState();
    DrawScene(camera, view, sky, stats);

    if (!effects.empty())
    {
        // The picture goes through the effects, ping-ponging between two targets, the last one
        // into the destination, whose depth becomes the scene's for the post-scene hooks.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget->framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination.framebuffer());
        glBlitFramebuffer(0, 0, view.width, view.height, 0, 0, view.width, view.height, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
        // Effects after the first also read the scene's depth, because full-screen passes write
        // colour only.
        const GLuint depth = sceneTarget->depthTexture();
        GlRenderTarget* source = sceneTarget;
        for (std::size_t i = 0; i < effects.size(); ++i)
        {
            const bool last = i + 1 == effects.size();
            // Writes to whichever target is not being read. With three effects: 0 to 1, 1 to 0,
            // then 0 to the destination. With a single effect target 1 isn't needed at all.
            GlRenderTarget* out =
                last ? &destination
                     : &EffectTarget(source == m_effectTargets[0].get() ? 1 : 0, view.width, view.height);
            out->Bind();
            FullScreenState();
            GlProgram* program = Program(effects[i]->shader);
            // An effect whose shader isn't full-screen, such as an unknown name that fell back to
            // "Lit", is replaced by a plain copy so that the picture still moves along the chain.
            if (program != nullptr && program->source().fullScreen)
            {
                FullScreenPass(*program, effects[i], view, {source->colorTexture(), depth});
            }
            else if (GlProgram* blit = Program(kBlitShader))
            {
                FullScreenPass(*blit, nullptr, view, {source->colorTexture(), depth});
            }
            ++stats.drawCalls;
            source = out;
        }
    }
    if (screen)
    {
        // Needed after effects as well as without them, so that DrawWorld and the hooks find the
        // right framebuffer and viewport. The state is set again after DrawWorld for the same
        // reason.
        destination.Bind();
        SceneState();
        m_interface->DrawWorld(camera);
        SceneState();
        postScene.Raise(camera);
    }
}

bool GlRenderer::Clear(const Camera& camera)
{
    const glm::vec4 background = camera.backgroundColor;
    switch (camera.clearFlags)
    {
    case CameraClearFlags::Skybox:
        // Without a skybox set, this case falls through and clears to the background colour.
        if (RenderSettings::skybox)
        {
            // The sky is drawn after the opaque scene, only where nothing covers it.
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            return true;
        }
        [[fallthrough]];
    case CameraClearFlags::SolidColor:
        glClearColor(background.r, background.g, background.b, background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    // Keeps the colours already there, so this camera draws on top of earlier ones.
    case CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Nothing:
        break;
    }
    return false;
}

// Needs RenderSettings::skybox to be set, which Clear and DrawScene both check first. A skybox
// shader that isn't full-screen is replaced by "Sky".
void GlRenderer::DrawSky(const View& view)
{
    GlProgram* sky = Program(RenderSettings::skybox->shader.empty() ? "Sky" : RenderSettings::skybox->shader);
    if (sky == nullptr || !sky->source().fullScreen)
    {
        sky = Program("Sky");
    }
    if (sky == nullptr)
    {
        return;
    }
    // At the far plane, depth-tested against the scene without writing depth.
    glEnable(GL_DEPTH_TEST);
    // Cleared depth is 1.0, the same as the far plane, so GL_LESS would reject the sky everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // With no pass textures, _MainTex comes from the skybox material. Culling and blending stay
    // off afterwards, since each scene draw sets both itself.
    FullScreenPass(*sky, RenderSettings::skybox.get(), view, {});
    glDepthMask(GL_TRUE);
}

// Sorts the shared items into opaque and blended lists for this camera, then draws opaque, sky and
// blended in that order. The lists are members so that their memory is reused between cameras and
// frames.
void GlRenderer::DrawScene(const Camera& camera, const View& view, bool sky, RenderStats& stats)
{
    m_opaque.clear();
    m_transparent.clear();
    for (const DrawItem& item : m_items)
    {
        // Layer 5 tests bit 32 of the culling mask. The & 31 keeps the shift in range, so layer 33
        // shares the bit of layer 1.
        if (item.mesh == nullptr || item.material == nullptr || item.mesh->triangles.empty() ||
            (camera.cullingMask & (1u << (unsigned(item.layer) & 31u))) == 0)
        {
            continue;
        }
        Prepared prepared;
        prepared.item = &item;
        prepared.program = Program(item.material->shader);
        if (prepared.program == nullptr || prepared.program->source().fullScreen)
        {
            continue;
        }
        prepared.blend = prepared.program->source().blend;
        // Lets an ordinary opaque material fade: an opacity of 0.4 moves it to the blended list,
        // so it is sorted and stops writing depth.
        if (prepared.blend == ShaderBlend::Opaque && !IsBlendedShader(item.material->shader) &&
            OpacityOf(*item.material, item.block) < 1.0f)
        {
            prepared.blend = ShaderBlend::Alpha;
        }
        // Column 3 of the model matrix is the object's origin, so sorting goes by origin and not
        // by nearest vertex. The sorts below take a larger z as farther away.
        prepared.distance = (view.view * item.model[3]).z;
        if (prepared.blend == ShaderBlend::Opaque)
        {
            m_opaque.push_back(prepared);
        }
        else
        {
            m_transparent.push_back(prepared);
        }
    }
    // Nearest first, so that the depth test can reject hidden pixels before they are shaded.
    std::stable_sort(m_opaque.begin(), m_opaque.end(),
                     [](const Prepared& a, const Prepared& b) { return a.distance < b.distance; });
    std::stable_sort(m_transparent.begin(), m_transparent.end(),
                     [](const Prepared& a, const Prepared& b)
                     {
                         // Farthest first, so each layer blends over what lies behind it.
                         // sortingOrder only settles exact ties: distances 10, 4, 4 with orders 0,
                         // 2, 1 draw as 10, then order 1, then order 2 on top.
                         if (a.distance != b.distance)
                             return a.distance > b.distance;
                         return a.item->sortingOrder < b.item->sortingOrder;
                     });

    const Light* light = Light::First();
    const glm::vec3 lightDir =
        light != nullptr ? light->transform().forward() : glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f));
    // Without a light in the scene, a soft key light from above keeps lit things readable.
    const glm::vec3 lightColor =
        light != nullptr ? glm::vec3(light->color) * light->intensity : glm::vec3(0.9f, 0.87f, 0.82f);
    const glm::vec3 ambient = glm::vec3(RenderSettings::ambientLight);

    auto draw = [&](const Prepared& prepared, bool blended)
    {
        GlProgram& program = *prepared.program;
        const DrawItem& item = *prepared.item;
        glUseProgram(program.id());
        SetBlend(prepared.blend);
        // Flat blended things (sprites, zones, particles, trails) show from both sides.
        if (blended && prepared.program->source().blend != ShaderBlend::Opaque)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        glUniformMatrix4fv(program.Location("u_model"), 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix4fv(program.Location("u_view"), 1, GL_FALSE, glm::value_ptr(view.view));
        glUniformMatrix4fv(program.Location("u_proj"), 1, GL_FALSE, glm::value_ptr(view.proj));
        // Keeps normals perpendicular under uneven scale: a model stretched by (2, 1, 1) scales
        // its normals by (0.5, 1, 1). The model's 3 x 3 part must be invertible.
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(item.model));
        glUniformMatrix3fv(program.Location("u_normalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform3fv(program.Location("u_lightDir"), 1, glm::value_ptr(lightDir));
        glUniform3fv(program.Location("u_lightColor"), 1, glm::value_ptr(lightColor));
        glUniform3fv(program.Location("u_ambient"), 1, glm::value_ptr(ambient));
        glUniform3fv(program.Location("u_cameraPos"), 1, glm::value_ptr(view.position));
        glUniform1i(program.Location("u_fogEnabled"), RenderSettings::fog ? 1 : 0);
        glUniform4fv(program.Location("u_fogColor"), 1, glm::value_ptr(RenderSettings::fogColor));
        glUniform2f(program.Location("u_fogRange"), RenderSettings::fogStartDistance,
                    RenderSettings::fogEndDistance);
        BindProperties(program, item.material, item.block, view, nullptr);
        GlMesh::Resolve(*item.mesh).Draw();
        ++stats.drawCalls;
    };
    for (const Prepared& prepared : m_opaque)
    {
        draw(prepared, false);
    }
    // Sky after opaque saves shading covered pixels. It must precede the blended items, which
    // write no depth and would be painted over.
    if (sky && RenderSettings::skybox)
    {
        DrawSky(view);
        ++stats.drawCalls;
    }
    for (const Prepared& prepared : m_transparent)
    {
        draw(prepared, true);
    }
    glBindVertexArray(0);
    // Turns depth writes back on for whatever clears or draws next. Culling may still be off here.
    SetBlend(ShaderBlend::Opaque);
}

// Draws one triangle from three vertices with no vertex data. Depth, culling and blending are the
// caller's to set, which lets DrawSky keep its depth test.
void GlRenderer::FullScreenPass(GlProgram& program, const Material* material, const View& view,
                                const PassTextures& pass)
{
    glUseProgram(program.id());
    const glm::mat4 viewProj = view.proj * view.view;
    glUniformMatrix4fv(program.Location("u_invViewProj"), 1, GL_FALSE,
                       glm::value_ptr(glm::inverse(viewProj)));
    glUniform3fv(program.Location("u_cameraPos"), 1, glm::value_ptr(view.position));
    // Reports the material's own texture only; a picture passed in through pass doesn't count.
    glUniform1i(program.Location("u_hasMainTex"),
                material != nullptr && material->GetTextureObject("_MainTex") != nullptr ? 1 : 0);
    BindProperties(program, material, nullptr, view, &pass);
    glBindVertexArray(m_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

// Fills the uniforms whose names start with an underscore; the u_ ones are set by the callers. The
// block wins over the material, and the material over the defaults. The program must already be in
// use, since glUniform calls act on the current one.
void GlRenderer::BindProperties(GlProgram& program, const Material* material,
                                const MaterialPropertyBlock* block, const View& view,
                                const PassTextures* pass)
{
    for (const GlUniform& uniform : program.uniforms())
    {
        const std::string& name = uniform.name;
        if (name.empty() || name[0] != '_')
        {
            continue;
        }
        switch (uniform.type)
        {
        case GL_FLOAT:
        {
            float value = DefaultFloat(name);
            // The clock can't be overridden by a block or a material.
            if (name == "_Time")
                value = float(Time::time);
            else if (block != nullptr && block->HasFloat(name))
                value = block->GetFloat(name);
            else if (const float* own = material ? FindProperty(material->floats(), name) : nullptr)
                value = *own;
            glUniform1f(uniform.location, value);
            break;
        }
        case GL_FLOAT_VEC4:
        {
            glm::vec4 value = DefaultVector(name, view.width, view.height);
            // Colours and vectors are both vec4 in the shader, so each name is looked up in both,
            // colour first. Any block value still beats the material's.
            if (block != nullptr && block->HasColor(name))
                value = block->GetColor(name);
            else if (block != nullptr && block->HasVector(name))
                value = block->GetVector(name);
            else if (const glm::vec4* color = material ? FindProperty(material->colors(), name) : nullptr)
                value = *color;
            else if (const glm::vec4* vector = material ? FindProperty(material->vectors(), name) : nullptr)
                value = *vector;
            glUniform4fv(uniform.location, 1, glm::value_ptr(value));
            break;
        }
        case GL_FLOAT_MAT4:
        {
            // Matrices are not looked up in the block; the material's own value wins even for
            // _ClipToView.
            glm::mat4 value = name == "_ClipToView" ? glm::inverse(view.proj) : glm::mat4(1.0f);
            if (const glm::mat4* own = material ? FindProperty(material->matrices(), name) : nullptr)
                value = *own;
            glUniformMatrix4fv(uniform.location, 1, GL_FALSE, glm::value_ptr(value));
            break;
        }
        case GL_SAMPLER_2D:
        {
            // An unset texture samples as white, so a shader that multiplies by it shows its plain
            // colour.
            GLuint id = m_whiteTexture;
            // The pass's picture and depth take priority over textures of the same name in the
            // material. An id of 0 means not supplied and falls through to the usual lookup.
            if (pass != nullptr && name == "_MainTex" && pass->mainTex != 0)
                id = pass->mainTex;
            else if (pass != nullptr && name == "_CameraDepthTexture" && pass->depthTex != 0)
                id = pass->depthTex;
            else
            {
                TexturePtr texture = block != nullptr ? block->GetTexture(name) : nullptr;
                if (!texture && material != nullptr)
                    texture = material->GetTextureObject(name);
                if (texture)
                    id = GlTexture::Resolve(*texture).id();
            }
            glActiveTexture(GLenum(GL_TEXTURE0 + uniform.textureUnit));
            glBindTexture(GL_TEXTURE_2D, id);
            break;
        }
        default:
            break;
        }
    }
    // Leaves unit 0 active, because code that binds a texture without choosing a unit would
    // otherwise replace one set here.
    glActiveTexture(GL_TEXTURE0);
}

// Draws separate segments, one for each pair of points, into whatever framebuffer is bound. Points
// without a matching colour become green.
void GlRenderer::DrawLines(const Camera& camera, const std::vector<glm::vec3>& points,
                           const std::vector<glm::vec4>& colors)
{
    GlProgram* program = Program(kLineShader);
    if (program == nullptr || points.size() < 2)
    {
        return;
    }
    m_lineStaging.clear();
    m_lineStaging.reserve(points.size() * 7);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const glm::vec4 c = i < colors.size() ? colors[i] : glm::vec4(0.2f, 1.0f, 0.3f, 1.0f);
        m_lineStaging.insert(m_lineStaging.end(),
                             {points[i].x, points[i].y, points[i].z, c.r, c.g, c.b, c.a});
    }
    glUseProgram(program->id());
    const glm::mat4 viewProj = camera.viewProjectionMatrix();
    glUniformMatrix4fv(program->Location("u_viewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(m_lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_lineVbo);
    // Allocating fresh storage on each call lets several batches be drawn in a frame without
    // waiting for the GPU to finish with the previous data.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_lineStaging.size() * sizeof(float)), m_lineStaging.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    SetBlend(ShaderBlend::Alpha);
    // Rounds down to whole pairs: 5 points give 5 / 2 * 2 = 4 vertices, and the last point is
    // ignored.
    glDrawArrays(GL_LINES, 0, GLsizei(points.size() / 2 * 2));
    glBindVertexArray(0);
    SetBlend(ShaderBlend::Opaque);
}

void GlRenderer::Present(int windowWidth, int windowHeight)
{
    if (!m_screen)
    {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_screen->framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Stretches when the window's size differs from the last frame's. Only colour is copied, as
    // the window needs no depth.
    glBlitFramebuffer(0, 0, m_screen->width(), m_screen->height(), 0, 0, windowWidth, windowHeight,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Restores both read and draw bindings, so drawing after Present doesn't land in the window.
    glBindFramebuffer(GL_FRAMEBUFFER, m_screen->framebuffer());
}

// Counts y from the bottom row, as GL does. Outside the picture, or before the first Render, the
// result is all zeros.
glm::u8vec4 GlRenderer::ReadPixel(int x, int y) const
{
    if (!m_screen || x < 0 || y < 0 || x >= m_screen->width() || y >= m_screen->height())
    {
        return glm::u8vec4(0);
    }
    glm::u8vec4 pixel(0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_screen->framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, glm::value_ptr(pixel));
    return pixel;
}

std::vector<std::uint8_t> GlRenderer::ReadFrame() const
{
    std::vector<std::uint8_t> pixels;
    if (!m_screen)
    {
        return pixels;
    }
    // The cast comes first so that the product is computed as size_t and not int; 1920 x 1080
    // needs 8,294,400 bytes.
    pixels.resize(std::size_t(m_screen->width()) * m_screen->height() * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_screen->framebuffer());
    // Rows must be packed tightly to fit the vector: at width 3 a row is 12 bytes, and an
    // alignment of 8 would pad it to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_screen->width(), m_screen->height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

} // namespace Corvel::Gl
