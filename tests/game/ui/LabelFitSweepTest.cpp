/*
 * Boots the whole game once for each pairing of three themes and a reduced set of system
 * languages, and checks that the visible texts fit their boxes. The save is prepared with extreme
 * values before each boot. Every pass then walks one route: the menu, three popups, the processing
 * popup and finally the match, which is entered by tapping START. The order matters, because the
 * match replaces the menu and the processing popup would swallow the tap.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Device.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/ui/GamePanel.h"
#include "game/ui/LeaveGamePopup.h"
#include "game/ui/RatingPopup.h"
#include "game/ui/SettingsPopup.h"
#include "tests/game/ui/LabelFit.h"
#include "game/ui/MainPanel.h"
#include "game/ui/MainSceneUIManager.h"
#include "game/ui/MainSceneUIRoot.h"
#include "game/ui/PushButton.h"
#include "support/GameWorld.h"
#include "tests/game/ui/UIRig.h"

namespace Corvel::UI
{
namespace
{

using Testing::ExpectShownLabelsFit;

/// The booted game with the whole interface it builds itself, the real HUD included.
struct WholeGame
{
    // If the scene object or its root component is absent, the three pointers stay null, so a
    // caller must check root before using the methods that go through main.
    explicit WholeGame(Corvel::Testing::GameWorld::Setup setup) : game(std::move(setup))
    {
        GameObject* object = game.world().runtime().FindObject("MainSceneUI");
        root = object != nullptr ? object->GetComponent<MainSceneUIRoot>() : nullptr;
        if (root != nullptr)
        {
            ui = root->ui();
            main = root->mainPanel();
        }
    }
    bool StepUntilShown()
    {
        // Being active is not enough, since the panel is already active while its show still runs.
        return game.world().StepUntil([this] { return main->gameObject().activeSelf() && !main->showing(); },
                                      600);
    }
    bool StepUntilLevelReady()
    {
        return game.world().StepUntil(
            []
            {
                // The checks run from the outside in: the manager and its level may both still be
                // null while the game loads, and the last call needs them.
                GameManager* manager = GameManager::Instance();
                return manager != nullptr && manager->level() != nullptr && !manager->inLoading() &&
                       !manager->level()->searchingForOpponent();
            },
            1200);
    }
    void Wait(double seconds) { game.world().StepSeconds(seconds); }
    void Tap(const GameObject& element)
    {
        // A step follows the press and another the release, so the interface sees them in separate
        // frames.
        game.touches().Down(1, Testing::ScreenCentre(element));
        game.world().Step();
        game.touches().Up(1);
        game.world().Step();
    }

    // Declared first and therefore destroyed last: the raw pointers below refer to objects living
    // in this game's world.
    Corvel::Testing::GameWorld game;
    MainSceneUIRoot* root = nullptr;
    MainSceneUIManager* ui = nullptr;
    MainPanel* main = nullptr;
};

/// One system language for each way the known cultures write numbers: the game's texts are its
/// own, so the cultures differ on screen only by their separators.
std::vector<std::string> OneLanguagePerNumberFormat()
{
    std::set<std::pair<char, std::string>> seen;
    std::vector<std::string> languages;
    for (const CultureInfo& culture : Device::SpecificCultures())
    {
        // The second part of emplace's result is true only for a pair not met before, so later
        // cultures with the same two separators are skipped.
        if (seen.emplace(culture.decimalSeparator, culture.groupSeparator).second)
        {
            // Cuts the region off, so "German (Germany)" becomes "German". Without a " (" the
            // search gives npos and substr keeps the whole name.
            languages.push_back(culture.englishName.substr(0, culture.englishName.find(" (")));
        }
    }
    return languages;
}

/// Restores the device's language after a case that changed it.
struct LanguageGuard
{
    // Read when the guard is constructed, so the guard must exist before the first language
    // change. Its destructor also runs when a failed ASSERT leaves the test early.
    std::string saved = Device::SystemLanguage();
    ~LanguageGuard() { Device::SetSystemLanguage(saved); }
};

// Every screen the player meets before and during a match, in every theme and every number format
// the culture list allows, with the longest name, a big balance and a high level: no label
// overflows its box.
TEST(LabelFit, TheMenuItsPopupsAndTheHudFitInEveryThemeAndNumberFormat)
{
    const std::vector<std::string> languages = OneLanguagePerNumberFormat();
    ASSERT_GE(languages.size(), 3u) << "the list has point, comma-and-space and comma-and-dot cultures";
    LanguageGuard guard;
    for (const int theme : {0, 1, 2})
    {
        for (const std::string& language : languages)
        {
            SCOPED_TRACE("theme " + std::to_string(theme) + ", " + language);
            // Must come before the game is constructed below, because the culture is chosen from
            // this language during the boot.
            Device::SetSystemLanguage(language);
            Corvel::Testing::GameWorld::Setup setup;
            setup.editContent = [theme](GameConfig& config, GameAssets&) { config.theme.selectedTheme = theme; };
            setup.prepareData = [](const std::filesystem::path& folder)
            {
                Corvel::Testing::WriteSave(folder,
                                           [](GameDatas& datas)
                                           {
                                               datas.SetPlayerName("WWWWWWWWWWWW");
                                               datas.SetSoftCurrency(987654321);
                                               datas.SetKeyCount(3);
                                               datas.SetLevelProgression(9999);
                                               datas.SetTotalLevelDoneCount(9999);
                                           });
            };
            WholeGame menu(std::move(setup));
            ASSERT_NE(menu.root, nullptr);
            ASSERT_TRUE(menu.StepUntilShown());
            ASSERT_NE(ApplicationManager::currentCulture().name, "") << "a culture was found for " << language;
            menu.Wait(3.0); // the body's fade and the coin bar's count are over
            // The minimum count keeps the check from passing on nothing, as the helper skips empty
            // and inactive labels and would simply return 0.
            EXPECT_GE(ExpectShownLabelsFit(menu.root->gameObject()), 4) << "the main menu";

            for (const std::string_view popup :
                 {SettingsPopup::kTypeName, RatingPopup::kTypeName, LeaveGamePopup::kTypeName})
            {
                SCOPED_TRACE(std::string(popup));
                AUIPopup* shown = menu.ui->OpenPopup(popup);
                ASSERT_NE(shown, nullptr);
                menu.Wait(0.8);
                EXPECT_GE(ExpectShownLabelsFit(shown->gameObject()), 2);
                menu.ui->ClosePopup(popup, 0.0f, true);
                // Gives the closing popup time to go before the next one opens.
                menu.Wait(0.5);
            }
            menu.ui->OpenProcessingPopup("Loading ad");
            menu.Wait(0.3);
            EXPECT_GE(ExpectShownLabelsFit(menu.root->gameObject()), 4) << "with the processing popup";
            menu.ui->CloseProcessingPopup();

            // START is ignored while an opponent is being sought, so the tap has to wait for the
            // level.
            ASSERT_TRUE(menu.StepUntilLevelReady());
            menu.Tap(menu.main->m_startBtn->gameObject());
            GamePanel* hud = menu.ui->GetPanel<GamePanel>();
            ASSERT_NE(hud, nullptr);
            // The manager is used without a null check here because the wait for the level has
            // already proved that it exists.
            ASSERT_TRUE(menu.game.world().StepUntil(
                [] { return GameManager::Instance()->gameState() == GameState::InGame; }, 1200));
            menu.Wait(4.0); // the camera's showcase, the banner and the plates are in
            EXPECT_GE(ExpectShownLabelsFit(hud->gameObject()), 3) << "the match's HUD";
        }
    }
}

} // namespace
} // namespace Corvel::UI
