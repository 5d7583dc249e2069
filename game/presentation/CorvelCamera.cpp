/*
 * Keeps the sky's texture offset in step with the camera. Init, run on enable and on each theme
 * setup, caches the camera, sets its depth flag and replaces the scene's skybox by a copy;
 * LateUpdate then turns yaw and pitch into offsets written to that copy. Both depend on
 * m_offsetSkyboxTexture for the sky part, and LateUpdate needs the camera found by Init.
 */
#include "game/presentation/CorvelCamera.h"

#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSettings.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/presentation/ThemeManager.h"

namespace Corvel
{

namespace
{
constexpr float kPi = 3.14159265358979f;
}

void CorvelCamera::Fields(FieldVisitor& v)
{
    v("m_postProcessingVolume", m_postProcessingVolume);
    v("m_postProcessingLayer", m_postProcessingLayer);
    v("m_renderDepth", m_renderDepth);
    v("m_offsetSkyboxTexture", m_offsetSkyboxTexture);
    v("m_waterfall", m_waterfall);
    v("m_waterfallSpeed", m_waterfallSpeed);
}

void CorvelCamera::Awake()
{
    m_setupTheme =
        ThemeManager::onSetupTheme.Subscribe([this](const ThemeProfile& theme) { InitCorvelCamera(theme); });
}

void CorvelCamera::OnEnable()
{
    Init();
}

void CorvelCamera::OnDestroy()
{
    // The handler captures this, so it must not outlive the component.
    m_setupTheme.Reset();
}

void CorvelCamera::Start()
{
    const GameConfig* config = ApplicationManager::configOrNull();
    // A missing configuration counts as post-processing switched off.
    const bool enable = config != nullptr && config->application.enablePostProcessing;
    if (PostProcessVolume* volume = m_postProcessingVolume.get())
    {
        volume->SetEnabled(enable);
    }
    if (PostProcessLayer* layer = m_postProcessingLayer.get())
    {
        layer->SetEnabled(enable);
    }
}

void CorvelCamera::InitCorvelCamera(const ThemeProfile&)
{
    Init();
}

void CorvelCamera::Init()
{
    m_camera = Ref<Camera>(GetComponent<Camera>());
    if (Camera* camera = m_camera.get())
    {
        if (m_renderDepth)
        {
            camera->depthTextureMode |= DepthTextureDepth;
        }
        else
        {
            // Clears just the depth bit; other requested texture modes stay.
            camera->depthTextureMode &= ~static_cast<unsigned>(DepthTextureDepth);
        }
    }
    if (!m_offsetSkyboxTexture)
    {
        return;
    }
    if (!RenderSettings::skybox)
    {
        // With no sky in the scene the old copy is dropped, so later offsets are not written to
        // it.
        m_skyboxMaterial.reset();
        return;
    }
    // The shared material stays as the designer made it; the scene draws our copy.
    m_skyboxMaterial = std::make_shared<Material>(*RenderSettings::skybox);
    // A material without "_Tiling" leaves the previous value in use, at first {1, 1}.
    if (m_skyboxMaterial->HasVector("_Tiling"))
    {
        const glm::vec4 tiling = m_skyboxMaterial->GetVector("_Tiling");
        m_skyboxTextureTiling = {tiling.x, tiling.y};
    }
    RenderSettings::skybox = m_skyboxMaterial;
    // The setters skip unchanged values, so a camera at rest would never write its offsets to the
    // new copy without this call.
    ApplyOffsets();
}

void CorvelCamera::LateUpdate()
{
    Camera* camera = m_camera.get();
    if (!m_offsetSkyboxTexture || camera == nullptr)
    {
        return;
    }
    // fieldOfView is vertical, in degrees. The horizontal angle follows from the aspect: 60
    // degrees at 16:9 gives about 91.5.
    const float fov = camera->fieldOfView;
    const float horizontalFov =
        std::atan(camera->aspect() * std::tan(fov * kPi / 180.0f * 0.5f)) * 360.0f / kPi;
    if (horizontalFov > 0.0f)
    {
        // At 91.5 degrees and a tiling of 2, a yaw of 45.75 moves the pattern by 1.
        SetXOffset(camera->transform().eulerAngles().y * m_skyboxTextureTiling.x / horizontalFov);
    }
    float pitch = camera->transform().localEulerAngles().x;
    // Brings the angle to a signed one, so looking across the horizon does not make the offset
    // jump: 350 becomes -10, which with tiling 3 and a field of view of 60 gives an offset of 0.5.
    if (pitch > 180.0f)
    {
        pitch -= 360.0f;
    }
    if (fov > 0.0f)
    {
        SetYOffset(-(pitch * m_skyboxTextureTiling.y) / fov);
    }
    if (m_waterfall && m_skyboxMaterial)
    {
        const glm::vec4 pre = m_skyboxMaterial->GetVector("_PreOffset");
        // y is set from the total time, not added to: 10 s at speed 0.05 gives 0.5. Only x
        // survives from the old value.
        m_skyboxMaterial->SetVector("_PreOffset",
                                    {pre.x, static_cast<float>(Time::time) * m_waterfallSpeed, 0.0f, 0.0f});
    }
}

void CorvelCamera::SetXOffset(float value)
{
    if (value != m_xOffset)
    {
        m_xOffset = value;
        ApplyOffsets();
    }
}

void CorvelCamera::SetYOffset(float value)
{
    if (value != m_yOffset)
    {
        m_yOffset = value;
        ApplyOffsets();
    }
}

void CorvelCamera::ApplyOffsets()
{
    if (m_skyboxMaterial)
    {
        m_skyboxMaterial->SetVector("_Offset", {m_xOffset, m_yOffset, 0.0f, 0.0f});
    }
}

} // namespace Corvel
