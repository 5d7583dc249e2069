#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Corvel
{

class Runtime;
class ScriptedTouchSource;
struct GameContent;
struct GameOptions;

/// What the balance run plays on each level.
struct BalanceSettings
{
    /// The opponent difficulty the game itself would choose for the level: the one AIBalance draws
    /// for a first pass through the levels (no retries), plan by plan.
    static constexpr int kGameChoice = -1;
    /// The bot's skill the shipped curve is judged at (the bot's own default).
    static constexpr float kDefaultSkill = 0.75f;
    /// The win rates the shipped levels should keep within, at the default skill against the
    /// game's choice.
    static constexpr double kLowestWinRate = 0.20;
    static constexpr double kHighestWinRate = 0.95;

    std::vector<float> skills{0.5f, kDefaultSkill, 0.95f};
    /// kGameChoice and AI difficulties (0 auto-lose .. 3 hard).
    std::vector<int> difficulties{kGameChoice, 0, 1, 2, 3};
    int runs = 10; ///< matches per level, skill and difficulty
    std::uint32_t seed = 1;

    /// Adds the default skill and the game's choice when missing (the curve is judged on them) and
    /// drops repeats, keeping the order given.
    void Normalize();
    /// "game" or the difficulty's number.
    static std::string DifficultyName(int difficulty);
    /// Parses "game" or 0..3; nullopt otherwise.
    static std::optional<int> ParseDifficulty(const std::string& text);
};

/// One match of the balance run.
struct BalanceMatch
{
    int theme = 0;
    int level = 0;
    std::string levelName;
    float skill = 0.0f;
    int difficulty = BalanceSettings::kGameChoice; ///< as asked: kGameChoice or 0..3
    int run = 0;
    bool finished = false; ///< false: the match never ended within the time limit
    bool won = false;
    float playerTotal = 0.0f;
    float opponentTotal = 0.0f;
    int playerThrows = 0;
    int opponentThrows = 0;
    int playerOffBoard = 0; ///< the player's discs that fell below the board (off an edge, into a hole)
    int opponentOffBoard = 0;
    /// Discs out of play at the end: fallen off, or dead on the board (back behind the start line
    /// after a rebound, for one).
    int playerOutOfPlay = 0;
    int opponentOutOfPlay = 0;
    int stuckTurns = 0;              ///< turns the turn engine ended by force
    int fallbackThrows = 0;          ///< opponent plans that found no shot and threw straight ahead
    std::vector<int> aiDifficulties; ///< the difficulty of each opponent throw, as the AI used it
    double simulatedSeconds = 0.0;

    nlohmann::ordered_json ToJson() const;
    /// A line written by ToJson; nullopt when it is not one.
    static std::optional<BalanceMatch> FromJson(const nlohmann::json& line);
};

/// Plays one level of the selected theme `settings.runs` times for every skill and difficulty,
/// headless and without menus: the main scene's interface is taken away, the level is loaded
/// straight through the game manager, the match is started as the start button does, and the
/// autoplay bot plays the player's side through its touches while the real AI plays the
/// opponent's. Each match is seeded from the settings' seed, the level and its place in the run,
/// so a match plays the same whatever else runs. `onMatch` sees every match as it ends.
std::vector<BalanceMatch> PlayBalanceLevel(Runtime& runtime, ScriptedTouchSource& touches, int level,
                                           const BalanceSettings& settings,
                                           const std::function<void(const BalanceMatch&)>& onMatch = {});

/// The report of the matches: per theme and level, per skill and difficulty, the win rate, the
/// mean totals, the off-board throws, stuck turns and fallback throws; the curve at the default
/// skill against the game's choice and the levels outside the wanted band.
nlohmann::ordered_json BuildBalanceReport(const std::vector<BalanceMatch>& matches,
                                          const GameContent& content, const BalanceSettings& settings);
/// The report as Markdown tables, one per theme, ending with the summary line.
std::string BalanceMarkdown(const nlohmann::ordered_json& report);
/// One line: levels, matches, the curve's range and how many levels are outside the band.
std::string BalanceSummaryLine(const nlohmann::ordered_json& report);
/// Writes balance.json, balance.md and balance.png (the chart) into `folder`, made when missing;
/// false with the reason in `error`.
bool WriteBalanceReport(const nlohmann::ordered_json& report, const std::filesystem::path& folder,
                        std::string& error);

/// --balance: plays every level asked for (all levels of all themes unless --theme and --level
/// narrow it) in child runs of this executable, a few at once, then writes the report.
/// The children are runs of `executable` (this process's own file when empty).
int RunBalanceReport(const GameOptions& options, const GameContent& content,
                     const std::filesystem::path& contentFolder, std::filesystem::path executable = {});
/// The child run of one level (--balance-level): prints one JSON line per match.
int RunBalanceLevel(Runtime& runtime, ScriptedTouchSource& touches, const GameOptions& options);

} // namespace Corvel
