#pragma once

namespace Corvel
{
class GameObject;
}

namespace Corvel::UI
{

class BonusCardsPanel;

/// The bonus cards panel as the main scene's interface shows it, built under `parent` (an object
/// stretched over a screen canvas) inactive and wired: a dark screen with the "PICK A CARD" banner,
/// three face-down cards that bounce, turn and zoom through their animators, the take button with
/// the auto-equip toggle under a zoomed card, a video button under each other card and the continue
/// button.
BonusCardsPanel& BuildBonusCardsPanel(GameObject& parent);

} // namespace Corvel::UI
