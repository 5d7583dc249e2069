/*
 * Checks how the game manager picks and loads a level, changes state, switches cameras and books
 * wins, losses and skips. Apart from the plain table for ChooseLevelIndex, each test writes a save
 * through Progress, boots a GameWorld on it and waits for the level before it touches
 * GameManager::Instance(). The save must exist before the boot because its counters decide which
 * level is loaded. Match results are triggered by direct calls such as LevelWon rather than by
 * play, and their effects are read back from the game data, the analytics events, the haptics
 * record and the save file.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Math.h"
#include "engine/platform/Haptics.h"
#include "game/app/GameDatas.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "support/GameWorld.h"

using namespace Corvel;
using Corvel::Testing::GameWorld;

namespace
{
// Returns a function that writes the save once the world's data folder is known. The counters are
// stored as given, which lets tests start from negative values.
std::function<void(const std::filesystem::path&)> SaveWith(int levelProgression, int postGameLevelDoneCount,
                                                           int totalLevelDoneCount)
{
    // Captures by value, since SaveWith has long returned when the world set-up calls this and
    // references to its parameters would dangle.
    return [=](const std::filesystem::path& folder)
    {
        Testing::WriteSave(folder,
                           [&](GameDatas& datas)
                           {
                               datas.SetLevelProgression(levelProgression);
                               datas.SetPostGameLevelDoneCount(postGameLevelDoneCount);
                               datas.SetTotalLevelDoneCount(totalLevelDoneCount);
                           });
    };
}

// A negative skip leaves the configured onboarding count alone. Zero cannot serve for that,
// because it is a real setting: skip no levels.
GameWorld::Setup Progress(int levelProgression, int postGame = 0, int total = 0, int skip = -1)
{
    GameWorld::Setup setup;
    setup.prepareData = SaveWith(levelProgression, postGame, total);
    if (skip >= 0)
    {
        setup.editContent = [skip](GameConfig& config, GameAssets&)
        { config.meta.onBoardingGameLevelToSkipCount = skip; };
    }
    return setup;
}

// Keeps order and repeats, so a comparison with a list also checks the sequence of events and that
// nothing extra was sent.
std::vector<std::string> Names(const MemoryAnalyticsSink& sink)
{
    std::vector<std::string> names;
    for (const auto& e : sink.events())
    {
        names.push_back(e.name);
    }
    return names;
}

// Returns the last event of that name, as the loop runs on after a match, or null if there is
// none. The pointer leads into the sink's own list, so use it before the sink is cleared or
// receives more events.
const AnalyticsEvent* Find(const MemoryAnalyticsSink& sink, const std::string& name)
{
    const AnalyticsEvent* found = nullptr;
    for (const auto& e : sink.events())
    {
        if (e.name == name)
        {
            found = &e;
        }
    }
    return found;
}
} // namespace

// During the first pass the progression is the index itself, with negative values taken as 0. From
// then on the index is skip + (postGame mod (levels - skip)), and a skip that leaves no levels
// counts as 0.
TEST(GameManagerLevelChoice, FirstPassThenTheCycleWithoutOnboarding)
{
    struct Case
    {
        int levels, progression, postGame, skip, expected;
    };
    // In the row 20, 20, 17, 3 the cycle has 17 levels, 17 mod 17 is 0 and the index is back at 3.
    // For the count -3 with 10 levels and skip 2, the remainder must wrap to 5, giving 7; the
    // plain % of C++ would yield -3 and an index of -1.
    const Case cases[] = {
        {20, 0, 0, 3, 0},   {20, 4, 7, 3, 4},    {20, 19, 0, 3, 19}, // first pass
        {20, 20, 0, 3, 3},  {20, 20, 16, 3, 19}, {20, 20, 17, 3, 3}, // the cycle 3..19
        {10, 10, 9, 2, 3},                                           // 2 + (9 mod 8)
        {10, 10, 4, 10, 4}, {10, 10, 13, 12, 3},                     // skip >= L: the whole list
        {1, 5, 7, 0, 0},    {10, 10, -3, 2, 7},                      // a negative count stays in the cycle
        {10, -1, 0, 2, 0},  {10, -40, 6, 2, 0}, // a negative progression: the first level
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(GameManager::ChooseLevelIndex(c.levels, c.progression, c.postGame, c.skip), c.expected)
            << c.levels << " levels, progression " << c.progression << ", post " << c.postGame << ", skip "
            << c.skip;
    }
}

TEST(GameManagerBoot, LoadsTheLevelTheSaveSelects)
{
    struct Case
    {
        int progression, postGame, skip, expectedIndex;
    };
    // The shipped themes have 12 levels.
    const Case cases[] = {{4, 0, -1, 4},  {12, 0, 2, 2}, {12, 11, 2, 3},
                          {30, 25, 0, 1}, {-1, 0, 2, 0}, {-9, 4, 2, 0}};
    // With 12 levels, a count of 11 and skip 2 give 2 + (11 mod 10) = 3, and a count of 25 with
    // skip 0 gives 25 mod 12 = 1.
    for (const auto& c : cases)
    {
        GameWorld game(Progress(c.progression, c.postGame, 0, c.skip));
        ASSERT_TRUE(game.StepUntilLevelLoaded());
        GameManager* manager = GameManager::Instance();
        EXPECT_EQ(manager->currentLevelIndex(), c.expectedIndex) << "progression " << c.progression;
        const auto& levels = game.assets().levels(game.config().theme);
        // Compares names so that the object in the world is checked as well, not just the index
        // the manager reports.
        EXPECT_EQ(manager->level()->gameObject().name(),
                  levels[static_cast<std::size_t>(c.expectedIndex)].name);
        EXPECT_EQ(manager->gameState(), GameState::InMenu);
    }
}

TEST(GameManagerBoot, TheLoadingSequenceTakesThreeFramesAndIgnoresASecondRequest)
{
    GameWorld game(Progress(1));
    ASSERT_TRUE(game.StepUntilLevelLoaded());
    GameManager* manager = GameManager::Instance();
    // This handle does not keep the level alive: it turns false once the object is destroyed. That
    // makes it possible to tell the manager letting go of the old level from its actual end.
    Ref<Level> first(manager->level());
    int loadedEvents = 0;
    // Subscribed after the boot, so the first load is not counted.
    auto sub = GameManager::onLevelLoaded.Subscribe([&] { ++loadedEvents; });

    manager->SetTargetLevelAndLoadLevel();
    EXPECT_TRUE(manager->inLoading());
    manager->SetTargetLevelAndLoadLevel(); // ignored while loading
    EXPECT_EQ(manager->level(), nullptr) << "the old level is on its way out";
    EXPECT_TRUE(first) << "destruction waits for the end of the frame";
    game.world().Step(); // the new level comes in; the old one goes at the end of the frame
    EXPECT_FALSE(first);
    EXPECT_NE(manager->level(), nullptr);
    EXPECT_TRUE(manager->inLoading());
    EXPECT_EQ(loadedEvents, 0);
    game.world().Step(); // then the load completes
    EXPECT_FALSE(manager->inLoading());
    // A single event for two requests shows that the second one was dropped, not queued.
    EXPECT_EQ(loadedEvents, 1);
    // The save has not changed, so old and new level share a name. Comparing addresses shows that
    // the name now leads to the new object.
    EXPECT_EQ(game.world().runtime().FindObject(manager->level()->gameObject().name()),
              &manager->level()->gameObject());
}

TEST(GameManagerMatch, AWinAdvancesTheProgressionAndReports)
{
    GameWorld game(Progress(4, 0, 7));
    ASSERT_TRUE(game.StepUntilLevelLoaded());
    GameManager* manager = GameManager::Instance();
    std::vector<bool> ends;
    auto sub = GameManager::onLevelEnd.Subscribe([&](bool win) { ends.push_back(win); });
    Haptics::Device().ClearPlayed();
    // Drops what was sent while booting, since the list of names below is compared as a whole.
    game.analytics().Clear();

    manager->StartGame();
    EXPECT_EQ(manager->gameState(), GameState::InGame);
    EXPECT_EQ(game.datas().currentLevelAttemps(), 1);
    const AnalyticsEvent* start = Find(game.analytics(), "level_start");
    ASSERT_NE(start, nullptr);
    // The level_id is the total of levels done, 7 in this save, and not the progression, which is
    // 4.
    EXPECT_EQ(start->properties, (AnalyticsProperties{{"level_id", 7}, {"attempt", 1}}));

    manager->Revive(); // one revive before the win is counted in level_complete
    manager->LevelWon();
    EXPECT_EQ(manager->gameState(), GameState::EndGame);
    EXPECT_EQ(Names(game.analytics()),
              (std::vector<std::string>{"level_start", "level_07_start", "video_for_continue",
                                        "level_complete", "level_07_completed"}));
    EXPECT_EQ(Find(game.analytics(), "level_complete")->properties,
              (AnalyticsProperties{{"level_id", 7}, {"attempt", 1}, {"ads_watched_to_continue", 1}}));
    EXPECT_EQ(game.datas().levelProgression(), 5);
    EXPECT_EQ(game.datas().postGameLevelDoneCount(), 0);
    EXPECT_EQ(game.datas().totalLevelDoneCount(), 8);
    EXPECT_EQ(game.datas().currentLevelAttemps(), 0);
    // The count is back at 0 although level_complete carried 1, so the event has to be sent before
    // the counter is reset. The same holds for the attempts.
    EXPECT_EQ(manager->currentLevelAdsWatchedToContinue(), 0);
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_EQ(Haptics::Device().played().back(), HapticType::Success);
}

TEST(GameManagerMatch, AfterTheFirstPassAWinMovesTheCycleOn)
{
    GameWorld game(Progress(12, 9, 40, 2));
    ASSERT_TRUE(game.StepUntilLevelLoaded());
    GameManager* manager = GameManager::Instance();
    // Progression 12 equals the number of levels, so the first pass is over and the index is 2 + 9
    // = 11, the last level. The win then moves only the post-game count, to 10, which leads back
    // to 2.
    EXPECT_EQ(manager->currentLevelIndex(), 2 + 9 % 10);
    manager->StartGame();
    manager->LevelWon();
    EXPECT_EQ(game.datas().levelProgression(), 12);
    EXPECT_EQ(game.datas().postGameLevelDoneCount(), 10);
    EXPECT_EQ(game.datas().totalLevelDoneCount(), 41);
}

TEST(GameManagerMatch, LossesRetriesSkipsAndTheNumberedEventsCutOff)
{
    GameWorld game(Progress(3, 0, 99));
    ASSERT_TRUE(game.StepUntilLevelLoaded());
    GameManager* manager = GameManager::Instance();
    game.analytics().Clear();

    manager->StartGame();
    manager->LevelFailed();
    EXPECT_EQ(manager->gameState(), GameState::InGame) << "a loss leaves the state alone";
    EXPECT_EQ(Haptics::Device().played().back(), HapticType::Failure);
    EXPECT_EQ(game.datas().levelProgression(), 3);
    manager->StartGame(); // the retry counts another attempt
    EXPECT_EQ(game.datas().currentLevelAttemps(), 2);
    // With a total of 99 only the plain events appear, without the numbered ones that a total of 7
    // produces next to them.
    EXPECT_EQ(Names(game.analytics()),
              (std::vector<std::string>{"level_start", "level_failed", "level_start"}));
    EXPECT_EQ(Find(game.analytics(), "level_failed")->properties, (AnalyticsProperties{{"level_id", 99}}));

    game.analytics().Clear();
    manager->IncreaseLevelDoneCount(); // a skip advances like a win, silently
    EXPECT_TRUE(game.analytics().events().empty());
    EXPECT_EQ(game.datas().levelProgression(), 4);
    EXPECT_EQ(game.datas().totalLevelDoneCount(), 100);
    // A skip leaves the attempts as they were, whereas a win sets them to 0.
    EXPECT_EQ(game.datas().currentLevelAttemps(), 2);
}

TEST(GameManagerMatch, AWinFromANegativeProgressionMovesTheFirstPassOn)
{
    GameWorld game(Progress(-5, 0, 3));
    ASSERT_TRUE(game.StepUntilLevelLoaded());
    GameManager* manager = GameManager::Instance();
    ASSERT_EQ(manager->currentLevelIndex(), 0);
    manager->StartGame();
    manager->LevelWon();
    // The negative value counts as 0 before the win adds one. Adding to -5 directly would give -4,
    // which selects the first level again.
    EXPECT_EQ(game.datas().levelProgression(), 1) << "the next win plays level 1, not level 0 again";
    EXPECT_EQ(game.datas().postGameLevelDoneCount(), 0);
    EXPECT_EQ(game.datas().totalLevelDoneCount(), 4);
}

TEST(GameManagerMatch, EveryLevelEndReachesTheSaveFileOneSecondLater)
{
    struct Case
    {
        const char* name;
        std::function<void(GameManager&)> end;
        int progression, total, attempts;
    };
    // The save starts at progression 3 and total 7, and StartGame makes the attempts 1. A win
    // advances both counters and clears the attempts, a skip advances them and keeps the attempts,
    // and a failure changes neither counter.
    const Case cases[] = {
        {"won", [](GameManager& m) { m.LevelWon(); }, 4, 8, 0},
        {"failed", [](GameManager& m) { m.LevelFailed(); }, 3, 7, 1},
        {"skipped", [](GameManager& m) { m.IncreaseLevelDoneCount(); }, 4, 8, 1},
    };
    for (const Case& c : cases)
    {
        GameWorld game(Progress(3, 0, 7));
        ASSERT_TRUE(game.StepUntilLevelLoaded()) << c.name;
        GameManager* manager = GameManager::Instance();
        manager->StartGame();
        c.end(*manager);
        // The two waits, 0.9 s and then 0.2 s more, put one reading of the file on each side of
        // the one-second delay.
        game.world().StepSeconds(0.9);
        EXPECT_EQ(game.ReadSave().totalLevelDoneCount, 7) << c.name << ": the save waits a second";
        game.world().StepSeconds(0.2);
        const SavedDatas saved = game.ReadSave();
        EXPECT_EQ(saved.levelProgression, c.progression) << c.name;
        EXPECT_EQ(saved.totalLevelDoneCount, c.total) << c.name;
        // For the failed row this is the value that shows the file was written, as its progression
        // and total are the same before and after.
        EXPECT_EQ(saved.currentLevelAttemps, c.attempts) << c.name;
        EXPECT_FALSE(game.datas().dirty) << c.name;
    }
}

TEST(GameManagerState, ChangesRaiseExitThenEnterAndTurnTheLight)
{
    GameWorld game(Progress(0));
    ASSERT_TRUE(game.StepUntilLevelLoaded());
    GameManager* manager = GameManager::Instance();
    GameObject* light = game.world().runtime().FindObject("Directional Light");
    ASSERT_NE(light, nullptr);
    // The light turns gradually, so it gets time to settle in its menu pose before it is compared.
    game.world().StepSeconds(0.6);
    // For unit quaternions a dot product of 1 means the same rotation, so one number compares the
    // whole orientation.
    EXPECT_NEAR(glm::dot(light->transform().rotation(), EulerToQuat({110, 15, 0})), 1.0f, 1e-4);

    std::vector<std::string> calls;
    // Both subscriptions come after the boot, so the list holds only the changes made below.
    auto exitSub = GameManager::OnStateExit.Subscribe(
        [&](GameState s) { calls.push_back("exit " + std::string(ToString(s))); });
    auto enterSub = GameManager::OnStateEnter.Subscribe(
        [&](GameState s) { calls.push_back("enter " + std::string(ToString(s))); });
    manager->SetGameState(GameState::InMenu);
    EXPECT_TRUE(calls.empty()) << "the same state again does nothing";
    manager->SetGameState(GameState::InGame);
    EXPECT_EQ(calls, (std::vector<std::string>{"exit InMenu", "enter InGame"}));
    game.world().StepSeconds(0.25);
    // A quarter of a second in, the light must still be short of its in-game pose. At 0.55 s it
    // must have arrived, which shows a turn over time and not a jump.
    const float halfway = glm::dot(light->transform().rotation(), EulerToQuat({75, 0, 0}));
    EXPECT_LT(halfway, 0.9999f);
    game.world().StepSeconds(0.3);
    EXPECT_NEAR(glm::dot(light->transform().rotation(), EulerToQuat({75, 0, 0})), 1.0f, 1e-4);
}

TEST(GameManagerCameras, OneMatchCameraIsLiveAtATime)
{
    GameWorld::Setup setup = Progress(0);
    setup.mainMenu = false; // the menu's own camera would be live
    GameWorld game(setup);
    ASSERT_TRUE(game.StepUntilLevelLoaded());
    GameManager* manager = GameManager::Instance();
    Level* level = manager->level();
    VirtualCamera* start = level->m_startVirtualCamera.get();
    VirtualCamera* play = level->m_levelVirtualCamera.get();
    ASSERT_NE(start, nullptr);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(manager->currentVirtualCamera(), start) << "a new level shows its start camera";
    EXPECT_EQ(start->priority, GameManager::kLiveCameraPriority);
    EXPECT_EQ(VirtualCamera::Live(), start);
    manager->SetCurrentVirtualCamera(play);
    // The outgoing camera has to give up its priority; otherwise both would hold the live value
    // and the choice between them would be open.
    EXPECT_EQ(start->priority, 0);
    EXPECT_EQ(play->priority, GameManager::kLiveCameraPriority);
    EXPECT_EQ(VirtualCamera::Live(), play);
}
