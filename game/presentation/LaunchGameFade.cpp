/*
 * Holds a cover image opaque until a level has loaded, then fades it out and switches its object
 * off. Awake subscribes to the level event, OnLevelLoaded starts the tween, and OnDestroy drops
 * both so that neither calls back into a dead component.
 */
#include "game/presentation/LaunchGameFade.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"
#include "game/match/GameManager.h"

namespace Corvel
{

void LaunchGameFade::Fields(FieldVisitor& v)
{
    v("m_img", m_img);
    v("m_duration", m_duration);
    v("m_delay", m_delay);
}

void LaunchGameFade::Awake()
{
    if (UI::Image* image = m_img.get())
    {
        image->color.a = 1.0f;
    }
    m_levelLoaded = GameManager::onLevelLoaded.Subscribe([this] { OnLevelLoaded(); });
}

void LaunchGameFade::OnDestroy()
{
    m_levelLoaded.Reset();
    m_fade.Kill();
}

void LaunchGameFade::OnLevelLoaded()
{
    UI::Image* image = m_img.get();
    // A level loaded while the fade is still active does not restart it.
    if (image == nullptr || m_fade.IsActive())
    {
        return;
    }
    // The callback holds a Ref, not `this`, so it can tell whether the object still exists.
    Ref<GameObject> self = gameObject().ref();
    m_fade = UI::DOFade(*image, 0.0f, m_duration)
                 .SetDelay(m_delay)
                 .SetEase(Ease::Linear)
                 .OnComplete(
                     [self]
                     {
                         if (GameObject* object = self.get())
                         {
                             object->SetActive(false);
                         }
                     });
}

} // namespace Corvel
