#pragma once

#include <string>
#include <vector>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraNoise.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/presentation/ShakePreset.h"

namespace Corvel
{

/// Shakes the screen through the noise of the live virtual camera. It sits on the main camera beside
/// the camera brain and listens to its activations: when another virtual camera goes live, the
/// shake moves to that camera's noise (one is added to a camera that has none). At most one shake
/// runs; a shake weaker than the one playing is ignored.
class ScreenShakeHelper : public Singleton<ScreenShakeHelper>
{
    CORVEL_COMPONENT(ScreenShakeHelper)
public:
    /// A shake's values as the presets give them; Ease::Unset holds the amplitude, then stops.
    struct PresetValues
    {
        float gain = 1.0f;
        float duration = 1.0f; ///< s
        Ease ease = Ease::Unset;
        float frequency = 1.0f;
    };

    /// A virtual camera the helper has met and the noise component it shakes; the record goes
    /// when the camera's object is destroyed.
    struct ShakeCamera
    {
        Ref<GameObject> camera;
        Ref<CameraNoise> noise;
        Subscription destroyed;
    };

    std::string m_noiseProfile = "6D Shake"; ///< noise profile given to every shaken camera
    float m_masterGain = 1.0f;               ///< scales every shake's gain

    void Fields(FieldVisitor& v) override;

    /// Holds amplitude m_masterGain·gain at `frequency` for `duration` seconds, then rests.
    void Shake(float gain, float duration, float frequency);
    /// Fades the amplitude from m_masterGain·gain to 0 over `duration` seconds with `ease`.
    void Shake(float gain, float duration, Ease ease, float frequency);
    void Shake(ShakePreset preset);
    /// The preset with its gain replaced by `overrideGain`.
    void Shake(ShakePreset preset, float overrideGain);
    /// Stops the running shake and puts the live noise at rest.
    void CancelShake();

    static PresetValues GetPreset(ShakePreset preset);

    /// The noise of the live virtual camera, which every shake writes; null when none is live.
    CameraNoise* CurrentMultiChannelPerlin() const { return m_currentNoise.get(); }
    /// The cameras met so far (records of destroyed cameras are dropped).
    const std::vector<ShakeCamera>& shakeCameras() const { return m_shakeCameras; }
    bool isShaking() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    /// Moves the shake to the noise of the camera that has gone live (none: no camera is live).
    void OnCameraActivated(VirtualCamera* camera);
    void OnCameraDestroyed(GameObject& camera);
    /// Amplitude of the noise now playing.
    float PlayingAmplitude() const;
    void SetNoise(float amplitude, float frequency);
    bool IsWeaker(float amplitude) const;
    Coroutine HoldCR(float duration);

    std::vector<ShakeCamera> m_shakeCameras;
    Ref<CameraNoise> m_currentNoise;
    Subscription m_cameraActivated;
    float m_amplitude = 0.0f;
    float m_frequency = 1.0f;
    CoroutineHandle m_shakeRoutine;
    bool m_holding = false;
    Tween m_shakeTween;
};

} // namespace Corvel
