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
/// Each match line also tells, once the game is back on the main menu, the saved "keys" and
/// "coins", and the session's "chest_visits", "cards_picked" and "items_unlocked" so far; the
/// summary counts every screen that came on top ("screens_visited", by class name).
/// A `utcStep` above 0 puts the game away for that many seconds after each match (background, the
/// fixed wall clock and the real-time clock moved on, foreground), so a session crosses days and
/// meets the daily gift again.
/// Returns the number of matches played.
int RunAutoplaySession(Runtime& runtime, ScriptedTouchSource& touches, int matches, std::uint32_t seed,
                       std::ostream& out, bool visitSettings = false, std::uint32_t utcStep = 0);

} // namespace Corvel
