#pragma once

namespace Corvel
{
class GameObject;
}

namespace Corvel::UI
{

class GamePanel;

/// The in-game panel as the main scene's interface shows it, built under `parent` (an object
/// stretched over a screen canvas) inactive, with every widget wired: the UI manager opens it.
/// Each side's plate has one slot per throw of the configuration (game.throwCount; 3 before the
/// configuration is read). The head-to-head displays are left out (the plates say it all) and the
/// fever gauge is built with its container switched off, as nothing in the match fills it yet.
GamePanel& BuildGamePanel(GameObject& parent);

} // namespace Corvel::UI
