/*
 * Each SetVisible call stops the running tweens and then either writes the end state at once or
 * starts new tweens from wherever the element stands, so a call in mid-slide turns it round
 * smoothly. The two end positions are measured once, on first use, and later calls rely on them.
 */
#include "game/ui/MoveAndFadeRectTransform.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace Corvel::UI
{

void MoveAndFadeRectTransform::Fields(FieldVisitor& v)
{
    v("m_canvasGroup", m_canvasGroup);
    v("m_rectTfm", m_rectTfm);
    v("m_HideOffset", m_HideOffset);
    v("m_easeType", m_easeType);
    v("m_duration", m_duration);
    v.Limit("m_duration", m_duration, 0.0, 60.0);
}

void MoveAndFadeRectTransform::Awake()
{
    // A reference set from data wins; otherwise the component moves its own object.
    if (!m_rectTfm)
    {
        m_rectTfm = Ref<RectTransform>(GetComponent<RectTransform>());
    }
}

// Measuring once matters: during a slide the anchored position is not the visible place. With the
// element at (0, -110) and an offset of (0, 320), the hidden place is (0, 210).
void MoveAndFadeRectTransform::CachePositions()
{
    if (m_cached)
    {
        return;
    }
    const glm::vec2 visible = m_rectTfm ? m_rectTfm->anchoredPosition : glm::vec2(0.0f);
    m_positions = {visible + m_HideOffset, visible};
    m_cached = true;
}

glm::vec2 MoveAndFadeRectTransform::CachedPosition(int index)
{
    CachePositions();
    return m_positions[index == 0 ? 0 : 1];
}

void MoveAndFadeRectTransform::SetVisible(int posIndex, bool instant)
{
    // Any index other than 1 hides.
    SetVisible(posIndex == 1, instant);
}

void MoveAndFadeRectTransform::SetVisible(bool visible, bool instant)
{
    CachePositions();
    m_isVisible = visible;
    m_fadeTween.Kill();
    // With a zero offset the position is left alone, here and below, so other code may move the
    // element.
    if (Moves())
    {
        m_moveTween.Kill();
    }
    const float alpha = visible ? 1.0f : 0.0f;
    const glm::vec2 target = m_positions[visible ? 1 : 0];
    FadeGroup* group = m_canvasGroup.get();
    RectTransform* rect = m_rectTfm.get();
    if (instant)
    {
        if (group != nullptr)
        {
            group->alpha = alpha;
        }
        if (rect != nullptr && Moves())
        {
            rect->anchoredPosition = target;
        }
        return;
    }
    if (group != nullptr)
    {
        // Only this fade raises the finish event: an instant change, or an element with no group,
        // raises none.
        m_fadeTween = DOFade(*group, alpha, m_duration)
                          .SetEase(Ease::Linear)
                          .OnComplete([this] { onTweenFinishAction.Raise(); });
    }
    if (rect != nullptr && Moves())
    {
        m_moveTween = DOAnchorPos(*rect, target, m_duration).SetEase(m_easeType);
    }
}

} // namespace Corvel::UI
