#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/tween/Sequence.h"

namespace Corvel
{

namespace UI
{
class Image;
class RectTransform;
} // namespace UI

/// The finger of a tutorial overlay, miming a gesture in a loop while its object is on: it fades
/// in, presses (shrinks a little), drags `m_drag` away from where it rests, lets go (grows back
/// and fades) and starts again. With a zero drag it only taps.
class TutorialHand : public Component
{
    CORVEL_COMPONENT(TutorialHand)
public:
    Ref<UI::Image> m_hand;
    glm::vec2 m_drag{0.0f, -300.0f}; ///< canvas units
    float m_pressScale = 0.85f;
    float m_dragDuration = 0.8f; ///< s

    void Fields(FieldVisitor& v) override;

    bool playing() const { return m_loop.IsActive(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Sequence m_loop;
    glm::vec2 m_rest{0.0f};
    bool m_restKnown = false;
};

} // namespace Corvel
