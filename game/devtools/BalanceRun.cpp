/*
 * Measures how hard the levels are by letting a bot play them many times. The parent side,
 * RunBalanceReport, starts one child process for each level, several at a time; a child goes
 * through RunBalanceLevel, PlayBalanceLevel and PlayMatch and prints each match as a JSON line.
 * The parent reads the lines back, sorts them, and turns them into a report as JSON, Markdown and
 * a chart. Both sides build their settings with SettingsFrom, so they agree on the list of matches
 * and on how many to expect. Inside a child the matches run one after another, because the game
 * keeps its choices in globals.
 */
#include "game/devtools/BalanceRun.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/app/GameContent.h"
#include "game/app/GameDatas.h"
#include "game/boot/GameOptions.h"
#include "game/devtools/AutoplayBot.h"
#include "game/devtools/BalanceChart.h"
#include "game/devtools/ChildProcess.h"
#include "game/match/AI.h"
#include "game/match/ActorState.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/Disc.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/OpponentTurnState.h"
#include "game/match/PlayerTurnState.h"
#include "game/match/TurnManager.h"


namespace Corvel
{

namespace
{
// The fixed step handed to the runtime, so the simulation does not depend on how fast the machine
// is.
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kMatchLimitSeconds = 900.0; ///< a match still running after this is abandoned
constexpr double kLoadLimitSeconds = 30.0;   ///< from asking for the level to its opponent search's end
// Marks the lines that belong to the protocol between child and parent: ToJson writes it and
// FromJson asks for it.
constexpr const char* kMatchEvent = "balance_match";
/// Child runs at once unless --balance-jobs says: half the processors, at most this many.
constexpr int kMostDefaultJobs = 8;

/// The balance run's choices that the game reads from globals, for as long as a level is played.
class BalanceOverrides
{
public:
    // Keeps the values found on entry. PlayMatch sets both globals anew for its match, and the
    // destructor puts the old ones back on every way out of PlayBalanceLevel.
    BalanceOverrides() : m_level(GameManager::levelOverride), m_difficulty(AI::forcedDifficulty) {}
    ~BalanceOverrides()
    {
        GameManager::levelOverride = m_level;
        AI::forcedDifficulty = m_difficulty;
    }
    BalanceOverrides(const BalanceOverrides&) = delete;
    BalanceOverrides& operator=(const BalanceOverrides&) = delete;

private:
    std::optional<int> m_level;
    std::optional<int> m_difficulty;
};

/// A seed of its own for every match of the run.
std::uint32_t MatchSeed(std::uint32_t seed, int theme, int level, int skill, int difficulty, int run)
{
    // Folds the parts in one at a time, so their order counts; unsigned arithmetic wraps by
    // definition. `skill` is the place in the settings' list, not the value: moving a skill within
    // the list changes its matches' seeds. `difficulty` is the value itself, so the order of the
    // difficulties does not matter.
    std::uint32_t h = seed * 0x9E3779B1u;
    for (const int part : {theme, level, skill, difficulty, run})
    {
        h ^= static_cast<std::uint32_t>(part) + 0x7F4A7C15u + (h << 6) + (h >> 2);
        h *= 0x85EBCA6Bu;
    }
    return h ^ (h >> 16);
}

// Steps the game until `done` holds, and tells whether it did. The condition is asked before the
// first step, so one that already holds costs no frame. The limit counts Time::time, the game's
// clock and not the wall clock, and therefore relies on Step moving that clock on.
bool StepUntil(Runtime& runtime, const std::function<bool()>& done, double seconds)
{
    const double until = Time::time + seconds;
    while (!done())
    {
        if (Time::time > until)
        {
            return false;
        }
        runtime.Step(kFrame);
    }
    return true;
}

/// The level is in place and its opponent search is over: the start button would take a press.
bool LevelReady()
{
    // Asks for the manager and level afresh at each call, as both can change while the game loads;
    // the null checks must stay in front of the calls that need them.
    GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->level() != nullptr && !manager->inLoading() &&
           !manager->level()->searchingForOpponent();
}

// Wider than falling off: a dead disc can still lie on the board.
bool OutOfPlay(const Disc& disc)
{
    return disc.State() == DiscState::Out || disc.State() == DiscState::Dead;
}

/// Plays one match on the loaded level and fills in what it saw.
void PlayMatch(Runtime& runtime, AutoplayBot& bot, BalanceMatch& match, std::uint32_t seed)
{
    // The saved progress, the overrides and the seeds are all set before the level is asked for,
    // so that loading already works with them.
    GameDatas& datas = ApplicationManager::datas();
    // A first pass through the levels: the level count is the level's place, no retries.
    datas.SetTotalLevelDoneCount(match.level);
    datas.SetLevelProgression(match.level);
    datas.SetPostGameLevelDoneCount(0);
    datas.SetCurrentLevelAttemps(0);
    AI::ResetRetries();
    // An empty value hands the choice back to the game. It has to be written for every match,
    // since the match before may have forced a difficulty: after the last difficulty of one skill
    // the loop returns to the first one of the next.
    AI::forcedDifficulty = match.difficulty == BalanceSettings::kGameChoice
                               ? std::nullopt
                               : std::optional<int>(match.difficulty);
    GameManager::levelOverride = match.level;
    // The shared generator and the bot's own both start from the match's seed, so their draws do
    // not hang on how many matches were played before.
    Random::SeedShared(seed);
    bot.Seed(seed);
    bot.skill = match.skill;

    GameManager* manager = GameManager::Instance();
    // Lets a load that is already under way come to its end before another is asked for.
    StepUntil(
        runtime, [manager] { return !manager->inLoading(); }, kLoadLimitSeconds);
    manager->SetGameState(GameState::InMenu);
    manager->SetTargetLevelAndLoadLevel();
    // One frame for the request to take hold. Without it LevelReady could look at the level of the
    // previous match, still in place, and say yes at once.
    runtime.Step(kFrame);
    if (!StepUntil(runtime, LevelReady, kLoadLimitSeconds))
    {
        // The match goes back without results, but the caller still reports and keeps it, so the
        // number of lines stays what the parent expects.
        Log::Error("BalanceRun", "level " + std::to_string(match.level) + " never became ready");
        return;
    }
    // Taken only after the load, since an earlier pointer could belong to the level before. It is
    // used until the end of the method, so the level must stay in place once the match is over.
    Level* level = manager->level();

    // Empty means the match has not ended, which is different from a loss; the wait below depends
    // on telling the two apart.
    std::optional<bool> outcome;
    // The handlers capture locals by reference. Each subscription is declared after what its
    // handler captures and so is destroyed before it; keep that order.
    Subscription ended = GameManager::onLevelEnd.Subscribe([&](bool isWin) { outcome = isWin; });
    Subscription stuck = ActorState::onStuckTurn.Subscribe([&] { ++match.stuckTurns; });
    Subscription fallback = AI::onFallbackShot.Subscribe([&] { ++match.fallbackThrows; });
    // A disc that falls below the board says where it is as it goes: the disc standing there.
    std::set<const Disc*> fell;
    Subscription out = Disc::onDiscOut.Subscribe(
        [&](glm::vec3 position)
        {
            std::vector<Disc*> onLevel;
            level->gameObject().GetComponentsInChildren<Disc>(onLevel, true);
            for (const Disc* disc : onLevel)
            {
                // The event carries a position and no disc, so the disc is found by where it
                // stands, within a small tolerance. The set holds a disc once even if it is
                // reported again.
                if (glm::distance(disc->transform().position(), position) < 1e-4f)
                {
                    fell.insert(disc);
                    break;
                }
            }
        });
    Subscription shot = ControlDragShoot::onDiscShot.Subscribe(
        [&]
        {
            GameManager* current = GameManager::Instance();
            // Only the opponent's throws are noted. The difficulty is read at each throw because
            // the game may draw a new one between throws; -1 stands for a level in which no AI was
            // found.
            if (current != nullptr && !current->playerTurn)
            {
                const AI* ai = level->gameObject().GetComponentInChildren<AI>();
                match.aiDifficulties.push_back(ai != nullptr ? ai->difficulty() : -1);
            }
        });
    // Taken after loading and the opponent search, so simulatedSeconds covers the match alone.
    const double start = Time::time;
    manager->StartGame();
    match.finished = StepUntil(
        runtime, [&] { return outcome.has_value(); }, kMatchLimitSeconds);
    match.simulatedSeconds = Time::time - start;
    // An abandoned match counts as not won, yet it does not lower the win rate: Aggregate leaves
    // unfinished matches out of it.
    match.won = outcome.value_or(false);

    // Throws are counted from the discs that the level holds at the end, not from the shot events.
    std::vector<Disc*> discs;
    level->gameObject().GetComponentsInChildren<Disc>(discs, true);
    for (const Disc* disc : discs)
    {
        if (disc->State() == DiscState::None || disc->State() == DiscState::Aiming)
        {
            continue; // spawned and never thrown
        }
        (disc->isPlayer() ? match.playerThrows : match.opponentThrows) += 1;
        // Off board comes from the events seen during play, out of play from the disc's state at
        // the end. They are counted apart, so one disc can add to both.
        if (fell.count(disc) > 0)
        {
            (disc->isPlayer() ? match.playerOffBoard : match.opponentOffBoard) += 1;
        }
        if (OutOfPlay(*disc))
        {
            (disc->isPlayer() ? match.playerOutOfPlay : match.opponentOutOfPlay) += 1;
        }
    }
    // Without a turn manager the totals keep the values they came with; a side without a turn
    // state gets 0.
    if (const TurnManager* turns = level->gameObject().GetComponentInChildren<TurnManager>())
    {
        match.playerTotal = turns->playerTurnState() != nullptr ? turns->playerTurnState()->totalScore : 0.0f;
        match.opponentTotal =
            turns->opponentTurnState() != nullptr ? turns->opponentTurnState()->totalScore : 0.0f;
    }
}

// Gives 0 for no items. Dividing 0.0 by 0 would give NaN, which the JSON library writes as null,
// and readers of the report expect a number.
double Mean(double sum, int count)
{
    return count > 0 ? sum / count : 0.0;
}

/// `value` to the nearest multiple of 1 / `perUnit`, as the closest double to that decimal.
double Rounded(double value, double perUnit = 1000.0)
{
    // For two wins in three, 0.66667 * 1000 rounds to 667 and gives 0.667.
    return std::round(value * perUnit) / perUnit;
}

// Takes a share from 0 to 1: 0.667 becomes "67 %".
std::string Percent(double share)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.0f %%", share * 100.0);
    return text;
}

std::string Fixed(double value, int decimals = 1)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

/// The results of one setting of one level.
nlohmann::ordered_json Aggregate(const std::vector<const BalanceMatch*>& matches, float skill, int difficulty)
{
    int finished = 0;
    int wins = 0;
    double player = 0.0;
    double opponent = 0.0;
    double seconds = 0.0;
    int playerThrows = 0;
    int opponentThrows = 0;
    int playerOff = 0;
    int opponentOff = 0;
    int playerOut = 0;
    int opponentOut = 0;
    int stuck = 0;
    int fallback = 0;
    for (const BalanceMatch* match : matches)
    {
        // Counted before the check below, so stuck turns and fallback throws of unfinished matches
        // show up too. All the other sums cover finished matches only.
        stuck += match->stuckTurns;
        fallback += match->fallbackThrows;
        if (!match->finished)
        {
            continue;
        }
        ++finished;
        wins += match->won ? 1 : 0;
        player += match->playerTotal;
        opponent += match->opponentTotal;
        seconds += match->simulatedSeconds;
        playerThrows += match->playerThrows;
        opponentThrows += match->opponentThrows;
        playerOff += match->playerOffBoard;
        opponentOff += match->opponentOffBoard;
        playerOut += match->playerOutOfPlay;
        opponentOut += match->opponentOutOfPlay;
    }
    nlohmann::ordered_json cell;
    // A float such as 0.7f is 0.69999999 as a double; rounding writes 0.7 to the report. Lookups
    // by skill therefore compare with a tolerance.
    cell["skill"] = Rounded(skill, 100.0);
    cell["difficulty"] = BalanceSettings::DifficultyName(difficulty);
    // All matches of the cell, whereas the rate and the means divide by the finished ones: of 10
    // runs, 8 finished and 6 won, the win rate is 0.75 and not 0.6.
    cell["runs"] = static_cast<int>(matches.size());
    cell["finished"] = finished;
    cell["wins"] = wins;
    cell["win_rate"] = Rounded(Mean(wins, finished));
    cell["mean_player_total"] = Rounded(Mean(player, finished), 100.0);
    cell["mean_opponent_total"] = Rounded(Mean(opponent, finished), 100.0);
    cell["player_throws"] = playerThrows;
    cell["player_off_board"] = playerOff;
    cell["opponent_throws"] = opponentThrows;
    cell["opponent_off_board"] = opponentOff;
    cell["player_out_of_play"] = playerOut;
    cell["opponent_out_of_play"] = opponentOut;
    cell["stuck_turns"] = stuck;
    cell["ai_fallback_throws"] = fallback;
    cell["mean_simulated_seconds"] = Rounded(Mean(seconds, finished), 10.0);
    return cell;
}

// Returns a pointer into `level`, good only until that JSON changes, or null when the cell was not
// played. A cell without a finished match is returned as well, so a caller to whom that matters
// has to look at "finished".
const nlohmann::ordered_json* FindResult(const nlohmann::ordered_json& level, float skill,
                                         const std::string& difficulty)
{
    for (const auto& cell : level["results"])
    {
        if (std::abs(cell["skill"].get<double>() - skill) < 0.005 && cell["difficulty"] == difficulty)
        {
            return &cell;
        }
    }
    return nullptr;
}

/// A fresh data folder for one child run, removed with this.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        // mkdtemp replaces the six X in place and creates the folder, so it needs a string it can
        // write to. If it fails, m_path stays empty and the destructor has nothing to remove.
        std::string pattern = (std::filesystem::temp_directory_path() / "discduel-balance-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
        {
            m_path = pattern;
        }
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
        {
            // The form with an error code does not throw on a failed removal, which matters in a
            // destructor.
            std::filesystem::remove_all(m_path, ec);
        }
    }
    // A copy would be a second owner and remove the folder while the first still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

std::string JoinSkills(const std::vector<float>& skills)
{
    std::string text;
    for (const float skill : skills)
    {
        // Three decimals, as in "0.500,0.750": finer than the 0.005 within which Normalize takes
        // two skills for the same.
        text += (text.empty() ? "" : ",") + Fixed(skill, 3);
    }
    return text;
}

std::string JoinDifficulties(const std::vector<int>& difficulties)
{
    std::string text;
    for (const int difficulty : difficulties)
    {
        // Writes the names that ParseDifficulty reads back, such as "game,0,3".
        text += (text.empty() ? "" : ",") + BalanceSettings::DifficultyName(difficulty);
    }
    return text;
}

// Options that were not given leave the defaults in place. The child gets the parent's normalised
// lists; normalising them again adds nothing and keeps their order, which the seeds depend on.
BalanceSettings SettingsFrom(const GameOptions& options)
{
    BalanceSettings settings;
    if (!options.balanceSkills.empty())
    {
        settings.skills = options.balanceSkills;
    }
    if (!options.balanceDifficulties.empty())
    {
        settings.difficulties = options.balanceDifficulties;
    }
    settings.runs = options.balanceRuns.value_or(settings.runs);
    settings.seed = options.seed.value_or(settings.seed);
    settings.Normalize();
    return settings;
}
} // namespace

// Makes sure that the default skill and the game's own choice are among the settings, since the
// report judges its curve by exactly that pair. Difficulties given as 2, 2, 0 become game, 2, 0.
void BalanceSettings::Normalize()
{
    // Keeps the first of equal items and the order of the rest. std::unique would drop only
    // neighbours, and sorting first would change the order.
    auto unique = [](auto& list, auto same)
    {
        std::decay_t<decltype(list)> kept;
        for (const auto& item : list)
        {
            if (std::none_of(kept.begin(), kept.end(), [&](const auto& k) { return same(k, item); }))
            {
                kept.push_back(item);
            }
        }
        list = std::move(kept);
    };
    if (std::none_of(skills.begin(), skills.end(),
                     [](float s) { return std::abs(s - kDefaultSkill) < 0.005f; }))
    {
        // Goes in at the front and moves the other skills one place on, which also changes the
        // index they bring to MatchSeed.
        skills.insert(skills.begin(), kDefaultSkill);
    }
    if (std::find(difficulties.begin(), difficulties.end(), kGameChoice) == difficulties.end())
    {
        difficulties.insert(difficulties.begin(), kGameChoice);
    }
    unique(skills, [](float a, float b) { return std::abs(a - b) < 0.005f; });
    unique(difficulties, [](int a, int b) { return a == b; });
    // Zero or negative runs become one, so a level has at least one match to report.
    runs = std::max(runs, 1);
}

// The one spelling of a difficulty, used for the command line, the match lines and the report.
// Lookups compare these strings, so it must stay the inverse of ParseDifficulty.
std::string BalanceSettings::DifficultyName(int difficulty)
{
    return difficulty == kGameChoice ? std::string("game") : std::to_string(difficulty);
}

std::optional<int> BalanceSettings::ParseDifficulty(const std::string& text)
{
    if (text == "game")
    {
        return kGameChoice;
    }
    // Exactly one character from 0 to 3: "2" gives 2, while "10", "-1" and an empty text give no
    // value.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '3')
    {
        return text[0] - '0';
    }
    return std::nullopt;
}

// Every key written here except "event" is fetched with at() in FromJson. A key renamed or dropped
// on one side alone makes the parent refuse all the lines.
nlohmann::ordered_json BalanceMatch::ToJson() const
{
    nlohmann::ordered_json line;
    line["event"] = kMatchEvent;
    line["theme"] = theme;
    line["level"] = level;
    line["level_name"] = levelName;
    line["skill"] = skill;
    line["difficulty"] = BalanceSettings::DifficultyName(difficulty);
    line["run"] = run;
    line["finished"] = finished;
    line["won"] = won;
    line["player_total"] = playerTotal;
    line["opponent_total"] = opponentTotal;
    line["player_throws"] = playerThrows;
    line["opponent_throws"] = opponentThrows;
    line["player_off_board"] = playerOffBoard;
    line["opponent_off_board"] = opponentOffBoard;
    line["player_out_of_play"] = playerOutOfPlay;
    line["opponent_out_of_play"] = opponentOutOfPlay;
    line["stuck_turns"] = stuckTurns;
    line["ai_fallback_throws"] = fallbackThrows;
    line["ai_difficulties"] = aiDifficulties;
    line["simulated_seconds"] = simulatedSeconds;
    return line;
}

std::optional<BalanceMatch> BalanceMatch::FromJson(const nlohmann::json& line)
{
    // Text that could not be parsed arrives as a discarded value, which is not an object, so it
    // ends here along with objects of other events.
    if (!line.is_object() || line.value("event", std::string()) != kMatchEvent)
    {
        return std::nullopt;
    }
    // at() throws on a missing key and get() on a wrong type. Either way the whole line is refused
    // and no half-filled match gets through; the parent then notices that the count is short.
    try
    {
        BalanceMatch match;
        match.theme = line.at("theme").get<int>();
        match.level = line.at("level").get<int>();
        match.levelName = line.at("level_name").get<std::string>();
        match.skill = line.at("skill").get<float>();
        const std::optional<int> difficulty = BalanceSettings::ParseDifficulty(line.at("difficulty"));
        if (!difficulty)
        {
            return std::nullopt;
        }
        match.difficulty = *difficulty;
        match.run = line.at("run").get<int>();
        match.finished = line.at("finished").get<bool>();
        match.won = line.at("won").get<bool>();
        match.playerTotal = line.at("player_total").get<float>();
        match.opponentTotal = line.at("opponent_total").get<float>();
        match.playerThrows = line.at("player_throws").get<int>();
        match.opponentThrows = line.at("opponent_throws").get<int>();
        match.playerOffBoard = line.at("player_off_board").get<int>();
        match.opponentOffBoard = line.at("opponent_off_board").get<int>();
        match.playerOutOfPlay = line.at("player_out_of_play").get<int>();
        match.opponentOutOfPlay = line.at("opponent_out_of_play").get<int>();
        match.stuckTurns = line.at("stuck_turns").get<int>();
        match.fallbackThrows = line.at("ai_fallback_throws").get<int>();
        match.aiDifficulties = line.at("ai_difficulties").get<std::vector<int>>();
        match.simulatedSeconds = line.at("simulated_seconds").get<double>();
        return match;
    }
    catch (const nlohmann::json::exception&)
    {
        return std::nullopt;
    }
}

std::vector<BalanceMatch> PlayBalanceLevel(Runtime& runtime, ScriptedTouchSource& touches, int level,
                                           const BalanceSettings& settings,
                                           const std::function<void(const BalanceMatch&)>& onMatch)
{
    std::vector<BalanceMatch> matches;
    // Set up before the first match, so that each return below restores the globals.
    const BalanceOverrides overrides;
    // The main scene's interface would open the win panel, the lose popup and the rest after each
    // match; the run loads and starts the levels itself.
    StepUntil(
        runtime, [] { return GameManager::Instance() != nullptr; }, kLoadLimitSeconds);
    if (GameObject* menu = runtime.FindObject("MainSceneUI"))
    {
        menu->SetActive(false);
        runtime.Destroy(*menu);
    }
    GameManager* manager = GameManager::Instance();
    // A null manager covers the case where the first wait ran out; the check comes first so that
    // the configuration is not waited for in vain.
    if (manager == nullptr ||
        !StepUntil(
            runtime, [] { return ApplicationManager::config().isInitialized(); }, kLoadLimitSeconds))
    {
        Log::Error("BalanceRun", "the main scene never came up");
        return matches;
    }
    // The theme is the one the game's configuration has selected; this method does not choose it,
    // and `level` is a place in that theme's list.
    const int theme = ApplicationManager::config().theme.selectedTheme;
    const auto& levels = ApplicationManager::assets().levels(ApplicationManager::config().theme);
    if (level < 0 || level >= static_cast<int>(levels.size()))
    {
        // The empty result is what RunBalanceLevel turns into its error code.
        Log::Error("BalanceRun", "the theme has no level " + std::to_string(level));
        return matches;
    }
    GameObject& botObject = runtime.CreateObject("BalanceBot");
    // One bot serves all the matches, while each of them loads its level anew, so the object has
    // to survive loading.
    runtime.DontDestroyOnLoad(botObject);
    auto* bot = botObject.AddComponent<AutoplayBot>();
    // The bot only borrows the touch source, which must live as long as the bot does.
    bot->touches = &touches;

    // Plays skills times difficulties times runs: 2 skills, 5 difficulties and 10 runs make 100
    // matches. RunBalanceReport works out the same product to check a child.
    for (std::size_t s = 0; s < settings.skills.size(); ++s)
    {
        for (std::size_t d = 0; d < settings.difficulties.size(); ++d)
        {
            for (int run = 0; run < settings.runs; ++run)
            {
                BalanceMatch match;
                match.theme = theme;
                match.level = level;
                match.levelName = levels[static_cast<std::size_t>(level)].name;
                match.skill = settings.skills[s];
                match.difficulty = settings.difficulties[d];
                match.run = run;
                PlayMatch(runtime, *bot, match,
                          MatchSeed(settings.seed, theme, level, static_cast<int>(s), match.difficulty, run));
                // Has to come before the move below, which empties the match. Reporting here also
                // gets each result out as soon as it exists, not at the end of the level.
                if (onMatch)
                {
                    onMatch(match);
                }
                matches.push_back(std::move(match));
            }
        }
    }
    runtime.Destroy(botObject);
    runtime.Step(kFrame);
    return matches;
}

nlohmann::ordered_json BuildBalanceReport(const std::vector<BalanceMatch>& matches,
                                          const GameContent& content, const BalanceSettings& settings)
{
    nlohmann::ordered_json report;
    // ordered_json keeps its members in a vector, so adding another key to `report` can move them
    // and leave this reference dangling. All writes through it must be done before
    // report["matches"] is set.
    nlohmann::ordered_json& described = report["settings"];
    described["runs"] = settings.runs;
    described["seed"] = settings.seed;
    described["skills"] = nlohmann::ordered_json::array();
    for (const float skill : settings.skills)
    {
        described["skills"].push_back(Rounded(skill, 100.0));
    }
    described["difficulties"] = nlohmann::ordered_json::array();
    for (const int difficulty : settings.difficulties)
    {
        described["difficulties"].push_back(BalanceSettings::DifficultyName(difficulty));
    }
    described["default_skill"] = Rounded(BalanceSettings::kDefaultSkill, 100.0);
    described["band"] = {BalanceSettings::kLowestWinRate, BalanceSettings::kHighestWinRate};

    // theme -> level -> the matches
    std::map<int, std::map<int, std::vector<const BalanceMatch*>>> byLevel;
    int unfinished = 0;
    int stuck = 0;
    int fallback = 0;
    // Groups pointers into `matches`, which must not change while the report is built. The maps
    // put themes and levels in ascending order whatever order the matches come in.
    for (const BalanceMatch& match : matches)
    {
        byLevel[match.theme][match.level].push_back(&match);
        unfinished += match.finished ? 0 : 1;
        stuck += match.stuckTurns;
        fallback += match.fallbackThrows;
    }
    report["matches"] = static_cast<int>(matches.size());
    report["unfinished_matches"] = unfinished;
    report["stuck_turns"] = stuck;
    report["ai_fallback_throws"] = fallback;

    nlohmann::ordered_json outside = nlohmann::ordered_json::array();
    std::optional<double> lowest;
    std::optional<double> highest;
    int levelCount = 0;
    report["themes"] = nlohmann::ordered_json::array();
    for (const auto& [theme, levels] : byLevel)
    {
        nlohmann::ordered_json themeReport;
        themeReport["theme"] = theme;
        // A theme number outside the content still gets a heading, for example "theme 7".
        themeReport["name"] = theme >= 0 && theme < static_cast<int>(content.assets.themes.size())
                                  ? content.assets.themes[static_cast<std::size_t>(theme)].name
                                  : std::string("theme ") + std::to_string(theme);
        themeReport["levels"] = nlohmann::ordered_json::array();
        for (const auto& [level, played] : levels)
        {
            ++levelCount;
            nlohmann::ordered_json levelReport;
            levelReport["level"] = level;
            // front() is valid, as an entry of the map comes into being only when a match is added
            // to it.
            levelReport["name"] = played.front()->levelName;
            // The difficulties the AI really threw with when the game had the choice, from all
            // skills, each once and in ascending order.
            std::set<int> gameDifficulties;
            levelReport["results"] = nlohmann::ordered_json::array();
            for (const float skill : settings.skills)
            {
                for (const int difficulty : settings.difficulties)
                {
                    std::vector<const BalanceMatch*> cell;
                    for (const BalanceMatch* match : played)
                    {
                        if (std::abs(match->skill - skill) < 0.005f && match->difficulty == difficulty)
                        {
                            cell.push_back(match);
                            if (difficulty == BalanceSettings::kGameChoice)
                            {
                                gameDifficulties.insert(match->aiDifficulties.begin(),
                                                        match->aiDifficulties.end());
                            }
                        }
                    }
                    // A combination nobody played gets no cell at all, and the lookups then return
                    // null.
                    if (!cell.empty())
                    {
                        levelReport["results"].push_back(Aggregate(cell, skill, difficulty));
                    }
                }
            }
            levelReport["game_difficulties"] =
                std::vector<int>(gameDifficulties.begin(), gameDifficulties.end());
            // Points into levelReport, which may move its members when it gets a new key. The rate
            // is therefore copied out before "curve_win_rate" is added, and the pointer is not
            // used after that.
            const nlohmann::ordered_json* curve =
                FindResult(levelReport, BalanceSettings::kDefaultSkill,
                           BalanceSettings::DifficultyName(BalanceSettings::kGameChoice));
            if (curve != nullptr && (*curve)["finished"].get<int>() > 0)
            {
                const double rate = (*curve)["win_rate"].get<double>();
                levelReport["curve_win_rate"] = rate;
                // Both limits belong to the band, and the rate compared is the one already rounded
                // to three decimals.
                const bool inBand =
                    rate >= BalanceSettings::kLowestWinRate && rate <= BalanceSettings::kHighestWinRate;
                levelReport["in_band"] = inBand;
                // value_or(rate) lets the first level set both ends: rates of 0.4 and then 0.9
                // leave 0.4 and 0.9.
                lowest = std::min(lowest.value_or(rate), rate);
                highest = std::max(highest.value_or(rate), rate);
                if (!inBand)
                {
                    outside.push_back({{"theme", themeReport["name"]},
                                       {"level", level},
                                       {"name", levelReport["name"]},
                                       {"win_rate", rate}});
                }
            }
            else
            {
                // Null and not 0, so that "no finished match" cannot be read as "always lost".
                // Such a level is listed outside the band but leaves the lowest and highest rates
                // alone.
                levelReport["curve_win_rate"] = nullptr;
                levelReport["in_band"] = false;
                outside.push_back({{"theme", themeReport["name"]},
                                   {"level", level},
                                   {"name", levelReport["name"]},
                                   {"win_rate", nullptr}});
            }
            themeReport["levels"].push_back(std::move(levelReport));
        }
        report["themes"].push_back(std::move(themeReport));
    }
    report["levels"] = levelCount;
    // The last key added to the report here, so the reference stays good while it is filled.
    nlohmann::ordered_json& curve = report["curve"];
    curve["skill"] = Rounded(BalanceSettings::kDefaultSkill, 100.0);
    curve["difficulty"] = BalanceSettings::DifficultyName(BalanceSettings::kGameChoice);
    // Both ends are set together or are both null, which is why BalanceSummaryLine tests only the
    // lowest.
    curve["lowest_win_rate"] = lowest ? nlohmann::ordered_json(*lowest) : nlohmann::ordered_json(nullptr);
    curve["highest_win_rate"] = highest ? nlohmann::ordered_json(*highest) : nlohmann::ordered_json(nullptr);
    curve["outside_band"] = std::move(outside);
    return report;
}

std::string BalanceSummaryLine(const nlohmann::ordered_json& report)
{
    const nlohmann::ordered_json& curve = report["curve"];
    // Picks the singular for exactly one: "1 match", but "0 matches" and "2 matches".
    const auto counted = [](int count, const char* one, const char* many)
    { return std::to_string(count) + " " + (count == 1 ? one : many); };
    std::string line = "balance: " + counted(report.value("levels", 0), "level", "levels") + ", " +
                       counted(report.value("matches", 0), "match", "matches");
    // RunBalanceReport adds "wall_seconds" and "failed_levels" after the report is built. A report
    // without them is valid too, and a const JSON object must not be indexed with a key it lacks.
    if (report.contains("wall_seconds"))
    {
        line += " in " + Fixed(report["wall_seconds"].get<double>(), 0) + " s";
    }
    line += "; skill " + Fixed(curve.value("skill", 0.0), 2) + " against the game's difficulty: ";
    if (curve["lowest_win_rate"].is_number())
    {
        line += "win rate " + Percent(curve["lowest_win_rate"].get<double>()) + " to " +
                Percent(curve["highest_win_rate"].get<double>());
    }
    else
    {
        line += "no finished match";
    }
    const std::size_t outside = curve["outside_band"].size();
    line += ", " + std::to_string(outside) + (outside == 1 ? " level" : " levels") + " outside " +
            Percent(BalanceSettings::kLowestWinRate) + " to " + Percent(BalanceSettings::kHighestWinRate) +
            "; " + std::to_string(report.value("stuck_turns", 0)) + " stuck turns, " +
            std::to_string(report.value("ai_fallback_throws", 0)) + " fallback throws, " +
            std::to_string(report.value("unfinished_matches", 0)) + " unfinished matches";
    if (report.contains("failed_levels") && !report["failed_levels"].empty())
    {
        line += ", " + std::to_string(report["failed_levels"].size()) + " levels failed to run";
    }
    return line;
}

std::string BalanceMarkdown(const nlohmann::ordered_json& report)
{
    std::ostringstream md;
    const nlohmann::ordered_json& settings = report["settings"];
    const double defaultSkill = settings["default_skill"].get<double>();
    md << "# Balance report\n\n";
    md << report["matches"].get<int>() << " headless matches, " << settings["runs"].get<int>()
       << " per level, bot skill and opponent difficulty (seed " << settings["seed"].get<std::uint32_t>()
       << "). Difficulties: \"game\" is the one the game chooses on a first pass through the levels "
          "(drawn plan by plan), 0 auto-lose, 1 easy, 2 normal, 3 hard. The curve is judged at the bot's "
          "default skill "
       << Fixed(defaultSkill, 2)
       << " against the game's choice; wanted: " << Percent(BalanceSettings::kLowestWinRate) << " to "
       << Percent(BalanceSettings::kHighestWinRate) << ".\n\n";
    // Each difficulty other than the game's choice gets a column of its own, and so does each
    // skill other than the default one below. Both lists are gathered once, so that the header and
    // all the rows agree.
    std::vector<std::string> others;
    for (const auto& difficulty : settings["difficulties"])
    {
        if (difficulty != "game")
        {
            others.push_back(difficulty.get<std::string>());
        }
    }
    std::vector<double> otherSkills;
    for (const auto& skill : settings["skills"])
    {
        // The tolerance is the one FindResult uses, so the default skill does not turn up as an
        // extra column.
        if (std::abs(skill.get<double>() - defaultSkill) > 0.005)
        {
            otherSkills.push_back(skill.get<double>());
        }
    }
    for (const auto& theme : report["themes"])
    {
        md << "## " << theme["name"].get<std::string>() << "\n\n";
        md << "| # | Level | AI | Win | Player | Opponent | Off board P/O | Out of play P/O | Stuck | "
              "Fallback |";
        for (const std::string& difficulty : others)
        {
            md << " vs " << difficulty << " |";
        }
        for (const double skill : otherSkills)
        {
            md << " skill " << Fixed(skill, 2) << " |";
        }
        // Ten fixed columns, then one for each extra difficulty and skill: with 4 and 2 of them
        // the table has 16. Header, separator and rows must keep the same number, or the table no
        // longer renders as one.
        md << "\n|---|---|---|---|---|---|---|---|---|---|";
        for (std::size_t i = 0; i < others.size() + otherSkills.size(); ++i)
        {
            md << "---|";
        }
        md << "\n";
        for (const auto& level : theme["levels"])
        {
            std::string ai;
            for (const auto& d : level["game_difficulties"])
            {
                ai += (ai.empty() ? "" : ",") + std::to_string(d.get<int>());
            }
            // Levels count from 0 in the data and from 1 for readers, as on the chart.
            md << "| " << level["level"].get<int>() + 1 << " | " << level["name"].get<std::string>() << " | "
               << (ai.empty() ? "-" : ai) << " | ";
            const nlohmann::ordered_json* curve = FindResult(level, static_cast<float>(defaultSkill), "game");
            if (curve != nullptr)
            {
                md << Percent((*curve)["win_rate"].get<double>())
                   << (level["in_band"].get<bool>() ? "" : " (!)") << " | "
                   << Fixed((*curve)["mean_player_total"].get<double>()) << " | "
                   << Fixed((*curve)["mean_opponent_total"].get<double>()) << " | "
                   << (*curve)["player_off_board"].get<int>() << "/" << (*curve)["player_throws"].get<int>()
                   << " · " << (*curve)["opponent_off_board"].get<int>() << "/"
                   << (*curve)["opponent_throws"].get<int>() << " | "
                   << (*curve)["player_out_of_play"].get<int>() << " · "
                   << (*curve)["opponent_out_of_play"].get<int>() << " | "
                   << (*curve)["stuck_turns"].get<int>() << " | " << (*curve)["ai_fallback_throws"].get<int>()
                   << " |";
            }
            else
            {
                // Seven dashes for the seven columns from Win to Fallback.
                md << "- | - | - | - | - | - | - |";
            }
            for (const std::string& difficulty : others)
            {
                const nlohmann::ordered_json* cell =
                    FindResult(level, static_cast<float>(defaultSkill), difficulty);
                md << " " << (cell != nullptr ? Percent((*cell)["win_rate"].get<double>()) : std::string("-"))
                   << " |";
            }
            // The other skills are looked up against the game's choice only; forced difficulties
            // appear at the default skill alone.
            for (const double skill : otherSkills)
            {
                const nlohmann::ordered_json* cell = FindResult(level, static_cast<float>(skill), "game");
                md << " " << (cell != nullptr ? Percent((*cell)["win_rate"].get<double>()) : std::string("-"))
                   << " |";
            }
            md << "\n";
        }
        md << "\n";
    }
    md << "Win, Player, Opponent, Off board (discs that fell below the board / throws), Out of play (discs "
          "out "
          "of play at the end: fallen off, or dead on the board, back behind the start line after a "
          "rebound), "
          "Stuck and Fallback are "
          "at skill "
       << Fixed(defaultSkill, 2)
       << " against the game's choice; \"vs N\" at the same skill against difficulty N; \"skill S\" against "
          "the game's choice. (!) marks a level outside the wanted band.\n\n";
    md << BalanceSummaryLine(report) << "\n";
    return md.str();
}

// Writes the JSON, the Markdown and the chart in that order and stops at the first failure, with
// `error` naming the file. Files written before it stay in the folder.
bool WriteBalanceReport(const nlohmann::ordered_json& report, const std::filesystem::path& folder,
                        std::string& error)
{
    std::error_code ec;
    // A folder that already exists is no error, so a second run into it replaces the files of the
    // first.
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder))
    {
        error = "cannot make the folder " + folder.string() + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    auto write = [&](const std::string& name, const std::string& text)
    {
        std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
        file << text;
        // Closing flushes the buffer, so a full disk may show only now. The test has to come after
        // it, and it also catches a file that could not be opened.
        file.close();
        if (!file)
        {
            error = "cannot write " + (folder / name).string();
            return false;
        }
        return true;
    };
    if (!write("balance.json", report.dump(2) + "\n") || !write("balance.md", BalanceMarkdown(report)))
    {
        return false;
    }
    const ChartImage chart = DrawBalanceChart(report);
    if (!WritePng(chart, folder / "balance.png"))
    {
        error = "cannot write " + (folder / "balance.png").string();
        return false;
    }
    return true;
}

// The child's side. Standard output is the channel to the parent, one JSON object to a line, and
// std::endl flushes each one so that finished matches get out even if a later one brings the
// process down.
int RunBalanceLevel(Runtime& runtime, ScriptedTouchSource& touches, const GameOptions& options)
{
    const BalanceSettings settings = SettingsFrom(options);
    const std::vector<BalanceMatch> matches =
        PlayBalanceLevel(runtime, touches, options.level.value_or(0), settings,
                         [](const BalanceMatch& match) { std::cout << match.ToJson().dump() << std::endl; });
    return matches.empty() ? kExitBadContent : kExitOk;
}

int RunBalanceReport(const GameOptions& options, const GameContent& content,
                     const std::filesystem::path& contentFolder, std::filesystem::path executable)
{
    // The steady clock is not moved by changes to the system time.
    const auto wallStart = std::chrono::steady_clock::now();
    const BalanceSettings settings = SettingsFrom(options);
    struct Job
    {
        int theme;
        int level;
    };
    // One job for each level that passes the filters. With a level but no theme given, that level
    // is played in each theme that has it.
    std::vector<Job> jobs;
    const int themes = static_cast<int>(content.assets.themes.size());
    for (int theme = 0; theme < themes; ++theme)
    {
        if (options.theme && *options.theme != theme)
        {
            continue;
        }
        const int levels =
            static_cast<int>(content.assets.themes[static_cast<std::size_t>(theme)].levels.size());
        for (int level = 0; level < levels; ++level)
        {
            if (!options.level || *options.level == level)
            {
                jobs.push_back({theme, level});
            }
        }
    }
    if (jobs.empty())
    {
        std::cerr << "discduel: --balance: no level to play\n";
        return kExitBadArguments;
    }
    if (executable.empty())
    {
        std::error_code ec;
        // On Linux this link names the running program, so the children run the same binary. If it
        // cannot be read, the link itself is used as the path.
        executable = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec)
        {
            executable = "/proc/self/exe";
        }
    }
    const std::filesystem::path folder =
        options.balanceOut.value_or(std::filesystem::path("build") / "balance");

    // Shared by the workers: `matches`, `failed` and `done` may be touched only under `lock`,
    // while `next` is atomic and needs none.
    std::vector<BalanceMatch> matches;
    nlohmann::ordered_json failed = nlohmann::ordered_json::array();
    std::mutex lock;
    std::atomic<std::size_t> next{0};
    std::size_t done = 0;
    auto worker = [&]
    {
        // The atomic increment gives every worker an index of its own. Faster workers simply take
        // more levels, and each stops at the first index past the end.
        for (std::size_t i = next++; i < jobs.size(); i = next++)
        {
            const Job job = jobs[i];
            // PlayMatch overwrites the saved progress, so children that run side by side need
            // separate data folders, which also keeps the player's own untouched. The folder goes
            // away at the end of the round, after the child is done.
            ScratchFolder data;
            const std::vector<std::string> args = {"--balance-level",
                                                   "--headless",
                                                   "--no-ads",
                                                   "--theme",
                                                   std::to_string(job.theme),
                                                   "--level",
                                                   std::to_string(job.level),
                                                   "--balance-runs",
                                                   std::to_string(settings.runs),
                                                   "--balance-skills",
                                                   JoinSkills(settings.skills),
                                                   "--balance-difficulties",
                                                   JoinDifficulties(settings.difficulties),
                                                   "--seed",
                                                   std::to_string(settings.seed),
                                                   "--data-dir",
                                                   data.path().string(),
                                                   "--content",
                                                   contentFolder.string()};
            // Runs without the lock; holding it here would make the children wait for each other.
            const ChildRun run = RunChild(executable, args);
            std::vector<BalanceMatch> played;
            std::istringstream lines(run.out);
            for (std::string line; std::getline(lines, line);)
            {
                // Skips whatever else the child printed, as a match line starts with a brace.
                if (line.empty() || line.front() != '{')
                {
                    continue;
                }
                // With exceptions switched off, a broken line gives a discarded value that
                // FromJson refuses. An exception that left the thread would end the whole program.
                if (auto match = BalanceMatch::FromJson(nlohmann::json::parse(line, nullptr, false)))
                {
                    played.push_back(std::move(*match));
                }
            }
            const std::size_t expected = settings.skills.size() * settings.difficulties.size() *
                                         static_cast<std::size_t>(settings.runs);
            // Held until the end of the round, so it guards the results, the counter and the
            // progress line, which would otherwise mix with those of other workers.
            const std::lock_guard<std::mutex> guard(lock);
            // A good exit code is not enough: a missing or unreadable line also makes the level
            // count as failed. The matches that did arrive are still added, so a failed level can
            // appear in the report too.
            if (run.exitCode != kExitOk || played.size() != expected)
            {
                failed.push_back({{"theme", job.theme},
                                  {"level", job.level},
                                  {"exit_code", run.exitCode},
                                  {"matches", played.size()}});
            }
            matches.insert(matches.end(), played.begin(), played.end());
            ++done;
            std::cerr << "balance: " << done << "/" << jobs.size() << " levels played (theme " << job.theme
                      << ", level " << job.level << (run.exitCode == kExitOk ? "" : ", failed") << ")"
                      << std::endl;
        }
    };
    // hardware_concurrency may return 0 when it does not know, and the clamp then gives 1.
    // Otherwise 12 processors give 6 jobs and 32 give 8. The outer limit avoids starting more
    // threads than there are levels.
    const int jobCount =
        std::min<int>(options.balanceJobs.value_or(std::clamp(
                          static_cast<int>(std::thread::hardware_concurrency() / 2), 1, kMostDefaultJobs)),
                      static_cast<int>(jobs.size()));
    std::vector<std::thread> threads;
    for (int i = 0; i < jobCount; ++i)
    {
        threads.emplace_back(worker);
    }
    // The workers use this method's locals by reference, so all must have ended before the results
    // are read without the lock.
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    // Levels finish in an order that changes from run to run. Sorting by theme and level makes it
    // repeatable, and a stable sort keeps the order in which each child played.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const BalanceMatch& a, const BalanceMatch& b)
                     { return std::tie(a.theme, a.level) < std::tie(b.theme, b.level); });

    nlohmann::ordered_json report = BuildBalanceReport(matches, content, settings);
    // Added before the report is written, because the summary line in the Markdown reads both
    // keys.
    report["failed_levels"] = failed;
    report["wall_seconds"] =
        Rounded(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(), 10.0);
    std::string error;
    if (!WriteBalanceReport(report, folder, error))
    {
        std::cerr << "discduel: --balance: " << error << "\n";
        return kExitBadArguments;
    }
    std::cout << BalanceSummaryLine(report) << "; report in " << folder.string() << std::endl;
    // The report is written even when some levels failed; the exit code of 1 is what tells a
    // calling script.
    return failed.empty() ? kExitOk : 1;
}

} // namespace Corvel
