/*
 * Declares a popup that shows and hides through one tween for the backdrop's colour and one for
 * the body's scale.
 */
#pragma once

#include <glm/vec4.hpp>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"
#include "game/ui/AClosablePopup.h"

namespace Corvel
{
class ParticleSystem;
}

namespace Corvel::UI
{

class Image;
class RectTransform;

/// A closable popup whose body grows out of the centre over a darkened backdrop.
class AInfoPopup : public AClosablePopup
{
public:
    static constexpr float kBackdropFadeIn = 0.5f; ///< s

    Ref<Image> m_modalImg;
    Ref<RectTransform> m_mainContainerRectTfm;
    // Shapes the body's growth on show only; the hide uses a fixed easing.
    AnimationCurve m_showCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    Ref<ParticleSystem> m_openPS; ///< optional

    void Fields(FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnEnable() override;
    Coroutine ShowPopupCR(float delay, bool instant) override;
    Coroutine HidePopupCR(float delay, bool instant) override;

private:
    void KillTweens();

    // The backdrop's full colour, the target of the fade in; Awake replaces this default with the
    // image's own colour.
    glm::vec4 m_modalColor{0.0f, 0.0f, 0.0f, 0.6f};
    // Kept so that a new show or hide can stop the one still running.
    Tween m_modalTween;
    Tween m_scaleTween;
};

} // namespace Corvel::UI
