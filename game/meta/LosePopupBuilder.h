#pragma once

namespace Corvel
{

class GameObject;
class LosePopup;

/// The lose popup as the main scene's interface shows it, built under `parent` (an object
/// stretched over a screen canvas) inactive and wired: a card with the result, the score and what
/// the offer gives, one button per offer (revive, retry or skip, each through a video or free, all
/// in one place since one shows at a time), "no thanks" under them and "next" for a game without
/// ads. The revive-or-retry and next-only choices come from the configuration (ui section).
LosePopup& BuildLosePopup(GameObject& parent);

} // namespace Corvel
