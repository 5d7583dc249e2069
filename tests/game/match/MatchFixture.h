/*
 * Runs whole matches under script for the turn tests. MatchSetup() prepares the content and the
 * save; MatchFixture boots the level, replaces its turn objects with scripted ones and records the
 * events of the match. A test constructs the fixture, calls Start() to pass the intro, and may
 * then call PlayToTheEnd() before reading the recorded turns, totals and outcome.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/app/GameDatas.h"
#include "game/match/AI.h"
#include "game/match/ActorState.h"
#include "game/match/Disc.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/OpponentTurnState.h"
#include "game/match/PlayerTurnState.h"
#include "game/match/TurnManager.h"
#include "support/GameWorld.h"
#include "tests/game/match/TestDiscLauncher.h"

namespace Corvel::Testing
{

/// The fade of the match fixtures, in seconds.
constexpr float kMatchFade = 0.2f;

// The arguments are captured by value because both callbacks run after this function has returned.
inline GameWorld::Setup MatchSetup(int levelDone, int throwCount, bool zonesScore, int levelProgression = 0)
{
    GameWorld::Setup setup;
    setup.editContent = [throwCount, zonesScore](GameConfig& config, GameAssets& assets)
    {
        config.game.throwCount = throwCount;
        config.ui.fadeTransitionDuration = kMatchFade;
        if (!zonesScore)
        {
            // Zones keep their place on the board and merely give no points, so the rest of the
            // match is unaffected by the switch.
            for (TargetInfo& info : assets.targetsInfo)
            {
                info.score = 0.0f;
            }
        }
    };
    setup.prepareData = [levelDone, levelProgression](const std::filesystem::path& folder)
    {
        Testing::WriteSave(folder,
                           [&](GameDatas& datas)
                           {
                               datas.SetLevelProgression(levelProgression);
                               datas.SetTotalLevelDoneCount(levelDone);
                           });
    };
    return setup;
}

/// A classic level (the first unless told) with a turn manager, the AI and a scripted launcher on
/// one object, recording the turns, totals and the outcome.
struct MatchFixture
{
    MatchFixture(int levelDone, int throwCount, bool zonesScore = true, int levelProgression = 0)
        : game(MatchSetup(levelDone, throwCount, zonesScore, levelProgression))
    {
        // `game` is already built when the body runs, so draws made during its construction cannot
        // shift the sequence that starts here.
        Random::SeedShared(11);
        // The retry count is static. It is cleared here and in the destructor, so no count passes
        // from one match to the next.
        AI::ResetRetries();
        EXPECT_TRUE(game.StepUntilLevelLoaded());
        manager = GameManager::Instance();
        level = manager->level();
        game.world().StepSeconds(Level::kOpponentSearchSeconds + 0.05);
        // The level's own turn manager and drag control give way to the scripted ones.
        for (const char* shipped : {"Turns", "Shooter"})
        {
            // A level without one of these objects is accepted as it is.
            if (GameObject* object = level->gameObject().Find(shipped))
            {
                game.world().runtime().Destroy(*object);
            }
        }
        // A frame passes before the new object takes over the name "Turns" from the destroyed one.
        game.world().Step();
        GameObject& turns = game.world().runtime().CreateObject("Turns", &level->gameObject());
        launcher = turns.AddComponent<TestDiscLauncher>();
        ai = turns.AddComponent<AI>();
        turnManager = turns.AddComponent<TurnManager>();
    }
    ~MatchFixture() { AI::ResetRetries(); }

    // Waits for the state machine, which appears some time after the intro begins. Call this
    // before player() or opponent(), as they dereference the turn states unchecked.
    void Start()
    {
        manager->StartGame();
        ASSERT_TRUE(game.world().StepUntil([&] { return turnManager->stateMachine() != nullptr; }, 2000));
    }
    bool PlayToTheEnd()
    {
        // Gives up after 18000 frames, five minutes at 60 a second, and then returns false.
        return game.world().StepUntil([&] { return outcome.has_value(); }, 60 * 300);
    }

    PlayerTurnState& player() { return *turnManager->playerTurnState(); }
    OpponentTurnState& opponent() { return *turnManager->opponentTurnState(); }
    static float Scored(const ActorState& side)
    {
        float sum = 0.0f;
        for (const Ref<Disc>& disc : side.allDisc)
        {
            // An empty reference counts as zero, so a disc that no longer exists does not break
            // the sum.
            sum += disc ? disc->Score() : 0.0f;
        }
        return sum;
    }

    GameWorld game;
    GameManager* manager = nullptr;
    Level* level = nullptr;
    TestDiscLauncher* launcher = nullptr;
    AI* ai = nullptr;
    TurnManager* turnManager = nullptr;

    std::vector<std::string> turns;
    std::vector<double> endTurnTimes;
    std::vector<std::pair<bool, int>> totals;
    // Stays empty until the level ends, which keeps an unfinished match apart from a lost one.
    std::optional<bool> outcome;
    double outcomeTime = 0.0;
    // The subscriptions are declared after the containers they fill, so they are created later and
    // destroyed sooner. They are active before the constructor's body runs and therefore also
    // record events during loading.
    Subscription playerStart = PlayerTurnState::onPlayerTurnStart.Subscribe(
        [this](int i) { turns.push_back("P" + std::to_string(i)); });
    Subscription opponentStart = OpponentTurnState::onOpponentTurnStart.Subscribe(
        [this](int i) { turns.push_back("O" + std::to_string(i)); });
    Subscription endTurn = ActorState::onEndTurn.Subscribe([this] { endTurnTimes.push_back(Time::time); });
    Subscription total = ActorState::onTotalScoreUpdated.Subscribe([this](bool isPlayer, int inc)
                                                                   { totals.emplace_back(isPlayer, inc); });
    Subscription levelEnd = GameManager::onLevelEnd.Subscribe(
        [this](bool won)
        {
            outcome = won;
            outcomeTime = Time::time;
        });
};
} // namespace Corvel::Testing
