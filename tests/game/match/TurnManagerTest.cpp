/*
 * Plays whole matches with scripted player throws and checks turn order, scores, outcome and the
 * limit on a stuck turn. Throws are queued on the launcher as distance and angle, and each player
 * release takes one from the front. The fixture starts the match and runs it to the end, while its
 * records of turns, turn ends and score changes are compared afterwards. Handlers are subscribed
 * before the start so that they catch the first turn, and a throw that depends on where discs lie
 * is queued while the match runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/GameDatas.h"
#include "game/board/MovingObject.h"
#include "game/match/AI.h"
#include "game/match/ActorState.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/Disc.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/OpponentTurnState.h"
#include "game/match/PlayerTurnState.h"
#include "game/match/TurnManager.h"
#include "support/GameWorld.h"
#include "tests/game/match/MatchFixture.h"
#include "tests/game/match/TestDiscLauncher.h"

using namespace Corvel;
using Corvel::Testing::GameWorld;
using Corvel::Testing::LogCapture;
using Corvel::Testing::MatchFixture;
using Corvel::Testing::TestDiscLauncher;

namespace
{
// Enters the outcome's lower time bound twice, on top of the end-turn delay.
constexpr float kFade = Corvel::Testing::kMatchFade;
/// From the spawn point (z = 1.5) of the first classic level to its nearest zone (z = 9.36).
constexpr float kFirstZone = 7.86f;
/// From the same spawn point to the level's farthest zone (z = 15.48).
constexpr float kFarZone = 13.98f;

} // namespace

TEST(TurnManager, ThreeThrowsEachAlternateFromThePlayerAndTheTotalsDecideTheLevel)
{
    MatchFixture match(10, 3); // the auto-lose opponent
    for (int i = 0; i < 3; ++i)
    {
        // Planned to stop 8.16 from the spawn point, at z = 9.66, which is 0.3 past the zone's
        // mark at 9.36.
        match.launcher->playerThrows.push_back({kFirstZone + 0.3f, 0.0f});
    }
    match.Start();
    ASSERT_TRUE(match.PlayToTheEnd());

    EXPECT_EQ(match.turns, (std::vector<std::string>{"P0", "O0", "P1", "O1", "P2", "O2"}));
    EXPECT_EQ(match.endTurnTimes.size(), 6u);
    EXPECT_EQ(match.launcher->spawned, 6);
    // Only three throws were queued, so the other three shots are the opponent's, launched through
    // the same launcher.
    EXPECT_EQ(match.launcher->shots, 6);
    // A braced list needs one element type, so both states are cast to their common base.
    for (ActorState* side :
         {static_cast<ActorState*>(&match.player()), static_cast<ActorState*>(&match.opponent())})
    {
        // Stops the test on a wrong count, because the loop below would index past the end.
        ASSERT_EQ(side->allDisc.size(), 3u);
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_TRUE(side->allDisc[static_cast<std::size_t>(i)]);
            EXPECT_EQ(side->allDisc[static_cast<std::size_t>(i)]->index, i);
            EXPECT_EQ(side->allDisc[static_cast<std::size_t>(i)]->isPlayer(), side->isPlayer());
        }
        EXPECT_FALSE(side->canShoot());
        EXPECT_FALSE(side->CheckIfCanPlay());
    }
    EXPECT_EQ(match.turnManager->stateMachine()->currentState(), &match.opponent())
        << "the machine stays put";
    // A lower bound only: the outcome may come later, but not before the delay and two fades have
    // passed since the last turn ended. The 0.05 absorbs timing error.
    EXPECT_GE(match.outcomeTime - match.endTurnTimes.back(), ActorState::kEndTurnDelay + 2 * kFade - 0.05);

    // Each side's total is the sum of its own discs' scores, whichever disc moved them.
    EXPECT_FLOAT_EQ(match.player().totalScore, MatchFixture::Scored(match.player()));
    EXPECT_FLOAT_EQ(match.opponent().totalScore, MatchFixture::Scored(match.opponent()));
    EXPECT_GT(match.player().totalScore, 0.0f) << "the player's throws rest in the first zone";
    // Adds up the player's reported changes only. Starting from 0, they must reach the final
    // total, so a change that was never reported, or was reported twice, shows up here.
    float reported = 0.0f;
    for (const auto& [isPlayer, inc] : match.totals)
    {
        reported += isPlayer ? static_cast<float>(inc) : 0.0f;
    }
    EXPECT_FLOAT_EQ(reported, match.player().totalScore);
    // The comparison includes equality, so a tie counts as a win.
    EXPECT_EQ(*match.outcome, match.player().totalScore >= match.opponent().totalScore);
}

TEST(TurnManager, AWholeMatchAgainstTheAutoLoseOpponentIsWonAndAdvancesTheProgress)
{
    MatchFixture match(10, 2);
    match.launcher->playerThrows = {{kFirstZone + 0.3f}, {kFarZone}};
    match.Start();
    ASSERT_TRUE(match.PlayToTheEnd());
    // Reading an empty optional is undefined, so the test ends here if no outcome was recorded.
    ASSERT_TRUE(match.outcome.has_value());
    EXPECT_GT(match.player().totalScore, match.opponent().totalScore) << "a real win, not a tie";
    EXPECT_TRUE(*match.outcome);
    EXPECT_EQ(match.manager->gameState(), GameState::EndGame);
    // One more than the 10 given to the fixture. After the lost match on 14 the count stays at 14.
    EXPECT_EQ(match.game.datas().totalLevelDoneCount(), 11);
    EXPECT_EQ(match.manager->currentVirtualCamera(), match.level->m_levelWonVirtualCamera.get());
}

TEST(TurnManager, EqualTotalsGoToThePlayer)
{
    MatchFixture match(14, 1, false); // the hard opponent, on zones worth nothing
    match.launcher->playerThrows = {{kFirstZone + 0.3f}};
    match.Start();
    ASSERT_TRUE(match.PlayToTheEnd());
    // Both totals must be 0 for this to be a tie; otherwise a plain win would also pass the last
    // check.
    EXPECT_FLOAT_EQ(match.player().totalScore, 0.0f);
    EXPECT_FLOAT_EQ(match.opponent().totalScore, 0.0f);
    EXPECT_TRUE(*match.outcome);
}

TEST(TurnManager, APlayerWhoMissesEverythingLosesToTheHardOpponent)
{
    MatchFixture match(14, 1);
    // At 80 degrees, a distance of 3 goes about 2.95 sideways and only 0.52 ahead.
    match.launcher->playerThrows = {{3.0f, 80.0f}}; // off the side of the board
    match.Start();
    ASSERT_TRUE(match.PlayToTheEnd());
    EXPECT_FLOAT_EQ(match.player().totalScore, 0.0f);
    EXPECT_GT(match.opponent().totalScore, 0.0f);
    EXPECT_FALSE(*match.outcome);
    EXPECT_EQ(match.game.datas().totalLevelDoneCount(), 14);
}

TEST(TurnManager, KnockingTheOpponentsDiscOutOfItsZoneLowersTheOpponentsTotal)
{
    MatchFixture match(14, 2);
    // Only the first turn is queued here. The second throw needs the rival disc's resting place,
    // known once the opponent has played.
    match.launcher->playerThrows = {{3.0f, 80.0f}};
    // Stays negative if the handler never reaches turn 1, which fails the later check for a
    // positive score.
    float opponentBefore = -1.0f;
    Subscription aim = PlayerTurnState::onPlayerTurnStart.Subscribe(
        [&](int index)
        {
            // On turn 0 the opponent has no disc to aim at yet, and the queued throw serves that
            // turn.
            if (index != 1)
            {
                return;
            }
            opponentBefore = match.opponent().totalScore;
            const Disc* rival = match.opponent().allDisc[0].get();
            const glm::vec3 from = match.launcher->activeDisc()->transform().position();
            const glm::vec3 to = rival->transform().position();
            // The arguments are x then z, so 0 is straight ahead along +z and positive angles turn
            // towards +x. A rival 1 across and 10 ahead gives about 5.7 degrees.
            const float angle = glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
            // Aims 30 beyond the rival so the disc is still moving fast on contact: a rival 8 away
            // gets a planned distance of 38.
            match.launcher->playerThrows.push_back({glm::distance(from, to) + 30.0f, angle});
        });
    match.Start();
    ASSERT_TRUE(match.PlayToTheEnd());
    ASSERT_GT(opponentBefore, 0.0f) << "the hard opponent's first disc rests in a zone";
    float opponentChanges = 0.0f;
    bool lowered = false;
    for (const auto& [isPlayer, inc] : match.totals)
    {
        opponentChanges += isPlayer ? 0.0f : static_cast<float>(inc);
        // The sum alone could hide a loss behind a later gain, so a negative change is looked for
        // separately.
        lowered = lowered || (!isPlayer && inc < 0);
    }
    EXPECT_TRUE(lowered);
    EXPECT_FLOAT_EQ(match.opponent().allDisc[0]->Score(), 0.0f) << "knocked off the board";
    EXPECT_FLOAT_EQ(opponentChanges, match.opponent().totalScore);
    EXPECT_FLOAT_EQ(match.opponent().totalScore, MatchFixture::Scored(match.opponent()));
}

TEST(TurnManager, AReleaseWithoutALaunchLeavesThePlayerToDragAgainAndTheOpponentPlansAFrameAfterItsSpawn)
{
    MatchFixture match(10, 1);
    // The first entry is used up by a release that launches nothing; the second is then taken in
    // the same turn.
    match.launcher->playerThrows = {{0.0f, 0.0f, false}, {kFirstZone + 0.3f}};
    int spawnedAtOpponentStart = -1;
    // Starts at a value other than the expected one, so the check fails if the handler never runs.
    DiscState opponentDiscAtStart = DiscState::Dead;
    Subscription opponentStart = OpponentTurnState::onOpponentTurnStart.Subscribe(
        [&](int)
        {
            spawnedAtOpponentStart = match.launcher->spawned;
            opponentDiscAtStart = match.launcher->activeDisc()->State();
        });
    match.Start();
    ASSERT_TRUE(match.PlayToTheEnd());
    EXPECT_EQ(match.launcher->cancelled, 1);
    EXPECT_EQ(match.turns, (std::vector<std::string>{"P0", "O0"}));
    EXPECT_EQ(match.player().allDisc.size(), 1u) << "the cancelled pull keeps the turn's disc";
    // One disc for each side: the cancelled pull spawned no extra one.
    EXPECT_EQ(spawnedAtOpponentStart, 2);
    EXPECT_EQ(opponentDiscAtStart, DiscState::None) << "the opponent's disc waits for its planned shot";
    EXPECT_EQ(match.launcher->shots, 2);
}

TEST(TurnManager, ATurnWhoseDiscNeverSettlesIsEndedAMinuteAfterTheThrowButAnIdlePlayerIsNeverHurried)
{
    MatchFixture match(10, 1);
    LogCapture log;
    // A platform sliding to and fro under the throw line carries the disc: it never comes to rest.
    GameObject& platform = match.game.world().runtime().CreateObject("Platform", &match.level->gameObject());
    // With a height of 0.2, the top lies at 0.01. The box reaches from z = 0.5 to 2.5, around the
    // spawn point at 1.5.
    platform.transform().SetPosition({0.0f, -0.09f, 1.5f});
    auto* body = platform.AddComponent<Rigidbody>();
    // Kinematic, so neither gravity nor the disc's weight moves the platform.
    body->isKinematic = true;
    auto* box = platform.AddComponent<BoxCollider>();
    box->size = {3.0f, 0.2f, 2.0f};
    box->material.dynamicFriction = box->material.staticFriction = Disc::kAimFriction;
    auto* mover = platform.AddComponent<MovingObject>();
    mover->m_rigidbody = Ref<Rigidbody>(body);
    mover->m_finalPos = {1.0f, 0.0f, 0.0f};
    mover->m_movingSpeed = 1.0f;
    int stuck = 0;
    int endTurnsAtStuck = -1;
    Subscription stuckTurn = ActorState::onStuckTurn.Subscribe(
        [&]
        {
            ++stuck;
            // Records how many turns had ended when the notice came, which later proves the order
            // of the two events.
            endTurnsAtStuck = static_cast<int>(match.endTurnTimes.size());
        });
    double shotAt = -1.0;
    Subscription shot = ControlDragShoot::onDiscShot.Subscribe(
        [&]
        {
            // Keeps the first shot's time; the opponent's later shot must not replace it.
            if (shotAt < 0.0)
            {
                shotAt = Time::time;
            }
        });
    match.Start();

    // A player who does not throw keeps the turn, however long.
    match.game.world().StepSeconds(ActorState::kStuckTurnSeconds + 10.0);
    // The wait is 10 seconds longer than the limit, so this shows that the limit does not run
    // before a throw.
    EXPECT_EQ(stuck, 0);
    EXPECT_TRUE(match.player().canShoot());
    EXPECT_TRUE(match.endTurnTimes.empty());

    // Thrown without a pull, the disc stays on the platform in play.
    match.launcher->playerThrows.push_back({0.0f});
    // Allows the limit at 60 steps a second plus 120 steps, about two seconds to spare, so a turn
    // that never ends fails instead of looping forever.
    ASSERT_TRUE(match.game.world().StepUntil([&] { return !match.endTurnTimes.empty(); },
                                             static_cast<int>(ActorState::kStuckTurnSeconds * 60.0f) + 120));
    EXPECT_EQ(stuck, 1);
    EXPECT_EQ(endTurnsAtStuck, 0) << "the notice comes before the turn ends";
    // Measured from the throw, not from the turn's start, within two frames.
    EXPECT_NEAR(match.endTurnTimes.front() - shotAt, ActorState::kStuckTurnSeconds, 2.0 / 60.0);
    Disc* disc = match.player().allDisc.front().get();
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->State(), DiscState::Dead) << "the disc leaves play";
    // The text is matched only up to the bracket, since the coordinates after it are not fixed by
    // the test.
    EXPECT_TRUE(
        log.Contains("ActorState - player turn 0 still running 60 s after its throw: disc state Shot, "
                     "position ("))
        << "the log names the disc's state, position and velocity";
    EXPECT_TRUE(log.Contains(", velocity ("));

    // The match goes on: the opponent throws and the level ends.
    ASSERT_TRUE(match.PlayToTheEnd());
    // The forced end neither repeats the player's turn nor skips the opponent's.
    EXPECT_EQ(match.turns, (std::vector<std::string>{"P0", "O0"}));
    EXPECT_EQ(stuck, 1);
}
