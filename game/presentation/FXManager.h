#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/AssetRef.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/platform/Haptics.h"
#include "engine/tween/Tween.h"
#include "game/presentation/ShakePreset.h"

namespace Corvel
{

class ScreenShakeHelper;
namespace UI
{
class Image;
}

/// Scene-wide presentation services: the full-screen fade between the menu, the level and the end
/// of a match, throttled haptic pulses and the screen shake. The cover is a full-screen interface
/// image (m_fadeImg) in the fade's colour, shown while fadeActive(); it stops touches meanwhile.
///
/// Both completion notices are one-shot: they drop their subscribers after firing, so every user
/// subscribes anew before each fade. Fades are not cancelled by newer ones: when two fade-ins
/// overlap, the first to complete raises the notice and the second finds nobody to tell.
class FXManager : public Singleton<FXManager>
{
    CORVEL_COMPONENT(FXManager)
public:
    static inline Event<> onFadeInFinishedAction{true};
    static inline Event<> onFadeOutFinishedAction{true};

    /// [0] the uncovered colour (normally transparent), [1] the covering colour.
    std::vector<glm::vec4> m_fadeColors{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
    /// The confetti effect SpawnConffetiOnCameraPos instantiates.
    TemplateRef m_confettiTemplate;
    /// The helper ShakeScreen drives; the scene's helper instance when left unset.
    Ref<ScreenShakeHelper> m_screenShakeHelper;
    /// The cover; made on creation (a screen canvas over everything, child "FadeCanvas") when unset.
    Ref<UI::Image> m_fadeImg;
    static constexpr int kFadeSortingOrder = 1000;

    void Fields(FieldVisitor& v) override;

    /// Shows the cover and turns it to the covering colour over ui.fadeTransitionDuration seconds,
    /// after `_delay` seconds; then raises onFadeInFinishedAction.
    void FadeIn(float _delay = 0.0f);
    /// Turns the cover back to the uncovered colour over ui.fadeTransitionDuration seconds, hides it,
    /// then raises onFadeOutFinishedAction.
    void FadeOut();

    /// One pulse of `p_types`, when the player has vibration on.
    void LaunchVibration(HapticType p_types);
    /// For something continuous, called every frame: pulses once per application.vibrationOnUpdateTick
    /// of requests. Once requests have stopped for application.vibrationOnUpdateResetTimer seconds,
    /// the next one pulses at once.
    void LaunchVibrationOnUpdate(HapticType p_types);
    /// The same, called every physics step (counts the fixed step time).
    void LaunchVibrationOnFixedUpdate(HapticType p_types);

    /// Instantiates the confetti template under the main camera (the camera component tagged
    /// "MainCamera", else any object with that tag); logged and skipped without either.
    void SpawnConffetiOnCameraPos();

    /// Shakes the screen with a preset through the shake helper.
    void ShakeScreen(ShakePreset shakePreset);

    /// Seconds of continuous requests not yet paid with a pulse.
    float currentVibrationSpamTime() const { return m_currentVibrationSpamTime; }
    /// Seconds left before the continuous vibration re-arms (0: no watcher running).
    float currentVibrationResetTimer() const { return m_currentVibrationResetTimer; }

    /// The cover is shown (during a fade or while the screen is covered).
    bool fadeActive() const { return m_fadeActive; }
    glm::vec4 fadeColor() const { return m_fadeColor; }
    float fadeAlpha() const { return m_fadeColor.a; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    Tween FadeTo(const glm::vec4& colour, float delay);
    void MakeFadeImage();
    /// The cover shows the fade's state.
    void ApplyFadeImage();
    glm::vec4 FadeColor(std::size_t index) const;
    void AccumulateVibration(HapticType type, float seconds);
    Coroutine ResetVibrationCR();

    glm::vec4 m_fadeColor{0.0f};
    bool m_fadeActive = false;
    float m_currentVibrationSpamTime = 0.0f;
    float m_currentVibrationResetTimer = 0.0f;
};

} // namespace Corvel
