#pragma once

namespace Corvel
{
class GameObject;
}

namespace Corvel::UI
{

class WinPanel;

/// The template that holds the multiplier gauge's designer values (zones, multipliers, the
/// cursor's sweep, bob and tilt): content/templates/ui/RewardGaugeMultiplier.json.
inline constexpr const char* kRewardGaugeTemplate = "RewardGaugeMultiplier";

/// The win panel as the main scene's interface shows it, built under `parent` (an object stretched
/// over a screen canvas) inactive, with every part wired: a dimmed screen with a rotating burst of
/// light and the "LEVEL N" ribbon (the panel's animator pops them in and out), the card with the
/// level's earning and the item unlock gauge, the multiplier gauge with its zones drawn where the
/// cursor pays them, and the collect buttons with "no thanks" under them. The gauge's values come
/// from the template above when the current template library holds it.
WinPanel& BuildWinPanel(GameObject& parent);

} // namespace Corvel::UI
