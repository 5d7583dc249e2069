#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/input/Navigation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace Corvel
{
class GameObject;
class Runtime;
} // namespace Corvel

namespace Corvel::UI
{

/// The keyboard's and game pad's focus on the buttons of the screen on top.
///
/// The buttons it reaches are the active, enabled, interactable ones on screen canvases under the
/// focus root (the game sets it to the screen on top: the open popup, else the current panel);
/// without a root, those of every screen canvas, topmost sorting order first, each canvas in
/// hierarchy order. The focus shows from the first step of the keyboard or pad (on the focused
/// button if it is still reachable, else the first one) and hides when a finger or the mouse
/// presses; further steps go to the nearest button ahead in their direction (both its edges
/// further along than the focused one's), measured between screen rectangle centres with the
/// off-axis distance counting double. A focused button that can no longer
/// be reached hands the focus to the first one that can.
///
/// While shown, a rounded ring on top of everything follows the focused button and pulses gently.
class FocusNavigator
{
public:
    static constexpr float kRingPadding = 14.0f; ///< canvas units between the button and the ring
    static constexpr float kRingWidth = 7.0f;    ///< canvas units
    static constexpr float kRingRadius =
        34.0f; ///< canvas units, plus the ring's outset; at most half its height
    static constexpr float kPulsePeriod = 1.2f;     ///< s of real time per pulse
    static constexpr float kPulseGrow = 4.0f;       ///< canvas units the ring breathes out
    static constexpr int kRingSortingOrder = 32000; ///< above every screen the game draws

    FocusNavigator() = default;
    FocusNavigator(const FocusNavigator&) = delete;
    FocusNavigator& operator=(const FocusNavigator&) = delete;

    /// The object whose buttons take focus; null: every screen canvas.
    void SetRoot(GameObject* root);
    GameObject* root() const { return m_root.get(); }

    Button* focused() const { return m_focused.get(); }
    bool visible() const { return m_visible && m_focused.get() != nullptr; }

    /// The buttons focus can go to now, in order (the first takes a fresh focus).
    std::vector<Button*> Focusables() const;

    /// A direction step (Up, Down, Left, Right); the first one only shows the focus.
    void Step(NavigationCommand direction);
    /// The button a submit presses: null while the focus is hidden (the submit shows it instead).
    Button* Submit();
    void Hide() { m_visible = false; }

    /// Keeps the focus on a reachable button and the ring (made under `owner`) over it; once a
    /// frame, after layout and tweens moved things.
    void Update(Runtime& runtime, GameObject& owner);
    /// Takes the ring away.
    void DestroyRing(Runtime& runtime);

    /// An element's rectangle on the screen in pixels (y up); false when it is on no screen canvas.
    static bool ScreenRect(const GameObject& element, UIRect& out);

private:
    /// The focused button if it is still reachable, else the first reachable one (or null).
    Button* Validate(const std::vector<Button*>& focusables);
    void PlaceRing(Runtime& runtime, GameObject& owner);

    Ref<GameObject> m_root;
    Ref<Button> m_focused;
    bool m_visible = false;
    Ref<GameObject> m_ring;
    Ref<Image> m_ringImage;
};

} // namespace Corvel::UI
