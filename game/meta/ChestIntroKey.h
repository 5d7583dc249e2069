#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"

namespace Corvel
{
class ParticleSystem;
} // namespace Corvel

namespace Corvel::UI
{

class RectTransform;

/// One of the three keys that pop in as the chest room opens.
class ChestIntroKey : public Component
{
    CORVEL_COMPONENT(ChestIntroKey)
public:
    static constexpr float kShowDuration = 1.0f; ///< s

    Ref<RectTransform> m_keyImg;
    Ref<RectTransform> m_backKeyImg;
    Ref<ParticleSystem> m_showPS;
    AnimationCurve m_keyCurve;

    void Fields(FieldVisitor& v) override;

    /// Inactive, both images at scale 0, the sparkle stopped.
    void ResetAll();
    /// Active, the key grown by its curve and its back with an overshoot, the sparkle played.
    void Show();

private:
    Tween m_keyTween;
    Tween m_backTween;
};

} // namespace Corvel::UI
