#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/ads/AAdsAgent.h"

namespace Corvel
{

class EditorAdTemplate;

/// The development agent: no service, ads simulated by on-screen templates. An interstitial's close
/// button closes it; a rewarded video's skip button fails it and its close button pays it.
class EditorAdAgent : public AAdsAgent
{
    CORVEL_COMPONENT(EditorAdAgent)
public:
    /// s of real time before a simulated ad appears.
    static constexpr float kShowDelay = 0.5f;

    void ShowBanner() override;
    void HideBanner() override;

    /// The simulated ad on screen (null when none).
    EditorAdTemplate* shownTemplate() const;
    EditorAdTemplate* banner() const;
    /// The simulator templates loaded at initialisation.
    const std::vector<std::string>& templates() const { return m_templates; }

protected:
    void InitializeInternal() override;
    void ShowInterstitialInternal(const std::string& placementId) override;
    void ShowRewardedVideoInternal(const std::string& placementId) override;

private:
    Coroutine ShowInterstitialCR(std::string placementId);
    Coroutine ShowRewardedVideoCR(std::string placementId);
    EditorAdTemplate* Show(const std::string& templateName, const std::string& placementId);
    void DestroyShown();

    std::vector<std::string> m_templates;
    Ref<EditorAdTemplate> m_shown;
    Ref<EditorAdTemplate> m_banner;
    std::vector<Subscription> m_buttons;
};

} // namespace Corvel
