/*
 * Builds an endless press gesture each time the component is enabled and kills it on disable.
 * Nothing plays when the image or its RectTransform is absent.
 */
#include "game/ui/hud/TutorialHand.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace Corvel
{

void TutorialHand::Fields(FieldVisitor& v)
{
    v("m_hand", m_hand);
    v("m_drag", m_drag);
    v("m_pressScale", m_pressScale);
    v.Limit("m_pressScale", m_pressScale, 0.1, 2.0);
    v("m_dragDuration", m_dragDuration);
    v.Limit("m_dragDuration", m_dragDuration, 0.05, 10.0);
}

void TutorialHand::OnEnable()
{
    UI::Image* hand = m_hand.get();
    UI::RectTransform* rect =
        hand != nullptr ? hand->gameObject().GetComponent<UI::RectTransform>() : nullptr;
    if (rect == nullptr)
    {
        return;
    }
    // Read on the first enable only: a later one may find the hand stopped in mid-drag, and taking
    // that as the rest would shift the whole gesture.
    if (!m_restKnown)
    {
        m_rest = rect->anchoredPosition;
        m_restKnown = true;
    }
    rect->anchoredPosition = m_rest;
    rect->transform().SetLocalScale(glm::vec3(1.0f));
    hand->color.a = 0.0f;
    m_loop.Kill();
    m_loop = runtime().OwnedSystem<TweenManager>().CreateSequence();
    // With the default drag one pass takes 0.25 + 0.2 + 0.8 + 0.15 + 0.3 + 0.4 = 2.1 s; a tap
    // skips the 0.8 s and takes 1.3 s.
    const bool drags = m_drag != glm::vec2(0.0f);
    m_loop.Append(UI::DOFade(*hand, 1.0f, 0.25f))
        .Append(UI::DOScale(*rect, m_pressScale, 0.2f).SetEase(Ease::OutQuad));
    if (drags)
    {
        m_loop.Append(UI::DOAnchorPos(*rect, m_rest + m_drag, m_dragDuration).SetEase(Ease::InOutSine));
    }
    m_loop.Append(UI::DOScale(*rect, 1.0f, 0.15f).SetEase(Ease::OutBack))
        .Append(UI::DOFade(*hand, 0.0f, 0.3f))
        .AppendInterval(0.4f)
        .SetLoops(-1, LoopType::Restart)
        .SetTarget(rect)
        .SetLifetime(gameObject().lifetime());
}

void TutorialHand::OnDisable()
{
    m_loop.Kill();
}

} // namespace Corvel
