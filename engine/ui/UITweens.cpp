/*
 * Starts tweens that animate one property of an interface component. Each function gives the tween
 * manager a getter, a setter, an end value and a duration, then passes the result through Own,
 * which ties it to the component. The lambdas hold plain pointers, so that tie is what bounds
 * their use.
 */
#include "engine/ui/UITweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Corvel::UI
{

namespace
{
// Looked up on each call instead of being kept, so a tween goes to the runtime that is current
// when it starts.
TweenManager& Tweens()
{
    return Runtime::Current().OwnedSystem<TweenManager>();
}

// Every tween made here must pass through this, because the captured pointer does not keep its
// component alive.
Tween Own(Tween tween, Component& component)
{
    tween.SetTarget(&component).SetLifetime(component.gameObject().lifetime());
    return tween;
}
} // namespace

Tween DOAnchorPos(RectTransform& rect, const glm::vec2& anchoredPosition, float duration)
{
    RectTransform* r = &rect;
    return Own(Tweens().To([r] { return r->anchoredPosition; }, [r](glm::vec2 v) { r->anchoredPosition = v; },
                           anchoredPosition, duration),
               rect);
}

Tween DOSizeDelta(RectTransform& rect, const glm::vec2& sizeDelta, float duration)
{
    RectTransform* r = &rect;
    return Own(Tweens().To([r] { return r->sizeDelta; }, [r](glm::vec2 v) { r->sizeDelta = v; }, sizeDelta,
                           duration),
               rect);
}

Tween DOScale(RectTransform& rect, const glm::vec3& localScale, float duration)
{
    // The scale lives on the Transform, but the tween's target stays the RectTransform, so
    // stopping tweens by target needs the latter.
    Transform* t = &rect.transform();
    return Own(Tweens().To([t] { return t->localScale(); }, [t](glm::vec3 v) { t->SetLocalScale(v); },
                           localScale, duration),
               rect);
}

Tween DOScale(RectTransform& rect, float uniformScale, float duration)
{
    // Depth is scaled as well: 1.5 becomes (1.5, 1.5, 1.5).
    return DOScale(rect, glm::vec3(uniformScale), duration);
}

Tween DOColor(Graphic& graphic, const glm::vec4& color, float duration)
{
    Graphic* g = &graphic;
    return Own(Tweens().To([g] { return g->color; }, [g](glm::vec4 v) { g->color = v; }, color, duration),
               graphic);
}

Tween DOFade(Graphic& graphic, float alpha, float duration)
{
    Graphic* g = &graphic;
    // Only alpha is written, leaving red, green and blue free to change meanwhile, whereas DOColor
    // writes all four.
    return Own(Tweens().To([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, duration),
               graphic);
}

Tween DOFade(FadeGroup& group, float alpha, float duration)
{
    FadeGroup* f = &group;
    return Own(Tweens().To([f] { return f->alpha; }, [f](float a) { f->alpha = a; }, alpha, duration), group);
}

Tween DOFillAmount(Image& image, float fillAmount, float duration)
{
    Image* i = &image;
    return Own(
        Tweens().To([i] { return i->fillAmount; }, [i](float a) { i->fillAmount = a; }, fillAmount, duration),
        image);
}

} // namespace Corvel::UI
