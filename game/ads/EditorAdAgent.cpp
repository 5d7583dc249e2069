/*
 * Simulates interstitials, rewarded videos and banners with on-screen templates, so ad flows run
 * without an ad service. A show request starts a coroutine that waits in real time, builds a
 * template and subscribes to its buttons; a click then removes the template and reports the
 * outcome through the Notify calls. Full-screen ads share m_shown and m_buttons, so a new one
 * replaces the one before, while the banner has a slot of its own.
 */
#include "game/ads/EditorAdAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/ads/EditorAdTemplate.h"

namespace Corvel
{

EditorAdTemplate* EditorAdAgent::shownTemplate() const
{
    return m_shown.get();
}

EditorAdTemplate* EditorAdAgent::banner() const
{
    return m_banner.get();
}

void EditorAdAgent::InitializeInternal()
{
    m_templates.clear();
    for (const std::string_view name : EditorAdTemplate::TemplateNames())
    {
        // emplace_back constructs the string in place; push_back would not accept a string_view,
        // whose conversion to std::string is explicit.
        m_templates.emplace_back(name);
    }
    StartPacingClock();
    NotifyInitializeDone(true);
}

EditorAdTemplate* EditorAdAgent::Show(const std::string& templateName, const std::string& placementId)
{
    // The old ad goes even if templateName proves unknown, so a failed show leaves no full-screen
    // ad behind.
    DestroyShown();
    EditorAdTemplate* simulator = EditorAdTemplate::Build(gameObject(), templateName);
    if (simulator != nullptr)
    {
        simulator->SetPlacement(placementId);
        m_shown = Ref<EditorAdTemplate>(simulator);
    }
    return simulator;
}

void EditorAdAgent::DestroyShown()
{
    m_buttons.clear();
    if (EditorAdTemplate* shown = m_shown.get())
    {
        shown->gameObject().SetActive(false);
        runtime().Destroy(shown->gameObject());
    }
    m_shown.reset();
}

void EditorAdAgent::ShowInterstitialInternal(const std::string& placementId)
{
    StartCoroutine(ShowInterstitialCR(placementId));
}

// The placement is taken by value because the coroutine outlives the caller's string once it
// suspends.
Coroutine EditorAdAgent::ShowInterstitialCR(std::string placementId)
{
    co_await WaitForSecondsRealtime(kShowDelay);
    // The spelling must match the entry in kTemplates exactly; any other gives null and a Failed
    // notice.
    EditorAdTemplate* simulator = Show("EditorIniterstitial", placementId);
    if (simulator == nullptr)
    {
        NotifyInterstitial(InterstitialEvent::Failed);
        co_return;
    }
    onAdDisplayed.Raise(kInterstitialKind);
    m_buttons.push_back(simulator->onClose.Subscribe(
        [this]
        {
            // The ad is removed before the notice, so a listener already finds shownTemplate()
            // null.
            DestroyShown();
            NotifyInterstitial(InterstitialEvent::Closed);
            ResetPacing();
        }));
}

void EditorAdAgent::ShowRewardedVideoInternal(const std::string& placementId)
{
    StartCoroutine(ShowRewardedVideoCR(placementId));
}

Coroutine EditorAdAgent::ShowRewardedVideoCR(std::string placementId)
{
    co_await WaitForSecondsRealtime(kShowDelay);
    EditorAdTemplate* simulator = Show("EditorRewardedVideo", placementId);
    if (simulator == nullptr)
    {
        NotifyRewardedVideo(RewardedVideoEvent::Failed);
        co_return;
    }
    onAdDisplayed.Raise(kRewardedKind);
    m_buttons.push_back(simulator->onSkip.Subscribe(
        [this]
        {
            DestroyShown();
            NotifyRewardedVideo(RewardedVideoEvent::Failed);
        }));
    m_buttons.push_back(simulator->onClose.Subscribe(
        [this]
        {
            DestroyShown();
            NotifyRewardedVideo(RewardedVideoEvent::Rewarded);
            // The listener was cleared by the first notice: this one reaches nobody.
            NotifyRewardedVideo(RewardedVideoEvent::Closed);
            // Only a paid close can restart the pacing; a skip leaves it alone.
            if (m_rewardedResetsInterTimers)
            {
                ResetPacing();
            }
        }));
}

void EditorAdAgent::ShowBanner()
{
    // A banner that already exists is kept, so onAdDisplayed is raised once for each banner built.
    if (m_banner.get() != nullptr)
    {
        return;
    }
    if (EditorAdTemplate* banner = EditorAdTemplate::Build(gameObject(), "EditorPhoneBannerBottom"))
    {
        m_banner = Ref<EditorAdTemplate>(banner);
        onAdDisplayed.Raise(kBannerKind);
    }
}

void EditorAdAgent::HideBanner()
{
    if (EditorAdTemplate* banner = m_banner.get())
    {
        runtime().Destroy(banner->gameObject());
    }
    m_banner.reset();
}

} // namespace Corvel
