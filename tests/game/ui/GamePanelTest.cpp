/*
 * Runs matches in a booted game with the interface rebuilt around the game panel, and checks what
 * that panel shows. The rig loads a level, opens the panel and starts the match; from there a test
 * raises the match's notices itself, lets the bot play, or puts a finger on the screen. Notices
 * travel through static events, so the panel and the test's own subscriptions hear the same ones
 * and their records can be compared. Further cases follow the return to the menu and the opening
 * for the next level.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/GameConfig.h"
#include "game/board/Collectible.h"
#include "game/devtools/AutoplayBot.h"
#include "game/match/ActorState.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/Disc.h"
#include "game/match/Finisher.h"
#include "game/match/GameManager.h"
#include "game/match/InputManager.h"
#include "game/match/Level.h"
#include "game/ui/GamePanel.h"
#include "game/ui/GamePanelBuilder.h"
#include "game/ui/MoveAndFadeRectTransform.h"
#include "game/ui/PushButton.h"
#include "game/ui/SlideArea.h"
#include "game/ui/hud/HUDKey.h"
#include "game/ui/hud/PlayerInfo.h"
#include "game/ui/hud/SmallScore.h"
#include "tests/game/ui/MainSceneUI.h"

namespace Corvel::UI::Testing
{
namespace
{

using Corvel::Testing::GameWorld;

/// The booted game with the main scene's interface holding the stand-in main panel and the game
/// panel as the interface root builds it.
/// The rig builds its own interface: the game's own one (menu and panel) stays out.
GameWorld::Setup WithoutTheGamesInterface(GameWorld::Setup setup)
{
    setup.mainMenu = false;
    return setup;
}

// Owns the booted game and keeps plain pointers to interface objects living in its world.
// StartMatch() comes first; PlayOut() and direct calls on the manager, such as LevelWon(), need
// the match it brings under way.
class GamePanelRig
{
public:
    // The design function gets the panel after it is built and before it is activated, so a test
    // can change its fields ahead of the first frame.
    explicit GamePanelRig(GameWorld::Setup setup = {}, const std::function<void(GamePanel&)>& design = {})
        : game(WithoutTheGamesInterface(std::move(setup)))
    {
        game.world().StepUntil([] { return ApplicationManager::config().isInitialized(); }, 600);
        Runtime& runtime = game.world().runtime();
        GameObject& canvasObject = runtime.CreateObject("HudCanvas");
        canvasObject.AddComponent<Canvas>()->sortingOrder = 10;
        canvasObject.AddComponent<RectTransform>();
        GameObject& managerObject = PopupLook::Stretch(canvasObject, "UI").gameObject();
        // The whole tree is assembled while inactive: the manager comes alive in SetActive(true)
        // below with its list of panels filled in.
        managerObject.SetActive(false);
        ui = managerObject.AddComponent<MainSceneUIManager>();
        GameObject& mainObject = runtime.CreateObject("MainPanel", &managerObject);
        mainObject.SetActive(false);
        main = mainObject.AddComponent<MainTestPanel>();
        panel = &BuildGamePanel(managerObject);
        if (design)
        {
            design(*panel);
        }
        ui->m_panels = {Ref<AUIPanel>(main), Ref<AUIPanel>(panel)};
        managerObject.SetActive(true);
        game.world().Step();
    }

    GameManager& manager() { return *GameManager::Instance(); }

    /// Loads the level, opens the panel and starts the match; true once the match is under way.
    bool StartMatch()
    {
        if (!game.StepUntilLevelLoaded())
        {
            return false;
        }
        // The steps follow one another: the opponent search runs out, the panel opens and gets
        // half a second, then the match starts.
        game.world().StepSeconds(Level::kOpponentSearchSeconds + 0.1);
        ui->OpenPanel<GamePanel>();
        game.world().StepSeconds(0.5);
        bool started = false;
        // Subscribed before StartGame(), so the start notice cannot slip past, even if it came
        // within the call.
        Subscription intro = Level::onGameStart.Subscribe([&] { started = true; });
        manager().SetGameState(GameState::InMenu);
        manager().StartGame();
        return game.world().StepUntil([&] { return started; }, 3000);
    }

    /// Plays the player's side with the bot until the level ends; the outcome.
    std::optional<bool> PlayOut()
    {
        // The bot plays through the same simulated touches a test can use, and the fixed seed
        // gives it the same start in each run.
        auto* bot = game.world().runtime().CreateObject("AutoplayBot").AddComponent<AutoplayBot>();
        bot->touches = &game.touches();
        bot->Seed(5);
        std::optional<bool> outcome;
        Subscription ended = GameManager::onLevelEnd.Subscribe([&](bool won) { outcome = won; });
        // Gives up after 18000 steps; the outcome then stays empty, which the caller has to check.
        game.world().StepUntil([&] { return outcome.has_value(); }, 60 * 300);
        return outcome;
    }

    // Side 0 is the player and side 1 the opponent, as in the panel's score(side).
    PlayerInfo& plate(int side) { return *panel->m_playerInfos[static_cast<std::size_t>(side)]; }
    // Shown is read from the scale of the key image, so a test steps the world after a pickup
    // before it counts.
    static bool KeyShown(const HUDKey& key) { return key.m_keyImg->transform().localScale().x > 0.5f; }
    int KeysShown()
    {
        int shown = 0;
        for (const auto& key : panel->m_hudKeys)
        {
            shown += KeyShown(*key) ? 1 : 0;
        }
        return shown;
    }

    GameWorld game;
    MainSceneUIManager* ui = nullptr;
    MainTestPanel* main = nullptr;
    GamePanel* panel = nullptr;
};

// Sets a throw count of 2, which gives a plate two score slots, and picks the theme. The theme is
// captured by value because the function runs later, when this call has returned.
GameWorld::Setup OneThrowSetup(int theme = 0)
{
    GameWorld::Setup setup;
    setup.editContent = [theme](GameConfig& config, GameAssets&)
    {
        config.theme.selectedTheme = theme;
        config.game.throwCount = 2;
    };
    return setup;
}

// A whole match by the bot: the level pill, the names, and the plates following every total and
// disc score the match announces.
TEST(GamePanel, ShowsTheLevelTheNamesAndFollowsTheMatchScores)
{
    GameWorld::Setup setup = OneThrowSetup();
    setup.prepareData = [](const std::filesystem::path& folder)
    { Corvel::Testing::WriteSave(folder, [](GameDatas& datas) { datas.SetPlayerName(""); }); };
    GamePanelRig rig(setup);
    EXPECT_EQ(rig.game.datas().playerName(), "PLAYER") << "an empty saved name is replaced";

    std::array<int, 2> totals{0, 0};
    // Each side's slot adds up what is announced for it.
    std::map<std::pair<bool, int>, int> discScores;
    // The event carries an increment, not a total, so the test adds them up on its own and
    // compares the sums with the panel at the end. It listens before the match starts, or early
    // points would be lost.
    Subscription total =
        ActorState::onTotalScoreUpdated.Subscribe([&](bool p, int inc) { totals[p ? 0 : 1] += inc; });
    Subscription disc = Disc::onUpdateDiscScore.Subscribe(
        [&](bool p, int inc, int index) {
            discScores[{p, index}] += inc;
        });
    // Adding 0 changes no score but creates the entry, so a missed disc is also checked, with 0 as
    // its expected text.
    Subscription miss = Disc::onDiscMiss.Subscribe([&](bool p, int index) { discScores[{p, index}] += 0; });
    ASSERT_TRUE(rig.StartMatch());
    EXPECT_EQ(rig.panel->m_levelText->text, "LEVEL 1");
    EXPECT_EQ(rig.plate(0).m_nameTxt->text, "PLAYER");
    EXPECT_EQ(rig.plate(0).m_smallScore.size(), 2u) << "one slot per throw";
    const Level* level = rig.manager().level();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(rig.plate(1).m_nameTxt->text, level->opponent->characterName);

    // A miss announced for a slot not yet played reads 0.
    EXPECT_EQ(rig.plate(1).m_smallScore[1]->m_scoreTxt->text, "-");
    Disc::onDiscMiss.Raise(false, 1);
    rig.game.world().StepSeconds(0.4);
    EXPECT_EQ(rig.plate(1).m_smallScore[1]->m_scoreTxt->text, "0");

    ASSERT_TRUE(rig.PlayOut().has_value());
    rig.game.world().StepSeconds(0.5); // the totals' punch is over
    ASSERT_FALSE(discScores.empty());
    for (int side = 0; side < 2; ++side)
    {
        EXPECT_EQ(rig.panel->score(side), totals[side]);
        EXPECT_EQ(rig.plate(side).m_scoreTxt->text, std::to_string(totals[side]));
    }
    for (const auto& [slot, score] : discScores)
    {
        const auto [isPlayer, index] = slot;
        SCOPED_TRACE("disc " + std::to_string(index) + (isPlayer ? " player" : " opponent"));
        EXPECT_EQ(rig.plate(isPlayer ? 0 : 1).m_smallScore[static_cast<std::size_t>(index)]->m_scoreTxt->text,
                  std::to_string(score));
    }
}

// The key row: pickups show the next slot, the save takes the level's keys at a won end, never
// above 3, and a lost level keeps the save as it was.
TEST(GamePanel, KeysShowOnPickupAndMoveIntoTheSaveAtAWonEnd)
{
    struct Case
    {
        int saved;
        int collected;
        bool won;
        int shownAfterPickups;
        int savedAfter;
    };
    // The row and the save hold 3 keys at most: 2 saved and 2 collected stop at 3, and with 3
    // saved one more changes nothing. In the lost case the row shows 1 + 1 = 2, yet the save stays
    // at 1.
    const Case cases[] = {{2, 2, true, 3, 3}, {0, 1, true, 1, 1}, {3, 1, true, 3, 3}, {1, 1, false, 2, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("saved " + std::to_string(c.saved) + " collected " + std::to_string(c.collected));
        GameWorld::Setup setup = OneThrowSetup();
        setup.prepareData = [saved = c.saved](const std::filesystem::path& folder)
        { Corvel::Testing::WriteSave(folder, [saved](GameDatas& datas) { datas.SetKeyCount(saved); }); };
        GamePanelRig rig(setup);
        ASSERT_TRUE(rig.StartMatch());
        EXPECT_EQ(rig.KeysShown(), c.saved) << "the saved keys at the opening";
        for (int i = 0; i < c.collected; ++i)
        {
            // The pickup is announced directly, without a disc reaching a key. The pause gives the
            // row time to show the key before the next one.
            CollectibleKey::onKeyCollected.Raise();
            rig.game.world().StepSeconds(1.5);
        }
        EXPECT_EQ(rig.manager().level()->keyCollected(), c.collected);
        EXPECT_EQ(rig.KeysShown(), c.shownAfterPickups);
        EXPECT_TRUE(rig.panel->m_keyContainerMoveAndFade->IsVisible()) << "it remains by default";
        EXPECT_EQ(rig.game.datas().keyCount(), c.saved) << "the save waits for the level's end";
        if (c.won)
        {
            rig.manager().LevelWon();
        }
        else
        {
            rig.manager().LevelFailed();
        }
        // Read without another step: the save changes within LevelWon() itself.
        EXPECT_EQ(rig.game.datas().keyCount(), c.savedAfter);
    }
}

TEST(GamePanel, WithoutRemainingTheKeyRowHidesAfterItsDelay)
{
    GamePanelRig rig(OneThrowSetup(), [](GamePanel& panel) { panel.m_keyRemainsOnGet = false; });
    ASSERT_TRUE(rig.StartMatch());
    // With the flag off the row is hidden from the start and comes up just for a pickup.
    EXPECT_FALSE(rig.panel->m_keyContainerMoveAndFade->IsVisible());
    CollectibleKey::onKeyCollected.Raise();
    // The row's time ends near 0.5 s plus m_hideKeyInHudDelay: it is looked at 0.2 s before that
    // moment and 0.2 s after it.
    rig.game.world().StepSeconds(0.5 + rig.panel->m_hideKeyInHudDelay - 0.2);
    EXPECT_TRUE(rig.panel->m_keyContainerMoveAndFade->IsVisible());
    EXPECT_EQ(rig.KeysShown(), 1);
    rig.game.world().StepSeconds(0.4);
    EXPECT_FALSE(rig.panel->m_keyContainerMoveAndFade->IsVisible());
}

// The aiming tutorial counts down only on the player's idle turn before the shot, then shows,
// and a touch on the touch area hides it.
TEST(GamePanel, AimingTutorialCountsOnlyOnThePlayersIdleTurn)
{
    GamePanelRig rig(OneThrowSetup());
    ASSERT_TRUE(rig.StartMatch());
    GamePanel& panel = *rig.panel;
    ASSERT_TRUE(panel.tutorialArmed());
    MoveAndFadeRectTransform& tutorial = *panel.m_tutorialFade;
    bool sawPlayerTurn = false;
    // The condition is also a check: on frames where the player cannot shoot, the timer must stand
    // at its full delay, and the wait goes on until the overlay shows.
    ASSERT_TRUE(rig.game.world().StepUntil(
        [&]
        {
            const GameManager& manager = rig.manager();
            if (!manager.playerTurn || manager.discShot)
            {
                EXPECT_FLOAT_EQ(panel.tutorialTimer(), panel.m_showTutorialDelay)
                    << "held while it cannot act";
                return false;
            }
            sawPlayerTurn = true;
            return tutorial.IsVisible();
        },
        60 * 60));
    EXPECT_TRUE(sawPlayerTurn);
    EXPECT_TRUE(rig.manager().playerTurn);
    EXPECT_FALSE(rig.manager().discShot);

    // A finger on the touch area hides it and re-arms the inactivity countdown.
    ASSERT_NE(panel.m_slideArea.get(), nullptr);
    // Finger 1 goes down on the touch area. The new countdown starts from
    // m_timeWithoutInputToTutorial, not from the first delay; 0.1 s allows for the step already
    // counted.
    rig.game.touches().Down(1, glm::vec2(270.0f, 300.0f));
    rig.game.world().Step();
    EXPECT_FALSE(tutorial.IsVisible());
    EXPECT_TRUE(panel.tutorialArmed()) << "a new countdown in the match";
    EXPECT_GT(panel.tutorialTimer(), panel.m_timeWithoutInputToTutorial - 0.1f);
    // Lifted before the bot takes over, because both use the same touches object.
    rig.game.touches().Up(1);
    rig.game.world().Step();

    // The bot plays the rest: after each shot and through the opponent's turns the countdown is
    // held at its first delay (no finger is down then) and the overlay stays hidden.
    auto* bot = rig.game.world().runtime().CreateObject("AutoplayBot").AddComponent<AutoplayBot>();
    bot->touches = &rig.game.touches();
    bot->Seed(5);
    int heldFrames = 0;
    rig.game.world().StepUntil(
        [&]
        {
            const GameManager& manager = rig.manager();
            if (manager.gameState() != GameState::InGame)
            {
                return true;
            }
            // Frames with input still moving are skipped; the rule is checked just for the ones
            // without it.
            if ((!manager.playerTurn || manager.discShot) && !InputManager::isMoving())
            {
                ++heldFrames;
                EXPECT_FLOAT_EQ(panel.tutorialTimer(), panel.m_showTutorialDelay);
                EXPECT_FALSE(tutorial.IsVisible());
            }
            return false;
        },
        60 * 300);
    // Without this count the test would pass even if no held frame had occurred.
    EXPECT_GT(heldFrames, 60) << "the opponent's turns were seen";
}

TEST(GamePanel, NoAimingTutorialIsArmedWhenBothAreOff)
{
    GamePanelRig rig(OneThrowSetup(),
                     [](GamePanel& panel)
                     {
                         // -1 switches off the inactivity countdown, the flag the one at the
                         // opening; the test needs both off.
                         panel.m_timeWithoutInputToTutorial = -1.0f;
                         panel.m_showTutorialOnShowPanel = false;
                     });
    ASSERT_TRUE(rig.StartMatch());
    EXPECT_FALSE(rig.panel->tutorialArmed());
    rig.game.world().StepSeconds(8.0);
    EXPECT_FALSE(rig.panel->m_tutorialFade->IsVisible());
}

// The marble readouts listen only in the marble theme.
TEST(GamePanel, MarbleReadoutsOnlyInTheMarbleTheme)
{
    for (int theme : {0, 2})
    {
        SCOPED_TRACE("theme " + std::to_string(theme));
        GamePanelRig rig(OneThrowSetup(theme));
        ASSERT_TRUE(rig.StartMatch());
        Text& distance = *rig.panel->m_distanceText;
        Image& skull = *rig.panel->m_deathIcon;
        const std::string before = distance.text;
        // The same three notices are raised in both themes: theme 2 writes 12.0 as "12 m" and
        // fades the skull in, theme 0 has to ignore them.
        ControlDragShoot::onDiscShot.Raise();
        Disc::onPreviewMarbleDistance.Raise(12.0f);
        Disc::onInvalidate.Raise();
        rig.game.world().StepSeconds(0.4);
        if (theme == 2)
        {
            EXPECT_TRUE(rig.panel->marbleTheme());
            EXPECT_EQ(distance.text, "12 m");
            EXPECT_FLOAT_EQ(distance.color.a, 1.0f);
            EXPECT_GT(skull.color.a, 0.9f);
            // The end of the turn takes both readouts away; 1.6 s cover the skull's second and its
            // fade.
            ActorState::onEndTurn.Raise();
            rig.game.world().StepSeconds(1.6);
            EXPECT_FLOAT_EQ(distance.color.a, 0.0f);
            EXPECT_FLOAT_EQ(skull.color.a, 0.0f) << "the skull fades after its second";
        }
        else
        {
            EXPECT_FALSE(rig.panel->marbleTheme());
            EXPECT_EQ(distance.text, before);
            EXPECT_FLOAT_EQ(distance.color.a, 0.0f);
            EXPECT_FLOAT_EQ(skull.color.a, 0.0f);
        }
    }
}

// The level's end, the home button and the back key all go back to the main menu through the
// fade, with the level to play next loaded behind it.
TEST(GamePanel, LevelEndHomeAndBackReturnToTheMenuWithTheNextLevel)
{
    enum class Way
    {
        Won,
        Lost,
        Home,
        Back
    };
    for (Way way : {Way::Won, Way::Lost, Way::Home, Way::Back})
    {
        SCOPED_TRACE(static_cast<int>(way));
        GamePanelRig rig(OneThrowSetup());
        ASSERT_TRUE(rig.StartMatch());
        const int doneBefore = rig.game.datas().totalLevelDoneCount();
        const int indexBefore = rig.manager().currentLevelIndex();
        int loads = 0;
        // Subscribed after the match has started, so the first level's own load is not counted.
        Subscription loaded = GameManager::onLevelLoaded.Subscribe([&] { ++loads; });
        switch (way)
        {
        case Way::Won:
            rig.manager().LevelWon();
            break;
        case Way::Lost:
            rig.manager().LevelFailed();
            break;
        case Way::Home:
            rig.panel->m_homeBtn->Click();
            break;
        case Way::Back:
            // Down and up are one frame apart, so the key is seen as pressed for a frame.
            rig.game.touches().KeyDown(KeyCode::Escape);
            rig.game.world().Step();
            rig.game.touches().KeyUp(KeyCode::Escape);
            rig.game.world().Step();
            break;
        }
        if (way == Way::Won || way == Way::Lost)
        {
            rig.game.world().StepSeconds(GamePanel::kResultPauseSeconds - 0.2);
            EXPECT_EQ(rig.ui->currentPanel(), rig.panel) << "the result stays up for its pause";
        }
        // The menu is waited for first and the load second, as the load may come some frames after
        // the menu; if it came earlier, the count is already 1 and the second wait ends at once.
        ASSERT_TRUE(rig.game.world().StepUntil([&] { return rig.ui->currentPanel() == rig.main; }, 60 * 10));
        ASSERT_TRUE(rig.game.world().StepUntil([&] { return loads > 0; }, 60 * 20));
        EXPECT_EQ(rig.game.datas().totalLevelDoneCount(), doneBefore + (way == Way::Won ? 1 : 0));
        if (way == Way::Won)
        {
            EXPECT_NE(rig.manager().currentLevelIndex(), indexBefore) << "the next level";
        }
        else
        {
            EXPECT_EQ(rig.manager().currentLevelIndex(), indexBefore) << "the same level again";
        }
        // Two further seconds give a second load the time to show itself, so the check for exactly
        // one means something.
        rig.game.world().StepSeconds(2.0);
        EXPECT_FALSE(rig.panel->gameObject().activeSelf()) << "the game panel has closed";
        EXPECT_EQ(loads, 1) << "one load";
    }
}

// Opened again for the next level, the panel shows neither side's old totals, also before the
// level's start notice (which comes only after the camera's showcase).
TEST(GamePanel, ReopenedForTheNextLevelShowsNoOldTotals)
{
    GamePanelRig rig(OneThrowSetup());
    ASSERT_TRUE(rig.StartMatch());
    ActorState::onTotalScoreUpdated.Raise(true, 5);
    ActorState::onTotalScoreUpdated.Raise(false, 7);
    Disc::onUpdateDiscScore.Raise(false, 7, 0);
    rig.game.world().StepSeconds(0.5);
    ASSERT_NE(rig.plate(1).m_scoreTxt->text, "0");
    int loads = 0;
    Subscription loaded = GameManager::onLevelLoaded.Subscribe([&] { ++loads; });
    rig.manager().LevelWon();
    // Both conditions are needed: the menu must be back and the next level loaded before the panel
    // opens again.
    ASSERT_TRUE(
        rig.game.world().StepUntil([&] { return rig.ui->currentPanel() == rig.main && loads > 0; }, 60 * 20));
    rig.game.world().StepSeconds(Level::kOpponentSearchSeconds + 0.1);
    bool started = false;
    Subscription intro = Level::onGameStart.Subscribe([&] { started = true; });
    rig.ui->OpenPanel<GamePanel>();
    rig.game.world().StepSeconds(0.5);
    // The start notice must not have come yet, or the zeros below could be its work and not that
    // of the opening.
    ASSERT_FALSE(started);
    for (int side = 0; side < 2; ++side)
    {
        SCOPED_TRACE(side);
        EXPECT_EQ(rig.plate(side).m_scoreTxt->text, "0");
        // A dash marks a slot not yet played, as opposed to 0 for a miss.
        EXPECT_EQ(rig.plate(side).m_smallScore[0]->m_scoreTxt->text, "-");
    }
    EXPECT_EQ(rig.plate(1).m_nameTxt->text, rig.manager().level()->opponent->characterName)
        << "the new level's opponent";
}

// The duel arms the finisher tutorial (the aiming one stops), which counts down while the duel
// runs, shows, and hides on a touch of the touch area to count down again.
TEST(GamePanel, TheDuelArmsTheFinisherTutorial)
{
    // Sets the static override for this test and clears it in the destructor, which also runs when
    // an ASSERT leaves the test early. It stands before the rig so that the level is chosen with
    // it in place; left set, it would reach later tests in the same process.
    struct LevelOverride
    {
        LevelOverride() { GameManager::levelOverride = 3; } // the first classic level with the duel
        ~LevelOverride() { GameManager::levelOverride.reset(); }
    } finisherLevel;
    GamePanelRig rig(OneThrowSetup());
    ASSERT_TRUE(rig.StartMatch());
    GamePanel& panel = *rig.panel;
    Finisher* finisher = rig.manager().level()->finisher.get();
    ASSERT_NE(finisher, nullptr);
    EXPECT_TRUE(panel.tutorialArmed());
    EXPECT_FALSE(panel.finisherTutorialArmed()) << "not before the duel";
    rig.game.world().StepSeconds(0.5);
    // Before the duel the finisher's timer does not run: half a second leaves it at 0.
    EXPECT_FLOAT_EQ(panel.tutorialFinisherTimer(), 0.0f);

    // The duel is started directly; both switches happen within this call, so no step comes before
    // the checks.
    finisher->StartFinisher();
    EXPECT_FALSE(panel.tutorialArmed()) << "the aiming tutorial stops";
    EXPECT_TRUE(panel.finisherTutorialArmed());
    MoveAndFadeRectTransform& tutorial = *panel.m_finisherTutorialFade;
    rig.game.world().StepSeconds(panel.m_showFinisherTutorialDelay - 0.2);
    EXPECT_FALSE(tutorial.IsVisible());
    rig.game.world().StepSeconds(0.3);
    EXPECT_TRUE(tutorial.IsVisible());
    EXPECT_FALSE(panel.m_tutorialFade->IsVisible());

    rig.game.touches().Down(1, glm::vec2(270.0f, 300.0f));
    rig.game.world().Step();
    EXPECT_FALSE(tutorial.IsVisible());
    EXPECT_TRUE(panel.finisherTutorialArmed()) << "counting again";
    rig.game.touches().Up(1);
    // After a touch the wait is m_timeWithoutInputToTutorialFinisher and not the first delay.
    rig.game.world().StepSeconds(panel.m_timeWithoutInputToTutorialFinisher + 0.5);
    EXPECT_TRUE(tutorial.IsVisible());
}

// Drawn over the level: the blue plate on the left and the red one on the right in the top fifth
// of the screen, and the level pill between them and the top. With GAMEPANEL_SHOT_DIR set it draws
// a phone-sized screen and saves it there as gamepanel.png.
TEST(GamePanel, PlatesAndLevelPillDrawAtTheTop)
{
    // Both variables are optional. The theme counts just when a folder is given, and atoi() turns
    // text that is no number into 0.
    const char* shots = std::getenv("GAMEPANEL_SHOT_DIR");
    const char* theme = std::getenv("GAMEPANEL_THEME");
    GameWorld::Setup setup = OneThrowSetup(shots != nullptr && theme != nullptr ? std::atoi(theme) : 0);
    // 180 x 320 and 540 x 960 have the same 9:16 shape, so the positions below, written as
    // fractions of the frame, hold for both.
    setup.renderWidth = shots != nullptr ? 540 : 180;
    setup.renderHeight = shots != nullptr ? 960 : 320;
    GamePanelRig rig(setup);
    ASSERT_NE(rig.game.render(), nullptr);
    ASSERT_TRUE(rig.StartMatch());
    rig.game.world().StepSeconds(1.0);
    RenderSystem& render = *rig.game.render();
    const float width = static_cast<float>(render.frameWidth());
    const float height = static_cast<float>(render.frameHeight());
    // Reads the drawn pixel at the element's centre, scaled from 0-255 to 0-1. y grows upwards:
    // the top quarter is y above 0.75 of the height.
    auto colourAt = [&](const GameObject& element)
    {
        const glm::vec2 at = ScreenCentre(element);
        return std::pair{at, glm::vec4(render.ReadPixel(static_cast<int>(at.x), static_cast<int>(at.y))) /
                                 255.0f};
    };
    struct Expected
    {
        const GameObject* element;
        const char* what;
        bool left;
        bool bluer;
    };
    GameObject* playerBack = Finisher::FindChild(rig.plate(0).gameObject(), "Back");
    GameObject* opponentBack = Finisher::FindChild(rig.plate(1).gameObject(), "Back");
    ASSERT_NE(playerBack, nullptr);
    ASSERT_NE(opponentBack, nullptr);
    for (const Expected& e : {Expected{playerBack, "player's plate", true, true},
                              Expected{opponentBack, "opponent's plate", false, false}})
    {
        SCOPED_TRACE(e.what);
        const auto [at, colour] = colourAt(*e.element);
        EXPECT_GT(at.y, height * 0.75f) << "in the top quarter";
        EXPECT_EQ(at.x < width * 0.5f, e.left);
        // The lead of 0.2, about 51 of 255, tells blue from red without fixing the exact colours
        // of the theme.
        if (e.bluer)
        {
            EXPECT_GT(colour.b, colour.r + 0.2f);
        }
        else
        {
            EXPECT_GT(colour.r, colour.b + 0.2f);
        }
    }
    const GameObject& pill = *rig.panel->m_levelText->gameObject().parent();
    const glm::vec2 pillAt = colourAt(pill).first;
    EXPECT_GT(pillAt.y, ScreenCentre(*playerBack).y) << "above the plates";
    // The centre may hit the level text, so the pixel is taken 12% of the width further left:
    // about 22 pixels at a width of 180.
    const glm::vec4 pillEdge =
        glm::vec4(render.ReadPixel(static_cast<int>(pillAt.x - width * 0.12f), static_cast<int>(pillAt.y))) /
        255.0f;
    EXPECT_LT(pillEdge.r + pillEdge.g + pillEdge.b, 1.0f) << "the dark pill around the text";
    if (shots != nullptr)
    {
        EXPECT_TRUE(render.SaveScreenshot(std::string(shots) + "/gamepanel.png"));
        rig.game.world().StepSeconds(rig.panel->m_showTutorialDelay + 0.4);
        EXPECT_TRUE(render.SaveScreenshot(std::string(shots) + "/gamepanel-tutorial.png"));
        // The last picture needs more on screen, so the pickup, invalidation, shot and distance
        // notices are raised by hand. The distance appears just in the marble theme.
        CollectibleKey::onKeyCollected.Raise();
        Disc::onInvalidate.Raise();
        ControlDragShoot::onDiscShot.Raise();
        Disc::onPreviewMarbleDistance.Raise(12.0f);
        rig.game.world().StepSeconds(0.9);
        EXPECT_TRUE(render.SaveScreenshot(std::string(shots) + "/gamepanel-key.png"));
    }
}

} // namespace
} // namespace Corvel::UI::Testing
