/*
 * Draws a wait card, turns its ring of dots frame by frame and shows the message it is given.
 * Awake fills the two references that Update and SetMessage work through, unless a label is
 * already set. Both methods check their reference first, so a missing part is skipped and a
 * message sent before the label exists is dropped.
 */
#include "game/ui/ProcessingPopup.h"

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/PopupLook.h"

namespace Corvel::UI
{

void ProcessingPopup::Fields(FieldVisitor& v)
{
    v("m_message", m_message);
    v("m_processIndicator", m_processIndicator);
}

void ProcessingPopup::Awake()
{
    // A label set beforehand counts as a full design: no card or ring is added, even if the
    // indicator is unset.
    if (m_message.get() != nullptr)
    {
        return;
    }
    GameObject& card = PopupLook::Frame(gameObject(), glm::vec2(0.0f), glm::vec2(640.0f, 380.0f));
    m_message = Ref<Text>(
        &PopupLook::Label(card, "Message", "", glm::vec2(0.0f, 80.0f), glm::vec2(560.0f, 110.0f), 64.0f));
    // A ring of dots fading round the circle; the ring turns.
    GameObject& spinner =
        PopupLook::Element(card, "ProcessIndicator", glm::vec2(0.0f, -70.0f), glm::vec2(120.0f)).gameObject();
    constexpr int kDots = 8;
    for (int i = 0; i < kDots; ++i)
    {
        // With sine for x and cosine for y the ring starts at the top and runs clockwise: dot 0
        // sits at (0, 46), dot 2 at (46, 0).
        const float angle = glm::two_pi<float>() * static_cast<float>(i) / kDots;
        Image* dot = PopupLook::Element(spinner, "Dot", 46.0f * glm::vec2(std::sin(angle), std::cos(angle)),
                                        glm::vec2(24.0f))
                         .gameObject()
                         .AddComponent<Image>();
        dot->color = PopupLook::kNeutral;
        // Opacity falls by 0.1 a dot, from 1 for the first to 0.3 for the eighth.
        dot->color.a = 1.0f - 0.8f * static_cast<float>(i) / kDots;
        dot->cornerRadius = 12.0f;
        dot->raycastTarget = false;
    }
    m_processIndicator = Ref<GameObject>(&spinner);
}

void ProcessingPopup::Update()
{
    if (GameObject* indicator = m_processIndicator.get())
    {
        // At 240 degrees a second a turn takes 1.5 s; the wrap at 360 keeps the float small, so
        // its steps stay precise.
        m_spin = std::fmod(m_spin + Time::unscaledDeltaTime * 240.0f, 360.0f);
        indicator->transform().SetLocalRotation(
            glm::angleAxis(glm::radians(-m_spin), glm::vec3(0.0f, 0.0f, 1.0f)));
    }
}

void ProcessingPopup::SetMessage(const std::string& message)
{
    if (Text* label = m_message.get())
    {
        label->text = message;
    }
}

} // namespace Corvel::UI
