#include "game/presentation/FXManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"

namespace Corvel
{

namespace
{
/// The fade length when no configuration is reachable (a scene without the application).
constexpr float kDefaultFadeSeconds = 0.5f;

float FadeDuration()
{
    return ApplicationManager::isInitialized() ? ApplicationManager::config().ui.fadeTransitionDuration
                                               : kDefaultFadeSeconds;
}
} // namespace

void FXManager::Fields(FieldVisitor& v)
{
    v("m_fadeColors", m_fadeColors);
}

void FXManager::Awake()
{
    Singleton::Awake();
    if (isDuplicate())
    {
        return;
    }
    if (m_fadeColors.size() < 2)
    {
        Log::Warning("FXManager",
                     "m_fadeColors needs two colours; the missing ones are transparent and black");
    }
    m_fadeColor = FadeColor(0);
    m_fadeActive = false;
}

void FXManager::OnDestroy()
{
    Runtime::Current().tweens().Kill(this);
    Singleton::OnDestroy();
}

glm::vec4 FXManager::FadeColor(std::size_t index) const
{
    if (index < m_fadeColors.size())
    {
        return m_fadeColors[index];
    }
    return index == 0 ? glm::vec4(0.0f) : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
}

Tween FXManager::FadeTo(const glm::vec4& colour, float delay)
{
    Tween tween = Runtime::Current().tweens().To(
        [this] { return m_fadeColor; }, [this](glm::vec4 c) { m_fadeColor = c; }, colour, FadeDuration());
    tween.SetTarget(this).SetLifetime(weak_from_this()).SetDelay(delay);
    return tween;
}

void FXManager::FadeIn(float _delay)
{
    m_fadeActive = true;
    FadeTo(FadeColor(1), _delay).OnComplete([] { onFadeInFinishedAction.Raise(); });
}

void FXManager::FadeOut()
{
    FadeTo(FadeColor(0), 0.0f)
        .OnComplete(
            [this]
            {
                m_fadeActive = false;
                onFadeOutFinishedAction.Raise();
            });
}

} // namespace Corvel
