#include "game/ui/SlideArea.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/ui/EventSystem.h"

namespace Corvel
{

void SlideArea::Fields(FieldVisitor& v)
{
    v("m_rectTransform", m_rectTransform);
    v("horizontalOnly", horizontalOnly);
    v("canvasScaleFactor", canvasScaleFactor);
    v("cameraOrthographicSize", cameraOrthographicSize);
    v("routeTouches", routeTouches);
}

bool SlideArea::moved() const
{
    return glm::dot(m_delta, m_delta) >= 1e-10f;
}

void SlideArea::OnEnable()
{
    m_touchCount = 0;
    m_routedFingers.clear();
}

void SlideArea::Start()
{
    m_pointerDelta = glm::vec2(0.0f);
    m_delta = glm::vec2(0.0f);
}

void SlideArea::OnPointerDown(const PointerEventData& data)
{
    ++m_touchCount;
    glm::vec2 local;
    if (!ScreenPointToLocal(data.position, local))
    {
        return;
    }
    SetTouchPosition(local);
    m_pointerDelta = glm::vec2(0.0f);
    onPointerDownAction.Raise();
}

void SlideArea::OnDrag(const PointerEventData& data)
{
    const float screenHeight = static_cast<float>(std::max(1, Device::screenHeight()));
    // Both components over the screen height: the slide is in world units of the camera's view.
    m_pointerDelta = 2.0f * data.delta / screenHeight * cameraOrthographicSize;
    glm::vec2 local;
    if (!ScreenPointToLocal(data.position, local))
    {
        return;
    }
    SetTouchPosition(local);
    if (m_pointerDelta.x != 0.0f)
    {
        onHorizontalSlideAction.Raise();
    }
}

void SlideArea::OnPointerUp(const PointerEventData&)
{
    if (m_touchCount > 0)
    {
        --m_touchCount;
    }
    m_pointerDelta = glm::vec2(0.0f);
    m_touchPosRatio = glm::vec2(0.0f);
    m_touchPosition = glm::vec2(0.0f);
}

bool SlideArea::Contains(glm::vec2 screenPosition) const
{
    if (m_rectTransform.z <= 0.0f || m_rectTransform.w <= 0.0f)
    {
        return true;
    }
    return screenPosition.x >= m_rectTransform.x &&
           screenPosition.x <= m_rectTransform.x + m_rectTransform.z &&
           screenPosition.y >= m_rectTransform.y && screenPosition.y <= m_rectTransform.y + m_rectTransform.w;
}

void SlideArea::Update()
{
    if (routeTouches)
    {
        RouteTouches();
    }
    const float h = Input::GetAxisRaw("Horizontal");
    const float v = Input::GetAxisRaw("Vertical");
    if (h != 0.0f || v != 0.0f)
    {
        m_delta = glm::vec2(2.0f * h * Time::deltaTime, horizontalOnly ? 0.0f : 2.0f * v * Time::deltaTime);
        return;
    }
    if (m_pointerDelta == glm::vec2(0.0f))
    {
        m_delta = glm::vec2(0.0f);
        return;
    }
    m_delta = m_pointerDelta;
    if (horizontalOnly)
    {
        m_delta.y = 0.0f;
    }
    m_pointerDelta = glm::vec2(0.0f);
}

bool SlideArea::ScreenPointToLocal(glm::vec2 screenPosition, glm::vec2& local) const
{
    glm::vec2 centre(static_cast<float>(Device::screenWidth()) * 0.5f,
                     static_cast<float>(Device::screenHeight()) * 0.5f);
    if (m_rectTransform.z > 0.0f && m_rectTransform.w > 0.0f)
    {
        centre = glm::vec2(m_rectTransform.x + m_rectTransform.z * 0.5f,
                           m_rectTransform.y + m_rectTransform.w * 0.5f);
    }
    // Screen-space rectangles always convert; a zero canvas scale cannot.
    if (canvasScaleFactor == 0.0f)
    {
        return false;
    }
    local = (screenPosition - centre) / canvasScaleFactor;
    return true;
}

void SlideArea::SetTouchPosition(glm::vec2 local)
{
    m_touchPosition = local * canvasScaleFactor;
    const float width = static_cast<float>(std::max(1, Device::screenWidth()));
    const float height = static_cast<float>(std::max(1, Device::screenHeight()));
    m_touchPosRatio = glm::vec2(2.0f * m_touchPosition.x / width, 2.0f * m_touchPosition.y / height);
}

void SlideArea::RouteTouches()
{
    for (const Touch& touch : Input::touches())
    {
        PointerEventData data;
        data.pointerId = touch.fingerId;
        data.position = touch.position;
        data.delta = touch.deltaPosition;
        const auto routed = std::find(m_routedFingers.begin(), m_routedFingers.end(), touch.fingerId);
        switch (touch.phase)
        {
        case TouchPhase::Began:
            // A finger that lands on a button or panel belongs to the interface, not to the area.
            if (routed == m_routedFingers.end() && Contains(touch.position) &&
                !UI::EventSystem::IsTouchTakenByUI(touch.fingerId))
            {
                m_routedFingers.push_back(touch.fingerId);
                OnPointerDown(data);
            }
            break;
        case TouchPhase::Moved:
            if (routed != m_routedFingers.end())
            {
                OnDrag(data);
            }
            break;
        case TouchPhase::Stationary:
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (routed != m_routedFingers.end())
            {
                m_routedFingers.erase(routed);
                OnPointerUp(data);
            }
            break;
        }
    }
}

} // namespace Corvel
