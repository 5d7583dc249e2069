/*
 * Keeps two movements apart: pointer events write the latest drag into m_pointerDelta, and Update
 * hands it on as m_delta for one frame, then clears it. An axis that is held takes the place of
 * the drag for that frame. Positions go through ScreenPointToLocal and SetTouchPosition, which
 * keep the pixel position and its share of the screen in step. A lift resets both.
 */
#include "game/ui/SlideArea.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RaycastArea.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Corvel
{

namespace
{
/// A camera's orthographic size when there is no main camera to read it from.
constexpr float kDefaultOrthographicSize = 5.0f;
} // namespace

void SlideArea::Fields(FieldVisitor& v)
{
    v("m_rectTransform", m_rectTransform);
    v("horizontalOnly", horizontalOnly);
}

// Compares squared lengths, so 1e-10 means a slide of at least 0.00001 units.
bool SlideArea::moved() const
{
    return glm::dot(m_delta, m_delta) >= 1e-10f;
}

void SlideArea::Awake()
{
    GameObject& self = gameObject();
    if (m_rectTransform.get() == nullptr)
    {
        UI::RectTransform* own = self.GetComponent<UI::RectTransform>();
        m_rectTransform =
            Ref<UI::RectTransform>(own != nullptr ? own : self.AddComponent<UI::RectTransform>());
    }
    if (self.GetComponent<UI::Graphic>() == nullptr)
    {
        self.AddComponent<UI::RaycastArea>();
    }
}

void SlideArea::OnEnable()
{
    // Counting starts afresh, so a count left from before a disable cannot keep isMoving() true.
    m_touchCount = 0;
}

void SlideArea::Start()
{
    m_pointerDelta = glm::vec2(0.0f);
    m_delta = glm::vec2(0.0f);
}

void SlideArea::OnPointerDown(const PointerEventData& data)
{
    // Counted before the conversion can fail, because OnPointerUp takes one off for the lift
    // either way.
    ++m_touchCount;
    glm::vec2 local;
    if (!ScreenPointToLocal(data, local))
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
    const Camera* camera = Camera::main();
    // The view is 2 * size units high: with size 5 and a screen 1000 pixels high, a 100 pixel drag
    // gives 2 * 100 / 1000 * 5 = 1 unit.
    const float size = camera != nullptr ? camera->orthographicSize : kDefaultOrthographicSize;
    // Both components over the screen height: the slide is in world units of the camera's view.
    m_pointerDelta = 2.0f * data.delta / screenHeight * size;
    glm::vec2 local;
    if (!ScreenPointToLocal(data, local))
    {
        // The movement is already stored and still reaches Update; only the position and the slide
        // notice are skipped.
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
    // A lift may arrive after OnEnable has reset the count, which must not go below zero.
    if (m_touchCount > 0)
    {
        --m_touchCount;
    }
    m_pointerDelta = glm::vec2(0.0f);
    m_touchPosRatio = glm::vec2(0.0f);
    m_touchPosition = glm::vec2(0.0f);
}

void SlideArea::Update()
{
    const float h = Input::GetAxisRaw("Horizontal");
    const float v = Input::GetAxisRaw("Vertical");
    if (h != 0.0f || v != 0.0f)
    {
        // A full axis slides 2 units per second, so a 0.02 second frame gives 0.04.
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
    // Used up here; otherwise a finger resting after a drag would go on sliding.
    m_pointerDelta = glm::vec2(0.0f);
}

bool SlideArea::ScreenPointToLocal(const PointerEventData& data, glm::vec2& local) const
{
    const UI::RectTransform* rect = m_rectTransform.get();
    return rect != nullptr && UI::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                                  rect->gameObject(), data.position, data.pressEventCamera, local);
}

void SlideArea::SetTouchPosition(glm::vec2 local)
{
    const UI::Canvas* canvas = UI::Canvas::RootOf(gameObject());
    m_touchPosition = local * (canvas != nullptr ? canvas->scaleFactor() : 1.0f);
    const float width = static_cast<float>(std::max(1, Device::screenWidth()));
    const float height = static_cast<float>(std::max(1, Device::screenHeight()));
    // With the origin in the middle of a screen 1000 wide, x = 250 gives 0.5 and the right edge
    // gives 1.
    m_touchPosRatio = glm::vec2(2.0f * m_touchPosition.x / width, 2.0f * m_touchPosition.y / height);
}

} // namespace Corvel
