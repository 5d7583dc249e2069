#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "game/app/ThemeProfile.h"
#include "game/presentation/PostProcessLayer.h"
#include "game/presentation/PostProcessVolume.h"

namespace Corvel
{

/// The main camera's look: asks for a depth texture, switches the post-processing components per
/// configuration, and scrolls the sky's pattern with the camera's turn so the sky seems far away:
/// one horizontal field of view of yaw moves it by one tiling, one vertical field of view of pitch
/// likewise. It works on its own copy of the sky material, made each time a theme is set up.
class CorvelCamera : public Component
{
    CORVEL_COMPONENT(CorvelCamera)
public:
    /// The grade and the effect that draws it; both enabled exactly when
    /// application.enablePostProcessing.
    Ref<PostProcessVolume> m_postProcessingVolume;
    Ref<PostProcessLayer> m_postProcessingLayer;
    bool m_renderDepth = true;          ///< ask the camera for a depth texture
    bool m_offsetSkyboxTexture = false; ///< scroll the sky's pattern with the camera
    bool m_waterfall = false;           ///< also scroll the pattern's pre-offset over time
    float m_waterfallSpeed = 0.0f;      ///< pre-offset units per second of game time

    void Fields(FieldVisitor& v) override;

    /// Subscribed to ThemeManager::onSetupTheme: depth flag, then (when scrolling) a fresh copy of
    /// the scene's sky material becomes the scene's sky and its "_Tiling" is kept.
    void InitCorvelCamera(const ThemeProfile& theme);

    float XOffset() const { return m_xOffset; }
    float YOffset() const { return m_yOffset; }
    /// A different value is stored and applied to the sky ("_Offset").
    void SetXOffset(float value);
    void SetYOffset(float value);

    const MaterialPtr& skyboxMaterial() const { return m_skyboxMaterial; }
    glm::vec2 skyboxTextureTiling() const { return m_skyboxTextureTiling; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Init();
    void ApplyOffsets();

    MaterialPtr m_skyboxMaterial;
    Ref<Camera> m_camera;
    glm::vec2 m_skyboxTextureTiling{1.0f, 1.0f};
    float m_xOffset = 0.0f;
    float m_yOffset = 0.0f;
    Subscription m_setupTheme;
};

} // namespace Corvel
