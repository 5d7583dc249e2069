/*
 * Turns object templates into icon textures by staging each one away from the play area with a
 * camera of its own. Render builds the stage, lets Frame place the camera around the box that
 * Bounds measures, and returns the target before anything is drawn into it. Stages gather in
 * m_staged until TakeDownCR destroys them together at the end of the frame, so they live through
 * the drawing that fills their targets.
 */
#include "game/presentation/IconRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec4.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace Corvel
{

namespace
{
// Setting the root alone would leave its children on their own layers, where the icon camera's
// mask drops them.
void SetLayerRecursive(GameObject& object, int layer)
{
    object.SetLayer(layer);
    for (const auto& child : object.children())
    {
        SetLayerRecursive(*child, layer);
    }
}

/// The world-space box around the meshes drawn under `root`; empty (min > max) when none.
std::pair<glm::vec3, glm::vec3> Bounds(const GameObject& root)
{
    // Starting inside out lets the first vertex replace both corners, and leaves low above high
    // when no mesh is found, which Frame tests for.
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren<MeshRenderer>(renderers);
    for (MeshRenderer* renderer : renderers)
    {
        const MeshFilter* filter = renderer->GetComponent<MeshFilter>();
        if (filter == nullptr || !filter->sharedMesh)
        {
            continue;
        }
        const glm::mat4 model = renderer->transform().localToWorldMatrix();
        for (const glm::vec3& v : filter->sharedMesh->vertices)
        {
            const glm::vec3 w(model * glm::vec4(v, 1.0f));
            low = glm::min(low, w);
            high = glm::max(high, w);
        }
    }
    return {low, high};
}
} // namespace

void IconRenderer::Fields(FieldVisitor& v)
{
    v("iconSize", iconSize);
}

void IconRenderer::Frame(Camera& camera, const GameObject& model)
{
    auto [low, high] = Bounds(model);
    if (low.x > high.x)
    {
        // With nothing to measure, the box shrinks to the model's position and the radius below
        // falls back to 0.05.
        low = high = model.transform().position();
    }
    const glm::vec3 centre = (low + high) * 0.5f;
    const glm::vec3 extent = high - low;
    // Half the diagonal is the radius of a sphere that holds the box: an extent of (2, 1, 2) is 3
    // long and gives 1.5.
    const float radius = std::max(glm::length(extent) * 0.5f, 0.05f);
    // Figures face -z: seen from the front, a little from above. Flat models are seen from high up.
    const bool flat = extent.y < 0.35f * std::max(extent.x, extent.z);
    const float pitch = flat ? 55.0f : 8.0f;
    const float halfView = glm::radians(camera.fieldOfView * 0.5f);
    // The sine, not the tangent, puts the whole sphere inside the view's edges; 1.02 adds a small
    // margin. At 30 degrees a radius of 1.5 gives 1.5 / 0.2588 * 1.02, about 5.91.
    const float distance = radius / std::sin(halfView) * 1.02f;
    const float p = glm::radians(pitch);
    const glm::vec3 fromCentre(0.0f, std::sin(p), -std::cos(p));
    Transform& t = camera.transform();
    t.SetPosition(centre + fromCentre * distance);
    // Euler (pitch, 0, 0) looks along +z tilted down by `pitch`.
    t.SetEulerAngles(glm::vec3(pitch, 0.0f, 0.0f));
    // The planes lie half a radius outside the sphere, here at about 3.66 and 8.16. The floor
    // keeps the near plane positive when a wide view brings the camera close.
    camera.nearClipPlane = std::max(distance - radius * 1.5f, 0.05f);
    camera.farClipPlane = distance + radius * 1.5f;
}

TexturePtr IconRenderer::Render(const TemplateRef& model, const std::string& alias)
{
    const TemplateLibrary* library = TemplateLibrary::Current();
    const ObjectTemplate* found = library != nullptr ? library->Find(model.name) : nullptr;
    if (found == nullptr)
    {
        Log::Error("IconRenderer", "Render() - no template \"" + model.name + "\"");
        return nullptr;
    }
    Runtime& runtime = this->runtime();
    GameObject& stage = runtime.CreateObject("IconStage_" + model.name, &gameObject());
    // m_stagedTotal is not reset when stages are taken down, so each gets a fresh spot: the third
    // stands at x = 100.
    stage.transform().SetPosition(kStageOrigin +
                                  glm::vec3(kStageSpacing * float(m_stagedTotal++), 0.0f, 0.0f));
    GameObject& shown = runtime.Instantiate(*found, &stage);
    SetLayerRecursive(shown, kIconLayer);

    TexturePtr texture = Texture::CreateRenderTarget(iconSize, iconSize, IconName(model));
    GameObject& eye = runtime.CreateObject("IconCamera", &stage);
    eye.SetLayer(kIconLayer);
    Camera* camera = eye.AddComponent<Camera>();
    camera->fieldOfView = kFieldOfView;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = glm::vec4(0.0f); // transparent around the model
    camera->cullingMask = 1u << kIconLayer;
    camera->depth = -100.0f; // before the screen's cameras
    camera->targetTexture = texture;
    Frame(*camera, shown);

    TextureLibrary::Register(IconName(model), texture);
    if (!alias.empty() && alias != IconName(model))
    {
        TextureLibrary::Register(alias, texture);
    }
    m_staged.push_back(stage.ref());
    // One coroutine serves the whole batch: calls made before it resumes only add to m_staged.
    if (!m_takingDown)
    {
        m_takingDown = true;
        StartCoroutine(TakeDownCR());
    }
    return texture;
}

void IconRenderer::RenderCatalogue(const std::vector<UnlockableContentInfo>& categories)
{
    for (const UnlockableContentInfo& category : categories)
    {
        for (const UnlockableContent& item : category.unlockableContentArray)
        {
            if (!item.contentToLoad.empty())
            {
                Render(item.contentToLoad, item.icon.name);
            }
        }
    }
}

Coroutine IconRenderer::TakeDownCR()
{
    // The frame's cameras have drawn once the frame ends: the targets hold the icons by then.
    co_await WaitForEndOfFrame();
    for (const Ref<GameObject>& stage : m_staged)
    {
        // A stage destroyed by other means in the meantime is skipped.
        if (GameObject* object = stage.get())
        {
            runtime().Destroy(*object);
        }
    }
    m_staged.clear();
    m_takingDown = false;
}

} // namespace Corvel
