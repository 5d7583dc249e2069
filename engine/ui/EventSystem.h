#pragma once

#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/ui/PointerEventData.h"

namespace Corvel::UI
{

class Canvas;
class Graphic;

/// One element under a screen point.
struct RaycastResult
{
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    bool blocksRaycasts = true; ///< false: the fade groups above let touches through it
    bool interactable = true;   ///< false: it stops touches but does not react to them
};

/// Routes the frame's touches to interface elements, right after the input phase (so anything that
/// runs in Update already knows which touches the interface took). A touch goes to the topmost
/// raycast target under it whose fade groups block raycasts; screen canvases lie over world
/// canvases, higher sorting orders over lower, later elements over earlier ones. Elements under a
/// non-interactable group take the touch without reacting. The press, release, click (down and up
/// on the same element), enter and exit, and drag notifications go to handlers on the element or
/// its parents (PointerHandlers.h).
///
/// A touch that began over an element is "taken" by the interface until it lifts: gameplay that
/// reads raw touches asks IsTouchTaken and leaves it alone.
///
/// One per scene; it processes while it is enabled. The input system must exist before it.
class EventSystem : public Component
{
    CORVEL_COMPONENT(EventSystem)
public:
    EventSystem();
    ~EventSystem() override;

    float pixelDragThreshold = 10.0f; ///< pixels a press moves before it becomes a drag

    void Fields(FieldVisitor& v) override;

    /// The runtime's enabled event system (the newest), or null.
    static EventSystem* Of(Runtime& runtime);
    /// The finger's touch began over an interface element (on the current runtime's event system).
    static bool IsTouchTakenByUI(int fingerId);

    bool IsTouchTaken(int fingerId) const;
    /// The element whose handler received the finger's press (its pointer-down, else its click
    /// handler); null when the press reached none. Kept through the frame the finger lifts, so
    /// gameplay that reads the release can still tell whose touch it was.
    GameObject* PressReceiver(int fingerId) const;
    /// Any finger down now is over an element.
    bool IsPointerOverGameObject(int fingerId) const { return IsTouchTaken(fingerId); }

    GameObject* currentSelectedGameObject() const { return m_selected.get(); }
    /// Deselects the previous element and selects `object` (null: none).
    void SetSelectedGameObject(GameObject* object);

    /// Every element under a screen point, topmost first.
    static std::vector<RaycastResult> RaycastAll(glm::vec2 screenPosition);

    /// Handles this frame's touches (called after the input phase).
    void Process();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct PointerState
    {
        PointerEventData data;
        bool taken = false;
        bool interactable = false;
        bool seen = false;
        Ref<GameObject> hovered;
        Ref<GameObject> clickTarget;
        Ref<GameObject> dragTarget;
        Ref<GameObject> pressReceiver;
    };
    struct Hook final : RuntimeSystem
    {
        EventSystem* owner = nullptr;
        void OnInput() override { owner->Process(); }
    };

    /// The element a touch lands on (first blocking hit), and whether it may react.
    static GameObject* Target(glm::vec2 screenPosition, bool& interactable, Camera*& camera);
    void Press(PointerState& state);
    void Move(PointerState& state);
    void Release(PointerState& state, bool canceled);
    void UpdateHover(PointerState& state, GameObject* target);

    std::map<int, PointerState> m_pointers;
    Ref<GameObject> m_selected;
    Hook m_hook;
    Runtime* m_runtime = nullptr;
};

} // namespace Corvel::UI
