/*
 * Keeps a focus on one of the reachable buttons, moves it by direction and draws a pulsing ring
 * around it. Step, Submit and Update first collect the candidates, which lays out their canvases,
 * and then let Validate replace a focus that is no longer among them. The focus starts hidden, and
 * the first Step or Submit only reveals it. Update then places the ring, which lives on its own
 * canvas, is built on first use and is switched off rather than destroyed while there is nothing
 * to show.
 */
#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Corvel::UI
{

namespace
{

// A unit off the axis costs as much as two along it: a button 100 ahead and 30 aside scores 160
// and loses to one straight ahead at 150.
constexpr float kOffAxisWeight = 2.0f;

/// An element's screen rectangle as its canvas was last laid out.
bool LaidOutScreenRect(const GameObject& element, UIRect& out)
{
    const Canvas* canvas = Canvas::RootOf(element);
    // Only overlay canvases have a rectangle here; on false the output is left untouched.
    if (canvas == nullptr || canvas->renderMode != RenderMode::ScreenSpaceOverlay)
    {
        return false;
    }
    const glm::mat4 toScreen =
        canvas->canvasToScreen() * RectTransform::MatrixTo(element, &canvas->gameObject());
    const UIRect local = RectTransform::RectOf(element);
    // Starts inverted so that the first corner sets both bounds. All four corners are needed
    // because a rotated element's extremes need not be its min and max.
    glm::vec2 lo(std::numeric_limits<float>::max());
    glm::vec2 hi(std::numeric_limits<float>::lowest());
    for (const glm::vec2 corner : {local.min, local.max(), glm::vec2(local.min.x, local.max().y),
                                   glm::vec2(local.max().x, local.min.y)})
    {
        const glm::vec2 screen(toScreen * glm::vec4(corner, 0.0f, 1.0f));
        lo = glm::min(lo, screen);
        hi = glm::max(hi, screen);
    }
    out = UIRect{lo, hi - lo};
    return true;
}

bool Reachable(const Button& button)
{
    if (!button.isActiveAndEnabled() || !button.IsInteractable())
    {
        return false;
    }
    const Canvas* canvas = Canvas::RootOf(button.gameObject());
    UIRect rect;
    // A button with no width or height is left out, as the ring would have nothing to surround.
    return canvas != nullptr && canvas->isActiveAndEnabled() &&
           LaidOutScreenRect(button.gameObject(), rect) && rect.size.x > 0.0f && rect.size.y > 0.0f;
}

void CollectReachable(const GameObject& under, std::vector<Button*>& out)
{
    std::vector<Button*> buttons;
    under.GetComponentsInChildren<Button>(buttons);
    // One layout pass per canvas, then the rectangles as laid out.
    std::vector<Canvas*> laidOut;
    for (Button* button : buttons)
    {
        Canvas* canvas = Canvas::RootOf(button->gameObject());
        if (canvas != nullptr && std::find(laidOut.begin(), laidOut.end(), canvas) == laidOut.end())
        {
            LayoutRebuilder::Rebuild(canvas->gameObject());
            laidOut.push_back(canvas);
        }
    }
    // A second loop, because Reachable reads rectangles without laying them out; every canvas
    // involved must be rebuilt first.
    for (Button* button : buttons)
    {
        if (Reachable(*button))
        {
            out.push_back(button);
        }
    }
}

glm::vec2 DirectionOf(NavigationCommand command)
{
    switch (command)
    {
    case NavigationCommand::Up:
        return {0.0f, 1.0f};
    case NavigationCommand::Down:
        return {0.0f, -1.0f};
    case NavigationCommand::Left:
        return {-1.0f, 0.0f};
    case NavigationCommand::Right:
        return {1.0f, 0.0f};
    default:
        // With a zero direction all extents are 0, so Step finds nothing ahead and the focus
        // stays.
        return {0.0f, 0.0f};
    }
}

UIRect RectOf(const Button& button)
{
    // The result is not checked: callers pass buttons that Reachable has just accepted.
    UIRect rect;
    LaidOutScreenRect(button.gameObject(), rect);
    return rect;
}

/// The rectangle's near and far edges along an axis direction.
glm::vec2 Extent(const UIRect& rect, glm::vec2 direction)
{
    // Facing left or down negates the values and swaps their order: x from 10 to 30 seen leftwards
    // gives -10 and -30, returned as (-30, -10).
    const float a = glm::dot(rect.min, direction);
    const float b = glm::dot(rect.max(), direction);
    return {std::min(a, b), std::max(a, b)};
}

} // namespace

void FocusNavigator::SetRoot(GameObject* root)
{
    m_root = Ref<GameObject>(root);
}

std::vector<Button*> FocusNavigator::Focusables() const
{
    std::vector<Button*> out;
    if (const GameObject* root = m_root.get())
    {
        CollectReachable(*root, out);
        return out;
    }
    const std::vector<Canvas*> canvases = Canvas::RootCanvases();
    // Walks from the last canvas back, so the fallback focus, the front of the list, comes from
    // the topmost canvas that has a reachable button.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
    {
        if ((*it)->renderMode == RenderMode::ScreenSpaceOverlay)
        {
            CollectReachable((*it)->gameObject(), out);
        }
    }
    return out;
}

Button* FocusNavigator::Validate(const std::vector<Button*>& focusables)
{
    Button* current = m_focused.get();
    // Covers a button that was destroyed, disabled or left outside the focus root; an empty list
    // clears the focus.
    if (current == nullptr || std::find(focusables.begin(), focusables.end(), current) == focusables.end())
    {
        current = focusables.empty() ? nullptr : focusables.front();
        m_focused = Ref<Button>(current);
    }
    return current;
}

void FocusNavigator::Step(NavigationCommand command)
{
    const std::vector<Button*> focusables = Focusables();
    Button* current = Validate(focusables);
    // While hidden, a step only shows the focus where it is, so the user sees the start before
    // moving.
    if (!m_visible || current == nullptr)
    {
        m_visible = true;
        return;
    }
    const glm::vec2 direction = DirectionOf(command);
    const UIRect from = RectOf(*current);
    const glm::vec2 fromExtent = Extent(from, direction);
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* candidate : focusables)
    {
        // Ahead means both edges further along: a wide row below a narrow one is not to its right.
        const UIRect rect = RectOf(*candidate);
        const glm::vec2 extent = Extent(rect, direction);
        // Overlap is allowed: going right from 0..100, a button at 50..300 counts as ahead, but
        // one at 0..300 does not, since its near edge is no further.
        if (candidate == current || extent.x <= fromExtent.x || extent.y <= fromExtent.y)
        {
            continue;
        }
        const glm::vec2 offset = rect.center() - from.center();
        const float along = glm::dot(offset, direction);
        // Removing the part along the direction leaves the sideways offset.
        const float across = glm::length(offset - along * direction);
        const float score = along + kOffAxisWeight * across;
        // The strict comparison lets the earlier button win a tie.
        if (score < bestScore)
        {
            bestScore = score;
            best = candidate;
        }
    }
    // With nothing ahead the focus stays where it is; it does not wrap around.
    if (best != nullptr)
    {
        m_focused = Ref<Button>(best);
    }
}

Button* FocusNavigator::Submit()
{
    Button* current = Validate(Focusables());
    // The first press only reveals the focus, so a button the user could not see marked is not
    // pressed.
    if (!m_visible)
    {
        m_visible = true;
        return nullptr;
    }
    return current;
}

void FocusNavigator::Update(Runtime& runtime, GameObject& owner)
{
    if (m_visible)
    {
        // Repeated while visible, so the ring leaves a button that has become unreachable.
        Validate(Focusables());
    }
    PlaceRing(runtime, owner);
}

void FocusNavigator::PlaceRing(Runtime& runtime, GameObject& owner)
{
    Button* target = m_visible ? m_focused.get() : nullptr;
    UIRect rect;
    if (target == nullptr || !ScreenRect(target->gameObject(), rect))
    {
        if (GameObject* ring = m_ring.get())
        {
            ring->SetActive(false);
        }
        return;
    }
    if (m_ring.get() == nullptr)
    {
        GameObject& ring = runtime.CreateObject("FocusRingCanvas", &owner);
        Canvas* canvas = ring.AddComponent<Canvas>();
        canvas->sortingOrder = kRingSortingOrder;
        ring.AddComponent<RectTransform>();
        GameObject& frame = runtime.CreateObject("FocusRing", &ring);
        frame.AddComponent<RectTransform>();
        Image* image = frame.AddComponent<Image>();
        // The ring's canvas sorts by its own order and surrounds the button, so it must not catch
        // the touches meant for it.
        image->raycastTarget = false;
        // The fill is fully transparent; only the outline shows.
        image->color = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
        image->outlineWidth = kRingWidth;
        m_ring = Ref<GameObject>(&ring);
        m_ringImage = Ref<Image>(image);
    }
    GameObject& ring = *m_ring.get();
    ring.SetActive(true);
    Image* image = m_ringImage.get();
    Canvas* canvas = ring.GetComponent<Canvas>();
    const Canvas* buttonCanvas = Canvas::RootOf(target->gameObject());
    if (image == nullptr || canvas == nullptr || buttonCanvas == nullptr)
    {
        return;
    }
    // The ring's units are those of the button's canvas: it scales with the screen as the button does.
    canvas->referenceResolution = buttonCanvas->referenceResolution;
    canvas->matchWidthOrHeight = buttonCanvas->matchWidthOrHeight;
    // The rectangle is in screen units, so it is brought back into the ring canvas's own units,
    // after the scaling fields above were copied.
    const glm::mat4 fromScreen = glm::inverse(canvas->canvasToScreen());
    const glm::vec2 lo(fromScreen * glm::vec4(rect.min, 0.0f, 1.0f));
    const glm::vec2 hi(fromScreen * glm::vec4(rect.max(), 0.0f, 1.0f));
    // The remainder is taken in double before narrowing to float, so the pulse stays smooth after
    // a long run.
    const double phase = std::fmod(Time::unscaledTime, static_cast<double>(kPulsePeriod)) / kPulsePeriod;
    // Maps the sine to 0..1: a phase of 0.25 gives 1 and 0.75 gives 0.
    const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(phase) * 6.2831853f);
    // The band lies outside the gap (an image's outline runs inside its rectangle).
    const float outset = kRingPadding + kPulseGrow * pulse + kRingWidth;
    RectTransform* frame = image->gameObject().GetComponent<RectTransform>();
    frame->anchoredPosition = 0.5f * (lo + hi);
    // The outset counts on both sides: a width of 200 with an outset of 10 gives 220.
    frame->sizeDelta = (hi - lo) + glm::vec2(2.0f * outset);
    image->cornerRadius = kRingRadius + outset;
    image->outlineColor = glm::vec4(1.0f, 0.86f, 0.3f, 0.65f + 0.35f * pulse);
}

void FocusNavigator::DestroyRing(Runtime& runtime)
{
    if (GameObject* ring = m_ring.get())
    {
        runtime.Destroy(*ring);
    }
    // Clearing the references makes PlaceRing build a new ring when it next needs one.
    m_ring = Ref<GameObject>();
    m_ringImage = Ref<Image>();
}

bool FocusNavigator::ScreenRect(const GameObject& element, UIRect& out)
{
    // Lays the canvas out first, so callers outside the candidate search get a current rectangle.
    if (Canvas* canvas = Canvas::RootOf(element))
    {
        LayoutRebuilder::Rebuild(canvas->gameObject());
    }
    return LaidOutScreenRect(element, out);
}

} // namespace Corvel::UI
