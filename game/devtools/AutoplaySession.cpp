#include "game/devtools/AutoplaySession.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Clock.h"
#include "game/ads/AAdsAgent.h"
#include "game/app/ASceneManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/app/UnlockableContentType.h"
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
#include "game/meta/BonusCard.h"
#include "game/meta/ChestRoomPanel.h"
#include "game/meta/WinPanel.h"
#include "game/ui/AUIManager.h"
#include "game/ui/AUIPanel.h"
#include "game/ui/AUIPopup.h"

namespace Corvel
{

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kMatchLimitSeconds = 900.0; ///< a match that still runs after this is abandoned
constexpr double kMenuLimitSeconds = 120.0;  ///< from the level's end to the next match's start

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
    std::string screen =
        "panel " + (ui->currentPanel() != nullptr ? ui->currentPanel()->GetType() : std::string("none"));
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

/// Counts the screens that come on top, by class name: a panel each time it becomes the current
/// one, a popup each time it becomes the active one.
class ScreenTally
{
public:
    void Observe()
    {
        ASceneManager* scene = ApplicationManager::currentSceneManager();
        UI::AUIManager* ui = scene != nullptr ? scene->UI() : nullptr;
        const UI::AUIPanel* panel = ui != nullptr ? ui->currentPanel() : nullptr;
        const UI::AUIPopup* popup = ui != nullptr ? ui->activePopup() : nullptr;
        Count(panel != nullptr && panel->gameObject().activeInHierarchy() ? panel->GetType() : std::string(),
              m_panel);
        Count(popup != nullptr ? popup->GetType() : std::string(), m_popup);
    }
    int visits(const std::string& screen) const { return m_visits.value(screen, 0); }
    const nlohmann::ordered_json& visits() const { return m_visits; }

private:
    void Count(const std::string& now, std::string& last)
    {
        if (now != last && !now.empty())
        {
            m_visits[now] = m_visits.value(now, 0) + 1;
        }
        last = now;
    }

    std::string m_panel;
    std::string m_popup;
    nlohmann::ordered_json m_visits = nlohmann::ordered_json::object();
};

/// Outside a match the bot always has something to press within a few seconds; a screen that stays
/// on top this long, while no ad plays, has stopped the player.
constexpr double kStuckScreenSeconds = 60.0;

/// The session's frames: each one stepped on the runtime, then the screen on top looked at. Counts
/// the screens that keep the player waiting outside a match (no ad playing) for kStuckScreenSeconds,
/// logging the screens on top once for each.
class SessionFrames
{
public:
    SessionFrames(Runtime& runtime, ScreenTally& tally) : m_runtime(runtime), m_tally(tally) {}

    void Step()
    {
        m_runtime.Step(kFrame);
        m_tally.Observe();
        Watch();
    }

    int stuckScreens() const { return m_stuckScreens; }

    bool StepUntil(const std::function<bool()>& done, double seconds)
    {
        const double until = Time::time + seconds;
        while (!done())
        {
            if (Time::time > until)
            {
                return false;
            }
            Step();
        }
        return true;
    }

private:
    void Watch()
    {
        const ASceneManager* scene = ApplicationManager::currentSceneManager();
        const std::string screen = ScreenOnTop();
        if (MatchStarted() || (scene != nullptr && scene->adShowing()) || screen != m_watched)
        {
            m_watched = screen;
            m_since = Time::time;
            m_reported = false;
            return;
        }
        if (!m_reported && Time::time - m_since > kStuckScreenSeconds)
        {
            m_reported = true;
            ++m_stuckScreens;
            Log::Error("AutoplaySession", "stuck screen: nothing has moved the player on for " +
                                              std::to_string(static_cast<int>(kStuckScreenSeconds)) + " s (" +
                                              screen + ")");
        }
    }

    Runtime& m_runtime;
    ScreenTally& m_tally;
    std::string m_watched;
    double m_since = 0.0;
    bool m_reported = false;
    int m_stuckScreens = 0;
};

/// Every item of the catalogue the save owns.
int OwnedItems(const GameDatas& datas)
{
    int owned = 0;
    for (const auto type : {UnlockableContentType::CHARACTER, UnlockableContentType::DISC})
    {
        const auto& items = datas.GetUnlockableContentArray(type);
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(items.size()); ++i)
        {
            owned += datas.IsContentUnlocked(type, i) ? 1 : 0;
        }
    }
    return owned;
}

} // namespace

int RunAutoplaySession(Runtime& runtime, ScriptedTouchSource& touches, int matches, std::uint32_t seed,
                       std::ostream& out, bool visitSettings, std::uint32_t utcStep)
{
    ScreenTally screens;
    SessionFrames frames(runtime, screens);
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
    int cardsPicked = 0;
    Subscription cardPicked = UI::BonusCard::onClickAndRevealAction.Subscribe([&](int) { ++cardsPicked; });
    std::optional<int> ownedAtStart; // read once the save has loaded, at the first match
    for (int match = 0; match < matches; ++match)
    {
        // The bot starts each match from the main menu, as a player does: a match has begun once
        // the game is in play on a ready level.
        if (!frames.StepUntil(MatchStarted, kMenuLimitSeconds))
        {
            Log::Error("AutoplaySession", "no match started from the main menu; the session stops");
            break;
        }
        if (!ownedAtStart)
        {
            ownedAtStart = OwnedItems(ApplicationManager::datas());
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
                frames.Step();
            }
            // A loss waits for the lose popup's choice: a revive, or the way back to the menu.
            if (!outcome || *outcome ||
                !frames.StepUntil([&] { return !outcome.has_value() || !MatchStarted(); },
                                  kMenuLimitSeconds) ||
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
            frames.StepUntil([&] { return payout.has_value() || MenuShown(); }, kMenuLimitSeconds);
        }
        line["coins_earned"] = payout ? payout->first : 0;
        line["multiplier"] = payout ? payout->second : 0;
        // The game itself goes back to the main menu with the next level (or the same one after
        // a loss) loaded behind it, through the chest room or the bonus cards after a win; the
        // next match waits for that.
        const bool backOnTheMenu =
            frames.StepUntil([] { return !MatchStarted() && MenuShown(); }, kMenuLimitSeconds);
        const GameDatas& datas = ApplicationManager::datas();
        line["keys"] = datas.keyCount();
        line["chest_visits"] = screens.visits(std::string(UI::ChestRoomPanel::kTypeName));
        line["cards_picked"] = cardsPicked;
        line["items_unlocked"] = OwnedItems(datas) - ownedAtStart.value_or(0);
        line["coins"] = datas.softCurrency();
        out << line.dump() << std::endl;
        if (!backOnTheMenu)
        {
            // A screen that never lets the game go on would otherwise replay this match's end.
            Log::Error("AutoplaySession", "match " + std::to_string(match) +
                                              " never went back to the main menu (" + ScreenOnTop() +
                                              "); the session stops");
            break;
        }
        if (utcStep > 0)
        {
            // The player puts the game away for utcStep seconds: it goes to the background, the
            // wall clock and the real-time clock move on, and it comes back.
            runtime.NotifyApplicationPause(true);
            const std::uint32_t next = Clock::UtcNow() + utcStep;
            Clock::SetUtcSource([next] { return next; });
            Time::realtimeSinceStartup += static_cast<double>(utcStep);
            runtime.NotifyApplicationPause(false);
        }
    }
    nlohmann::ordered_json summary;
    summary["summary"] = true;
    summary["matches"] = played;
    summary["won"] = won;
    summary["lost"] = lost;
    summary["stuck_turns"] = stuck;
    summary["stuck_screens"] = frames.stuckScreens();
    summary["ai_fallback_throws"] = fallbackThrows;
    summary["ads_shown"] = adsShown;
    summary["ads_failed"] = adsFailed;
    summary["screens_visited"] = screens.visits();
    summary["simulated_seconds"] = Time::time - simulatedStart;
    summary["wall_seconds"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    out << summary.dump() << std::endl;
    return played;
}

} // namespace Corvel
