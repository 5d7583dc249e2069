#pragma once

#include <optional>

#include <nlohmann/json.hpp>

namespace Corvel
{

class Runtime;

/// One player throw for checking a level by hand: a disc of the theme's player template is placed
/// at the level's start, launched `angleDegrees` off straight ahead with the impulse planned for
/// `plannedDistance` units, and followed until it settles or dies (at most 30 s of game time).
/// The level must be loaded. Returns
/// {"theme","level","planned","travelled","state","score","position"} or nothing when no level runs.
std::optional<nlohmann::ordered_json> ShootOnce(Runtime& runtime, float plannedDistance, float angleDegrees);

} // namespace Corvel
