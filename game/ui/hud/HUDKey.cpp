/*
 * Shows or hides a key icon by scaling it between 0 and 1, either at once or over a second. One
 * tween drives the scale, and it is killed before each new change so that an earlier animation
 * can't overwrite the result.
 */
#include "game/ui/hud/HUDKey.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/RefField.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"

namespace Corvel
{

void HUDKey::Fields(FieldVisitor& v)
{
    v("m_keyImg", m_keyImg);
    v("m_showPS", m_showPS);
    v("m_keyCurve", m_keyCurve);
}

void HUDKey::ResetAll()
{
    m_scaleTween.Kill();
    if (UI::RectTransform* icon = m_keyImg.get())
    {
        icon->gameObject().transform().SetLocalScale(glm::vec3(0.0f));
    }
    if (ParticleSystem* sparkles = m_showPS.get())
    {
        sparkles->Stop();
    }
}

void HUDKey::SetVisible(bool p_visible, bool p_instant)
{
    UI::RectTransform* icon = m_keyImg.get();
    if (icon == nullptr)
    {
        return;
    }
    m_scaleTween.Kill();
    Transform& transform = icon->gameObject().transform();
    const float scale = p_visible ? 1.0f : 0.0f;
    if (p_instant)
    {
        transform.SetLocalScale(glm::vec3(scale));
        return;
    }
    if (!p_visible)
    {
        m_scaleTween = DOScale(transform, 0.0f, kScaleDuration).SetEase(Ease::Linear);
        return;
    }
    // Sparkles belong to the animated appearance alone; instant changes and hiding return before
    // this point. The particle system is optional.
    if (ParticleSystem* sparkles = m_showPS.get())
    {
        sparkles->Play();
    }
    m_scaleTween = DOScale(transform, 1.0f, kScaleDuration);
    // An empty curve leaves the tween with its default easing.
    if (!m_keyCurve.empty())
    {
        m_scaleTween.SetEase(m_keyCurve);
    }
}

} // namespace Corvel
