/*
 * Sets up a window, a runtime and a render system for pixel tests, then steps frames and reads
 * pixels back. The screen size in Device and the RenderSettings are shared by the whole process,
 * so the constructor sets them and the destructor puts the size back and resets the settings.
 * Without a window no render system is made, yet the runtime still steps.
 */
#include "support/RenderWorld.h"

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Device.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

namespace Corvel::Testing
{

RenderWorld::RenderWorld(int width, int height, Runtime* runtime)
    : m_width(width), m_height(height), m_previousWidth(Device::screenWidth()),
      m_previousHeight(Device::screenHeight())
{
    // Pixel tests draw without a display unless the caller picked a video driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    RenderSettings::Reset();
    GlWindow::Settings settings;
    settings.title = "RenderWorld";
    settings.width = width;
    settings.height = height;
    settings.resizable = false;
    settings.vsync = false;
    m_window = GlWindow::Open(settings);
    if (runtime == nullptr)
    {
        m_runtime = std::make_unique<Runtime>();
        runtime = m_runtime.get();
    }
    // From here on m_active is the runtime in use, owned or borrowed; a borrowed one leaves
    // m_runtime null.
    m_active = runtime;
    Device::SetScreenSize(width, height);
    if (m_window)
    {
        m_render = std::make_unique<RenderSystem>(*m_active);
        m_render->SetPresentToWindow(false);
    }
}

RenderWorld::~RenderWorld()
{
    // The render system goes first, as it was built on the runtime and draws with the window's
    // context. Resetting m_runtime does nothing for a borrowed runtime.
    m_render.reset();
    m_runtime.reset();
    m_window.reset();
    RenderSettings::Reset();
    Device::SetScreenSize(m_previousWidth, m_previousHeight);
}

void RenderWorld::RenderFrame()
{
    // Set again each frame, since other code may have changed the shared size since the last one.
    Device::SetScreenSize(m_width, m_height);
    m_active->Step(1.0f / 60.0f);
}

glm::u8vec4 RenderWorld::Pixel(int x, int y) const
{
    // Without a render system every pixel reads (0, 0, 0, 0).
    return m_render ? m_render->ReadPixel(x, y) : glm::u8vec4(0);
}

Camera& RenderWorld::AddCamera(const glm::vec3& position, const glm::vec4& background, std::string name)
{
    GameObject& object = m_active->CreateObject(std::move(name));
    object.transform().SetPosition(position);
    Camera* camera = object.AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = background;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 100.0f;
    return *camera;
}

MeshRenderer& RenderWorld::AddMesh(MeshPtr mesh, const std::string& shader, const glm::vec4& color,
                                   const glm::vec3& position, std::string name)
{
    GameObject& object = m_active->CreateObject(std::move(name));
    object.transform().SetPosition(position);
    object.AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    auto* renderer = object.AddComponent<MeshRenderer>();
    // A new material per call, so tinting one mesh leaves the others alone.
    auto material = std::make_shared<Material>(shader + "Material", shader);
    material->SetColor("_Color", color);
    renderer->SetSharedMaterial(material);
    return *renderer;
}

} // namespace Corvel::Testing
