/*
 * Hides a two-layered key and then pops it in. ResetAll puts both images at scale 0 and Show grows
 * them to 1, so ResetAll has to come first for the growth to be seen. The two methods share the
 * tween handles and kill what is running before they start over.
 */
#include "game/meta/ChestIntroKey.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"

namespace Corvel::UI
{

void ChestIntroKey::Fields(FieldVisitor& v)
{
    v("m_keyImg", m_keyImg);
    v("m_backKeyImg", m_backKeyImg);
    v("m_showPS", m_showPS);
    v("m_keyCurve", m_keyCurve);
}

void ChestIntroKey::ResetAll()
{
    // Running tweens are stopped first, or they would keep writing scales over the zero set below.
    m_keyTween.Kill();
    m_backTween.Kill();
    gameObject().SetActive(false);
    for (RectTransform* image : {m_keyImg.get(), m_backKeyImg.get()})
    {
        if (image != nullptr)
        {
            image->gameObject().transform().SetLocalScale(glm::vec3(0.0f));
        }
    }
    if (ParticleSystem* sparkle = m_showPS.get())
    {
        sparkle->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    }
}

void ChestIntroKey::Show()
{
    gameObject().SetActive(true);
    if (RectTransform* key = m_keyImg.get())
    {
        m_keyTween.Kill();
        m_keyTween = DOScale(key->gameObject().transform(), 1.0f, kShowDuration);
        // An empty curve is not applied, which leaves the tween's default easing in place.
        if (!m_keyCurve.empty())
        {
            m_keyTween.SetEase(m_keyCurve);
        }
    }
    if (RectTransform* back = m_backKeyImg.get())
    {
        m_backTween.Kill();
        m_backTween = DOScale(back->gameObject().transform(), 1.0f, kShowDuration).SetEase(Ease::OutBack);
    }
    if (ParticleSystem* sparkle = m_showPS.get())
    {
        sparkle->Play();
    }
}

} // namespace Corvel::UI
