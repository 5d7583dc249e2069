/*
 * Builds short interface tweens on the shared tween manager. The three rectangle tweens go through
 * AxisTween, which takes a callable returning a reference to one float; the same callable serves
 * reading the start and writing each step, so the other axis is never touched. PunchLabel instead
 * works on the label's transform. The returned Tween is the caller's handle for adding easing or
 * loops and for killing it.
 */
#include "game/ui/hud/HudTweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Corvel
{

namespace
{
/// `member` picks the number of the rectangle that is tweened.
template <class Member> Tween AxisTween(UI::RectTransform& rect, float end, float duration, Member member)
{
    // Both closures capture this Ref, not the `rect` parameter, so a step after the rectangle is
    // gone reads 0 and writes nothing instead of following a dangling reference.
    const Ref<UI::RectTransform> target(&rect);
    return HudTweenManager()
        .To([target, member] { return target ? member(*target) : 0.0f; },
            [target, member](float value)
            {
                if (UI::RectTransform* r = target.get())
                {
                    member(*r) = value;
                }
            },
            end, duration)
        .SetTarget(&rect)
        .SetLifetime(rect.weak_from_this());
}
} // namespace

TweenManager& HudTweenManager()
{
    return Runtime::Current().OwnedSystem<TweenManager>();
}

Tween DOAnchorPosX(UI::RectTransform& rect, float x, float duration)
{
    return AxisTween(rect, x, duration, [](UI::RectTransform& r) -> float& { return r.anchoredPosition.x; });
}

Tween DOAnchorPosY(UI::RectTransform& rect, float y, float duration)
{
    return AxisTween(rect, y, duration, [](UI::RectTransform& r) -> float& { return r.anchoredPosition.y; });
}

Tween PunchLabel(UI::Text& label, std::string text, float punch, float duration, int vibrato,
                 float elasticity)
{
    label.text = std::move(text);
    Transform& transform = label.gameObject().transform();
    // The scale goes back to 1 before the punch is built; otherwise a punch killed midway would
    // leave its stretched scale as the base of the next.
    transform.SetLocalScale(glm::vec3(1.0f));
    return DOPunchScale(transform, glm::vec3(punch), duration, vibrato, elasticity);
}

Tween DOSizeDeltaX(UI::RectTransform& rect, float width, float duration)
{
    return AxisTween(rect, width, duration, [](UI::RectTransform& r) -> float& { return r.sizeDelta.x; });
}

} // namespace Corvel
