/*
 * Drives the main scene's interface inside a booted game, by simulated touches and keys as well as
 * direct calls, and checks the resulting state of panels, popups, the rating prompt, the save and
 * the screen fade. The popup cases build a MainSceneUI, which boots a world without its own menu
 * and then adds a canvas, a UI manager and a scene manager; the fade case uses MainMenu instead.
 * Time advances by stepping the world, so an action is followed by a wait for the show, hide or
 * fade it starts. Some checks sit between those waits on purpose, so moving a wait changes what
 * they prove.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameDatas.h"
#include "game/app/LocalStoreRatingPrompt.h"
#include "game/presentation/FXManager.h"
#include "game/ui/PushButton.h"
#include "support/ScriptedAdsAgent.h"
#include "tests/game/ui/MainMenu.h"
#include "tests/game/ui/MainSceneUI.h"

namespace Corvel::UI
{
namespace
{

TEST(MainSceneManager, OpensTheMainPanelOnceWhicheverOfSceneStartAndConfigurationComesFirst)
{
    for (const bool configuredFirst : {true, false})
    {
        SCOPED_TRACE(configuredFirst ? "configuration first" : "scene first");
        // Scene first: the boot sequence waits for the ads agent, so the configuration is not
        // initialised on the scene manager's first frame. Configuration first: no agent to wait for,
        // and the interface is made once the configuration is initialised.
        Corvel::Testing::ScriptedAdsAgent agent;
        Corvel::Testing::GameWorld::Setup setup;
        if (!configuredFirst)
        {
            // The setup takes the agent's address, so the agent is declared before the scene and
            // outlives it: locals are destroyed in reverse order.
            setup.adsAgent = &agent;
            setup.editContent = [](GameConfig& config, GameAssets&) { config.application.enableAds = true; };
        }
        int ready = 0;
        // Subscribed before the scene exists, so that an event raised while the constructor
        // activates the scene manager is counted as well.
        Subscription readySub = ASceneManager::onSceneReady.Subscribe([&] { ++ready; });
        // The first argument picks the order: true steps the world until the configuration is
        // initialised and then builds the interface, false builds the interface straight away.
        Testing::MainSceneUI scene(configuredFirst, std::move(setup));
        EXPECT_EQ(ApplicationManager::currentSceneManager(), scene.sceneManager);
        EXPECT_EQ(scene.ui->sceneManager(), scene.sceneManager);
        EXPECT_EQ(scene.ui->mainSceneManager(), scene.sceneManager);
        scene.Wait(0.5);
        // Readiness is due in both orders, even while the configuration is still held back; the
        // main panel is what waits for it.
        EXPECT_EQ(ready, 1);
        // The loop flag doubles as the expected value: in the scene-first pass the configuration
        // is still uninitialised here and the panel closed, in the other pass both are done.
        EXPECT_EQ(ApplicationManager::config().isInitialized(), configuredFirst);
        EXPECT_EQ(scene.sceneManager->mainPanelOpened(), configuredFirst);
        agent.Release();
        ASSERT_TRUE(scene.StepUntilConfigured());
        scene.Wait(1.0);
        EXPECT_TRUE(scene.sceneManager->mainPanelOpened());
        EXPECT_EQ(scene.ui->currentPanel(), scene.main);
        EXPECT_EQ(scene.ui->rootPanel(), scene.main);
        // In the configuration-first pass the panel was already open before the release, so a
        // second opening caused by the later steps would make this 2.
        EXPECT_EQ(scene.main->shows, 1);
        EXPECT_TRUE(scene.rating->alertAdapter().attached()) << "the prompt got the rating popup's adapter";
    }
}

TEST(RatingPopup, AnswersReachThePromptAndRateCountsInTheSave)
{
    // Each row is one path through the two questions. Only agreeing to rate raises the counter;
    // refusing the first question declines for good, while postponing at the second leaves both
    // flags false.
    const struct
    {
        const char* name;
        std::vector<std::string> buttons; ///< pressed in order
        bool rated;
        bool declined;
        int ratingPromptShown;
    } cases[] = {
        {"like, rate", {"YesLikeButton", "YesRateButton"}, true, false, 1},
        {"do not like", {"NoLikeButton"}, false, true, 0},
        {"like, later", {"YesLikeButton", "NoRateButton"}, false, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new scene for each row, because the expected counter is absolute: the second row wants
        // 0 although the first ended at 1.
        Testing::MainSceneUI scene;
        scene.Wait(0.5);
        auto* prompt = dynamic_cast<LocalStoreRatingPrompt*>(ApplicationManager::ratingPrompt());
        ASSERT_NE(prompt, nullptr);
        // Both thresholds drop to zero so that the request can be accepted in a game that has only
        // just booted.
        prompt->minimumCustomEvents = 0;
        prompt->delayAfterLaunchHours = 0.0f;
        ASSERT_TRUE(prompt->RequestShow());
        EXPECT_EQ(scene.ui->activePopup(), scene.rating) << "the prompt opened its face";
        scene.Wait(0.5);
        EXPECT_TRUE(scene.rating->onLikeStage());
        EXPECT_FALSE(scene.rating->onRateStage());
        for (const auto& button : c.buttons)
        {
            // The buttons sit under the layout of their own question, so "YesRateButton" is looked
            // up as "Body/RateLayout/YesRateButton" and "NoLikeButton" as
            // "Body/LikeLayout/NoLikeButton".
            GameObject* object = scene.rating->gameObject().Find(
                "Body/" +
                std::string(button == "YesLikeButton" || button == "NoLikeButton" ? "LikeLayout/"
                                                                                  : "RateLayout/") +
                button);
            ASSERT_NE(object, nullptr) << button;
            // Only the two steps inside Tap pass between one press and the next, so the rate
            // buttons have to accept a touch right after YesLikeButton.
            scene.Tap(*object);
        }
        // The answer must have reached the prompt as soon as the last tap is over; only the
        // popup's own hide gets the further half second below.
        EXPECT_EQ(prompt->rated(), c.rated);
        EXPECT_EQ(prompt->declined(), c.declined);
        EXPECT_FALSE(prompt->showing());
        EXPECT_EQ(scene.game.datas().ratingPromptShown(), c.ratingPromptShown);
        scene.Wait(0.5);
        EXPECT_FALSE(scene.rating->gameObject().activeSelf());
        EXPECT_EQ(scene.ui->activePopup(), nullptr);
    }
}

TEST(RatingPopup, OpeningTheRateStageAgainRestartsTheStarsFromTheBeginning)
{
    Testing::MainSceneUI scene;
    RatingPopup* rating = scene.Open<RatingPopup>();
    ASSERT_EQ(rating->stars().size(), 5u);
    rating->OpenRatePanel();
    EXPECT_TRUE(rating->onRateStage());
    EXPECT_FALSE(rating->onLikeStage());
    RectTransform* first = rating->stars()[0].get();
    RectTransform* last = rating->stars()[4].get();
    // Short enough to catch the stagger: the first star is already shrinking while the fifth is
    // still at full scale.
    scene.Wait(0.05);
    EXPECT_LT(first->transform().localScale().x, 1.0f) << "the first star shrinks at once";
    EXPECT_FLOAT_EQ(last->transform().localScale().x, 1.0f) << "the last one waits its turn";
    scene.Wait(0.55);
    // About 0.6 seconds have been played by now, which gives the restart below a clear mark to
    // fall back from.
    const float playedBefore = rating->starSequence().Elapsed();
    EXPECT_GT(playedBefore, 0.5f);
    EXPECT_GT(first->transform().localScale().x, 0.5f) << "the first star has grown back";

    // Called again with the popup still open. One step later the elapsed time must be under 0.05;
    // a sequence that simply went on would read more than 0.5.
    rating->OpenRatePanel();
    scene.game.world().Step();
    EXPECT_LT(rating->starSequence().Elapsed(), 0.05f);
    scene.Wait(0.05);
    EXPECT_LT(first->transform().localScale().x, 0.7f) << "the first star shrinks again";
    // The loop: one pass is the last star's growth plus the pause, then it starts over.
    const float pass = RatingPopup::kStarStagger * 4 + RatingPopup::kStarShrink + RatingPopup::kStarGrow +
                       RatingPopup::kStarPause;
    // Five stars leave four gaps between their starts, hence the stagger times 4. A change to the
    // number of stars has to change that factor too.
    EXPECT_FLOAT_EQ(rating->starSequence().Duration(false), pass);
    EXPECT_TRUE(rating->starSequence().IsPlaying());

    scene.ui->CloseActivePopup(true);
    scene.Wait(0.5);
    EXPECT_FALSE(rating->starSequence().IsActive()) << "closing stops the stars";
    // The popup was closed on the rate stage, so this shows that opening resets the stage instead
    // of resuming the old one.
    scene.ui->OpenPopup<RatingPopup>();
    EXPECT_TRUE(rating->onLikeStage()) << "it always starts on the first question";
}

TEST(LeaveGamePopup, BackAtTheRootAsksAndYesQuitsWithTheSaveWritten)
{
    Testing::MainSceneUI scene;
    scene.Wait(1.0);
    // Escape asks about leaving when the root panel is current, so the case stops here if the main
    // panel has not opened yet.
    ASSERT_EQ(scene.ui->currentPanel(), scene.main);
    // A marker set in this session: reading it back from the save shows that quitting wrote the
    // current data and not an earlier state.
    scene.game.datas().SetPlayerName("LEAVER");
    scene.Press(KeyCode::Escape);
    EXPECT_EQ(scene.ui->activePopup(), scene.leave);
    scene.Wait(0.5);
    int confirms = 0;
    Subscription confirm = scene.leave->onConfirm.Subscribe([&] { ++confirms; });
    scene.Tap(*scene.leave->gameObject().Find("Body/AcceptButton"));
    EXPECT_EQ(confirms, 1);
    EXPECT_TRUE(scene.game.world().runtime().quitRequested());
    EXPECT_EQ(scene.game.ReadSave().playerName, "LEAVER") << "the save is on disk before the loop ends";
}

TEST(LeaveGamePopup, NoClosesItReportingOneDeclineAndTheGameGoesOn)
{
    Testing::MainSceneUI scene;
    scene.Wait(1.0);
    scene.Press(KeyCode::Escape);
    scene.Wait(0.5);
    int declines = 0;
    Subscription decline = scene.leave->onDecline.Subscribe([&] { ++declines; });
    scene.Tap(*scene.leave->gameObject().Find("Body/DeclineButton"));
    // The hide has to finish before the count is checked, since its end is the other place where a
    // decline can be reported.
    scene.Wait(0.5);
    EXPECT_EQ(declines, 1) << "the end of the hide does not report a second decline";
    EXPECT_FALSE(scene.leave->gameObject().activeSelf());
    EXPECT_EQ(scene.ui->activePopup(), nullptr);
    EXPECT_FALSE(scene.game.world().runtime().quitRequested());

    // Closed by the back key instead, it reports a decline as its hide ends.
    scene.Press(KeyCode::Escape);
    scene.Wait(0.5);
    // Subscribed anew for the second opening. The total of 2 below allows one more call although
    // the first subscription is still in scope, so a listener from an earlier opening must neither
    // be relied on nor add a call.
    Subscription again = scene.leave->onDecline.Subscribe([&] { ++declines; });
    scene.Press(KeyCode::Escape);
    scene.Wait(0.5);
    EXPECT_EQ(declines, 2);
    EXPECT_FALSE(scene.leave->gameObject().activeSelf());
}

} // namespace
} // namespace Corvel::UI

namespace Corvel::UI
{
namespace
{
// Two panels asked for through the fade while the screen is going dark: both actions run once the
// screen is covered (the first is not dropped), the last panel asked for is on top, and the fade
// goes out. A lost first action left the lose popup waiting forever over the menu.
TEST(PanelFade, ASecondRequestDuringTheFadeKeepsTheFirstsAction)
{
    Testing::MainMenu menu;
    ASSERT_NE(menu.ui, nullptr);
    ASSERT_TRUE(menu.StepUntilShown());
    std::vector<std::string> ran;
    menu.ui->OpenPanelWithFade("GamePanel", [&] { ran.push_back("first"); }, 0.0f, false, true);
    // A single step starts the first fade without finishing it, so the second request arrives
    // while the screen is still darkening.
    menu.game.world().Step();
    menu.ui->OpenPanelWithFade("MainPanel", [&] { ran.push_back("second"); }, 0.0f, false, true);
    // Waiting for both entries makes a dropped action fail here after 300 steps instead of
    // hanging.
    ASSERT_TRUE(menu.game.world().StepUntil([&] { return ran.size() == 2; }, 60 * 5));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    ASSERT_TRUE(menu.game.world().StepUntil([] { return !FXManager::Instance()->fadeActive(); }, 60 * 5))
        << "the fade goes out again";
    EXPECT_EQ(menu.ui->currentPanel()->GetType(), "MainPanel");
    // A fade nobody asked the manager for opens nothing.
    FXManager::Instance()->FadeIn();
    ASSERT_TRUE(menu.game.world().StepUntil([] { return FXManager::Instance()->fadeActive(); }, 60));
    // Leaves time for a leftover action to run. The size staying at 2 shows that each request is
    // used up by its own fade and is not replayed by a later one.
    menu.Wait(2.0);
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_EQ(menu.ui->currentPanel()->GetType(), "MainPanel");
}
} // namespace
} // namespace Corvel::UI
