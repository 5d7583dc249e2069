#pragma once

namespace Corvel
{
class GameObject;
} // namespace Corvel

namespace Corvel::UI
{

class ChestRoomPanel;

/// The chest room as the main scene shows it, built under `parent` inactive and wired: a dim
/// backdrop, the best-reward banner at the top, three rows of three chests on a banner, the three
/// intro keys over them, the remaining-key display and, below, the three-more-keys video button
/// with "no thanks".
ChestRoomPanel& BuildChestRoomPanel(GameObject& parent);

} // namespace Corvel::UI
