#pragma once

#include "engine/core/Component.h"

namespace Corvel
{
class AudioSource;
}

namespace Corvel::UI
{

/// The interface's click sound. One per scene: a second one removes its own object on its first
/// frame. With none, clicks are silent.
class UISounds : public Component
{
    CORVEL_COMPONENT(UISounds)
public:
    Ref<AudioSource> m_clicSound;

    void Fields(FieldVisitor& v) override;

    static void PlayClickSound();
    static UISounds* instance() { return s_instance.get(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline Ref<UISounds> s_instance;
};

} // namespace Corvel::UI
