#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

/// Scene-wide presentation services. For now: the full-screen fade between the menu, the level and
/// the end of a match. The cover is a plain colour over the whole screen; the renderer draws it
/// while fadeActive() and reads its colour from fadeColor().
///
/// Both completion notices are one-shot: they drop their subscribers after firing, so every user
/// subscribes anew before each fade. Fades are not cancelled by newer ones: when two fade-ins
/// overlap, the first to complete raises the notice and the second finds nobody to tell.
class FXManager : public Singleton<FXManager>
{
    CORVEL_COMPONENT(FXManager)
public:
    static inline Event<> onFadeInFinishedAction{true};
    static inline Event<> onFadeOutFinishedAction{true};

    /// [0] the uncovered colour (normally transparent), [1] the covering colour.
    std::vector<glm::vec4> m_fadeColors{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};

    void Fields(FieldVisitor& v) override;

    /// Shows the cover and turns it to the covering colour over ui.fadeTransitionDuration seconds,
    /// after `_delay` seconds; then raises onFadeInFinishedAction.
    void FadeIn(float _delay = 0.0f);
    /// Turns the cover back to the uncovered colour over ui.fadeTransitionDuration seconds, hides it,
    /// then raises onFadeOutFinishedAction.
    void FadeOut();

    /// The cover is shown (during a fade or while the screen is covered).
    bool fadeActive() const { return m_fadeActive; }
    glm::vec4 fadeColor() const { return m_fadeColor; }
    float fadeAlpha() const { return m_fadeColor.a; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Tween FadeTo(const glm::vec4& colour, float delay);
    glm::vec4 FadeColor(std::size_t index) const;

    glm::vec4 m_fadeColor{0.0f};
    bool m_fadeActive = false;
};

} // namespace Corvel
