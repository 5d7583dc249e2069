#pragma once

#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/PointerEventData.h"

namespace Corvel::UI
{

class Button;
class Canvas;
class Graphic;
class InputField;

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
/// The keyboard and game pads reach the same buttons through a focus (FocusNavigator): the arrows,
/// the d-pad and the left stick move it, Return and the pad's A press the focused button through
/// its pointer handlers as a tap would (down, up, click). The keyboard's steps are left to a text
/// field being typed into; a pad's step ends the edit. Touches a game pad's aiming stick makes up
/// (TouchType::Indirect) reach drag surfaces as a finger does but press nothing clickable: one
/// that lands on a clickable element is taken without reacting.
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

    /// The screen on top (the open popup, else the current panel): only its buttons take the
    /// keyboard's and pad's focus. Null: the buttons of every screen canvas.
    void SetFocusRoot(GameObject* root) { m_focus.SetRoot(root); }
    GameObject* focusRoot() const { return m_focus.root(); }
    /// The button the keyboard's and pad's focus shows on; null while the focus is hidden.
    Button* focusedButton() const { return m_focus.visible() ? m_focus.focused() : nullptr; }
    const FocusNavigator& focus() const { return m_focus; }
    /// Pointer id of the presses the focus makes.
    static constexpr int kNavigationPointerId = -1;

    /// Every element under a screen point, topmost first.
    static std::vector<RaycastResult> RaycastAll(glm::vec2 screenPosition);

    /// Handles this frame's touches (called after the input phase).
    void Process();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct PointerState
    {
        PointerEventData data;
        bool taken = false;
        bool interactable = false;
        bool seen = false;
        bool indirect = false; ///< made up by a game pad: never presses anything clickable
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
    /// This frame's keyboard and pad steps.
    void Navigate();
    /// Presses and releases a button as a tap on it would.
    void Click(Button& button);
    InputField* EditingField() const;

    std::map<int, PointerState> m_pointers;
    Ref<GameObject> m_selected;
    FocusNavigator m_focus;
    Hook m_hook;
    Runtime* m_runtime = nullptr;
};

} // namespace Corvel::UI
