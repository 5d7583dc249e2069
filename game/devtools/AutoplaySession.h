#pragma once

#include <cstdint>
#include <ostream>

namespace Corvel
{

class Runtime;
class ScriptedTouchSource;

/// Plays `matches` matches in a row on the saved progression with the autoplay bot on the player's
/// side: start, turns, outcome, then the next level (after a win) or the same one (after a loss),
/// as the result panels do. Prints one JSON line per match and a summary line, whose "stuck_turns"
/// counts the turns the turn engine had to end by force (ActorState::onStuckTurn). Returns the
/// number of matches played.
int RunAutoplaySession(Runtime& runtime, ScriptedTouchSource& touches, int matches, std::uint32_t seed,
                       std::ostream& out);

} // namespace Corvel
