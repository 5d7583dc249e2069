#include "game/presentation/SearchOverlay.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenManager.h"

namespace Corvel
{

void SearchOverlay::Fields(FieldVisitor& v)
{
    v("alpha", alpha);
}

void SearchOverlay::SetAlpha(float value)
{
    m_fade.Kill();
    alpha = value;
}

Tween SearchOverlay::DOFade(float value, float duration)
{
    m_fade.Kill();
    m_fade = Runtime::Current().tweens().To([this] { return alpha; }, [this](float a) { alpha = a; }, value,
                                            duration);
    m_fade.SetTarget(this).SetLifetime(weak_from_this());
    return m_fade;
}

void SearchOverlay::OnDestroy()
{
    m_fade.Kill();
}

} // namespace Corvel
