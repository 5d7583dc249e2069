#pragma once

#include <cstdint>
#include <ostream>

namespace Corvel
{

class Runtime;
class ScriptedTouchSource;

/// Plays `matches` matches in a row on the saved progression with the autoplay bot on the player's
/// side, through the screens as a player does: the bot presses start on the main menu, plays the
/// turns (and guesses in a finisher), and the game goes back to the menu with the next level (after
/// a win) or the same one (after a loss). Prints one JSON line per match and a summary line, whose
/// "stuck_turns" counts the turns the turn engine had to end by force (ActorState::onStuckTurn).
/// With `visitSettings` the bot opens and closes the settings popup once before its first start.
/// Returns the number of matches played.
int RunAutoplaySession(Runtime& runtime, ScriptedTouchSource& touches, int matches, std::uint32_t seed,
                       std::ostream& out, bool visitSettings = false);

} // namespace Corvel
