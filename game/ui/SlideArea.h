#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerHandlers.h"
#include "game/ui/PointerEventData.h"

namespace Corvel
{

namespace UI
{
class RectTransform;
}

/// The touch surface of a screen: an interface element under a canvas that the event system tells
/// of the fingers that go down, drag and lift on it. It counts them and turns their drags into a
/// per-frame slide that screens read (`delta`), with a finger-down and a horizontal-slide notice.
/// The arrow keys (axes "Horizontal" and "Vertical") slide it too.
///
/// It catches touches through a graphic on its object (an invisible RaycastArea is added when there
/// is none), so buttons above it keep theirs. Positions are taken in its rectangle's space with the
/// camera that saw the press, times its canvas's scale factor; drags are in world units of the main
/// camera's orthographic size.
///   {"name": "Touch", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
///    "sizeDelta": [0, 0]}, {"type": "SlideArea"}]}
class SlideArea : public Component,
                  public UI::IPointerDownHandler,
                  public UI::IDragHandler,
                  public UI::IPointerUpHandler
{
    CORVEL_COMPONENT(SlideArea)
public:
    Event<> onPointerDownAction;
    Event<> onHorizontalSlideAction;
    /// The rectangle whose space positions are taken in; its own object's when unset.
    Ref<UI::RectTransform> m_rectTransform;
    bool horizontalOnly = true;

    void Fields(FieldVisitor& v) override;

    /// Movement of the last drag notification, in world units of the main camera.
    glm::vec2 pointerDelta() const { return m_pointerDelta; }
    /// Movement handed out for the current frame.
    glm::vec2 delta() const { return m_delta; }
    /// Fingers down on the area now.
    int touchCount() const { return m_touchCount; }
    /// The last pointer position in the rectangle's space, times the canvas scale factor.
    glm::vec2 touchPosition() const { return m_touchPosition; }
    /// touchPosition as a share of the screen: (2 x / width, 2 y / height).
    glm::vec2 touchPosRatio() const { return m_touchPosRatio; }
    bool moved() const;
    bool isMoving() const { return m_touchCount > 0; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    /// Converts a screen point to the rectangle's space with the press camera; false when it cannot.
    bool ScreenPointToLocal(const PointerEventData& data, glm::vec2& local) const;
    void SetTouchPosition(glm::vec2 local);

    glm::vec2 m_pointerDelta{0.0f};
    glm::vec2 m_delta{0.0f};
    int m_touchCount = 0;
    glm::vec2 m_touchPosition{0.0f};
    glm::vec2 m_touchPosRatio{0.0f};
};

} // namespace Corvel
