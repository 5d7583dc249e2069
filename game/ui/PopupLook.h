#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace Corvel
{
class GameObject;
}

namespace Corvel::UI
{

class Image;
class PushButton;
class RectTransform;
class Text;

/// The shared look of the popups drawn in code: rounded cards with soft offset shadows on a
/// darkened backdrop, big Comfortaa type, one palette.
namespace PopupLook
{
inline constexpr glm::vec4 kBackdrop{0.04f, 0.05f, 0.1f, 0.62f};
inline constexpr glm::vec4 kCard{0.98f, 0.97f, 0.94f, 1.0f};
inline constexpr glm::vec4 kShadow{0.05f, 0.06f, 0.12f, 0.35f};
inline constexpr glm::vec4 kInk{0.16f, 0.18f, 0.3f, 1.0f};
inline constexpr glm::vec4 kAccept{0.3f, 0.78f, 0.45f, 1.0f};
inline constexpr glm::vec4 kDecline{0.93f, 0.42f, 0.38f, 1.0f};
inline constexpr glm::vec4 kNeutral{0.36f, 0.56f, 0.95f, 1.0f};
inline constexpr glm::vec4 kStar{1.0f, 0.8f, 0.2f, 1.0f};

/// A child element at `position` (from the parent's centre) of `size`.
RectTransform& Element(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size);
/// A child stretched over the whole parent.
RectTransform& Stretch(GameObject& parent, const std::string& name);
/// A rounded image with a darker copy a little below it as its shadow; returns the face.
Image& Card(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size, glm::vec4 color,
            float radius);
/// A label that fits its box: it wraps, and draws smaller when its text would not fit.
Text& Label(GameObject& parent, const std::string& name, const std::string& text, glm::vec2 position,
            glm::vec2 size, float fontSize, glm::vec4 color = kInk);
/// A rounded push button with a centred white label.
PushButton& Button(GameObject& parent, const std::string& name, const std::string& label, glm::vec2 position,
                   glm::vec2 size, glm::vec4 color);
/// The full-screen dim behind a popup; it takes the touches meant for what lies under it.
Image& Backdrop(GameObject& popup);
/// A popup's frame: its object stretched over the screen, the backdrop, and the card of the dialog
/// (centred at `position`); returns the card's object.
GameObject& Frame(GameObject& popup, glm::vec2 position, glm::vec2 size);
/// A full-screen catcher of touches, inactive: a popup's or panel's click blocker.
GameObject& ClickBlocker(GameObject& owner);

/// A plain rounded shape that takes no touches.
Image& Shape(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size, glm::vec4 color,
             float radius);

/// One of the interface's icons (UiIcons), square, taking no touches.
Image& Icon(GameObject& parent, const std::string& name, glm::vec2 position, float size,
            const std::string& icon);

/// White type with a soft drop shadow, for labels on coloured cards and banners.
Text& WhiteLabel(GameObject& parent, const std::string& name, const std::string& text, glm::vec2 position,
                 glm::vec2 size, float fontSize);
} // namespace PopupLook

} // namespace Corvel::UI
