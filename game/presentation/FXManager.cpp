/*
 * Runs the fade cover, haptic pulses, confetti and screen shake. A fade tween writes m_fadeColor,
 * and ApplyFadeImage copies it and m_fadeActive to the image, on each tween step and again in
 * LateUpdate; the image mirrors those members and is not read back for the colour. Continuous
 * vibration works with two counters: requests fill m_currentVibrationSpamTime, while a coroutine
 * runs down m_currentVibrationResetTimer and re-arms the pulse when it reaches zero. Configuration
 * is looked up at each use, with fallbacks for a scene without the application.
 */
#include "game/presentation/FXManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/presentation/ScreenShakeHelper.h"

namespace Corvel
{

namespace
{
/// The fade length when no configuration is reachable (a scene without the application).
constexpr float kDefaultFadeSeconds = 0.5f;

float FadeDuration()
{
    const GameConfig* config = ApplicationManager::configOrNull();
    return config != nullptr ? config->ui.fadeTransitionDuration : kDefaultFadeSeconds;
}

/// Vibration is on unless the player switched it off; a scene without the application vibrates.
bool VibrationActive()
{
    const GameDatas* datas = ApplicationManager::datasOrNull();
    return datas == nullptr || datas->isVibrationActive();
}

/// The continuous-vibration pacing: seconds between pulses and seconds of quiet before re-arming.
struct VibrationPacing
{
    float tick;
    float resetTimer;
};

VibrationPacing Pacing()
{
    // Static, so the defaults are built once and the reference below stays valid whichever side is
    // chosen.
    static const ApplicationConfig kDefaults;
    const GameConfig* bound = ApplicationManager::configOrNull();
    const ApplicationConfig& config = bound != nullptr ? bound->application : kDefaults;
    return {config.vibrationOnUpdateTick, config.vibrationOnUpdateResetTimer};
}
} // namespace

void FXManager::Fields(FieldVisitor& v)
{
    v("m_fadeColors", m_fadeColors);
    v("m_confettiTemplate", m_confettiTemplate);
    v("m_screenShakeHelper", m_screenShakeHelper);
    v("m_fadeImg", m_fadeImg);
}

void FXManager::Awake()
{
    Singleton::Awake();
    // A duplicate leaves before the cover is made, so it adds no second canvas.
    if (isDuplicate())
    {
        return;
    }
    if (m_fadeColors.size() < 2)
    {
        Log::Warning("FXManager",
                     "m_fadeColors needs two colours; the missing ones are transparent and black");
    }
    m_fadeColor = FadeColor(0);
    m_fadeActive = false;
    MakeFadeImage();
    ApplyFadeImage();
}

void FXManager::MakeFadeImage()
{
    // An image that is already assigned is used as it stands, with its own canvas and layout.
    if (m_fadeImg.get() != nullptr)
    {
        return;
    }
    Runtime& runtime = this->runtime();
    GameObject& canvasObject = runtime.CreateObject("FadeCanvas", &gameObject());
    canvasObject.AddComponent<UI::Canvas>()->sortingOrder = kFadeSortingOrder;
    canvasObject.AddComponent<UI::RectTransform>();
    GameObject& imageObject = runtime.CreateObject("FadeImage", &canvasObject);
    UI::RectTransform* rect = imageObject.AddComponent<UI::RectTransform>();
    // Anchors at opposite corners with no extra size stretch the image over the whole canvas,
    // whatever the resolution.
    rect->anchorMin = glm::vec2(0.0f);
    rect->anchorMax = glm::vec2(1.0f);
    rect->sizeDelta = glm::vec2(0.0f);
    m_fadeImg = Ref<UI::Image>(imageObject.AddComponent<UI::Image>());
}

void FXManager::ApplyFadeImage()
{
    UI::Image* image = m_fadeImg.get();
    if (image == nullptr)
    {
        return;
    }
    image->color = m_fadeColor;
    // This runs every frame, so SetActive is called only when the state really differs.
    if (image->gameObject().activeSelf() != m_fadeActive)
    {
        image->gameObject().SetActive(m_fadeActive);
    }
}

void FXManager::LateUpdate()
{
    ApplyFadeImage();
}

void FXManager::OnDestroy()
{
    // The fade callbacks hold a raw pointer to this object, so its tweens are ended before it
    // goes.
    runtime().OwnedSystem<TweenManager>().Kill(this);
    Singleton::OnDestroy();
}

glm::vec4 FXManager::FadeColor(std::size_t index) const
{
    if (index < m_fadeColors.size())
    {
        return m_fadeColors[index];
    }
    // Stands in for entries missing from m_fadeColors: with one colour configured, index 1 gives
    // opaque black, so a fade-in still covers the screen.
    return index == 0 ? glm::vec4(0.0f) : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
}

Tween FXManager::FadeTo(const glm::vec4& colour, float delay)
{
    // The start colour is read from m_fadeColor, so a fade begun while the cover is at alpha 0.4
    // goes on from there instead of jumping.
    Tween tween = runtime().OwnedSystem<TweenManager>().To([this] { return m_fadeColor; },
                                                           [this](glm::vec4 c)
                                                           {
                                                               m_fadeColor = c;
                                                               ApplyFadeImage();
                                                           },
                                                           colour, FadeDuration());
    tween.SetTarget(this).SetLifetime(weak_from_this()).SetDelay(delay);
    return tween;
}

void FXManager::FadeIn(float _delay)
{
    // The cover becomes active at the call, not after the delay; while waiting it shows the colour
    // it already has.
    m_fadeActive = true;
    ApplyFadeImage();
    FadeTo(FadeColor(1), _delay).OnComplete([] { onFadeInFinishedAction.Raise(); });
}

void FXManager::FadeOut()
{
    FadeTo(FadeColor(0), 0.0f)
        .OnComplete(
            [this]
            {
                // The cover is hidden before the notice goes out. A subscriber that starts a
                // fade-in from the notice would otherwise have its cover switched off again right
                // after.
                m_fadeActive = false;
                ApplyFadeImage();
                onFadeOutFinishedAction.Raise();
            });
}

} // namespace Corvel

namespace Corvel
{

void FXManager::LaunchVibration(HapticType p_types)
{
    if (VibrationActive())
    {
        Haptics::Device().Pulse(p_types);
    }
}

void FXManager::LaunchVibrationOnUpdate(HapticType p_types)
{
    AccumulateVibration(p_types, Time::deltaTime);
}

// Uses the same counters as LaunchVibrationOnUpdate, so requests from both add up to one rhythm.
void FXManager::LaunchVibrationOnFixedUpdate(HapticType p_types)
{
    AccumulateVibration(p_types, Time::fixedDeltaTime);
}

void FXManager::AccumulateVibration(HapticType type, float seconds)
{
    if (!VibrationActive())
    {
        return;
    }
    const VibrationPacing pacing = Pacing();
    m_currentVibrationSpamTime += seconds;
    if (m_currentVibrationSpamTime >= pacing.tick)
    {
        // The remainder is kept so the average pace holds: with a tick of 0.1 and steps of 0.04,
        // the third request reaches 0.12, pulses and leaves 0.02. One call gives at most one
        // pulse, even when its step spans several ticks.
        m_currentVibrationSpamTime -= pacing.tick;
        Haptics::Device().Pulse(type);
    }
    // The old value is read before the refill because it tells whether a countdown is still
    // running. Starting a second coroutine beside the first would drain the timer twice as fast.
    const float oldResetTimer = m_currentVibrationResetTimer;
    m_currentVibrationResetTimer = pacing.resetTimer;
    if (oldResetTimer <= 0.0f)
    {
        StartCoroutine(ResetVibrationCR());
    }
}

Coroutine FXManager::ResetVibrationCR()
{
    // Each request refills the timer, so the loop ends only after a full stretch without requests.
    while (m_currentVibrationResetTimer > 0.0f)
    {
        m_currentVibrationResetTimer -= Time::deltaTime;
        co_await NextFrame();
    }
    // Quiet long enough: the next request pulses at once.
    m_currentVibrationResetTimer = 0.0f;
    // A full tick in the counter makes the next request pass the threshold whatever its step.
    m_currentVibrationSpamTime = Pacing().tick;
}

void FXManager::SpawnConffetiOnCameraPos()
{
    GameObject* camera = Camera::mainObject();
    if (camera == nullptr)
    {
        Log::Warning("FXManager", "SpawnConffetiOnCameraPos() - no main camera");
        return;
    }
    const TemplateLibrary* library = TemplateLibrary::Current();
    // The template is looked up by name at each call; having no library at all is handled like an
    // unknown name.
    const ObjectTemplate* confetti = library != nullptr ? library->Find(m_confettiTemplate.name) : nullptr;
    if (confetti == nullptr)
    {
        Log::Warning("FXManager",
                     "SpawnConffetiOnCameraPos() - no confetti template \"" + m_confettiTemplate.name + "\"");
        return;
    }
    runtime().Instantiate(*confetti, camera);
}

void FXManager::ShakeScreen(ShakePreset shakePreset)
{
    ScreenShakeHelper* helper = m_screenShakeHelper.get();
    if (helper == nullptr)
    {
        // The fallback is looked up at each call and not stored in m_screenShakeHelper.
        helper = ScreenShakeHelper::Instance();
    }
    if (helper == nullptr)
    {
        Log::Warning("FXManager", "ShakeScreen() - no ScreenShakeHelper in the scene");
        return;
    }
    helper->Shake(shakePreset);
}

} // namespace Corvel
