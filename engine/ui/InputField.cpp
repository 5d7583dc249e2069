/*
 * Runs the edit of a text line from focus to end. Selection and direct calls both pass through
 * ActivateInputField and DeactivateInputField, which keep m_focused and the platform's text input
 * in step. While focused, Update applies the frame's typing to a copy of the text and hands it to
 * SetText, which cuts, stores, shows and reports it.
 */
#include "engine/ui/InputField.h"

#include "engine/core/FieldVisitor.h"
#include "engine/input/Input.h"
#include "engine/input/TextInput.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace Corvel::UI
{

void InputField::Fields(FieldVisitor& v)
{
    v("textComponent", textComponent);
    v("placeholder", placeholder);
    v("characterLimit", characterLimit);
    v("interactable", interactable);
    v("text", m_text);
}

void InputField::Start()
{
    Refresh();
}

void InputField::SetText(const std::string& value)
{
    std::string cut =
        characterLimit > 0 ? Utf8::Truncate(value, static_cast<std::size_t>(characterLimit)) : value;
    // Update comes here in each focused frame, so this test keeps onValueChanged silent when
    // nothing was edited.
    if (cut == m_text)
    {
        Refresh();
        return;
    }
    m_text = std::move(cut);
    Refresh();
    onValueChanged.Raise(m_text);
}

void InputField::ActivateInputField()
{
    if (m_focused || !interactable || !FadeGroup::Evaluate(gameObject()).interactable)
    {
        return;
    }
    m_focused = true;
    TextInput::Start();
}

void InputField::DeactivateInputField()
{
    if (!m_focused)
    {
        return;
    }
    // Cleared before the selection is dropped, since that can call OnDeselect and lead back here;
    // the check above then returns and onEndEdit is raised once.
    m_focused = false;
    TextInput::Stop();
    if (EventSystem* events = EventSystem::Of(runtime());
        events != nullptr && events->currentSelectedGameObject() == &gameObject())
    {
        events->SetSelectedGameObject(nullptr);
    }
    onEndEdit.Raise(m_text);
}

void InputField::OnSelect()
{
    ActivateInputField();
}

void InputField::OnDeselect()
{
    DeactivateInputField();
}

void InputField::Update()
{
    if (!m_focused)
    {
        return;
    }
    std::string edited = m_text;
    for (char32_t c : Utf8::Decode(Input::inputString()))
    {
        // Control codes such as backspace (0x08) and return (0x0D) are dropped here; those two
        // keys are read separately below.
        if (c < 0x20)
        {
            continue;
        }
        if (characterLimit > 0 && Utf8::Length(edited) >= static_cast<std::size_t>(characterLimit))
        {
            break;
        }
        Utf8::Append(edited, c);
    }
    if (Input::GetKeyDown(KeyCode::Backspace))
    {
        Utf8::PopBack(edited);
    }
    // Stored before Return is handled, so onEndEdit receives this frame's typing.
    SetText(edited);
    if (Input::GetKeyDown(KeyCode::Return))
    {
        DeactivateInputField();
    }
}

void InputField::OnDisable()
{
    DeactivateInputField();
}

void InputField::Refresh()
{
    if (Text* label = textComponent.get())
    {
        label->text = m_text;
    }
    if (Graphic* hint = placeholder.get())
    {
        hint->SetEnabled(m_text.empty());
    }
}

} // namespace Corvel::UI
