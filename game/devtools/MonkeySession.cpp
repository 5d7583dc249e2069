/*
 * Drives the running game with random gestures one fixed frame at a time, and hands it to the bot
 * when progress stops. In each pass of Run the monkey's touches go in, the runtime steps, and a
 * screen text and a longer signature text are rebuilt and compared with the last ones to tell how
 * long nothing has moved. Counters kept as members go on across calls of Run, while the timers,
 * the bot and the event handlers are made anew in each call. Check and Run report through Line to
 * one stream, and WriteSummary reads the totals, so it belongs after the last Run.
 */
#include "game/devtools/MonkeySession.h"

#include <ostream>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/platform/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/app/ASceneManager.h"
#include "game/app/ApplicationManager.h"
#include "game/devtools/AutoplayBot.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/GameManager.h"
#include "game/match/GameState.h"
#include "game/match/Level.h"
#include "game/ui/AUIManager.h"
#include "game/ui/AUIPanel.h"
#include "game/ui/AUIPopup.h"

namespace Corvel
{

namespace
{
// The step handed to the runtime is a float; the double below turns the frame count into seconds,
// so the session's clock does not gather float rounding over a long run.
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kFrameSeconds = 1.0 / 60.0;
/// Mixed into the seed of the helping bot, so its choices leave the monkey's alone.
constexpr std::uint32_t kBotSeed = 0x4D0Bu;

/// The class names of the current panel (while shown) and of the active popup; empty when none.
std::pair<std::string, std::string> ScreensOnTop()
{
    // There may be no scene manager or UI yet, in which case both names are empty. A panel counts
    // only while it is active in the hierarchy; a popup counts as soon as the manager reports one.
    ASceneManager* scene = ApplicationManager::currentSceneManager();
    UI::AUIManager* ui = scene != nullptr ? scene->UI() : nullptr;
    if (ui == nullptr)
    {
        return {};
    }
    const UI::AUIPanel* panel = ui->currentPanel();
    const UI::AUIPopup* popup = ui->activePopup();
    return {panel != nullptr && panel->gameObject().activeInHierarchy() ? panel->GetType() : std::string(),
            popup != nullptr ? popup->GetType() : std::string()};
}

/// What the match is doing: its state, its level and whether one is loading.
std::string MatchState()
{
    // The text becomes part of the signature in Run, so a new state, another level or the start or
    // end of loading each counts as progress. Run also tests how it starts to tell time in a
    // match, so the state must stay at the front.
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr)
    {
        return "no match";
    }
    return std::string(ToString(manager->gameState())) + " level " +
           std::to_string(manager->currentLevelIndex()) + (manager->inLoading() ? " loading" : "");
}
/// What a stuck screen is waiting for, for the one who looks into it.
nlohmann::ordered_json StuckDetails()
{
    // Each step down from the scene to the level allows for null, because a stuck game may lack
    // any of them; the flags then come out false.
    ASceneManager* scene = ApplicationManager::currentSceneManager();
    UI::AUIManager* ui = scene != nullptr ? scene->UI() : nullptr;
    const UI::AUIPanel* panel = ui != nullptr ? ui->currentPanel() : nullptr;
    const UI::AUIPopup* popup = ui != nullptr ? ui->activePopup() : nullptr;
    GameManager* manager = GameManager::Instance();
    const Level* level = manager != nullptr ? manager->level() : nullptr;
    nlohmann::ordered_json details;
    details["panel_takes_presses"] = panel != nullptr && panel->CanClick();
    details["popup_takes_presses"] = popup != nullptr && popup->CanClick();
    details["level_loaded"] = level != nullptr;
    details["level_loading"] = manager != nullptr && manager->inLoading();
    details["searching_for_opponent"] = level != nullptr && level->searchingForOpponent();
    // On the menu: is its start button there, and what would a finger on it touch?
    std::vector<UI::PushButton*> buttons;
    if (panel != nullptr)
    {
        panel->gameObject().GetComponentsInChildren<UI::PushButton>(buttons, true);
    }
    for (const UI::PushButton* button : buttons)
    {
        const UI::Canvas* canvas = UI::Canvas::RootOf(button->gameObject());
        // The canvas is needed to map the button to the screen, so a start button without a root
        // canvas is passed over as well.
        if (button->gameObject().name() != "StartButton" || canvas == nullptr)
        {
            continue;
        }
        details["start_active"] = button->gameObject().activeInHierarchy();
        details["start_interactable"] = button->IsInteractable();
        const glm::vec2 centre = UI::RectTransform::RectOf(button->gameObject()).center();
        // Read from right to left: the centre goes from the button's own space to the root canvas,
        // then to the screen. The 1 in w lets the matrices' translations apply.
        const glm::vec4 screen = canvas->canvasToScreen() *
                                 UI::RectTransform::MatrixTo(button->gameObject(), &canvas->gameObject()) *
                                 glm::vec4(centre, 0.0f, 1.0f);
        nlohmann::ordered_json under = nlohmann::ordered_json::array();
        for (const UI::RaycastResult& hit : UI::EventSystem::RaycastAll(glm::vec2(screen)))
        {
            if (hit.graphic != nullptr)
            {
                // The element with its two nearest parents: enough to tell whose it is.
                std::string path = hit.graphic->gameObject().name();
                const Transform* parent = hit.graphic->transform().parent();
                for (int up = 0; up < 2 && parent != nullptr; ++up, parent = parent->parent())
                {
                    path = parent->gameObject().name() + "/" + path;
                }
                under.push_back(path + (hit.blocksRaycasts ? "" : " (lets through)"));
            }
            // Four named elements are enough. Hits without a graphic add nothing to the list and
            // so do not use up a place.
            if (under.size() >= 4)
            {
                break;
            }
        }
        details["under_start"] = under;
        break;
    }
    return details;
}
} // namespace

// The stream is kept by reference, so it must outlive the session. The wall clock starts here and
// therefore includes the time spent booting the game between runs.
MonkeySession::MonkeySession(long long events, std::uint32_t seed, std::filesystem::path dataFolder,
                             std::ostream& out)
    : m_target(events), m_seed(seed), m_out(out), m_monkey(seed), m_invariants(std::move(dataFolder)),
      m_wallStart(std::chrono::steady_clock::now())
{
}

nlohmann::ordered_json MonkeySession::Line(const char* key, nlohmann::ordered_json value) const
{
    // The ordered JSON keeps insertion order, so the key that names the kind of line comes first;
    // callers may append more fields before writing it.
    nlohmann::ordered_json line;
    line[key] = std::move(value);
    line["event"] = m_monkey.events();
    line["simulated_seconds"] = static_cast<double>(m_frames) * kFrameSeconds;
    return line;
}

void MonkeySession::Check()
{
    // The failure total is kept by m_invariants, not here. Ending with std::endl flushes each
    // line, so it is already written out if the game goes down later.
    for (const std::string& broken : m_invariants.Check())
    {
        Log::Error("MonkeySession",
                   "invariant broken after gesture " + std::to_string(m_monkey.events()) + ": " + broken);
        m_out << Line("invariant_failure", broken).dump() << std::endl;
    }
}

bool MonkeySession::Run(Runtime& runtime, ScriptedTouchSource& touches)
{
    // The first call finds 0 and reports nothing; the second finds 1 and reports relaunch 1.
    if (m_runs++ > 0)
    {
        ++m_relaunches;
        m_out << Line("relaunch", m_relaunches).dump() << std::endl;
    }
    m_monkey.Forget();
    const long long eventsAtStart = m_monkey.events();
    // The bot must survive scene changes, since this pointer is used for the whole run. It stays
    // disabled until a rescue. m_runs has already been raised, so it is 1 in the first run and 2
    // in the second, which gives the bot a different seed after each relaunch.
    auto* bot = runtime.CreateObject("AutoplayBot").AddComponent<AutoplayBot>();
    runtime.DontDestroyOnLoad(bot->gameObject());
    bot->touches = &touches;
    bot->Seed(m_seed ^ kBotSeed ^ static_cast<std::uint32_t>(m_runs));
    bot->SetEnabled(false);

    // The handlers capture these locals by reference. Each subscription is declared after the
    // variable it writes to, so it is destroyed first.
    int shots = 0;
    Subscription shot = ControlDragShoot::onDiscShot.Subscribe([&] { ++shots; });
    bool levelEnded = false;
    Subscription ended = GameManager::onLevelEnd.Subscribe([&](bool) { levelEnded = true; });
    double matchSeconds = 0.0; // in matches since the last level end
    std::string panelOnTop;
    std::string popupOnTop;
    std::string screen;
    std::string signature;
    double screenSince = 0.0;
    double signatureSince = 0.0;
    enum class Rescue
    {
        None,
        NothingChanged, ///< until anything changes
        LongOnScreen,   ///< until the screen changes
        NoMatchEnd,     ///< until a level ends
    };
    Rescue rescue = Rescue::None;
    double rescueStart = 0.0;
    std::string rescueFrom;
    // m_frames carries over from earlier runs, so the first check is set from the current game
    // time rather than from zero.
    double nextCheck = static_cast<double>(m_frames) * kFrameSeconds + kCheckSeconds;

    auto visit = [&](const std::string& now, std::string& last)
    {
        // An empty name is remembered but not counted. A popup that closes and opens again is
        // therefore two visits, while one that stays up is one.
        if (now != last && !now.empty())
        {
            m_visits[now] = m_visits.value(now, 0) + 1;
            m_out << Line("screen", now).dump() << std::endl;
        }
        last = now;
    };

    // Reaching the target is not enough: the loop goes on until the last gesture has finished.
    while (m_monkey.events() < m_target || !m_monkey.resting())
    {
        const glm::vec2 size(static_cast<float>(Device::screenWidth()),
                             static_cast<float>(Device::screenHeight()));
        // During a rescue the monkey gets no frames, so it and the bot do not both drive the
        // touches.
        if (rescue == Rescue::None)
        {
            m_monkey.Frame(touches, size);
        }
        runtime.Step(kFrame);
        ++m_frames;
        const double now = static_cast<double>(m_frames) * kFrameSeconds;
        if (runtime.quitRequested())
        {
            // The monkey said yes to leaving the game; the player launches it again.
            m_monkey.Forget();
            Check();
            // A run that quits with no new gesture, say 120 at its start and still 120 now, would
            // do the same after each relaunch. Returning true here tells the caller not to boot
            // again, even though the target has not been reached.
            if (m_monkey.events() == eventsAtStart)
            {
                Log::Error("MonkeySession", "the game quit before the monkey touched it; the session stops");
                return true;
            }
            return false;
        }

        const auto [panel, popup] = ScreensOnTop();
        visit(panel, panelOnTop);
        visit(popup, popupOnTop);
        const std::string screenNow = panel + (popup.empty() ? "" : " + " + popup);
        // The throw count is included so that a throw counts as progress even when the screen,
        // state and level stay the same.
        const std::string signatureNow =
            screenNow + ", " + MatchState() + ", " + std::to_string(shots) + " throws";
        if (screenNow != screen)
        {
            screen = screenNow;
            screenSince = now;
        }
        if (signatureNow != signature)
        {
            signature = signatureNow;
            signatureSince = now;
        }

        // A level end clears the match time at once, except in a NoMatchEnd rescue, where the flag
        // must stay set for the test further down that ends the rescue.
        if (levelEnded && rescue != Rescue::NoMatchEnd)
        {
            levelEnded = false;
            matchSeconds = 0.0;
        }
        else if (MatchState().starts_with("InGame"))
        {
            matchSeconds += kFrameSeconds;
        }

        if (rescue != Rescue::None)
        {
            const bool left = rescue == Rescue::NothingChanged ? signature != rescueFrom
                              : rescue == Rescue::LongOnScreen ? screen != rescueFrom
                                                               : levelEnded;
            const bool tooLong = now - rescueStart > kRescueSeconds;
            // The bot is not stopped while its finger is down, as that would leave a touch half
            // done, so a rescue can run slightly past kRescueSeconds.
            if ((left || tooLong) && !bot->fingerDown())
            {
                // The monkey has the game again, for a whole stretch of its own.
                bot->SetEnabled(false);
                // Both timers restart even after a failed rescue; otherwise the old times would
                // call the bot back in on the next frame.
                screenSince = signatureSince = now;
                if (rescue == Rescue::NoMatchEnd)
                {
                    matchSeconds = 0.0;
                }
                rescue = Rescue::None;
                // The same signature failing twice in a row is counted once; failing on A, then B,
                // then A counts three. m_lastStuck is a member, so this holds across relaunches
                // too.
                if (!left && signature != m_lastStuck)
                {
                    // Neither the monkey nor the bot gets anywhere here: the game is stuck.
                    m_lastStuck = signature;
                    ++m_stuckScreens;
                    Log::Error("MonkeySession", "stuck screen after gesture " +
                                                    std::to_string(m_monkey.events()) +
                                                    ": the bot could not get off " + signature + " either");
                    nlohmann::ordered_json line = Line("stuck_screen", signature);
                    line["details"] = StuckDetails();
                    m_out << line.dump() << std::endl;
                }
            }
        }
        else if (m_monkey.resting() &&
                 (now - signatureSince > kStuckSeconds || now - screenSince > kLongOnScreenSeconds ||
                  matchSeconds > kNoMatchEndSeconds))
        {
            // The order decides when several limits are passed. After 130 s on one screen, a
            // signature unchanged for 41 s gives NothingChanged, but one that changed 10 s ago
            // gives LongOnScreen.
            rescue = now - signatureSince > kStuckSeconds       ? Rescue::NothingChanged
                     : now - screenSince > kLongOnScreenSeconds ? Rescue::LongOnScreen
                                                                : Rescue::NoMatchEnd;
            const double stuckFor = rescue == Rescue::NothingChanged ? now - signatureSince
                                    : rescue == Rescue::LongOnScreen ? now - screenSince
                                                                     : matchSeconds;
            // This must hold the same kind of text that the end test compares: the screen for
            // LongOnScreen, the signature for NothingChanged.
            rescueFrom = rescue == Rescue::LongOnScreen ? screen : signature;
            rescueStart = now;
            // Only a level end that comes after this point may end the rescue.
            levelEnded = false;
            ++m_rescues;
            bot->SetEnabled(true);
            Log::Info("MonkeySession", "the monkey has been on " + signature + " for " +
                                           std::to_string(stuckFor) + " s; the bot helps it off");
            nlohmann::ordered_json line = Line("bot_rescue", signature);
            line["reason"] = rescue == Rescue::NothingChanged ? "nothing_changed"
                             : rescue == Rescue::LongOnScreen ? "long_on_screen"
                                                              : "no_match_end";
            line["stuck_seconds"] = stuckFor;
            m_out << line.dump() << std::endl;
        }

        if (now >= nextCheck)
        {
            Check();
            // Adding to the planned time, not to now, keeps the checks from drifting later by part
            // of a frame each time.
            nextCheck += kCheckSeconds;
        }
    }
    // The last gesture can finish in the very frame a rescue begins, which ends the loop with the
    // bot still enabled.
    if (rescue != Rescue::None)
    {
        bot->SetEnabled(false);
    }
    // Covers what was saved since the last timed check.
    Check();
    return true;
}

void MonkeySession::WriteSummary()
{
    nlohmann::ordered_json summary;
    summary["summary"] = true;
    summary["monkey_events"] = m_monkey.events();
    nlohmann::ordered_json gestures = nlohmann::ordered_json::object();
    // Gesture values are taken to run from 0 to kGestureCount - 1, so each kind is listed, even
    // with a count of zero.
    for (int i = 0; i < TouchMonkey::kGestureCount; ++i)
    {
        const auto gesture = static_cast<TouchMonkey::Gesture>(i);
        gestures[std::string(TouchMonkey::Name(gesture))] = m_monkey.count(gesture);
    }
    summary["gestures"] = gestures;
    summary["screens_visited"] = m_visits;
    summary["invariant_failures"] = m_invariants.failures();
    summary["invariant_checks"] = m_invariants.checks();
    summary["bot_rescues"] = m_rescues;
    summary["stuck_screens"] = m_stuckScreens;
    summary["relaunches"] = m_relaunches;
    summary["simulated_seconds"] = static_cast<double>(m_frames) * kFrameSeconds;
    summary["wall_seconds"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wallStart).count();
    m_out << summary.dump() << std::endl;
}

} // namespace Corvel
