#pragma once

#include <string>

#include "engine/core/Component.h"

namespace Corvel
{

/// Shows one ad through the scene manager as a screen would, a few seconds after the main menu is up
/// (`--ads-preview rewarded|interstitial`): for looking at the house ads and taking pictures of them.
/// An interstitial waits until the pacing allows one, asking once a second.
class AdPreview : public Component
{
    CORVEL_COMPONENT(AdPreview)
public:
    static constexpr float kDelay = 4.0f; ///< s of real time after the scene is ready
    static constexpr const char* kRewardedPlacement = "RV_WinPanel_GaugeMultiplyReward";
    static constexpr const char* kInterstitialPlacement = "I_end_game";

    bool rewarded = true;
    bool done() const { return m_done; }

protected:
    void Update() override;

private:
    float m_waited = 0.0f;
    float m_nextAsk = 0.0f;
    bool m_done = false;
};

} // namespace Corvel
