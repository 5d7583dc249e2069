#include "game/devtools/AutoplaySession.h"

#include <chrono>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/ads/AAdsAgent.h"
#include "game/app/ASceneManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/devtools/AutoplayBot.h"
#include "game/match/AI.h"
#include "game/match/ActorState.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/Disc.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/OpponentTurnState.h"
#include "game/match/PlayerTurnState.h"
#include "game/match/TurnManager.h"
#include "game/meta/WinPanel.h"
#include "game/ui/AUIPopup.h"
#include "game/ui/AUIManager.h"
#include "game/ui/AUIPanel.h"

namespace Corvel
{

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kMatchLimitSeconds = 900.0; ///< a match that still runs after this is abandoned
constexpr double kMenuLimitSeconds = 120.0;  ///< from the level's end to the next match's start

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

bool MatchStarted()
{
    GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->level() != nullptr && !manager->inLoading() &&
           manager->gameState() == GameState::InGame;
}
/// The class names of the current panel and of the active popup, for the log.
std::string ScreenOnTop()
{
    ASceneManager* scene = ApplicationManager::currentSceneManager();
    UI::AUIManager* ui = scene != nullptr ? scene->UI() : nullptr;
    if (ui == nullptr)
    {
        return "no interface";
    }
    std::string screen = "panel " + (ui->currentPanel() != nullptr ? ui->currentPanel()->GetType() : std::string("none"));
    if (ui->activePopup() != nullptr)
    {
        screen += ", popup " + ui->activePopup()->GetType();
    }
    return screen;
}
/// The main menu is the screen on top again.
bool MenuShown()
{
    ASceneManager* scene = ApplicationManager::currentSceneManager();
    UI::AUIManager* ui = scene != nullptr ? scene->UI() : nullptr;
    UI::AUIPanel* panel = ui != nullptr ? ui->currentPanel() : nullptr;
    return panel != nullptr && panel->GetType() == UI::WinPanel::kMainPanelClass;
}
} // namespace

int RunAutoplaySession(Runtime& runtime, ScriptedTouchSource& touches, int matches, std::uint32_t seed,
                       std::ostream& out, bool visitSettings)
{
    auto* bot = runtime.CreateObject("AutoplayBot").AddComponent<AutoplayBot>();
    runtime.DontDestroyOnLoad(bot->gameObject());
    bot->touches = &touches;
    bot->Seed(seed);
    bot->visitSettingsOnce = visitSettings;

    const auto wallStart = std::chrono::steady_clock::now();
    const double simulatedStart = Time::time;
    int won = 0;
    int lost = 0;
    int stuck = 0;
    int played = 0;
    int fallbackThrows = 0;
    Subscription fallback = AI::onFallbackShot.Subscribe([&] { ++fallbackThrows; });
    std::optional<std::pair<std::uint64_t, int>> payout;
    Subscription paid = UI::WinPanel::onRewardCollected.Subscribe(
        [&](std::uint64_t coins, int multiplier) { payout = std::make_pair(coins, multiplier); });
    nlohmann::ordered_json adsShown = {
        {AAdsAgent::kInterstitialKind, 0}, {AAdsAgent::kRewardedKind, 0}, {AAdsAgent::kBannerKind, 0}};
    int adsFailed = 0;
    Subscription adShown = AAdsAgent::onAdDisplayed.Subscribe(
        [&](const std::string& kind) { adsShown[kind] = adsShown.value(kind, 0) + 1; });
    Subscription adFailed = ASceneManager::onAdFailed.Subscribe([&](const std::string&) { ++adsFailed; });
    for (int match = 0; match < matches; ++match)
    {
        // The bot starts each match from the main menu, as a player does: a match has begun once
        // the game is in play on a ready level.
        if (!StepUntil(runtime, MatchStarted, kMenuLimitSeconds))
        {
            Log::Error("AutoplaySession", "no match started from the main menu; the session stops");
            break;
        }
        GameManager* manager = GameManager::Instance();
        Level* level = manager->level();
        const auto matchWallStart = std::chrono::steady_clock::now();
        const double matchStart = Time::time;

        std::optional<bool> outcome;
        std::vector<int> difficulties;
        Subscription ended = GameManager::onLevelEnd.Subscribe([&](bool isWin) { outcome = isWin; });
        // The turn engine ends a stuck turn itself and says so; the session counts them.
        Subscription stuckTurn = ActorState::onStuckTurn.Subscribe([&] { ++stuck; });
        Subscription shot = ControlDragShoot::onDiscShot.Subscribe(
            [&]
            {
                if (!GameManager::Instance()->playerTurn)
                {
                    AI* ai = level->gameObject().GetComponentInChildren<AI>();
                    difficulties.push_back(ai != nullptr ? ai->difficulty() : -1);
                }
            });

        // A revive on the lose popup sends the same match on: its end is the one after it.
        bool revived = false;
        Subscription revive = GameManager::onRevive.Subscribe(
            [&]
            {
                revived = true;
                outcome.reset();
            });
        while (Time::time - matchStart < kMatchLimitSeconds)
        {
            while (!outcome && Time::time - matchStart < kMatchLimitSeconds)
            {
                runtime.Step(kFrame);
            }
            // A loss waits for the lose popup's choice: a revive, or the way back to the menu.
            if (!outcome || *outcome ||
                !StepUntil(
                    runtime, [&] { return !outcome.has_value() || !MatchStarted(); }, kMenuLimitSeconds) ||
                outcome)
            {
                break;
            }
        }

        const int throwCount = ApplicationManager::config().game.throwCount;
        std::vector<Disc*> discs;
        level->gameObject().GetComponentsInChildren<Disc>(discs, true);
        // A revive's throws come after the match's own.
        int throwSlots = std::max(throwCount, 0);
        for (const Disc* disc : discs)
        {
            throwSlots = std::max(throwSlots, disc->index + 1);
        }
        std::vector<float> playerThrows(static_cast<std::size_t>(throwSlots), 0.0f);
        std::vector<float> opponentThrows(static_cast<std::size_t>(std::max(throwCount, 0)), 0.0f);
        for (Disc* disc : discs)
        {
            auto& row = disc->isPlayer() ? playerThrows : opponentThrows;
            if (disc->index >= 0 && disc->index < static_cast<int>(row.size()))
            {
                row[static_cast<std::size_t>(disc->index)] = disc->Score();
            }
        }
        TurnManager* turns = level->gameObject().GetComponentInChildren<TurnManager>();
        const float playerTotal = turns != nullptr && turns->playerTurnState() != nullptr
                                      ? turns->playerTurnState()->totalScore
                                      : 0.0f;
        const float opponentTotal = turns != nullptr && turns->opponentTurnState() != nullptr
                                        ? turns->opponentTurnState()->totalScore
                                        : 0.0f;
        const bool isWin = outcome.value_or(false);
        (isWin ? won : lost) += 1;
        ++played;
        nlohmann::ordered_json line;
        line["match"] = match;
        line["theme"] = ApplicationManager::config().theme.selectedTheme;
        line["level"] = manager->currentLevelIndex();
        line["player_total"] = playerTotal;
        line["opponent_total"] = opponentTotal;
        line["player_throws"] = playerThrows;
        line["opponent_throws"] = opponentThrows;
        line["ai_difficulty"] = difficulties;
        line["outcome"] = isWin ? "won" : "lost";
        line["revived"] = revived;
        line["simulated_seconds"] = Time::time - matchStart;
        line["wall_seconds"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - matchWallStart).count();
        // A win pays on the win panel, after the player's choice there.
        payout.reset();
        if (isWin)
        {
            StepUntil(
                runtime, [&] { return payout.has_value() || MenuShown(); }, kMenuLimitSeconds);
        }
        line["coins_earned"] = payout ? payout->first : 0;
        line["multiplier"] = payout ? payout->second : 0;
        out << line.dump() << std::endl;
        // The game itself goes back to the main menu with the next level (or the same one after
        // a loss) loaded behind it; the next match waits for that.
        if (!StepUntil(
                runtime, [] { return !MatchStarted(); }, kMenuLimitSeconds))
        {
            // A screen that never lets the game go on would otherwise replay this match's end.
            Log::Error("AutoplaySession", "match " + std::to_string(match) + " never went back to the main menu (" +
                                              ScreenOnTop() + "); the session stops");
            break;
        }
    }
    nlohmann::ordered_json summary;
    summary["summary"] = true;
    summary["matches"] = played;
    summary["won"] = won;
    summary["lost"] = lost;
    summary["stuck_turns"] = stuck;
    summary["ai_fallback_throws"] = fallbackThrows;
    summary["ads_shown"] = adsShown;
    summary["ads_failed"] = adsFailed;
    summary["simulated_seconds"] = Time::time - simulatedStart;
    summary["wall_seconds"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    out << summary.dump() << std::endl;
    return played;
}

} // namespace Corvel
