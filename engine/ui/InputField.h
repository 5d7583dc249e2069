#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerHandlers.h"

namespace Corvel::UI
{

class Graphic;
class Text;

/// A one-line text entry. A press on it (on a raycast target of its object or below) gives it focus
/// and turns the platform's text input on; a press elsewhere, Return or disabling it ends the edit
/// and turns text input off. `characterLimit` counts code points (0: no limit); Backspace removes a
/// whole character, however many bytes it takes. The label shows the text; the placeholder shows
/// while the text is empty.
class InputField : public Component, public ISelectHandler
{
    CORVEL_COMPONENT(InputField)
public:
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;
    bool interactable = true;

    void Fields(FieldVisitor& v) override;

    const std::string& text() const { return m_text; }
    /// Sets the text (cut to the limit) and shows it; raises onValueChanged when it changed.
    void SetText(const std::string& value);
    bool isFocused() const { return m_focused; }
    /// Gives the field focus as a press would.
    void ActivateInputField();
    void DeactivateInputField();

    void OnSelect() override;
    void OnDeselect() override;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Refresh();

    std::string m_text;
    bool m_focused = false;
};

} // namespace Corvel::UI
