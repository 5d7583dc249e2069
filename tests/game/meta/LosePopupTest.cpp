#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/match/AI.h"
#include "game/match/Disc.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/OpponentTurnState.h"
#include "game/match/PlayerTurnState.h"
#include "game/match/TurnManager.h"
#include "game/meta/LosePopup.h"
#include "game/ui/GamePanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/MainSceneUIManager.h"
#include "game/ui/MainSceneUIRoot.h"
#include "game/ui/MoveAndFadeRectTransform.h"
#include "game/ui/PushButton.h"
#include "support/GameWorld.h"
#include "support/ScriptedAdsAgent.h"
#include "tests/game/match/MatchFixture.h"
#include "tests/game/match/TestDiscLauncher.h"
#include "tests/game/ui/UIRig.h"

namespace Corvel::Testing
{
namespace
{
namespace fs = std::filesystem;

/// Off the side of the board: the throw scores nothing, so the hard opponent wins.
const TestDiscLauncher::Throw kMiss{3.0f, 80.0f};
/// From the first classic level's spawn point to its farthest zone.
const TestDiscLauncher::Throw kFar{13.98f, 0.0f};
/// Fourteen levels done: the level of the cycle with the hard opponent (difficulty 3).
constexpr int kHardLevelDone = 14;

struct LoseOptions
{
    int renderWidth = 0; ///< draws every frame at this size when not 0 (a look, not a check)
    int renderHeight = 0;
    bool enableAds = true;
    bool enableFakeRV = true;
    bool revive = true;
    bool onlyNext = false;
    bool fakeUsed = false;
    /// A data folder whose files start this game (a save from an earlier run).
    std::optional<fs::path> dataFrom;

    LoseOptions& NoAds() { return Set(enableAds, false); }
    LoseOptions& NoFreeVideos() { return Set(enableFakeRV, false); }
    LoseOptions& Retry() { return Set(revive, false); }
    LoseOptions& OnlyNext() { return Set(onlyNext, true); }
    LoseOptions& FreeSpent() { return Set(fakeUsed, true); }
    LoseOptions& Drawn(int width, int height)
    {
        renderWidth = width;
        renderHeight = height;
        return *this;
    }
    LoseOptions& From(const fs::path& folder)
    {
        dataFrom = folder;
        return *this;
    }

private:
    LoseOptions& Set(bool& field, bool value)
    {
        field = value;
        return *this;
    }
};

GameWorld::Setup LoseSetup(const LoseOptions& options, ScriptedAdsAgent& agent)
{
    GameWorld::Setup setup = MatchSetup(kHardLevelDone, 1, true);
    setup.adsAgent = &agent;
    setup.renderWidth = options.renderWidth;
    setup.renderHeight = options.renderHeight;
    const auto baseContent = setup.editContent;
    setup.editContent = [baseContent, options](GameConfig& config, GameAssets& assets)
    {
        baseContent(config, assets);
        config.application.enableAds = options.enableAds;
        config.application.enableFakeRV = options.enableFakeRV;
        config.ui.losePopupReviveNotRetry = options.revive;
        config.ui.losePopupShowOnlyNextBtn = options.onlyNext;
    };
    const auto baseData = setup.prepareData;
    setup.prepareData = [baseData, options](const fs::path& folder)
    {
        if (options.dataFrom)
        {
            fs::copy(*options.dataFrom, folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        baseData(folder);
        if (options.fakeUsed)
        {
            WriteSave(folder, [](GameDatas& datas) { datas.SetFakeRVRetryUsed(true); });
        }
    };
    return setup;
}

/// The whole game with the interface it builds (menu, HUD, lose popup), on a one-throw level
/// whose turns are played by a scripted launcher, started from the menu's start button. Its ads
/// agent has no video ready unless the test says so.
struct LostMatch
{
    explicit LostMatch(const LoseOptions& options = {}) : game(LoseSetup(options, agent))
    {
        Random::SeedShared(11);
        AI::ResetRetries();
        GameObject* rootObject = game.world().runtime().FindObject("MainSceneUI");
        root = rootObject != nullptr ? rootObject->GetComponent<UI::MainSceneUIRoot>() : nullptr;
        ui = root != nullptr ? root->ui() : nullptr;
        // The boot waits for the agent's initialisation.
        game.world().Step();
        agent.Release();
    }
    ~LostMatch() { AI::ResetRetries(); }

    /// Waits for the level and its opponent, then puts the scripted turns in place of the level's.
    bool PrepareLevel()
    {
        if (ui == nullptr || !game.StepUntilLevelLoaded())
        {
            return false;
        }
        manager = GameManager::Instance();
        level = manager->level();
        loads = 0; // the loads from here on
        game.world().StepSeconds(Level::kOpponentSearchSeconds + 0.05);
        for (const char* shipped : {"Turns", "Shooter"})
        {
            if (GameObject* object = level->gameObject().Find(shipped))
            {
                game.world().runtime().Destroy(*object);
            }
        }
        game.world().Step();
        GameObject& turnsObject = game.world().runtime().CreateObject("Turns", &level->gameObject());
        launcher = turnsObject.AddComponent<TestDiscLauncher>();
        ai = turnsObject.AddComponent<AI>();
        turnManager = turnsObject.AddComponent<TurnManager>();
        return true;
    }

    /// Presses start on the menu once it takes presses; true once the turns have begun.
    bool StartFromTheMenu()
    {
        UI::MainPanel* menu = root->mainPanel();
        if (!game.world().StepUntil(
                [&] { return menu->gameObject().activeInHierarchy() && menu->CanClick(); }, 60 * 20))
        {
            return false;
        }
        game.world().StepSeconds(3.0); // the menu's body fades in before the start takes presses
        GameObject* start = menu->gameObject().Find("StartButton");
        if (start == nullptr)
        {
            start = FindNamed(menu->gameObject(), "StartButton");
        }
        if (start == nullptr)
        {
            return false;
        }
        Tap(*start);
        return game.world().StepUntil([&] { return turnManager->stateMachine() != nullptr; }, 2000);
    }

    /// Loads, starts and loses the match (the player's one throw misses); true on the loss.
    bool Lose()
    {
        if (!PrepareLevel())
        {
            return false;
        }
        launcher->playerThrows = {kMiss};
        if (!StartFromTheMenu() || !game.world().StepUntil([&] { return outcome.has_value(); }, 60 * 300))
        {
            return false;
        }
        return !*outcome;
    }

    /// Steps until the lose popup is up and takes presses; null if it never is.
    LosePopup* PopupUp(double seconds = 5.0)
    {
        LosePopup* found = nullptr;
        game.world().StepUntil(
            [&]
            {
                found = dynamic_cast<LosePopup*>(ui->activePopup());
                return found != nullptr && !found->showing() && found->CanClick();
            },
            static_cast<int>(seconds * 60));
        return found != nullptr && !found->showing() && found->CanClick() ? found : nullptr;
    }

    /// The names of the popup's buttons a player can see now.
    static std::set<std::string> Shown(const LosePopup& popup)
    {
        std::set<std::string> names;
        for (const Ref<UI::PushButton>* button :
             {&popup.m_retryRVBtn, &popup.m_retryFakeRVBtn, &popup.m_reviveRVBtn, &popup.m_reviveFakeRVBtn,
              &popup.m_skipRVBtn, &popup.m_skipFakeRVBtn, &popup.m_noThanksBtn, &popup.m_nextBtn})
        {
            if (button->get() == nullptr)
            {
                continue;
            }
            const GameObject& object = (*button)->gameObject();
            const GameObject* shadow =
                object.transform().parent()->gameObject().Find(object.name() + "Shadow");
            EXPECT_TRUE(shadow == nullptr || shadow->activeSelf() == object.activeSelf())
                << object.name() << ": a hidden offer's shadow would darken the one on show";
            if (object.activeInHierarchy())
            {
                names.insert(object.name());
            }
        }
        return names;
    }

    void Tap(const GameObject& element)
    {
        game.touches().Down(1, UI::Testing::ScreenCentre(element));
        game.world().Step();
        game.touches().Up(1);
        game.world().Step();
    }
    void Tap(const Ref<UI::PushButton>& button) { Tap(button->gameObject()); }

    static GameObject* FindNamed(GameObject& under, const std::string& name)
    {
        std::vector<UI::PushButton*> buttons;
        under.GetComponentsInChildren<UI::PushButton>(buttons, true);
        for (UI::PushButton* button : buttons)
        {
            if (button->gameObject().name() == name)
            {
                return &button->gameObject();
            }
        }
        return nullptr;
    }

    int Discs() const
    {
        std::vector<Disc*> discs;
        level->gameObject().GetComponentsInChildren<Disc>(discs);
        return static_cast<int>(discs.size());
    }
    int Sent(const std::string& event)
    {
        int count = 0;
        for (const AnalyticsEvent& sent : game.analytics().events())
        {
            count += sent.name == event ? 1 : 0;
        }
        return count;
    }

    ScriptedAdsAgent agent; ///< made before the game, which is wired to it
    GameWorld game;
    UI::MainSceneUIRoot* root = nullptr;
    UI::MainSceneUIManager* ui = nullptr;
    GameManager* manager = nullptr;
    Level* level = nullptr;
    TestDiscLauncher* launcher = nullptr;
    AI* ai = nullptr;
    TurnManager* turnManager = nullptr;

    std::vector<std::string> turns;
    std::optional<bool> outcome;
    int levelEnds = 0;
    int retries = 0;
    int loads = 0;
    int revives = 0;
    Subscription playerStart = PlayerTurnState::onPlayerTurnStart.Subscribe(
        [this](int i) { turns.push_back("P" + std::to_string(i)); });
    Subscription opponentStart = OpponentTurnState::onOpponentTurnStart.Subscribe(
        [this](int i) { turns.push_back("O" + std::to_string(i)); });
    Subscription levelEnd = GameManager::onLevelEnd.Subscribe(
        [this](bool won)
        {
            outcome = won;
            ++levelEnds;
        });
    Subscription retry = LosePopup::onRetryLevel.Subscribe([this] { ++retries; });
    Subscription loaded = GameManager::onLevelLoaded.Subscribe([this] { ++loads; });
    Subscription revived = GameManager::onRevive.Subscribe([this] { ++revives; });
};

} // namespace

// What the popup offers, by the configuration and the saved free offer: exactly one way back
// (or only "next" without ads), and "no thanks" only once its delay has passed.
TEST(LosePopup, OffersOneWayBackByTheSettingsAndNoThanksAfterItsDelay)
{
    struct Case
    {
        const char* name;
        LoseOptions options;
        std::set<std::string> offered;
        bool noThanksLater;
    };
    const std::vector<Case> cases = {
        {"free revive", LoseOptions(), {"ReviveFakeRVButton"}, true},
        {"revive after the free one", LoseOptions().FreeSpent(), {"ReviveRVButton"}, true},
        {"no free videos", LoseOptions().NoFreeVideos(), {"ReviveRVButton"}, true},
        {"free retry", LoseOptions().Retry(), {"RetryFakeRVButton"}, true},
        {"retry after the free one", LoseOptions().Retry().FreeSpent(), {"RetryRVButton"}, true},
        {"ads off", LoseOptions().NoAds(), {"NextButton"}, false},
        {"next only", LoseOptions().OnlyNext(), {"NextButton"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LostMatch match(c.options);
        ASSERT_TRUE(match.Lose());
        LosePopup* popup = match.PopupUp();
        ASSERT_NE(popup, nullptr) << "the loss opens the lose popup";
        EXPECT_EQ(match.ui->currentPanel()->GetType(), "GamePanel") << "the match stays behind it";
        EXPECT_EQ(LostMatch::Shown(*popup), c.offered);
        if (!c.noThanksLater)
        {
            match.game.world().StepSeconds(popup->noThanksDelay() + 1.0);
            EXPECT_EQ(LostMatch::Shown(*popup), c.offered) << "no \"no thanks\" beside \"next\"";
            continue;
        }
        EXPECT_FLOAT_EQ(popup->noThanksDelay(), match.game.config().ui.noThankBtnApparitionDelay);
        // The popup is up after its delay and its show; "no thanks" counts from Init.
        match.game.world().StepSeconds(popup->noThanksDelay() - UI::GamePanel::kLosePopupDelay - 0.6);
        EXPECT_FALSE(popup->m_noThanksBtn->gameObject().activeSelf()) << "too early for \"no thanks\"";
        match.game.world().StepSeconds(0.8);
        std::set<std::string> later = c.offered;
        later.insert("NoThanksButton");
        EXPECT_EQ(LostMatch::Shown(*popup), later);
    }
}

// The first loss revives for free: the popup closes, nothing is reloaded, and the match goes on
// from where it stood (the discs on the board, both totals, the player's turn with one more
// throw); the free offer is spent in the save file. After the extra throw the totals decide again.
TEST(LosePopup, AFreeReviveGivesThePlayerOneMoreThrowInTheSameMatch)
{
    LostMatch match;
    ASSERT_TRUE(match.Lose());
    const float playerTotal = match.turnManager->playerTurnState()->totalScore;
    const float opponentTotal = match.turnManager->opponentTurnState()->totalScore;
    ASSERT_LT(playerTotal, opponentTotal);
    const int discs = match.Discs();
    const std::vector<std::string> turnsBefore = match.turns;
    ASSERT_EQ(turnsBefore, (std::vector<std::string>{"P0", "O0"}));
    LosePopup* popup = match.PopupUp();
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(match.game.datas().fakeRVRetryUsed());

    match.launcher->playerThrows = {kFar};
    match.Tap(popup->m_reviveFakeRVBtn);
    ASSERT_TRUE(match.game.world().StepUntil([&] { return match.revives > 0; }, 60 * 3));
    EXPECT_EQ(match.manager->gameState(), GameState::InGame);
    EXPECT_EQ(match.Sent("video_for_continue"), 1);
    EXPECT_EQ(match.manager->currentLevelAdsWatchedToContinue(), 1);
    EXPECT_EQ(match.manager->currentVirtualCamera(), match.level->m_levelVirtualCamera.get())
        << "back to the game camera";
    EXPECT_EQ(match.retries, 0) << "a revive is no replay";
    match.game.world().StepSeconds(ApplicationManager::kSaveDelaySeconds + 0.1);
    EXPECT_TRUE(match.game.ReadSave().fakeRVRetryUsed) << "the free offer is spent in the save file";
    EXPECT_NE(match.ui->activePopup(), popup) << "the popup has closed";
    EXPECT_FALSE(popup->gameObject().activeSelf());

    ASSERT_TRUE(match.game.world().StepUntil([&] { return match.levelEnds == 2; }, 60 * 60));
    EXPECT_EQ(match.loads, 0) << "nothing was reloaded";
    EXPECT_EQ(match.manager->level(), match.level) << "the same level";
    EXPECT_EQ(match.turns, (std::vector<std::string>{"P0", "O0", "P1"})) << "one more throw for the player";
    EXPECT_EQ(match.Discs(), discs + 1) << "the earlier discs stayed where they were";
    EXPECT_FLOAT_EQ(match.turnManager->opponentTurnState()->totalScore, opponentTotal);
    EXPECT_GT(match.turnManager->playerTurnState()->totalScore, playerTotal) << "the far zone counts";
    if (!*match.outcome)
    {
        // Lost again: the popup comes back, now with the video revive.
        LosePopup* again = match.PopupUp();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(LostMatch::Shown(*again), (std::set<std::string>{"ReviveRVButton"}));
    }
}

// The free offer spent once stays spent in a later session on the same save.
TEST(LosePopup, TheSpentFreeOfferSurvivesAReload)
{
    TempFolder kept;
    {
        LostMatch first;
        ASSERT_TRUE(first.Lose());
        LosePopup* popup = first.PopupUp();
        ASSERT_NE(popup, nullptr);
        first.Tap(popup->m_reviveFakeRVBtn);
        ASSERT_TRUE(first.game.world().StepUntil([&] { return first.revives > 0; }, 60 * 3));
        first.game.world().StepSeconds(ApplicationManager::kSaveDelaySeconds + 0.1);
        fs::copy(first.game.dataFolder(), kept.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    LostMatch second(LoseOptions().From(kept.path()));
    ASSERT_TRUE(second.Lose());
    EXPECT_TRUE(second.game.datas().fakeRVRetryUsed()) << "read back from the save file";
    LosePopup* popup = second.PopupUp();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(LostMatch::Shown(*popup), (std::set<std::string>{"ReviveRVButton"}));
}

// Declining replays the level against the same opponent and weakens it; a granted retry replays
// it against a new one without weakening it. Both go through the menu with the level reloaded.
TEST(LosePopup, NoThanksReplaysAgainstTheSameWeakenedOpponentAndARetryMeetsANewOne)
{
    enum class Choice
    {
        NoThanks,
        Next,
        Retry,
        BackKey
    };
    struct Case
    {
        const char* name;
        Choice choice;
        LoseOptions options;
        bool sameOpponent;
        int weakened;
        bool freeSpent;
    };
    const std::vector<Case> cases = {
        {"no thanks", Choice::NoThanks, LoseOptions(), true, 1, false},
        {"next without ads", Choice::Next, LoseOptions().NoAds(), true, 1, false},
        {"the back key", Choice::BackKey, LoseOptions(), true, 1, false},
        {"free retry", Choice::Retry, LoseOptions().Retry(), false, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LostMatch match(c.options);
        ASSERT_TRUE(match.Lose());
        const std::string opponent = match.manager->currentOpponentName;
        const int levelIndex = match.manager->currentLevelIndex();
        const int decrease = AI::aiDecrease();
        LosePopup* popup = match.PopupUp();
        ASSERT_NE(popup, nullptr);
        switch (c.choice)
        {
        case Choice::NoThanks:
            match.game.world().StepSeconds(popup->noThanksDelay());
            match.Tap(popup->m_noThanksBtn);
            break;
        case Choice::Next:
            match.Tap(popup->m_nextBtn);
            break;
        case Choice::Retry:
            match.Tap(popup->m_retryFakeRVBtn);
            break;
        case Choice::BackKey:
            match.game.touches().KeyDown(KeyCode::Escape);
            match.game.world().Step();
            match.game.touches().KeyUp(KeyCode::Escape);
            match.game.world().Step();
            break;
        }
        ASSERT_TRUE(match.game.world().StepUntil([&] { return match.loads == 1; }, 60 * 10));
        ASSERT_TRUE(match.game.world().StepUntil(
            [&] { return match.ui->currentPanel()->GetType() == "MainPanel"; }, 60 * 10));
        match.game.world().StepSeconds(Level::kOpponentSearchSeconds + 0.5);
        EXPECT_EQ(match.ui->activePopup(), nullptr) << "the popup has closed";
        EXPECT_EQ(match.revives, 0);
        EXPECT_EQ(match.manager->currentLevelIndex(), levelIndex) << "the lost level again";
        EXPECT_EQ(match.game.datas().totalLevelDoneCount(), kHardLevelDone);
        EXPECT_EQ(match.retries, c.weakened);
        EXPECT_EQ(AI::aiDecrease(), decrease + c.weakened);
        EXPECT_EQ(match.manager->currentOpponentName == opponent, c.sameOpponent) << opponent;
        EXPECT_EQ(match.game.ReadSave().fakeRVRetryUsed, c.freeSpent);
        EXPECT_FALSE(match.manager->sameLevel) << "the new level has taken its opponent";
    }
}

// The weakening reaches the replay: the hard opponent plans its throws one step weaker.
TEST(LosePopup, TheReplayAfterNoThanksMeetsAWeakerOpponent)
{
    LostMatch match;
    ASSERT_TRUE(match.Lose());
    EXPECT_EQ(match.ai->difficulty(), 3) << "the hard opponent won the first match";
    LosePopup* popup = match.PopupUp();
    ASSERT_NE(popup, nullptr);
    match.game.world().StepSeconds(popup->noThanksDelay());
    match.Tap(popup->m_noThanksBtn);
    ASSERT_TRUE(match.game.world().StepUntil([&] { return match.loads == 1; }, 60 * 10));
    match.outcome.reset();
    match.turns.clear();
    ASSERT_TRUE(match.Lose() || match.outcome.has_value());
    EXPECT_EQ(match.ai->difficulty(), 2) << "one step weaker on the replay";
}

// A video revive that the scene manager refuses leaves the popup up and taking presses, with
// nothing granted; the player may still decline.
TEST(LosePopup, ARefusedVideoGrantsNothingAndTheDeclineStillWorks)
{
    LostMatch match(LoseOptions().FreeSpent());
    ASSERT_TRUE(match.Lose());
    LosePopup* popup = match.PopupUp();
    ASSERT_NE(popup, nullptr);
    match.Tap(popup->m_reviveRVBtn);
    match.game.world().StepSeconds(1.0);
    EXPECT_EQ(match.ui->activePopup(), popup);
    EXPECT_TRUE(popup->CanClick());
    EXPECT_FALSE(popup->retryOrReviveValidated());
    EXPECT_EQ(match.revives, 0);
    match.game.world().StepSeconds(popup->noThanksDelay());
    match.Tap(popup->m_noThanksBtn);
    ASSERT_TRUE(match.game.world().StepUntil([&] { return match.loads == 1; }, 60 * 10));
    EXPECT_EQ(match.retries, 1);
    EXPECT_EQ(match.revives, 0);
}

// The video revive: the request is for the retry placement and holds the popup's presses; a
// reward revives (and spends the free offer too); a failure gives nothing and takes presses again,
// so the player may try again or decline.
TEST(LosePopup, AVideoReviveNeedsTheRewardAndAFailureGivesThePressesBack)
{
    for (const RewardedVideoEvent outcome : {RewardedVideoEvent::Rewarded, RewardedVideoEvent::Failed})
    {
        const bool rewarded = outcome == RewardedVideoEvent::Rewarded;
        SCOPED_TRACE(rewarded ? "rewarded" : "failed");
        LostMatch match(LoseOptions().NoFreeVideos());
        ScriptedAdsAgent& agent = match.agent;
        agent.rewardedReady = true;
        ASSERT_TRUE(match.Lose());
        LosePopup* popup = match.PopupUp();
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(LostMatch::Shown(*popup), (std::set<std::string>{"ReviveRVButton"}));
        match.launcher->playerThrows = {kFar};
        match.Tap(popup->m_reviveRVBtn);
        ASSERT_EQ(agent.rewardedShown, (std::vector<std::string>{LosePopup::kRetryPlacement}));
        EXPECT_FALSE(popup->CanClick()) << "no second choice while the video plays";
        match.game.world().StepSeconds(2.0);
        EXPECT_EQ(match.revives, 0) << "nothing before the video's outcome";
        agent.Report(outcome);
        if (rewarded)
        {
            agent.Report(RewardedVideoEvent::Closed);
        }
        match.game.world().StepSeconds(1.0 + ApplicationManager::kSaveDelaySeconds);
        EXPECT_EQ(match.revives, rewarded ? 1 : 0);
        EXPECT_EQ(match.game.ReadSave().fakeRVRetryUsed, rewarded);
        EXPECT_EQ(match.retries, 0);
        if (rewarded)
        {
            EXPECT_NE(match.ui->activePopup(), popup);
            EXPECT_TRUE(match.game.world().StepUntil([&] { return match.levelEnds == 2; }, 60 * 60))
                << "the extra throw is played and the match ends again";
            continue;
        }
        EXPECT_EQ(match.ui->activePopup(), popup) << "the popup stays up";
        EXPECT_TRUE(popup->CanClick());
        // Again, then declined.
        match.Tap(popup->m_reviveRVBtn);
        EXPECT_EQ(agent.rewardedShown.size(), 2u);
        agent.Report(RewardedVideoEvent::Failed);
        match.game.world().StepSeconds(popup->noThanksDelay());
        match.Tap(popup->m_noThanksBtn);
        ASSERT_TRUE(match.game.world().StepUntil([&] { return match.loads == 1; }, 60 * 10));
        EXPECT_EQ(match.retries, 1);
        EXPECT_EQ(match.revives, 0);
    }
}

TEST(LosePopup, AVideoThatFailsBeforeItsRequestReturnsGivesThePressesBack)
{
    LostMatch match(LoseOptions().NoFreeVideos());
    ScriptedAdsAgent& agent = match.agent;
    agent.rewardedReady = true;
    agent.reportAtShow = RewardedVideoEvent::Failed;
    ASSERT_TRUE(match.Lose());
    LosePopup* popup = match.PopupUp();
    ASSERT_NE(popup, nullptr);
    match.Tap(popup->m_reviveRVBtn);
    ASSERT_EQ(agent.rewardedShown.size(), 1u);
    EXPECT_TRUE(popup->CanClick()) << "the failure came last: the popup takes presses again";
    match.game.world().StepSeconds(popup->noThanksDelay());
    match.Tap(popup->m_noThanksBtn);
    ASSERT_TRUE(match.game.world().StepUntil([&] { return match.loads == 1; }, 60 * 10));
    EXPECT_EQ(match.retries, 1);
    EXPECT_EQ(match.revives, 0);
}

// A look at the popup, not a check: run with --gtest_also_run_disabled_tests
// --gtest_filter='LosePopupPreview*' and LOSE_PREVIEW_DIR=folder to get its screens (540 x 960).
TEST(LosePopupPreview, DISABLED_WritesTheFreeTheVideoAndTheNextScreens)
{
    const char* folder = std::getenv("LOSE_PREVIEW_DIR");
    const std::string out = folder != nullptr ? folder : "/tmp";
    const std::vector<std::pair<std::string, LoseOptions>> screens = {
        {"lose_free.png", LoseOptions()},
        {"lose_video.png", LoseOptions().FreeSpent()},
        {"lose_next.png", LoseOptions().NoAds()},
    };
    for (const auto& [name, options] : screens)
    {
        LostMatch match(LoseOptions(options).Drawn(540, 960));
        ASSERT_NE(match.game.render(), nullptr);
        ASSERT_TRUE(match.Lose());
        LosePopup* popup = match.PopupUp();
        ASSERT_NE(popup, nullptr);
        match.game.world().StepSeconds(popup->noThanksDelay());
        EXPECT_TRUE(match.game.render()->SaveScreenshot(out + "/" + name));
    }
}

} // namespace Corvel::Testing
