/*
 * Drives the gains of one camera noise component, either held by a coroutine or faded by a tween.
 * Both kinds of shake go through SetNoise, which keeps the current amplitude and frequency in
 * members as well as in the noise, so the values survive a camera change. Each new shake is first
 * compared with the playing amplitude, then cancels the running one, then writes its own values.
 * Activation events from the camera brain decide which noise receives them.
 */
#include "game/presentation/ScreenShakeHelper.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "game/presentation/OnDestroyEvent.h"

namespace Corvel
{

void ScreenShakeHelper::Fields(FieldVisitor& v)
{
    v("m_noiseProfile", m_noiseProfile);
    v("m_masterGain", m_masterGain);
}

ScreenShakeHelper::PresetValues ScreenShakeHelper::GetPreset(ShakePreset preset)
{
    // The master gain is not applied here but in the two basic Shake overloads, so it scales an
    // override gain too. A value outside the enum falls through to the struct's defaults: gain 1
    // held for 1 s.
    switch (preset)
    {
    case ShakePreset::Light:
        return {0.5f, 0.5f, Ease::InSine, 1.0f};
    case ShakePreset::Subtle:
        return {1.0f, 0.2f, Ease::Unset, 3.0f};
    case ShakePreset::Hard:
        return {3.0f, 0.5f, Ease::InOutSine, 3.0f};
    case ShakePreset::Explosion:
        return {5.0f, 2.0f, Ease::OutSine, 0.05f};
    }
    return {};
}

void ScreenShakeHelper::Awake()
{
    Singleton::Awake();
    // A duplicate must not subscribe, or two helpers would write to the same noise.
    if (isDuplicate())
    {
        return;
    }
    CameraBrain* brain = GetComponent<CameraBrain>();
    if (brain == nullptr)
    {
        // The shake follows the cameras through the brain, and the main camera needs one anyway.
        Log::Warning("ScreenShakeHelper", gameObject().name() + " has no CameraBrain; one is added");
        brain = gameObject().AddComponent<CameraBrain>();
    }
    m_cameraActivated = brain->onCameraActivated.Subscribe([this](VirtualCamera* incoming, VirtualCamera*)
                                                           { OnCameraActivated(incoming); });
    // A camera that went live before the subscription raises no event for it, so it is taken over
    // by hand.
    if (VirtualCamera* live = brain->activeVirtualCamera())
    {
        OnCameraActivated(live);
    }
}

void ScreenShakeHelper::OnDestroy()
{
    // The tween's callbacks and the event handlers capture this, so they are all let go before the
    // base class finishes.
    m_shakeTween.Kill();
    m_cameraActivated.Reset();
    m_shakeCameras.clear();
    Singleton::OnDestroy();
}

bool ScreenShakeHelper::isShaking() const
{
    return m_holding || m_shakeTween.IsActive();
}

void ScreenShakeHelper::OnCameraDestroyed(GameObject& camera)
{
    // Records whose camera reference is already null are swept out in the same pass.
    std::erase_if(m_shakeCameras, [&](const ShakeCamera& record)
                  { return record.camera.get() == &camera || !record.camera; });
}

void ScreenShakeHelper::OnCameraActivated(VirtualCamera* camera)
{
    if (camera == nullptr)
    {
        // A running shake is not cancelled: it goes on in m_amplitude and m_frequency, and the
        // next camera to go live picks it up there.
        m_currentNoise.reset();
        return;
    }
    GameObject& object = camera->gameObject();
    auto found = std::find_if(m_shakeCameras.begin(), m_shakeCameras.end(),
                              [&](const ShakeCamera& record) { return record.camera.get() == &object; });
    CameraNoise* noise = found != m_shakeCameras.end() ? found->noise.get() : nullptr;
    if (noise == nullptr)
    {
        if (found != m_shakeCameras.end())
        {
            m_shakeCameras.erase(found); // its noise was removed: take the camera afresh
        }
        noise = object.GetComponent<CameraNoise>();
        if (noise == nullptr)
        {
            noise = object.AddComponent<CameraNoise>();
        }
        OnDestroyEvent* relay = object.GetComponent<OnDestroyEvent>();
        if (relay == nullptr)
        {
            relay = object.AddComponent<OnDestroyEvent>();
        }
        // The record owns the subscription to the camera's destruction, so erasing the record also
        // ends the listening.
        ShakeCamera record{object.ref(), noise->ref<CameraNoise>(), {}};
        record.destroyed = relay->onDestroy.Subscribe([this](GameObject& gone) { OnCameraDestroyed(gone); });
        m_shakeCameras.push_back(std::move(record));
    }

    // A running shake carries over to the new camera; the old one must not keep shaking
    // unseen and show it when it is live again.
    if (CameraNoise* previous = m_currentNoise.get(); previous != nullptr && previous != noise && isShaking())
    {
        previous->Rest();
    }
    m_currentNoise = noise->ref<CameraNoise>();
    noise->profile = m_noiseProfile;
    if (isShaking())
    {
        noise->amplitudeGain = m_amplitude;
        noise->frequencyGain = m_frequency;
    }
}

float ScreenShakeHelper::PlayingAmplitude() const
{
    // With a live camera the component's own gain counts, including a value set from elsewhere;
    // the stored amplitude stands in only while no camera is live.
    if (const CameraNoise* noise = m_currentNoise.get())
    {
        return noise->amplitudeGain;
    }
    return isShaking() ? m_amplitude : 0.0f;
}

bool ScreenShakeHelper::IsWeaker(float amplitude) const
{
    // Equal strength is not weaker, so repeating the same shake restarts it. With master gain 1,
    // Light (0.5) is ignored while Hard holds 3.0, but gets in once a fade has dropped to 0.5 or
    // less.
    return amplitude < PlayingAmplitude();
}

void ScreenShakeHelper::SetNoise(float amplitude, float frequency)
{
    m_amplitude = amplitude;
    m_frequency = frequency;
    if (CameraNoise* noise = m_currentNoise.get())
    {
        noise->amplitudeGain = amplitude;
        noise->frequencyGain = frequency;
    }
}

void ScreenShakeHelper::Shake(float gain, float duration, float frequency)
{
    const float amplitude = m_masterGain * gain;
    if (IsWeaker(amplitude))
    {
        return;
    }
    CancelShake();
    SetNoise(amplitude, frequency);
    // CancelShake stops the coroutine only when this flag is set, and isShaking relies on it for
    // the whole hold.
    m_holding = true;
    m_shakeRoutine = StartCoroutine(HoldCR(duration));
    if (m_shakeRoutine.id == 0)
    {
        // Not running (inactive helper): nobody would end the hold.
        CancelShake();
    }
}

Coroutine ScreenShakeHelper::HoldCR(float duration)
{
    co_await WaitForSeconds(duration);
    m_holding = false;
    m_shakeRoutine = {};
    SetNoise(0.0f, 1.0f);
}

void ScreenShakeHelper::Shake(float gain, float duration, Ease ease, float frequency)
{
    const float amplitude = m_masterGain * gain;
    if (IsWeaker(amplitude))
    {
        return;
    }
    CancelShake();
    // The tween's getter reads m_amplitude, so the starting strength has to be stored before the
    // tween is made. The setter passes m_frequency back unchanged, so only the amplitude fades.
    SetNoise(amplitude, frequency);
    m_shakeTween =
        runtime()
            .OwnedSystem<TweenManager>()
            .To([this] { return m_amplitude; }, [this](float a) { SetNoise(a, m_frequency); }, 0.0f, duration)
            .SetEase(ease)
            .SetTarget(this)
            .SetLifetime(weak_from_this())
            .OnComplete([this] { SetNoise(0.0f, 1.0f); });
}

void ScreenShakeHelper::Shake(ShakePreset preset)
{
    Shake(preset, GetPreset(preset).gain);
}

void ScreenShakeHelper::Shake(ShakePreset preset, float overrideGain)
{
    const PresetValues values = GetPreset(preset);
    if (values.ease == Ease::Unset)
    {
        Shake(overrideGain, values.duration, values.frequency);
    }
    else
    {
        Shake(overrideGain, values.duration, values.ease, values.frequency);
    }
}

void ScreenShakeHelper::CancelShake()
{
    if (m_holding)
    {
        StopCoroutine(m_shakeRoutine);
        m_shakeRoutine = {};
        m_holding = false;
    }
    if (m_shakeTween.IsActive())
    {
        m_shakeTween.Kill();
    }
    m_shakeTween = Tween{};
    SetNoise(0.0f, 1.0f);
}

} // namespace Corvel
