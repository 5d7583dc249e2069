#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvel
{

/// Exit codes of the executable.
enum ExitCode
{
    kExitOk = 0,
    kExitBadArguments = 2,
    kExitBadContent = 3,
};

/// What the command line asks for.
struct GameOptions
{
    bool headless = false;
    /// Headless runs skip the presentation nobody sees (particles, trails, dust, poses, camera
    /// blends, label text); off, they run it all as a rendered run would, drawing nothing.
    bool skipUnseenPresentation = true;
    std::optional<long> frames; ///< frames to run; headless default 600
    std::optional<std::uint32_t> seed;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> contentDir;
    std::optional<int> theme;
    std::optional<int> level;
    bool checkContent = false;
    bool dumpSave = false;
    std::vector<std::string> setSave;
    bool logJson = false;
    std::optional<std::uint32_t> utcNow; ///< fixes the wall clock (reproducible day changes)
    std::uint32_t utcStep = 0; ///< with utcNow and autoplay: s the fixed clock moves on after each match
    /// One test throw: planned distance (units) and angle off straight ahead (degrees).
    std::optional<std::pair<float, float>> shoot;
    bool autoplay = false;      ///< a bot plays the player's side through scripted touches
    std::optional<int> matches; ///< with autoplay: matches to play in a row (default 1)
    std::optional<long long> monkey; ///< headless: the touch monkey's gestures, then quit
    bool offscreen = false;     ///< real rendering without a display, on a virtual clock
    std::optional<std::filesystem::path> screenshot; ///< PNG written at screenshotAt
    double screenshotAt = 3.0;                       ///< s of game time
    std::optional<std::filesystem::path> shots;      ///< folder of a PNG every shotEvery seconds
    double shotEvery = 0.0;                          ///< s of game time between shots (above 0)
    bool devOverlay = false;                         ///< start with the developer overlay shown
    bool bench = false;        ///< print the speed report (child runs of this executable) and exit
    bool reportFrames = false; ///< hidden: print this run's CPU per match frame at exit
    bool reportBoot = false;   ///< hidden: quit at the first ready level, printing when it was
    bool reportMemory = false; ///< hidden: print this run's peak resident set and heap at exit
    bool noAds = false;        ///< application.enableAds false: the game offers its plain paths
    /// The local mediation service's behaviour (shares from 0 to 1); unset keeps the configured ones.
    std::optional<float> adsFill;
    std::optional<float> adsLoadFail;
    std::optional<float> adsDisplayFail;
    std::optional<float> adsDismissEarly;
    std::optional<std::string> adsAgent; ///< "mediation" or "editor"
    std::optional<std::string> adsPreview; ///< "rewarded" or "interstitial": one ad shown at the menu
    /// Opens the practice throw once the main menu is up.
    bool practice = false;
    bool balance = false;      ///< play every level many times with the bot and write the balance report
    bool balanceLevel = false; ///< hidden: the balance report's child run of one level (--theme, --level)
    std::optional<int> balanceRuns;                  ///< matches per level, skill and difficulty (default 10)
    std::vector<float> balanceSkills;                ///< the bot's skills (empty: the report's defaults)
    std::vector<int> balanceDifficulties;            ///< -1 the game's choice, 0..3 forced (empty: all)
    std::optional<int> balanceJobs;                  ///< child runs at once (default: half the processors, up to 8)
    std::optional<std::filesystem::path> balanceOut; ///< the report's folder (default build/balance)
};

/// Parses the command line; on a bad or help request prints to the streams and returns the exit code.
std::optional<GameOptions> ParseGameOptions(int argc, char** argv, int& exitCode);

} // namespace Corvel
