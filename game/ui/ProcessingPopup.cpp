#include "game/ui/ProcessingPopup.h"

#include <cmath>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/PopupLook.h"

namespace Corvel::UI
{

namespace
{
constexpr glm::vec4 kCardColor{0.12f, 0.14f, 0.26f, 0.96f};
constexpr int kSpinnerDots = 8;
constexpr float kSpinnerRadius = 56.0f;
constexpr float kDotSize = 30.0f;
} // namespace

void ProcessingPopup::BuildLook()
{
    GameObject& self = gameObject();
    if (self.GetComponent<RectTransform>() == nullptr)
    {
        RectTransform* rect = self.AddComponent<RectTransform>();
        rect->anchorMin = glm::vec2(0.0f);
        rect->anchorMax = glm::vec2(1.0f);
        rect->sizeDelta = glm::vec2(0.0f);
    }
    // The backdrop takes the touches meant for what lies under it.
    PopupLook::Backdrop(self);
    Image& card = PopupLook::Card(self, "Body", glm::vec2(0.0f), glm::vec2(760.0f, 420.0f), kCardColor, 64.0f);
    GameObject& body = card.gameObject();
    m_message = Ref<Text>(&PopupLook::Label(body, "Message", "", glm::vec2(0.0f, -110.0f),
                                            glm::vec2(680.0f, 110.0f), 60.0f, glm::vec4(1.0f)));
    RectTransform& spinner = PopupLook::Element(body, "Spinner", glm::vec2(0.0f, 70.0f),
                                                glm::vec2(2.0f * kSpinnerRadius + kDotSize));
    for (int i = 0; i < kSpinnerDots; ++i)
    {
        // Dots fade along the ring, so that its turning reads as a spin.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(kSpinnerDots);
        RectTransform& dot = PopupLook::Element(spinner.gameObject(), "Dot" + std::to_string(i),
                                                kSpinnerRadius * glm::vec2(std::cos(angle), std::sin(angle)),
                                                glm::vec2(kDotSize));
        Image* image = dot.gameObject().AddComponent<Image>();
        image->color = glm::vec4(1.0f, 1.0f, 1.0f, 0.25f + 0.75f * static_cast<float>(i) / (kSpinnerDots - 1));
        image->cornerRadius = 0.5f * kDotSize;
        image->raycastTarget = false;
    }
    m_processIndicator = Ref<GameObject>(&spinner.gameObject());
}

void ProcessingPopup::Awake()
{
    if (!m_message)
    {
        BuildLook();
    }
}

void ProcessingPopup::Update()
{
    if (GameObject* indicator = m_processIndicator.get())
    {
        m_spinDegrees = std::fmod(m_spinDegrees + 360.0f * kSpinTurnsPerSecond * Time::unscaledDeltaTime, 360.0f);
        // Clockwise, as loading rings turn.
        indicator->transform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, -m_spinDegrees));
    }
}

void ProcessingPopup::Fields(FieldVisitor& v)
{
    v("m_message", m_message);
    v("m_processIndicator", m_processIndicator);
}

void ProcessingPopup::SetMessage(const std::string& message)
{
    if (Text* label = m_message.get())
    {
        label->text = message;
    }
}

} // namespace Corvel::UI
