#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

namespace UI
{
class FadeGroup;
class Text;
} // namespace UI

/// The overlay shown while the level searches for an opponent: a rounded panel with "Searching for
/// an opponent…" over the screen, in a fade group whose opacity the level fades. It is drawn (and
/// its children) at `alpha`; at 0 it is not drawn. It never takes touches.
///
/// Without a canvas above it, its own object becomes a screen canvas; the panel and its label are
/// made on creation.
class SearchOverlay : public Component
{
    CORVEL_COMPONENT(SearchOverlay)
public:
    /// Under the interface's canvas: a popup opened during the search (the daily gift) covers it.
    static constexpr int kSortingOrder = 5;

    float alpha = 0.0f; ///< 0 transparent .. 1 opaque
    std::string m_text = "Searching for an opponent\xE2\x80\xA6";

    void Fields(FieldVisitor& v) override;

    /// Stops a running fade and shows the overlay at `value` at once.
    void SetAlpha(float value);
    /// Tweens `alpha` to `value` over `duration` seconds (a running fade is stopped first).
    Tween DOFade(float value, float duration);

    UI::FadeGroup* group() const;
    UI::Text* label() const;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Build();
    void ApplyAlpha();

    Tween m_fade;
    Ref<UI::FadeGroup> m_group;
    Ref<UI::Text> m_label;
};

} // namespace Corvel
