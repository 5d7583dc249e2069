/*
 * Adds click feedback, an ad gate and a notification badge to the engine's button. Two flags
 * decide whether it can be pressed: the caller's wish in m_isInteractable and, for an ad button,
 * m_rewardedVideoAvailable. RefreshInteractable joins them into the inherited interactable flag,
 * so a change to either flag must be followed by a call to it. Touches arrive in OnPointerClick,
 * which checks the state, and go on to Click, which does not.
 */
#include "game/ui/PushButton.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Haptics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/AnalyticsManager.h"
#include "game/app/ApplicationManager.h"
#include "game/ui/UISounds.h"

namespace Corvel::UI
{

void PushButton::Fields(FieldVisitor& v)
{
    Button::Fields(v);
    v("AdButton", AdButton);
    v("m_bounce", m_bounce);
    v("m_bounceScale", m_bounceScale);
    v.Limit("m_bounceScale", m_bounceScale, 0.1, 2.0);
    v("m_bounceDuration", m_bounceDuration);
    v.Limit("m_bounceDuration", m_bounceDuration, 0.0, 5.0);
    v("m_clickParticlesEnabled", m_clickParticlesEnabled);
    v("m_clickParticles", m_clickParticles);
    v("m_text", m_text);
    v("m_icon", m_icon);
    v("m_notification", m_notification);
    v("m_notificationText", m_notificationText);
}

void PushButton::Awake()
{
    Button::Awake();
    // The value loaded into interactable becomes the caller's wish; from here on interactable
    // holds the combined result.
    m_isInteractable = interactable;
    // Bounce returns to this scale, so a scale set on the transform after Awake is lost at the
    // next bounce.
    m_restScale = transform().localScale();
    if (AdButton)
    {
        // AdButton is read here to decide on the subscription, so it has to be set before Awake.
        m_availability = ApplicationManager::onRewardedVideoAvailabilityChange.Subscribe(
            [this](bool available) { OnRewardedVideoAvailabilityChange(available); });
    }
}

void PushButton::OnEnable()
{
    // Asks afresh each time the button is enabled, because m_rewardedVideoAvailable starts as
    // false and no notice need have come yet.
    if (AdButton)
    {
        OnRewardedVideoAvailabilityChange(
            ApplicationManager::CanWatchRewardedVideo(ApplicationManager::kRewardedPollPlacement));
    }
}

void PushButton::OnDestroy()
{
    // The callback holds a raw this, so it must not outlive the button.
    m_availability.Reset();
    m_bounceSequence.Kill();
}

void PushButton::OnRewardedVideoAvailabilityChange(bool)
{
    // The notice's value is for the poll's own placement; the button asks for its own.
    m_rewardedVideoAvailable =
        ApplicationManager::CanWatchRewardedVideo(ApplicationManager::kRewardedPollPlacement);
    RefreshInteractable();
}

void PushButton::SetInteractable(bool value)
{
    m_isInteractable = value;
    RefreshInteractable();
}

void PushButton::RefreshInteractable()
{
    // An ad button with the wish set but no video gives true && (false || false), so it is off;
    // without AdButton the wish alone decides.
    const bool now = m_isInteractable && (!AdButton || m_rewardedVideoAvailable);
    if (now != interactable)
    {
        // The flag is stored before the event goes out, so listeners that read it see the new
        // state. Nothing is raised when the result stays the same.
        interactable = now;
        onInteractableChange.Raise(now);
    }
}

const std::string& PushButton::text() const
{
    // The method returns a reference, so the empty fallback must be static to outlive the call.
    static const std::string kNone;
    const UI::Text* label = m_text.get();
    return label != nullptr ? label->text : kNone;
}

void PushButton::SetText(const std::string& text)
{
    if (UI::Text* label = m_text.get())
    {
        label->text = text;
    }
}

void PushButton::ShowNotification(const std::string& text)
{
    if (GameObject* badge = m_notification.get())
    {
        badge->SetActive(true);
    }
    if (UI::Text* label = m_notificationText.get())
    {
        // The default empty text wipes the label, so an old text does not come back with the
        // badge.
        label->text = text;
    }
}

void PushButton::HideNotification()
{
    if (GameObject* badge = m_notification.get())
    {
        badge->SetActive(false);
    }
}

bool PushButton::notificationShown() const
{
    const GameObject* badge = m_notification.get();
    return badge != nullptr && badge->activeSelf();
}

void PushButton::OnPointerClick(const PointerEventData&)
{
    if (!IsInteractable())
    {
        return;
    }
    Click();
}

void PushButton::Click()
{
    // Nothing here checks whether the button is interactable; a caller that needs the check must
    // make it first.
    if (m_bounce)
    {
        Bounce();
    }
    UISounds::PlayClickSound();
    onClick.Raise();
    AnalyticsManager::SendEvent(kClickEvent, {{kNameParameter, gameObject().name()}});
    Haptics::Device().Pulse(HapticType::Selection);
    if (ParticleSystem* particles = m_clickParticles.get(); m_clickParticlesEnabled && particles != nullptr)
    {
        particles->Play();
    }
}

void PushButton::Bounce()
{
    Transform& t = transform();
    // A quick second click may catch the scale halfway. Going back to rest first makes each bounce
    // start from the same size.
    m_bounceSequence.Kill();
    t.SetLocalScale(m_restScale);
    // With the defaults the button shrinks to 0.9 of its rest scale in 0.125 s and comes back in
    // another 0.125 s.
    const float half = m_bounceDuration * 0.5f;
    m_bounceSequence = runtime().OwnedSystem<TweenManager>().CreateSequence();
    m_bounceSequence.Append(DOScale(t, m_restScale * m_bounceScale, half).SetEase(Ease::OutQuad))
        .Append(DOScale(t, m_restScale, half).SetEase(Ease::OutBack))
        .SetTarget(&t)
        .SetLifetime(gameObject().lifetime());
}

} // namespace Corvel::UI
