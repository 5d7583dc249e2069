#pragma once

#include <glm/vec2.hpp>

namespace Corvel
{

class GameObject;
class ItemUnlockGauge;

/// The item unlock gauge's look, built in code under `parent` at `position` (from the parent's
/// centre): the previewed item in a round badge with a lock (a tick once complete) and a soft
/// halo, and beside it a rounded track with a golden fill, its glow and the percentage.
/// It measures kItemUnlockGaugeSize.
inline constexpr glm::vec2 kItemUnlockGaugeSize{780.0f, 200.0f};
ItemUnlockGauge& BuildItemUnlockGauge(GameObject& parent, glm::vec2 position);

} // namespace Corvel
