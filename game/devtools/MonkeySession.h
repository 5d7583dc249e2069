#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "game/devtools/SaveInvariants.h"
#include "game/devtools/TouchMonkey.h"

namespace Corvel
{

class Runtime;
class ScriptedTouchSource;

/// The touch monkey let loose on the whole game (--monkey N): random taps, drags, long presses,
/// two-finger touches and back-key presses on whatever screen is up, N gestures in all, seeded by
/// --seed. The autoplay bot only helps it off a screen it has been stuck on for long: the same
/// screen with nothing changing for kStuckSeconds of game time (the bot plays until anything
/// changes), the same screen at all for kLongOnScreenSeconds (until the screen changes), or
/// kNoMatchEndSeconds in matches that all went home before their end (until a level ends: the
/// screens after a match are the monkey's too). A rescue lasts kRescueSeconds at most; one that got
/// nowhere is a stuck screen, logged and counted, and the monkey goes on.
/// Every kCheckSeconds of game time the save in the data folder is checked (SaveInvariants).
///
/// The monkey may quit the game through its own leave popup; the game is then launched again on
/// the same data folder and the monkey goes on, so one session can span several runs of the game.
///
/// Writes JSON lines: one per screen that comes on top ("screen"), per bot rescue ("bot_rescue"),
/// per stuck screen ("stuck_screen"), per broken invariant ("invariant_failure") and per relaunch
/// ("relaunch"), each with the gesture
/// count ("event") and the game time so far; then the summary line.
class MonkeySession
{
public:
    static constexpr double kCheckSeconds = 5.0;
    static constexpr double kStuckSeconds = 40.0;
    static constexpr double kLongOnScreenSeconds = 120.0;
    static constexpr double kNoMatchEndSeconds = 120.0;
    static constexpr double kRescueSeconds = 90.0;

    MonkeySession(long long events, std::uint32_t seed, std::filesystem::path dataFolder, std::ostream& out);

    /// Plays the game booted on `runtime` until all the gestures are sent (true) or the game quits
    /// (false: the caller boots it again and calls Run once more).
    bool Run(Runtime& runtime, ScriptedTouchSource& touches);
    /// The summary line.
    void WriteSummary();

    long long events() const { return m_monkey.events(); }
    int invariantFailures() const { return m_invariants.failures(); }
    int botRescues() const { return m_rescues; }
    /// Rescues that did not get the game anywhere, once per screen in a row.
    int stuckScreens() const { return m_stuckScreens; }
    int relaunches() const { return m_relaunches; }

private:
    void Check();
    nlohmann::ordered_json Line(const char* key, nlohmann::ordered_json value) const;

    long long m_target;
    std::uint32_t m_seed;
    std::ostream& m_out;
    TouchMonkey m_monkey;
    SaveInvariants m_invariants;
    long long m_frames = 0;
    int m_rescues = 0;
    int m_stuckScreens = 0;
    std::string m_lastStuck; ///< the screen of the last rescue that failed
    int m_relaunches = 0;
    int m_runs = 0;
    nlohmann::ordered_json m_visits = nlohmann::ordered_json::object();
    std::chrono::steady_clock::time_point m_wallStart;
};

} // namespace Corvel
