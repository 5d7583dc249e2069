/*
 * Tests the booted game's main menu from outside. Touches, keys and navigation commands go in
 * through simulated input, time is stepped, and the outcome is read from the panel, the interface
 * manager, the match state and the recorded analytics events. Each test boots its own game and
 * waits until the menu has finished showing. Tests that expect START to begin a match also wait
 * for the level, because the menu drops the press while an opponent is being sought. The coin
 * counter, the options bar and the processing popup are tested within the same booted interface.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Navigation.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/MoneyTopCanvas.h"
#include "game/ui/MoveAndFadeRectTransform.h"
#include "game/ui/OptionsTopCanvas.h"
#include "game/ui/ProcessingPopup.h"
#include "game/ui/RectTransformPositionsLerp.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/hud/LevelProgressionContainer.h"
#include "tests/game/ui/MainMenu.h"

namespace Corvel::UI
{
namespace
{

using Testing::MainMenu;

/// The "button_name" of every "button_clicked" event so far.
std::vector<std::string> ClickedButtons(Corvel::Testing::GameWorld& game)
{
    // Names come out in the order of the events, counted from the boot and not from the last call.
    // A test that expects exactly one name therefore also proves that no earlier press was
    // recorded.
    std::vector<std::string> names;
    for (const AnalyticsEvent& event : game.analytics().events())
    {
        if (event.name != PushButton::kClickEvent)
        {
            continue;
        }
        for (const auto& [key, value] : event.properties)
        {
            if (key == PushButton::kNameParameter)
            {
                // std::get throws if the property holds another type, so a button name that is not
                // text fails the test loudly.
                names.push_back(std::get<std::string>(value));
            }
        }
    }
    return names;
}

// Tells only whether such an event has occurred since the boot, not how often or when. To tie an
// event to an action, check that it is absent before the action, as the START test does.
bool HasEvent(Corvel::Testing::GameWorld& game, const std::string& name)
{
    const auto& events = game.analytics().events();
    return std::any_of(events.begin(), events.end(), [&](const AnalyticsEvent& e) { return e.name == name; });
}

TEST(MainPanel, OpensAsTheRootOnceConfiguredLooksAtTheBoardAndIgnoresTheBackKey)
{
    Corvel::Testing::GameWorld::Setup setup;
    setup.editContent = [](GameConfig& config, GameAssets&)
    {
        // The two shares differ on purpose of the checks below: 50 percent must arrive as 0.5 in x
        // and 25 percent as 0.25 in y, so swapped axes would show.
        config.game.percentOfScreenWidthUseToAim = 50;
        config.game.percentOfScreenHeightUseToAim = 25;
    };
    MainMenu menu(std::move(setup));
    ASSERT_NE(menu.root, nullptr) << "the main scene builds its interface";
    EXPECT_FALSE(menu.main->gameObject().activeSelf()) << "asleep until the configuration is ready";
    ASSERT_TRUE(menu.StepUntilShown());
    EXPECT_TRUE(ApplicationManager::config().isInitialized());
    EXPECT_EQ(ApplicationManager::currentSceneManager(), menu.root->sceneManager());
    EXPECT_EQ(menu.root->sceneManager()->gameManager.get(), GameManager::Instance());
    EXPECT_TRUE(menu.root->sceneManager()->mainPanelOpened());
    EXPECT_EQ(menu.ui->currentPanel(), menu.main);
    EXPECT_EQ(menu.ui->rootPanel(), menu.main);
    // As the root panel the menu has nothing to go back to, so the history is empty.
    EXPECT_EQ(menu.ui->previousPanels().Count(), 0u);
    EXPECT_EQ(GameManager::Instance()->gameState(), GameState::InMenu);
    EXPECT_EQ(menu.root->mainMenuCamera()->priority, MainPanel::kShownCameraPriority);
    EXPECT_EQ(VirtualCamera::Live(), menu.root->mainMenuCamera());
    EXPECT_TRUE(menu.root->moneyTopCanvas()->Visible()) << "the currency bar shows with it";

    // The pad's aiming stick spans the share of the screen a finger's full pull does.
    const InputSystem& input = menu.game.world().runtime().System<InputSystem>();
    EXPECT_FLOAT_EQ(input.padAim.reach.x, 0.5f);
    EXPECT_FLOAT_EQ(input.padAim.reach.y, 0.25f);

    EventSystem* events = EventSystem::Of(menu.game.world().runtime());
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->focusRoot(), &menu.main->gameObject()) << "the menu's buttons take the pad's focus";

    menu.game.touches().KeyDown(KeyCode::Escape);
    menu.game.world().Step();
    menu.game.touches().KeyUp(KeyCode::Escape);
    // The wait gives a popup time to appear, so that the null check after it means something.
    menu.Wait(0.5);
    EXPECT_EQ(menu.ui->activePopup(), nullptr) << "no leave-game question from the menu";
    EXPECT_EQ(menu.ui->currentPanel(), menu.main);
    EXPECT_TRUE(menu.main->gameObject().activeSelf());
}

TEST(MainPanel, ShowsTheKeysOwnedAndThePlayersNameAndRankFromTheSave)
{
    MainMenu menu;
    ASSERT_TRUE(menu.StepUntilShown());
    // Guards the fixed indices 0 to 2 used in the loop below.
    ASSERT_EQ(menu.main->m_keyImgArray.size(), 3u);
    GameDatas& datas = ApplicationManager::datas();
    struct Case
    {
        int keyCount;
        std::vector<bool> enabled;
    };
    // The key counts rise and then fall from 3 to 1, so images that were switched on must also be
    // switched off again. The ranks derived from them are 1, 15, 22 and 8, all different, so a
    // text left over from the previous case fails.
    for (const Case& c : {Case{0, {false, false, false}}, Case{2, {true, true, false}},
                          Case{3, {true, true, true}}, Case{1, {true, false, false}}})
    {
        SCOPED_TRACE(c.keyCount);
        datas.SetKeyCount(c.keyCount);
        datas.SetLevelProgression(c.keyCount * 7 + 1);
        // The save is changed behind the panel's back; switching it off and on makes it read the
        // keys and the rank again.
        menu.Reenable();
        for (std::size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(menu.main->m_keyImgArray[i]->enabled(), c.enabled[i]) << "key " << i;
        }
        EXPECT_EQ(menu.main->m_playerRankText->text, "RANK " + std::to_string(c.keyCount * 7 + 1));
        EXPECT_EQ(menu.main->m_playerNameText->text, datas.playerName());
    }
    EXPECT_FALSE(datas.playerName().empty()) << "the boot gave the player a name";
}

TEST(ProcessingPopup, TheGamesOwnDrawsItsMessageTakesEveryTouchAndSpinsWithGameTimeFrozen)
{
    MainMenu menu;
    ASSERT_TRUE(menu.StepUntilShown());
    // With the level ready, START would work, so the popup is the only thing left that can stop
    // the press further down.
    ASSERT_TRUE(menu.StepUntilLevelReady());
    ProcessingPopup* processing = menu.ui->m_processingPopup.get();
    ASSERT_NE(processing, nullptr);
    menu.ui->OpenProcessingPopup("Loading ad");
    ASSERT_TRUE(processing->m_message && processing->m_processIndicator) << "the popup drew itself";
    EXPECT_EQ(processing->m_message->text, "Loading ad");
    EXPECT_TRUE(processing->m_message->gameObject().activeInHierarchy());

    // Game time stands still while an ad loads; the ring still turns.
    Time::timeScale = 0.0f;
    const glm::vec3 before = processing->m_processIndicator->transform().localEulerAngles();
    // Steps the world while the time scale is 0, so a ring driven by scaled time would not move at
    // all.
    menu.Wait(0.25);
    const glm::vec3 after = processing->m_processIndicator->transform().localEulerAngles();
    EXPECT_GT(std::abs(after.z - before.z), 10.0f);
    // The scale is shared by the whole program, so it must be restored here. Between the freeze
    // and this line there are only EXPECT checks, since an ASSERT that failed would return with
    // time still frozen.
    Time::timeScale = 1.0f;

    // START lies under the popup: the press reaches nothing.
    menu.Tap(menu.main->m_startBtn->gameObject());
    EXPECT_TRUE(ClickedButtons(menu.game).empty());
    EXPECT_EQ(GameManager::Instance()->gameState(), GameState::InMenu);

    // The same tap is repeated without the popup. The single name that results shows both that the
    // button works and that the covered press left no event.
    menu.ui->CloseProcessingPopup();
    menu.Tap(menu.main->m_startBtn->gameObject());
    EXPECT_EQ(ClickedButtons(menu.game), std::vector<std::string>{"StartButton"});
}

TEST(MainPanel, StartIsIgnoredWhileTheOpponentIsSoughtThenOpensTheGamePanelAndStartsTheLevel)
{
    MainMenu menu;
    ASSERT_TRUE(menu.StepUntilShown());
    // Waits for the search to be under way, so that the first tap falls inside it.
    ASSERT_TRUE(menu.game.world().StepUntil(
        []
        {
            GameManager* manager = GameManager::Instance();
            return manager->level() != nullptr && manager->level()->searchingForOpponent();
        },
        1200));
    GameObject& start = menu.main->m_startBtn->gameObject();
    EXPECT_EQ(start.name(), "StartButton");
    menu.Tap(start);
    // The button records its click by itself, whatever the menu then does with it. The event
    // proves the finger hit the button, and the unchanged state below proves the menu ignored it.
    EXPECT_EQ(ClickedButtons(menu.game), std::vector<std::string>{"StartButton"}) << "the press was taken";
    EXPECT_EQ(GameManager::Instance()->gameState(), GameState::InMenu);
    EXPECT_FALSE(HasEvent(menu.game, "level_start"));
    EXPECT_EQ(menu.ui->currentPanel(), menu.main);

    ASSERT_TRUE(menu.StepUntilLevelReady());
    menu.Tap(start);
    EXPECT_EQ(GameManager::Instance()->gameState(), GameState::InGame);
    EXPECT_TRUE(HasEvent(menu.game, "level_start"));
    EXPECT_EQ(menu.ui->currentPanel(), menu.gamePanel);
    // Opening the match's panel pushes the menu's class name onto the history, in contrast to the
    // empty history of the freshly opened menu.
    EXPECT_EQ(menu.ui->previousPanels().Count(), 1u);
    EXPECT_EQ(menu.ui->previousPanels()[0], "MainPanel");
    EXPECT_EQ(menu.root->mainMenuCamera()->priority, 0) << "the match's cameras take over";
    EXPECT_FALSE(menu.root->moneyTopCanvas()->Visible());
    // The manager changes its current panel at once, but the menu takes a while to hide, so its
    // object is looked at only after this wait.
    menu.Wait(1.0);
    EXPECT_FALSE(menu.main->gameObject().activeSelf()) << "the menu has hidden";
    EXPECT_TRUE(menu.gamePanel->gameObject().activeSelf());
    EXPECT_EQ(menu.gamePanel->shows, 1);
}

TEST(MainPanel, TheKeyboardReachesOnlyTheMenusButtonsAndPressesStart)
{
    MainMenu menu;
    ASSERT_TRUE(menu.StepUntilShown());
    ASSERT_TRUE(menu.StepUntilLevelReady());
    EventSystem& events = *EventSystem::Of(menu.game.world().runtime());
    std::vector<std::string> reachable;
    for (const Button* button : events.focus().Focusables())
    {
        reachable.push_back(button->gameObject().name());
    }
    // Sorted so that the comparison depends on which buttons can be reached and not on the order
    // in which they are listed.
    std::sort(reachable.begin(), reachable.end());
    EXPECT_EQ(reachable, (std::vector<std::string>{"SettingsButton", "ShopButton", "StartButton"}));
    auto press = [&menu](NavigationCommand command)
    {
        menu.game.touches().Navigate(command);
        menu.game.world().Step();
    };
    // The first command only has to put the focus on some button; which one is left open.
    press(NavigationCommand::Right);
    ASSERT_NE(events.focusedButton(), nullptr);
    press(NavigationCommand::Left);
    // With three buttons, two steps to the left are enough to arrive at the settings button from
    // whichever one took the focus first.
    press(NavigationCommand::Left);
    EXPECT_EQ(events.focusedButton(), menu.main->m_settingsBtn.get());
    press(NavigationCommand::Right);
    EXPECT_EQ(events.focusedButton(), menu.main->m_startBtn.get());
    press(NavigationCommand::Submit);
    // One more frame lets the submitted press take effect before the results are read.
    menu.game.world().Step();
    EXPECT_EQ(ClickedButtons(menu.game), std::vector<std::string>{"StartButton"});
    EXPECT_EQ(GameManager::Instance()->gameState(), GameState::InGame);
    EXPECT_EQ(menu.ui->currentPanel(), menu.gamePanel);
}

TEST(MainPanel, TheShopAndSettingsButtonsFollowTheApplicationSwitches)
{
    for (const bool enabled : {false, true})
    {
        SCOPED_TRACE(enabled);
        Corvel::Testing::GameWorld::Setup setup;
        // The switches are edited as part of the boot, so each case needs a game of its own. The
        // flag is captured by value, which keeps the callback independent of the loop variable.
        setup.editContent = [enabled](GameConfig& config, GameAssets&)
        {
            config.application.enableShop = enabled;
            config.application.enableSettings = enabled;
        };
        MainMenu menu(std::move(setup));
        ASSERT_TRUE(menu.StepUntilShown());
        EXPECT_EQ(menu.main->m_shopBtn->gameObject().name(), "ShopButton");
        EXPECT_EQ(menu.main->m_shopBtn->gameObject().activeSelf(), enabled);
        EXPECT_EQ(menu.main->m_settingsBtn->gameObject().activeSelf(), enabled);
        EXPECT_FALSE(menu.main->m_shopBtn->notificationShown()) << "nothing to buy yet";
        // Only an active button can be tapped, so the opening of the shop is tried in the enabled
        // case alone.
        if (enabled)
        {
            // The shop button opens the shop.
            menu.Tap(menu.main->m_shopBtn->gameObject());
            menu.Wait(0.5);
            EXPECT_EQ(ClickedButtons(menu.game), std::vector<std::string>{"ShopButton"});
            ASSERT_NE(menu.ui->currentPanel(), nullptr);
            EXPECT_EQ(menu.ui->currentPanel()->GetType(), MainPanel::kShopPanelClass);
            // The shop opens as a panel that takes the menu's place, not as a popup above it.
            EXPECT_EQ(menu.ui->activePopup(), nullptr);
        }
    }
}

TEST(MainPanel, TheSettingsButtonOpensTheSettingsAndANewNameReachesThePlayerCard)
{
    MainMenu menu;
    ASSERT_TRUE(menu.StepUntilShown());
    menu.Tap(menu.main->m_settingsBtn->gameObject());
    menu.Wait(0.6);
    // The cast gives null both when no popup is open and when the open one is of another kind, so
    // the one assertion covers both.
    auto* settings = dynamic_cast<SettingsPopup*>(menu.ui->activePopup());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(ClickedButtons(menu.game), std::vector<std::string>{"SettingsButton"});
    EXPECT_EQ(EventSystem::Of(menu.game.world().runtime())->focusRoot(), &settings->gameObject())
        << "the popup on top takes the pad's focus";
    settings->SetName("zed");
    // The same text object is watched from here on, without re-enabling the menu, so each new name
    // has to reach the card while the popup is still open. The name also arrives in capitals:
    // "zed" is shown as "ZED".
    Text& name = *menu.main->m_playerNameText;
    EXPECT_EQ(name.text, "ZED");
    // Reference size for the steps below. A short name is drawn at the full fontSize, a long one
    // smaller.
    const float fullSize = name.drawnFontSize();
    EXPECT_EQ(fullSize, name.fontSize);
    // The longest name in the widest letters still fits the card, on one line.
    settings->SetName("WWWWWWWWWWWW");
    EXPECT_EQ(name.text, "WWWWWWWWWWWW");
    EXPECT_LT(name.drawnFontSize(), fullSize);
    // Half a unit of slack absorbs rounding in the measured width.
    EXPECT_LE(name.preferredWidth(), name.GetComponent<RectTransform>()->rect().size.x + 0.5f);
    settings->SetName("ZED");
    // Going back to the short name must restore the full size, which shows that the shrinking is
    // worked out afresh for each text and does not build up.
    EXPECT_EQ(name.drawnFontSize(), fullSize);
    menu.ui->CloseActivePopup(true);
    menu.Wait(0.6);
    // With the popup closed, the pad's focus goes back to the menu's panel.
    EXPECT_EQ(EventSystem::Of(menu.game.world().runtime())->focusRoot(), &menu.main->gameObject());
}

TEST(MoneyTopCanvas, TheCoinCounterFollowsTheBalanceSmallChangesAtOnceBiggerOnesOverTime)
{
    MainMenu menu;
    ASSERT_TRUE(menu.StepUntilShown());
    auto* money = menu.root->moneyTopCanvas();
    CurrencyCounter& soft = *money->m_softCounter;
    EXPECT_FALSE(money->m_hardCounter->gameObject().activeSelf());
    const std::uint64_t start = ApplicationManager::datas().softCurrency();
    EXPECT_EQ(soft.currentCurrency(), static_cast<float>(start));

    // A change of 3 is applied at once, while the changes of 4 below are counted over time, so the
    // limit between the two lies there.
    ApplicationManager::AddSoftCurrency(3);
    EXPECT_FALSE(soft.isCounting());
    EXPECT_EQ(soft.currentCurrency(), static_cast<float>(start + 3));

    struct Case
    {
        bool gain;
        // Length of the count: a gain takes 1.5 s and a loss 1.0 s.
        double seconds;
    };
    for (const Case c : {Case{true, 1.5}, Case{false, 1.0}})
    {
        SCOPED_TRACE(c.gain ? "gain" : "loss");
        const float from = soft.currentCurrency();
        if (c.gain)
        {
            ApplicationManager::AddSoftCurrency(4);
        }
        else
        {
            ApplicationManager::RemoveSoftCurrency(4);
        }
        const float to = static_cast<float>(ApplicationManager::datas().softCurrency());
        menu.Wait(c.seconds / 2.0);
        EXPECT_TRUE(soft.isCounting());
        // The count is linear, so half the time gives half the change: from start + 3 to start + 7
        // it must read about start + 5. At 60 frames a second a loss of 4 moves about 0.07 a
        // frame, so 0.2 forgives roughly three frames.
        EXPECT_NEAR(soft.currentCurrency(), (from + to) / 2.0f, 0.2f);
        // The additional 0.05 s carries the count past its end, after which the value must equal
        // the balance exactly.
        menu.Wait(c.seconds / 2.0 + 0.05);
        EXPECT_FALSE(soft.isCounting());
        EXPECT_EQ(soft.currentCurrency(), to);
        EXPECT_EQ(soft.text(), std::to_string(static_cast<std::uint64_t>(to)));
    }
}

TEST(OptionsTopCanvas, GlidesInAndOutClosingAConstantShareOfTheWayEachFrame)
{
    MainMenu menu;
    ASSERT_TRUE(menu.StepUntilShown());
    OptionsTopCanvas* options = menu.root->optionsTopCanvas();
    RectTransformPositionsLerp& lerp = *options->m_posLerp;
    RectTransform& bar = *lerp.m_rect;
    ASSERT_EQ(lerp.m_poses.size(), 2u);
    EXPECT_EQ(bar.anchoredPosition, lerp.m_poses[0]) << "hidden above the screen";
    // Shows the bar first and hides it afterwards, so the second glide starts where the first one
    // ended.
    for (const int index : {1, 0})
    {
        SCOPED_TRACE(index);
        const glm::vec2 target = lerp.m_poses[static_cast<std::size_t>(index)];
        // Measured before the bar is told to move, as the bounds below are shares of this starting
        // distance.
        const float distance = glm::length(bar.anchoredPosition - target);
        if (index == 1)
        {
            menu.ui->ShowTopCanvas<OptionsTopCanvas>();
        }
        else
        {
            menu.ui->HideTopCanvas<OptionsTopCanvas>();
        }
        EXPECT_EQ(options->Visible(), index == 1);
        menu.game.world().Step(30);
        EXPECT_TRUE(lerp.m_isInLerp);
        // 3 per second of what is left, at 60 frames a second: 0.95 of it stays each frame.
        const float left = glm::length(bar.anchoredPosition - target);
        // After 30 frames about 0.215 of the way is left (0.95 to the power 30). The exponents 31
        // and 29 allow one frame either way, a band from about 0.204 to 0.226.
        EXPECT_GE(left, distance * std::pow(0.95f, 31.0f));
        EXPECT_LE(left, distance * std::pow(0.95f, 29.0f));
        // Another 240 frames leave roughly a millionth of the distance. Shrinking by shares only
        // approaches the target, so the exact equality below relies on the component ending the
        // glide by landing on it.
        menu.Wait(4.0);
        EXPECT_FALSE(lerp.m_isInLerp);
        EXPECT_EQ(bar.anchoredPosition, target);
    }
}

// Every label the menu shows fits its box, with the longest name and a big balance: one line
// labels are no wider than their rectangle, wrapped ones no taller.
TEST(MainPanel, EveryShownLabelFitsItsBoxWithALongNameAndABigBalance)
{
    Corvel::Testing::GameWorld::Setup setup;
    // Runs on the save folder before the game loads it, so the menu shows these values from its
    // first frame on.
    setup.prepareData = [](const std::filesystem::path& folder)
    {
        Corvel::Testing::WriteSave(folder,
                                   [](GameDatas& datas)
                                   {
                                       datas.SetPlayerName("WWWWWWWWWWWW");
                                       datas.SetSoftCurrency(987654321);
                                       datas.SetKeyCount(3);
                                       datas.SetLevelProgression(9999);
                                   });
    };
    MainMenu menu(setup);
    ASSERT_TRUE(menu.StepUntilShown());
    menu.game.world().StepSeconds(3.0); // the body's fade and the coin bar's count are over
    std::vector<Text*> labels;
    menu.root->gameObject().GetComponentsInChildren<Text>(labels);
    int checked = 0;
    for (Text* label : labels)
    {
        if (label->text.empty())
        {
            continue;
        }
        SCOPED_TRACE(label->gameObject().name() + ": \"" + label->text + "\"");
        const UIRect box = RectTransform::RectOf(label->gameObject());
        // An overflowing label stays on one line and can only become too wide. A wrapped one
        // breaks at its width and grows downwards, so there the height is compared.
        if (label->horizontalOverflow == HorizontalWrapMode::Overflow)
        {
            EXPECT_LE(label->preferredWidth(), box.size.x + 1.0f);
        }
        else
        {
            EXPECT_LE(label->preferredHeight(), box.size.y + 1.0f);
        }
        ++checked;
    }
    // Without this minimum the test would pass even if the loop had found no text at all.
    EXPECT_GE(checked, 4) << "the name, the rank, START and the coins at least";
}

} // namespace
} // namespace Corvel::UI
