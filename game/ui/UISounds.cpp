/*
 * Plays the click through the first component to wake, which Awake stores in s_instance and Start
 * checks to remove later ones.
 */
#include "game/ui/UISounds.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Runtime.h"

namespace Corvel::UI
{

void UISounds::Fields(FieldVisitor& v)
{
    v("m_clicSound", m_clicSound);
}

void UISounds::Awake()
{
    if (!s_instance)
    {
        s_instance = ref<UISounds>();
    }
}

void UISounds::Start()
{
    if (s_instance.get() != this)
    {
        runtime().Destroy(gameObject());
    }
}

void UISounds::OnDestroy()
{
    // A duplicate being destroyed must leave the reference to the first one in place.
    if (s_instance.get() == this)
    {
        s_instance.reset();
    }
}

void UISounds::PlayClickSound()
{
    UISounds* sounds = s_instance.get();
    if (sounds == nullptr)
    {
        return;
    }
    if (AudioSource* source = sounds->m_clicSound.get())
    {
        source->Play();
    }
}

} // namespace Corvel::UI
