#pragma once

#include <string>

#include <glm/vec2.hpp>

namespace Corvel
{

class BannerAnimator;
class CircularFeverGauge;
class CurrencyCounter;
class GameObject;
class HUDKey;
class LevelGaugeProgression;
class LevelProgressionContainer;
class PlayerInfo;
class SmallScore;
class VsPlayerGauge;
class VsPlayerInfo;

/// Ready-made looks for the interface widgets, for panels to place: each builds the widget's
/// objects under `parent` (an object under a canvas) in the game's palette, wires every designer
/// field and wakes it. Particle bursts are left unset (the widgets skip missing effects).
/// `position` is the widget's anchored position at the parent's centre.
namespace HudBuilders
{

SmallScore& BuildSmallScore(GameObject& parent, glm::vec2 position);
/// A side's plate with `slotCount` throw slots; the opponent's plate (`leftSide` false) slides
/// out to the left instead of the right when focused.
PlayerInfo& BuildPlayerInfo(GameObject& parent, glm::vec2 position, int slotCount, bool leftSide);
VsPlayerInfo& BuildVsPlayerInfo(GameObject& parent, glm::vec2 position);
VsPlayerGauge& BuildVsPlayerGauge(GameObject& parent, glm::vec2 position);
/// Built inactive, as the banner is while no clip plays.
BannerAnimator& BuildBanner(GameObject& parent, glm::vec2 position);
HUDKey& BuildHudKey(GameObject& parent, glm::vec2 position);
LevelGaugeProgression& BuildLevelGauge(GameObject& parent, glm::vec2 position);
LevelProgressionContainer& BuildLevelProgression(GameObject& parent, glm::vec2 position, int dotCount);
CircularFeverGauge& BuildFeverGauge(GameObject& parent, glm::vec2 position);
/// A counter with an icon of UiIcons (`icon`, "coin" for coins) that hides `hiddenOffset` away.
CurrencyCounter& BuildCurrencyCounter(GameObject& parent, glm::vec2 position, const std::string& icon,
                                      glm::vec2 hiddenOffset);

} // namespace HudBuilders

} // namespace Corvel
