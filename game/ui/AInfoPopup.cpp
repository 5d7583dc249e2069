/*
 * Animates a popup's backdrop and body with two tweens. OnEnable puts both in the hidden state,
 * ShowPopupCR runs them up to full and HidePopupCR runs them back. Each coroutine kills the
 * running tweens before starting its own, so a hide that interrupts a show continues from the size
 * the body has reached. Awake has to record the backdrop's colour before OnEnable sets its alpha
 * to zero.
 */
#include "game/ui/AInfoPopup.h"

#include "engine/core/FieldVisitor.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace Corvel::UI
{

void AInfoPopup::Fields(FieldVisitor& v)
{
    AClosablePopup::Fields(v);
    v("m_modalImg", m_modalImg);
    v("m_mainContainerRectTfm", m_mainContainerRectTfm);
    v("m_showCurve", m_showCurve);
    v("m_openPS", m_openPS);
}

void AInfoPopup::Awake()
{
    AClosablePopup::Awake();
    if (const Image* modal = m_modalImg.get())
    {
        m_modalColor = modal->color;
    }
}

void AInfoPopup::KillTweens()
{
    m_modalTween.Kill();
    m_scaleTween.Kill();
}

void AInfoPopup::OnEnable()
{
    AClosablePopup::OnEnable();
    KillTweens();
    if (Image* modal = m_modalImg.get())
    {
        modal->color.a = 0.0f;
    }
    if (RectTransform* body = m_mainContainerRectTfm.get())
    {
        // Starting at zero scale keeps the body out of sight during a delayed show as well.
        body->transform().SetLocalScale(glm::vec3(0.0f));
    }
}

Coroutine AInfoPopup::ShowPopupCR(float delay, bool)
{
    if (delay > 0.0f)
    {
        co_await WaitForSeconds(delay);
    }
    KillTweens();
    if (Image* modal = m_modalImg.get())
    {
        m_modalTween = DOColor(*modal, m_modalColor, kBackdropFadeIn);
    }
    if (RectTransform* body = m_mainContainerRectTfm.get())
    {
        m_scaleTween = DOScale(*body, 1.0f, m_showDuration);
        // With an empty curve the tween keeps its default easing.
        if (!m_showCurve.empty())
        {
            m_scaleTween.SetEase(m_showCurve);
        }
    }
    if (ParticleSystem* particles = m_openPS.get())
    {
        // Clearing first makes the burst start afresh when the popup is reopened while old
        // particles are still alive.
        particles->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
        particles->Play();
    }
    // The show counts as ended once the tweens have started, so clicks are accepted while the body
    // is still growing.
    ShowSequenceEnded();
    SetCanClick(true);
}

Coroutine AInfoPopup::HidePopupCR(float delay, bool)
{
    // Clicks are shut off before the delay, so a popup that is waiting to hide takes none.
    SetCanClick(false);
    if (delay > 0.0f)
    {
        co_await WaitForSeconds(delay);
    }
    KillTweens();
    // The backdrop clears as the body shrinks away.
    if (Image* modal = m_modalImg.get())
    {
        glm::vec4 clear = m_modalColor;
        clear.a = 0.0f;
        m_modalTween = DOColor(*modal, clear, m_hideDuration);
    }
    if (RectTransform* body = m_mainContainerRectTfm.get())
    {
        m_scaleTween = DOScale(*body, 0.0f, m_hideDuration).SetEase(Ease::InQuad);
    }
    // The wait matches the length of both tweens, so the end of the hide is reported only when
    // they have had their time.
    co_await WaitForSeconds(m_hideDuration);
    HideSequenceEnded();
    OnHideFinished();
}

} // namespace Corvel::UI
