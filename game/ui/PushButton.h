#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Corvel
{
class ParticleSystem;
}

namespace Corvel::UI
{

class Image;
class Text;

/// The clickable button of every screen, on the engine's Button so the event system routes
/// touches to it. A click runs, in order: the bounce (when enabled), the interface click sound,
/// onClick, the analytics event "button_clicked" with "button_name" = the object's name, a
/// Selection haptic pulse and, when enabled, the click particles.
///
/// An ad button is interactable only while isInteractable is set and a rewarded video is
/// available; it follows the application manager's availability notices.
class PushButton : public Button
{
    CORVEL_COMPONENT(PushButton)
public:
    static constexpr const char* kClickEvent = "button_clicked";
    static constexpr const char* kNameParameter = "button_name";

    /// The button became interactable (true) or stopped being so (false), its ad gate included.
    Event<bool> onInteractableChange;

    bool AdButton = false;
    bool m_bounce = true;
    float m_bounceScale = 0.9f;     ///< scale at the bottom of the bounce, times the rest scale
    float m_bounceDuration = 0.25f; ///< s, down and back
    bool m_clickParticlesEnabled = false;
    Ref<ParticleSystem> m_clickParticles;
    Ref<Text> m_text;
    Ref<Image> m_icon;
    Ref<GameObject> m_notification; ///< the badge
    Ref<Text> m_notificationText;

    void Fields(FieldVisitor& v) override;

    bool isInteractable() const { return m_isInteractable; }
    void SetInteractable(bool value);
    const std::string& text() const;
    void SetText(const std::string& text);
    Image* icon() const { return m_icon.get(); }
    void ShowNotification(const std::string& text = {});
    void HideNotification();
    bool notificationShown() const;

    void OnPointerClick(const PointerEventData& data) override;
    /// Runs the click as a press would (for keys and tools).
    void Click();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Bounce();
    void RefreshInteractable();
    void OnRewardedVideoAvailabilityChange(bool available);

    bool m_isInteractable = true;
    bool m_rewardedVideoAvailable = false;
    glm::vec3 m_restScale{1.0f};
    Sequence m_bounceSequence;
    Subscription m_availability;
};

} // namespace Corvel::UI
