#pragma once

#include <array>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Corvel::UI
{

class FadeGroup;
class RectTransform;

/// Slides an interface element between its visible place and a hidden place `m_HideOffset` away,
/// fading its group with it. The two places are taken from the element's anchored position the
/// first time it is moved.
class MoveAndFadeRectTransform : public Component
{
    CORVEL_COMPONENT(MoveAndFadeRectTransform)
public:
    /// A fade tween completed.
    Event<> onTweenFinishAction;

    Ref<FadeGroup> m_canvasGroup;
    Ref<RectTransform> m_rectTfm;
    glm::vec2 m_HideOffset{0.0f};
    Ease m_easeType = Ease::OutQuad;
    float m_duration = 0.5f; ///< s

    void Fields(FieldVisitor& v) override;

    void SetVisible(bool visible, bool instant);
    /// 0 hidden, 1 visible.
    void SetVisible(int posIndex, bool instant);
    bool IsVisible() const { return m_isVisible; }
    /// Index 0 the hidden position, 1 the visible one.
    glm::vec2 CachedPosition(int index);

protected:
    void Awake() override;

private:
    void CachePositions();
    bool Moves() const { return m_HideOffset != glm::vec2(0.0f); }

    Tween m_fadeTween;
    Tween m_moveTween;
    std::array<glm::vec2, 2> m_positions{};
    bool m_cached = false;
    bool m_isVisible = true;
};

} // namespace Corvel::UI
