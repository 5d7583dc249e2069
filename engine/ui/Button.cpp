/*
 * Turns pointer events into button events and keeps the look in step with the state. The handlers
 * record the press in m_pressed, and ApplyLook derives tint and scale from that flag, the
 * transition and IsInteractable. It runs on press, release and disable, and again each LateUpdate.
 */
#include "engine/ui/Button.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Graphic.h"

namespace Corvel::UI
{

void Button::Fields(FieldVisitor& v)
{
    v("interactable", interactable);
    v("transition", transition);
    v("targetGraphic", targetGraphic);
    v("normalColor", normalColor);
    v("pressedColor", pressedColor);
    v("disabledColor", disabledColor);
    v("pressedScale", pressedScale);
}

void Button::Awake()
{
    if (targetGraphic.get() == nullptr)
    {
        targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
    }
}

bool Button::IsInteractable() const
{
    return interactable && FadeGroup::Evaluate(gameObject()).interactable;
}

void Button::OnPointerDown(const PointerEventData& data)
{
    if (!IsInteractable())
    {
        return;
    }
    m_pressed = true;
    ApplyLook();
    onPointerDown.Raise(data);
}

// Does not ask IsInteractable, so a press also ends on a button switched off meanwhile. The
// release is raised only if the press was accepted.
void Button::OnPointerUp(const PointerEventData& data)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    ApplyLook();
    if (wasPressed)
    {
        onPointerUp.Raise(data);
    }
}

void Button::OnPointerClick(const PointerEventData&)
{
    if (!IsInteractable())
    {
        return;
    }
    onClick.Raise();
}

void Button::OnPointerEnter(const PointerEventData& data)
{
    onPointerEnter.Raise(data);
}

void Button::OnPointerExit(const PointerEventData& data)
{
    onPointerExit.Raise(data);
}

void Button::OnDisable()
{
    // Forgets the press, so a release arriving later raises nothing, and the call below undoes the
    // shrink.
    m_pressed = false;
    ApplyLook();
}

void Button::LateUpdate()
{
    // The interactable flags may change from anywhere; the look follows once a frame.
    ApplyLook();
}

void Button::ApplyLook()
{
    Graphic* graphic = targetGraphic.get();
    const bool usable = IsInteractable();
    if (graphic != nullptr)
    {
        if (transition == ButtonTransition::ColorTint)
        {
            graphic->tint = !usable ? disabledColor : m_pressed ? pressedColor : normalColor;
        }
        else
        {
            // White leaves the graphic's own colour unchanged and clears a tint left over from a
            // change of transition.
            graphic->tint = glm::vec4(1.0f);
        }
    }
    Transform& t = transform();
    const bool shrink = transition == ButtonTransition::Scale && m_pressed && usable;
    // m_scaled lets the shrink happen once per press. Without it every LateUpdate would shrink
    // again: 0.92, then 0.8464, and so on.
    if (shrink && !m_scaled)
    {
        m_restScale = t.localScale();
        t.SetLocalScale(m_restScale * pressedScale);
        m_scaled = true;
    }
    else if (!shrink && m_scaled)
    {
        // Restores the scale saved at the press, so a scale set by other code during the press is
        // overwritten.
        t.SetLocalScale(m_restScale);
        m_scaled = false;
    }
}

} // namespace Corvel::UI
