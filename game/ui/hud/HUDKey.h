#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

class ParticleSystem;

namespace UI
{
class RectTransform;
}

/// The key icon of the in-game panel: pops in (with sparkles) when a key is picked up.
class HUDKey : public Component
{
    CORVEL_COMPONENT(HUDKey)
public:
    static constexpr float kScaleDuration = 1.0f; ///< s

    Ref<UI::RectTransform> m_keyImg;
    Ref<ParticleSystem> m_showPS;
    AnimationCurve m_keyCurve; ///< easing of the pop-in (the default easing when empty)

    void Fields(FieldVisitor& v) override;

    void ResetAll();
    void SetVisible(bool p_visible, bool p_instant);

private:
    Tween m_scaleTween;
};

} // namespace Corvel
