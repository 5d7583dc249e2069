/*
 * Turns the frame's touches and navigation steps into handler calls on interface objects. Process
 * matches a touch to its stored state by finger id, runs Press, Move or Release on it, drops
 * states whose touch is gone, then handles keyboard and pad steps. Press asks Target for the first
 * blocking hit of RaycastAll and records who receives the press, click and drag; Move and Release
 * do nothing unless that press was taken and interactable. OnEnable registers the hook that drives
 * Process, and OnDisable undoes that and forgets the pointers.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransformUtility.h"

namespace Corvel::UI
{

namespace
{
/// The first object from `from` up whose enabled component implements I, and that component.
template <class I> GameObject* FindHandler(GameObject* from, I** handler = nullptr)
{
    // The search starts at the object itself, so the nearest implementer wins. A disabled handler
    // is passed over and the climb goes on to the parents.
    for (GameObject* o = from; o != nullptr; o = o->parent())
    {
        for (const auto& component : o->components())
        {
            if (auto* typed = dynamic_cast<I*>(component.get());
                typed != nullptr && component->isActiveAndEnabled())
            {
                if (handler != nullptr)
                {
                    *handler = typed;
                }
                return o;
            }
        }
    }
    return nullptr;
}

// Calls one handler at most: the first found from the object upwards. A null object or a chain
// without a handler is a quiet no-op, so callers need not check.
template <class I, class F> void Send(GameObject* object, F&& call)
{
    I* handler = nullptr;
    if (object != nullptr && FindHandler<I>(object, &handler) != nullptr)
    {
        call(*handler);
    }
}

// Lists parents before children and earlier siblings before later ones, which is draw order;
// RaycastAll reads the list backwards to get the topmost first.
void CollectGraphics(GameObject& object, std::vector<Graphic*>& out)
{
    // An inactive object cuts off its whole subtree, whereas a disabled graphic below only leaves
    // itself out.
    if (!object.activeSelf())
    {
        return;
    }
    for (Graphic* graphic : object.GetComponents<Graphic>())
    {
        if (graphic->enabled() && graphic->raycastTarget)
        {
            out.push_back(graphic);
        }
    }
    for (const auto& child : object.children())
    {
        CollectGraphics(*child, out);
    }
}

} // namespace

EventSystem::EventSystem()
{
    m_hook.owner = this;
}

EventSystem::~EventSystem()
{
    // The remembered runtime is touched only if it is still the current one, as it may be gone by
    // now. After OnDisable the pointer is null and nothing is left to remove.
    if (m_runtime != nullptr && m_runtime == Runtime::TryCurrent())
    {
        m_runtime->RemoveSystem(m_hook);
    }
}

void EventSystem::Fields(FieldVisitor& v)
{
    v("pixelDragThreshold", pixelDragThreshold);
}

EventSystem* EventSystem::Of(Runtime& runtime)
{
    // The hook is registered only between OnEnable and OnDisable, so finding none means no event
    // system is enabled.
    const Hook* hook = runtime.SystemOrNull<Hook>();
    return hook != nullptr ? hook->owner : nullptr;
}

bool EventSystem::IsTouchTakenByUI(int fingerId)
{
    Runtime* runtime = Runtime::TryCurrent();
    const EventSystem* system = runtime != nullptr ? Of(*runtime) : nullptr;
    return system != nullptr && system->IsTouchTaken(fingerId);
}

bool EventSystem::IsTouchTaken(int fingerId) const
{
    const auto found = m_pointers.find(fingerId);
    // An id without an entry counts as not taken. The entry of a lifted touch stays until the next
    // Process, so the answer still holds in the frame of the release.
    return found != m_pointers.end() && found->second.taken;
}

GameObject* EventSystem::PressReceiver(int fingerId) const
{
    const auto found = m_pointers.find(fingerId);
    return found != m_pointers.end() ? found->second.pressReceiver.get() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object)
{
    GameObject* previous = m_selected.get();
    if (previous == object)
    {
        return;
    }
    // The new selection is stored before either notification, so a handler that asks for the
    // current selection already sees the new object.
    m_selected = Ref<GameObject>(object);
    Send<ISelectHandler>(previous, [](ISelectHandler& h) { h.OnDeselect(); });
    Send<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 screen)
{
    std::vector<Canvas*> canvases = Canvas::RootCanvases();
    // Screen canvases over world ones; within each kind the last drawn is on top.
    std::stable_sort(
        canvases.begin(), canvases.end(),
        [](const Canvas* a, const Canvas* b)
        { return (a->renderMode == RenderMode::WorldSpace) > (b->renderMode == RenderMode::WorldSpace); });
    std::vector<RaycastResult> results;
    // Sorting puts world canvases first and the walk runs backwards: with S for screen and W for
    // world, S1, W1, S2 sorts to W1, S1, S2 and is visited as S2, S1, W1.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
    {
        Canvas* canvas = *it;
        glm::vec3 origin(0.0f);
        glm::vec3 direction(0.0f, 0.0f, 1.0f);
        const bool world = canvas->renderMode == RenderMode::WorldSpace;
        if (world)
        {
            const Camera* camera = canvas->eventCamera();
            // A world canvas can be hit only through a camera that draws its layer; layer 5, for
            // instance, needs bit value 32 in the mask.
            if (camera == nullptr || (camera->cullingMask & (1u << canvas->gameObject().layer())) == 0)
            {
                continue;
            }
            const CameraRay ray = camera->ScreenPointToRay(screen);
            const glm::mat4 toCanvas = glm::inverse(canvas->canvasToWorld());
            // With w = 1 the origin is moved by the matrix's translation; with w = 0 the direction
            // is only rotated and scaled.
            origin = glm::vec3(toCanvas * glm::vec4(ray.origin, 1.0f));
            direction = glm::vec3(toCanvas * glm::vec4(ray.direction, 0.0f));
        }
        else
        {
            // On a screen canvas the point is converted to canvas units and the ray starts one
            // unit before the plane, running along +z.
            origin = glm::vec3(glm::inverse(canvas->canvasToScreen()) * glm::vec4(screen, 0.0f, 1.0f));
            origin.z = -1.0f;
        }
        // Layout must be current before graphics are tested, or the hits would use old rectangles.
        LayoutRebuilder::Rebuild(canvas->gameObject());
        std::vector<Graphic*> graphics;
        CollectGraphics(canvas->gameObject(), graphics);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
        {
            Graphic* graphic = *g;
            const glm::mat4 toCanvas = graphic->canvasMatrix();
            glm::vec2 local;
            // RayToLocalPoint fills in the local point, so it has to come before HitTest in this
            // condition.
            if (!RectTransformUtility::RayToLocalPoint(glm::inverse(toCanvas), origin, direction, world,
                                                       local) ||
                !graphic->HitTest(local))
            {
                continue;
            }
            // The mask's clip is compared in canvas space, so the local hit is carried back
            // through the graphic's matrix.
            const glm::vec2 canvasPoint(toCanvas * glm::vec4(local, 0.0f, 1.0f));
            if (const auto clip = Mask::ClipOf(graphic->gameObject()); clip && !clip->Contains(canvasPoint))
            {
                continue;
            }
            const FadeGroup::State group = FadeGroup::Evaluate(graphic->gameObject());
            // Elements that let touches through are still listed, with their flag; Target is what
            // skips them.
            results.push_back(RaycastResult{graphic, canvas, group.blocksRaycasts, group.interactable});
        }
    }
    return results;
}

GameObject* EventSystem::Target(glm::vec2 screen, bool& interactable, Camera*& camera)
{
    interactable = false;
    camera = nullptr;
    for (const RaycastResult& hit : RaycastAll(screen))
    {
        // The first blocking hit ends the search even if it is not interactable, so a disabled
        // element still shields what lies beneath it.
        if (!hit.blocksRaycasts)
        {
            continue;
        }
        interactable = hit.interactable;
        camera = hit.canvas->renderMode == RenderMode::WorldSpace ? hit.canvas->eventCamera() : nullptr;
        return &hit.graphic->gameObject();
    }
    return nullptr;
}

void EventSystem::Process()
{
    if (!isActiveAndEnabled())
    {
        return;
    }
    const std::vector<Touch>& touches = Input::touches();
    // Touches gone since the last frame are forgotten.
    for (auto& [id, state] : m_pointers)
    {
        // Marks every pointer as unseen; the touch loop marks the live ones again and the rest are
        // erased after it.
        state.seen = false;
    }
    for (const Touch& touch : touches)
    {
        auto found = m_pointers.find(touch.fingerId);
        // Began replaces an entry left under a reused finger id. A touch first met in a later
        // phase gets a fresh entry that is not taken, so Move and Release ignore it.
        if (touch.phase == TouchPhase::Began || found == m_pointers.end())
        {
            PointerState fresh;
            fresh.data.pointerId = touch.fingerId;
            found = m_pointers.insert_or_assign(touch.fingerId, std::move(fresh)).first;
        }
        PointerState& state = found->second;
        state.seen = true;
        // This difference is what a stationary or ending touch keeps. For Began it would be
        // measured from a fresh state's default position, so the touch's own delta replaces it
        // there.
        state.data.delta = touch.position - state.data.position;
        state.data.position = touch.position;
        switch (touch.phase)
        {
        case TouchPhase::Began:
            state.data.delta = touch.deltaPosition;
            state.indirect = touch.type == TouchType::Indirect;
            if (!state.indirect)
            {
                m_focus.Hide();
            }
            Press(state);
            break;
        case TouchPhase::Moved:
            state.data.delta = touch.deltaPosition;
            Move(state);
            break;
        case TouchPhase::Stationary:
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // A canceled touch still gets its pointer-up and end-drag, so handlers can reset, but
            // no click.
            Release(state, touch.phase == TouchPhase::Canceled);
            break;
        }
    }
    std::erase_if(m_pointers, [](const auto& entry) { return !entry.second.seen; });
    Navigate();
}

InputField* EventSystem::EditingField() const
{
    GameObject* selected = m_selected.get();
    InputField* field = selected != nullptr ? selected->GetComponent<InputField>() : nullptr;
    return field != nullptr && field->isFocused() ? field : nullptr;
}

void EventSystem::Navigate()
{
    for (const NavigationEvent& step : Input::navigation())
    {
        // Asked again for each step, since an earlier step in the list may have ended the edit or
        // changed the selection.
        if (EditingField() != nullptr)
        {
            if (step.device == InputDevice::Keyboard)
            {
                continue; // arrows and Return belong to the text being typed
            }
            // Ends the edit, after which the pad's step is still carried out below.
            SetSelectedGameObject(nullptr);
        }
        switch (step.command)
        {
        case NavigationCommand::Submit:
            // Submit returns null when it merely revealed a hidden focus or when no button can be
            // focused.
            if (Button* button = m_focus.Submit())
            {
                Click(*button);
            }
            break;
        case NavigationCommand::Back:
            break; // the back key itself is Escape, read where screens close
        default:
            m_focus.Step(step.command);
            break;
        }
    }
}

void EventSystem::Click(Button& button)
{
    GameObject* target = &button.gameObject();
    UIRect rect;
    FocusNavigator::ScreenRect(*target, rect);
    PointerEventData data;
    data.pointerId = kNavigationPointerId;
    data.position = rect.center();
    data.pressPosition = data.position;
    data.pointerCurrentRaycast = target;
    GameObject* press = FindHandler<IPointerDownHandler>(target);
    GameObject* click = FindHandler<IPointerClickHandler>(target);
    // The same choice as in Press: the pointer-down handler's object, or the click handler's when
    // there is none. The up notification then starts from it.
    data.pointerPress = Ref<GameObject>(press != nullptr ? press : click);
    Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    Send<IPointerUpHandler>(data.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    Send<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

void EventSystem::Press(PointerState& state)
{
    PointerEventData& data = state.data;
    data.pressPosition = data.position;
    bool interactable = false;
    Camera* camera = nullptr;
    GameObject* target = Target(data.position, interactable, camera);
    data.pointerCurrentRaycast = target;
    data.pressEventCamera = camera;
    // Set before any early return, so a touch on a non-interactable element is still kept from
    // gameplay.
    state.taken = target != nullptr;
    // A pad's aiming touch drives drag surfaces as a finger does, but presses nothing clickable
    // (the focus does that) and leaves the selection alone.
    const bool clickable = target != nullptr && FindHandler<IPointerClickHandler>(target) != nullptr;
    // Fixed here for the whole touch: Move and Release test this flag, so a press refused now
    // stays without effect wherever the finger goes.
    state.interactable = interactable && !(state.indirect && clickable);
    GameObject* selectable = target != nullptr && state.interactable && !state.indirect
                                 ? FindHandler<ISelectHandler>(target)
                                 : nullptr;
    // Pressing empty space or another element clears the selection before pointer-down is sent;
    // the new selection follows only after pointer-down.
    if (!state.indirect && m_selected.get() != nullptr && m_selected.get() != selectable)
    {
        SetSelectedGameObject(nullptr);
    }
    if (target == nullptr || !state.interactable)
    {
        return;
    }
    UpdateHover(state, target);
    GameObject* press = FindHandler<IPointerDownHandler>(target);
    GameObject* click = FindHandler<IPointerClickHandler>(target);
    data.pointerPress = Ref<GameObject>(press != nullptr ? press : click);
    // A separate copy, because Release clears data.pointerPress while PressReceiver must still
    // answer in that frame.
    state.pressReceiver = data.pointerPress;
    state.clickTarget = Ref<GameObject>(click);
    state.dragTarget = Ref<GameObject>(FindHandler<IDragHandler>(target));
    data.pointerDrag = state.dragTarget;
    Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    if (selectable != nullptr)
    {
        SetSelectedGameObject(selectable);
    }
}

void EventSystem::Move(PointerState& state)
{
    PointerEventData& data = state.data;
    // A touch that began off the interface starts no hover or drag when it slides over an element.
    if (!state.taken || !state.interactable)
    {
        return;
    }
    bool interactable = false;
    Camera* camera = nullptr;
    GameObject* target = Target(data.position, interactable, camera);
    data.pointerCurrentRaycast = target;
    // Passing null over a non-interactable element makes the hovered one receive its exit.
    UpdateHover(state, target != nullptr && interactable ? target : nullptr);
    GameObject* drag = state.dragTarget.get();
    if (drag == nullptr)
    {
        return;
    }
    // Measured from the press position, not from the last frame: with a threshold of 10, a press
    // at (100, 100) becomes a drag at (106, 108). Once set, the flag holds even if the finger
    // returns.
    if (!data.dragging && glm::length(data.position - data.pressPosition) >= pixelDragThreshold)
    {
        data.dragging = true;
        Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    }
    // The target is read again because OnBeginDrag may have destroyed it. The first OnDrag follows
    // in the same move.
    if (data.dragging && state.dragTarget.get() != nullptr)
    {
        Send<IDragHandler>(state.dragTarget.get(), [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void EventSystem::Release(PointerState& state, bool canceled)
{
    PointerEventData& data = state.data;
    if (!state.taken || !state.interactable)
    {
        return;
    }
    bool interactable = false;
    Camera* camera = nullptr;
    GameObject* target = Target(data.position, interactable, camera);
    data.pointerCurrentRaycast = target;
    // Goes to the pressed object wherever the finger lifts, and before the click and end-drag.
    Send<IPointerUpHandler>(data.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* clickUnder =
        target != nullptr && interactable ? FindHandler<IPointerClickHandler>(target) : nullptr;
    // Handler objects are compared, not the elements hit, so pressing a button's label and
    // releasing on its icon still clicks.
    if (!canceled && state.clickTarget.get() != nullptr && clickUnder == state.clickTarget.get())
    {
        Send<IPointerClickHandler>(clickUnder, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (data.dragging && state.dragTarget.get() != nullptr)
    {
        Send<IEndDragHandler>(state.dragTarget.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    // Only the press, drag and hover are reset; taken and pressReceiver stay readable until the
    // entry is erased.
    data.dragging = false;
    UpdateHover(state, nullptr);
    data.pointerPress = Ref<GameObject>();
    data.pointerDrag = Ref<GameObject>();
}

void EventSystem::UpdateHover(PointerState& state, GameObject* target)
{
    // Hover belongs to the nearest enter handler, so moving between children of one handler sends
    // nothing.
    GameObject* entered = target != nullptr ? FindHandler<IPointerEnterHandler>(target) : nullptr;
    GameObject* previous = state.hovered.get();
    if (entered == previous)
    {
        return;
    }
    Send<IPointerExitHandler>(previous, [&](IPointerExitHandler& h) { h.OnPointerExit(state.data); });
    state.hovered = Ref<GameObject>(entered);
    Send<IPointerEnterHandler>(entered, [&](IPointerEnterHandler& h) { h.OnPointerEnter(state.data); });
}

void EventSystem::OnEnable()
{
    m_runtime = &runtime();
    m_runtime->AddSystem(m_hook);
}

void EventSystem::OnDisable()
{
    if (m_runtime != nullptr)
    {
        // The ring needs the runtime to be destroyed, so the pointer is cleared last.
        m_runtime->RemoveSystem(m_hook);
        m_focus.Hide();
        m_focus.DestroyRing(*m_runtime);
        m_runtime = nullptr;
    }
    // Touches still down are dropped without up or exit notifications.
    m_pointers.clear();
}

void EventSystem::LateUpdate()
{
    if (m_runtime != nullptr)
    {
        m_focus.Update(*m_runtime, gameObject());
    }
}

} // namespace Corvel::UI
