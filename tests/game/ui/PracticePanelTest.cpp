/*
 * Plays the practice panel from the menu as a player would: open it through the settings, pull and
 * release the slingshot, then leave by the close button or the back key. The fixture brings the
 * menu and its level up first and counts shots through the slingshot's static event, so the count
 * runs on across visits. Around that, the cases check that a visit allows one throw, cleans up
 * after itself and leaves the data folder unchanged. A derived fixture repeats the pull with
 * rendering on and reads pixels back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/input/KeyCode.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Device.h"
#include "engine/render/RenderSystem.h"
#include "game/match/GameManager.h"
#include "game/match/ObjectToShoot.h"
#include "game/match/Slingshot.h"
#include "game/ui/PracticePanel.h"
#include "game/ui/SettingsPopup.h"
#include "tests/game/ui/MainMenu.h"

namespace Corvel::UI
{
namespace
{

/// Every file of the data folder with its bytes.
std::map<std::string, std::string> FolderBytes(const std::filesystem::path& folder)
{
    // Keyed by relative path and sorted, so two snapshots compare equal whatever order the
    // directory is walked in, and an added, missing or altered file makes them differ.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        if (entry.is_regular_file())
        {
            // Binary mode keeps the bytes exact, with no newline translation.
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            // An empty file inserts nothing and sets the output stream's fail bit. That does no
            // harm, since the stream is new for each file and still yields an empty string.
            bytes << in.rdbuf();
            files[entry.path().lexically_relative(folder).string()] = bytes.str();
        }
    }
    return files;
}

class PracticePanelTest : public ::testing::Test
{
protected:
    // Boots to a settled menu: shown first, then the level ready, then one more second. The checks
    // are non-fatal because gtest's fatal ones cannot be used in a constructor, so cases have to
    // test for themselves what they depend on.
    explicit PracticePanelTest(Corvel::Testing::GameWorld::Setup setup = {}) : menu(std::move(setup))
    {
        EXPECT_TRUE(menu.StepUntilShown());
        EXPECT_TRUE(menu.StepUntilLevelReady());
        menu.Wait(1.0);
        practice = menu.ui->GetPanel<PracticePanel>();
        shot = Slingshot::onObjectShot.Subscribe([this](ObjectToShoot&) { ++shots; });
    }

    /// From the menu: the settings' gear, then the popup's PRACTICE button.
    void OpenFromSettings()
    {
        menu.Tap(menu.main->m_settingsBtn->gameObject());
        menu.Wait(1.0);
        SettingsPopup* settings = menu.ui->GetPopup<SettingsPopup>();
        // A fatal check leaves only this helper, not the case that called it, which is why callers
        // look at the current panel afterwards.
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(settings->gameObject().activeInHierarchy());
        menu.Tap(settings->m_practiceBtn->gameObject());
        menu.Wait(1.0);
    }

    /// Pulls straight down a third of the screen from its middle and lets go.
    void Throw()
    {
        // Screen y grows upwards, so the pull subtracts: it runs from 0.6 of the height to 0.27,
        // or from 288 to about 130 on a screen 480 high.
        const glm::vec2 start(static_cast<float>(Device::screenWidth()) * 0.5f,
                              static_cast<float>(Device::screenHeight()) * 0.6f);
        menu.game.touches().Down(1, start);
        // Press, drag and release each get steps of their own, so the game sees them as separate
        // states and not as one touch that ends where it began.
        menu.game.world().Step();
        menu.game.touches().Move(1,
                                 start - glm::vec2(0.0f, static_cast<float>(Device::screenHeight()) * 0.33f));
        menu.game.world().Step(3);
        menu.game.touches().Up(1);
        menu.game.world().Step();
    }

    void ExpectBackAtTheMenu()
    {
        EXPECT_EQ(menu.ui->currentPanel(), menu.main);
        EXPECT_FALSE(practice->gameObject().activeSelf());
        EXPECT_EQ(practice->board(), nullptr);
        // Looked up by name in the runtime as well, since a cleared board pointer alone would not
        // show that the object is gone.
        EXPECT_EQ(menu.game.world().runtime().FindObject("PracticeThrow"), nullptr);
        EXPECT_EQ(GameManager::Instance()->gameState(), GameState::InMenu);
    }

    Testing::MainMenu menu;
    PracticePanel* practice = nullptr;
    Subscription shot;
    int shots = 0;
};

TEST_F(PracticePanelTest, OpensFromTheSettingsThrowsAndClosesBackToTheMenuWithTheSaveUntouched)
{
    ASSERT_NE(practice, nullptr);
    // Saving and waiting before the snapshot keeps data still unsaved from the boot from showing
    // up later as a change made by the practice.
    ApplicationManager::SaveGameDatas();
    menu.Wait(2.0);
    const auto before = FolderBytes(menu.game.dataFolder());
    const GameState state = GameManager::Instance()->gameState();

    OpenFromSettings();
    EXPECT_EQ(menu.ui->currentPanel(), practice);
    EXPECT_EQ(menu.ui->activePopup(), nullptr) << "the settings closed";
    ASSERT_NE(practice->board(), nullptr);
    Slingshot* slingshot = practice->slingshot();
    ASSERT_NE(slingshot, nullptr);
    ASSERT_NE(slingshot->objectToShoot(), nullptr);
    EXPECT_EQ(GameManager::Instance()->gameState(), state) << "the practice leaves the game state alone";

    Throw();
    EXPECT_EQ(shots, 1);
    // No longer kinematic, so the thrown object has been handed over to the physics.
    EXPECT_FALSE(slingshot->objectToShoot()->rb->isKinematic);
    menu.Wait(2.0);
    // The same gesture once more, after two seconds of flight; the count must not move.
    Throw();
    EXPECT_EQ(shots, 1) << "one throw per visit";

    menu.Tap(practice->m_closeBtn->gameObject());
    menu.Wait(1.5);
    ExpectBackAtTheMenu();
    EXPECT_EQ(FolderBytes(menu.game.dataFolder()), before);
}

TEST_F(PracticePanelTest, TheBackKeyLeavesAndANewVisitBringsAFreshThrow)
{
    ASSERT_NE(practice, nullptr);
    OpenFromSettings();
    ASSERT_EQ(menu.ui->currentPanel(), practice);
    Throw();
    ASSERT_EQ(shots, 1);

    menu.game.touches().KeyDown(KeyCode::Escape);
    menu.game.world().Step();
    menu.game.touches().KeyUp(KeyCode::Escape);
    // This wait also processes the key's release, which has no step of its own.
    menu.Wait(1.5);
    ExpectBackAtTheMenu();

    OpenFromSettings();
    ASSERT_EQ(menu.ui->currentPanel(), practice);
    ASSERT_NE(practice->slingshot(), nullptr);
    // The throw used up in the first visit must not carry over to the second.
    EXPECT_TRUE(practice->slingshot()->canShoot());
    Throw();
    // The counter is never reset, so 2 means one throw in each visit.
    EXPECT_EQ(shots, 2);
}

// Asks for a small portrait picture, 270 by 480, so that there is something to read pixels from.
Corvel::Testing::GameWorld::Setup Drawn()
{
    Corvel::Testing::GameWorld::Setup setup;
    setup.renderWidth = 270;
    setup.renderHeight = 480;
    return setup;
}

/// The practice drawn for real: the gauge's bar rises with a full pull, the puck and the rope show
/// on the board, and the arrow appears. DISCDUEL_PREVIEW_DIR, when set, receives the picture.
class PracticePanelPixelsTest : public PracticePanelTest
{
protected:
    PracticePanelPixelsTest() : PracticePanelTest(Drawn()) {}
};

TEST_F(PracticePanelPixelsTest, AFullPullFillsTheGaugeAndShowsTheArrow)
{
    RenderSystem* render = menu.game.render();
    // Rendering needs a graphics context, and a machine without one skips the case instead of
    // failing it.
    if (render == nullptr)
    {
        GTEST_SKIP() << "no OpenGL context";
    }
    OpenFromSettings();
    ASSERT_EQ(menu.ui->currentPanel(), practice);
    menu.Wait(1.0);
    // The gauge's frame centre, at (0.1, 0.45) of the screen: the empty frame is dark.
    const int gx = Device::screenWidth() / 10;
    // Multiplying before dividing matters in integers: 480 * 45 / 100 is 216, whereas 45 / 100
    // alone would be 0.
    const int gy = Device::screenHeight() * 45 / 100;
    // Read before the touch, as the reference for an unfilled gauge.
    const glm::u8vec4 empty = render->ReadPixel(gx, gy);
    EXPECT_LT(int(empty.r), 120) << "an empty gauge shows its dark frame";

    const glm::vec2 start(static_cast<float>(Device::screenWidth()) * 0.5f,
                          static_cast<float>(Device::screenHeight()) * 0.6f);
    menu.game.touches().Down(1, start);
    menu.game.world().Step();
    // Subtracting a negative x moves the finger 40 pixels to the right, so the pull is slanted; on
    // a 270 by 480 screen it goes from (135, 288) to (175, 120).
    menu.game.touches().Move(1,
                             start - glm::vec2(-40.0f, static_cast<float>(Device::screenHeight()) * 0.35f));
    // The finger stays down through this second, so the bar is read at full pull; after the
    // release there would be no aim to look at.
    menu.Wait(1.0);
    ASSERT_TRUE(practice->slingshot()->aimVisible());
    const glm::u8vec4 full = render->ReadPixel(gx, gy);
    EXPECT_GT(int(full.r), 200) << "the full bar is the warm orange";
    EXPECT_GT(int(full.g), 130);
    EXPECT_LT(int(full.b), 110);
    // getenv returns null when the variable is not set, and no picture is written then.
    if (const char* folder = std::getenv("DISCDUEL_PREVIEW_DIR"))
    {
        render->SaveScreenshot(std::string(folder) + "/practice_pull.png");
    }
    menu.game.touches().Up(1);
    // Long enough for the shot to be counted, short enough for the second picture to catch the
    // flight.
    menu.Wait(0.6);
    EXPECT_EQ(shots, 1);
    if (const char* folder = std::getenv("DISCDUEL_PREVIEW_DIR"))
    {
        render->SaveScreenshot(std::string(folder) + "/practice_flight.png");
    }
}

} // namespace
} // namespace Corvel::UI
