#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/ui/PointerEventData.h"

namespace Corvel
{

/// The touch surface of a screen: counts the fingers on its rectangle and turns their drags into
/// a per-frame slide that screens read (`delta`), with a finger-down and a horizontal-slide notice.
/// The arrow keys slide it too.
///
/// Until the interface's event system routes pointers to elements, the area routes the runtime's
/// touches itself (`routeTouches`): a touch that begins inside its rectangle is its finger until it
/// lifts.
class SlideArea : public Component
{
    CORVEL_COMPONENT(SlideArea)
public:
    Event<> onPointerDownAction;
    Event<> onHorizontalSlideAction;
    /// The area's rectangle in screen pixels (x, y of the bottom-left corner, width, height);
    /// a rectangle without size covers the whole screen. Local points are taken from its centre.
    glm::vec4 m_rectTransform{0.0f};
    bool horizontalOnly = true;
    float canvasScaleFactor = 1.0f;      ///< the area's canvas scale
    float cameraOrthographicSize = 5.0f; ///< world half-height of the main camera's view
    bool routeTouches = true;

    void Fields(FieldVisitor& v) override;

    glm::vec2 pointerDelta() const { return m_pointerDelta; }
    glm::vec2 delta() const { return m_delta; }
    int touchCount() const { return m_touchCount; }
    glm::vec2 touchPosition() const { return m_touchPosition; }
    glm::vec2 touchPosRatio() const { return m_touchPosRatio; }
    bool moved() const;
    bool isMoving() const { return m_touchCount > 0; }

    void OnPointerDown(const PointerEventData& data);
    void OnDrag(const PointerEventData& data);
    void OnPointerUp(const PointerEventData& data);

    /// Whether a screen point lies on the area.
    bool Contains(glm::vec2 screenPosition) const;

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    /// Converts a screen point to the rectangle's local space; false when it cannot.
    bool ScreenPointToLocal(glm::vec2 screenPosition, glm::vec2& local) const;
    void SetTouchPosition(glm::vec2 local);
    void RouteTouches();

    glm::vec2 m_pointerDelta{0.0f};
    glm::vec2 m_delta{0.0f};
    int m_touchCount = 0;
    glm::vec2 m_touchPosition{0.0f};
    glm::vec2 m_touchPosRatio{0.0f};
    std::vector<int> m_routedFingers;
};

} // namespace Corvel
