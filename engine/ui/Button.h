#pragma once

#include <span>
#include <string_view>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerHandlers.h"

namespace Corvel::UI
{

class Graphic;

enum class ButtonTransition
{
    None,
    ColorTint, ///< the target graphic is tinted: normal, pressed, disabled colours
    Scale,     ///< the object shrinks to `pressedScale` while pressed
};

inline std::span<const std::string_view> EnumNames(ButtonTransition)
{
    static constexpr std::string_view names[] = {"None", "ColorTint", "Scale"};
    return names;
}

/// A pressable element. It needs a raycast target on its object or below it (its target graphic).
/// A click is a press and a release on the button; a button that is not interactable (itself or
/// through a fade group) takes touches without reacting.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler
{
    CORVEL_COMPONENT(Button)
public:
    Event<> onClick;
    Event<const PointerEventData&> onPointerDown;
    Event<const PointerEventData&> onPointerUp;
    Event<const PointerEventData&> onPointerEnter;
    Event<const PointerEventData&> onPointerExit;

    bool interactable = true;
    ButtonTransition transition = ButtonTransition::ColorTint;
    /// The graphic tinted by the colour transition; the first graphic on the object when unset.
    Ref<Graphic> targetGraphic;
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 0.92f;

    void Fields(FieldVisitor& v) override;

    /// Interactable itself and under its fade groups.
    bool IsInteractable() const;
    bool isPressed() const { return m_pressed; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;
    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void ApplyLook();

    bool m_pressed = false;
    glm::vec3 m_restScale{1.0f};
    bool m_scaled = false;
};

} // namespace Corvel::UI
