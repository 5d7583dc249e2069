#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

/// The overlay shown while the level searches for an opponent: a group whose opacity the level
/// fades. The interface draws it (and its children) at `alpha`; at 0 it is not drawn.
class SearchOverlay : public Component
{
    CORVEL_COMPONENT(SearchOverlay)
public:
    float alpha = 0.0f; ///< 0 transparent .. 1 opaque

    void Fields(FieldVisitor& v) override;

    /// Stops a running fade and shows the overlay at `value` at once.
    void SetAlpha(float value);
    /// Tweens `alpha` to `value` over `duration` seconds (a running fade is stopped first).
    Tween DOFade(float value, float duration);

protected:
    void OnDestroy() override;

private:
    Tween m_fade;
};

} // namespace Corvel
