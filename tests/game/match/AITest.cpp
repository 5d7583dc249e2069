#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameDatas.h"
#include "game/match/AI.h"
#include "game/match/Disc.h"
#include "game/match/GameManager.h"
#include "game/match/PhysicsCalculation.h"
#include "game/match/Target.h"
#include "game/match/TurnManager.h"
#include "game/meta/LosePopup.h"
#include "tests/game/match/MatchWorld.h"
#include "tests/game/match/TestDiscLauncher.h"

using namespace Corvel;
using Corvel::Testing::GameWorld;
using Corvel::Testing::LogCapture;
using Corvel::Testing::MatchWorld;

namespace
{
constexpr int kGoodLayer = 14;

/// A level 21 long with physics, the AI on its own object and an opponent disc at the origin.
class AIScene
{
public:
    AIScene() : physics(match.runtime())
    {
        match.runtime().AddSystem(physics);
        AI::ResetRetries();
        ai = match.runtime().CreateObject("AI", &match.level().gameObject()).AddComponent<AI>();
        disc = &match.Spawn("EnemyDisc", {0.0f, 0.0f, 0.0f});
        disc->rb->isKinematic = true;
    }
    ~AIScene() { AI::ResetRetries(); }

    /// A thin target volume (a trigger tagged "Target" on the layer of a rank's zones).
    GameObject& TargetAt(const glm::vec3& position, float width, TargetRank rank = TargetRank::Good)
    {
        GameObject& object = Box("Target", position, {width, 0.6f, width}, true);
        object.SetTag("Target");
        object.SetLayer(Target::RankLayer(rank));
        return object;
    }
    GameObject& Box(const std::string& name, const glm::vec3& position, const glm::vec3& size, bool trigger)
    {
        GameObject& object = match.runtime().CreateObject(name, &match.level().gameObject());
        object.transform().SetPosition(position);
        auto* box = object.AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        object.SetLayer(AI::kWallLayer);
        return object;
    }

    MatchWorld match;
    PhysicsWorld physics;
    AI* ai = nullptr;
    Disc* disc = nullptr;
};

glm::vec3 Heading(float degrees)
{
    const float a = glm::radians(degrees);
    return {std::sin(a), 0.0f, std::cos(a)};
}
} // namespace

TEST(AIDifficulty, TheLevelCountPicksTheRangeAndRetriesLowerIt)
{
    struct Case
    {
        int levelDone;
        int decrease;
        std::set<int> expected;
    };
    const Case cases[] = {
        {10, 0, {0}}, {10, 2, {0}}, {11, 0, {0, 1}}, {12, 0, {1, 2}}, {13, 0, {2, 3}}, {14, 0, {3}},
        {14, 1, {2}}, {14, 3, {0}}, {14, 7, {0}},    {13, 1, {1, 2}}, {4, 0, {3}},     {0, 0, {0}},
    };
    Random::SeedShared(7);
    for (const Case& c : cases)
    {
        std::set<int> seen;
        for (int i = 0; i < 200; ++i)
        {
            seen.insert(AI::AIBalance(c.levelDone, c.decrease));
        }
        EXPECT_EQ(seen, c.expected) << c.levelDone << " levels, " << c.decrease << " retries";
    }
}

TEST(AIDifficulty, ReplaysOfALostLevelWeakenItsPlansUntilTheLevelCountChanges)
{
    AIScene scene;
    GameDatas& datas = ApplicationManager::datas();
    datas.SetTotalLevelDoneCount(14);
    scene.match.world().Step();

    scene.ai->GetShootInfo(*scene.disc, 0.0f, 0.0f);
    EXPECT_EQ(scene.ai->difficulty(), 3);

    LosePopup::onRetryLevel.Raise();
    EXPECT_EQ(AI::aiDecrease(), 1);
    EXPECT_EQ(AI::retriedLevelIndex(), 14);
    scene.ai->GetShootInfo(*scene.disc, 0.0f, 0.0f);
    EXPECT_EQ(scene.ai->difficulty(), 2);

    LosePopup::onRetryLevel.Raise();
    LosePopup::onRetryLevel.Raise();
    scene.ai->GetShootInfo(*scene.disc, 0.0f, 0.0f);
    EXPECT_EQ(scene.ai->difficulty(), 0) << "three replays of a hard level";

    datas.SetTotalLevelDoneCount(15); // the level was won
    datas.SetTotalLevelDoneCount(19);
    scene.ai->GetShootInfo(*scene.disc, 0.0f, 0.0f);
    EXPECT_EQ(AI::aiDecrease(), 0) << "a new level count forgets the replays";
    EXPECT_EQ(scene.ai->difficulty(), 3);
}

TEST(AISweep, ADirectShotCountsTenStepsAndDropsTheBouncedOneThatFollowsIt)
{
    AIScene scene;
    // A zone straight along -10 degrees, and one only reached off the right wall from +45 degrees.
    const glm::vec3 direct = 5.0f * Heading(-10.0f);
    scene.TargetAt(direct, 0.06f);
    const float wallX = 3.0f;
    const float along = 0.4142f * wallX; // puts the bounced zone half-way between two whole angles
    const glm::vec3 bounced{wallX - along, 0.0f, wallX + along};
    scene.TargetAt(bounced, 0.03f);
    scene.Box("Wall", {wallX + 0.5f, 0.0f, 5.0f}, {1.0f, 2.0f, 20.0f}, false);
    scene.match.world().Step();

    const LayerMask mask = (1u << kGoodLayer) | (1u << AI::kWallLayer);
    scene.ai->GetShoot(*scene.disc, "Target", mask);
    const auto& found = scene.ai->shootPossibilities();
    int directHits = 0;
    int bouncedHits = 0;
    const auto steps = [](const std::vector<AI::ShootInfo>& shots)
    {
        int total = 0;
        for (const AI::ShootInfo& shot : shots)
        {
            total += shot.count;
        }
        return total;
    };
    for (const AI::ShootInfo& shot : found)
    {
        if (shot.rebound == 0)
        {
            directHits += shot.count;
            EXPECT_NEAR(glm::dot(shot.direction, Heading(-10.0f)), 1.0f, 1e-5f);
            EXPECT_NEAR(shot.targetDistance, glm::length(direct), 0.02f);
        }
        else
        {
            bouncedHits += shot.count;
            EXPECT_EQ(shot.rebound, 1);
            EXPECT_NEAR(glm::dot(shot.direction, Heading(45.0f)), 1.0f, 1e-5f)
                << "the sweep's direction is kept";
        }
        EXPECT_EQ(shot.targetTag, "Target");
    }
    EXPECT_EQ(directHits, 10);
    EXPECT_EQ(bouncedHits, 9);
    EXPECT_EQ(found.size(), 2u) << "one record for each line, with the steps that found it";

    scene.ai->GetShoot(*scene.disc, "Target", mask);
    EXPECT_EQ(steps(found), 19) << "a second search of the same plan does not sweep";
    EXPECT_EQ(found.size(), 2u);

    scene.ai->ParseShootPossibilities(3);
    EXPECT_TRUE(scene.ai->shootPossibilities().empty());
    EXPECT_EQ(scene.ai->idealShot().rebound, 0) << "the bounced shots came after a direct one";
    EXPECT_NEAR(glm::dot(scene.ai->idealShot().direction, Heading(-10.0f)), 1.0f, 1e-5f);
}

TEST(AISweep, ABouncedShotFoundFirstIsKeptWithItsDistanceTimesItsBounces)
{
    AIScene scene;
    const float wallX = -3.0f;
    const float along = 0.4142f * 3.0f;
    scene.TargetAt({wallX + along, 0.0f, 3.0f + along}, 0.03f); // off the left wall from -45 degrees
    scene.Box("Wall", {wallX - 0.5f, 0.0f, 5.0f}, {1.0f, 2.0f, 20.0f}, false);
    scene.match.world().Step();

    Random::SeedShared(3);
    scene.ai->GetShoot(*scene.disc, "Target", (1u << kGoodLayer) | (1u << AI::kWallLayer));
    ASSERT_EQ(scene.ai->shootPossibilities().size(), 1u);
    EXPECT_EQ(scene.ai->shootPossibilities().front().count, 9) << "found by the nine steps after the bounce";
    const float distance = scene.ai->shootPossibilities().front().targetDistance;
    scene.ai->ParseShootPossibilities(3);
    EXPECT_EQ(scene.ai->idealShot().rebound, 1);
    EXPECT_FLOAT_EQ(scene.ai->idealShot().targetDistance, distance);
}

TEST(AISweep, AZonePastTheFirstRaysReachIsFoundByTheFirstStepThatReachesIt)
{
    // Straight ahead, a thin zone whose near face is `face` from the disc: step k casts from k
    // units further along the line, reaching 100 + k.
    struct Case
    {
        float face;
        int steps; ///< steps that find it
    };
    const Case cases[] = {{50.0f, 10}, {99.9f, 10}, {100.4f, 9}, {104.4f, 5}, {108.9f, 1}, {109.4f, 0}};
    const LayerMask mask = (1u << kGoodLayer) | (1u << AI::kWallLayer);
    for (const Case& c : cases)
    {
        AIScene scene;
        const GameObject& zone = scene.TargetAt(Heading(0.0f) * (c.face + 0.1f), 0.2f);
        scene.match.world().Step();
        for (const bool recasting : {true, false})
        {
            scene.ai->traceByRecasting = recasting;
            int steps = 0;
            for (const AI::ShootInfo& shot : scene.ai->FindShots(*scene.disc, "Target", mask))
            {
                EXPECT_EQ(shot.target.get(), &zone);
                EXPECT_EQ(shot.rebound, 0);
                steps += shot.count;
            }
            EXPECT_EQ(steps, c.steps)
                << "a face " << c.face << " away, " << (recasting ? "recasting" : "traced");
        }
    }
}

TEST(AIPlan, HardWithNoZoneInReachThrowsStraightForTwoThirdsOfTheBoard)
{
    AIScene scene;
    ApplicationManager::datas().SetTotalLevelDoneCount(4);
    scene.match.world().Step();
    LogCapture log;

    const float board = scene.match.level().GetLevelBoardSize();
    const glm::vec3 impulse = scene.ai->GetShootInfo(*scene.disc, 0.0f, 0.0f);
    EXPECT_EQ(scene.ai->difficulty(), 3);
    EXPECT_TRUE(log.Contains("No shot has been found, current shot has been set to default"));
    EXPECT_NEAR(impulse.x, 0.0f, 1e-6f);
    EXPECT_NEAR(impulse.y, 0.0f, 1e-6f);
    const float mass = scene.disc->rb->mass;
    const auto force = [&](float d)
    { return PhysicsCalculation::SimulateForceFromDistance(d, 0.2f, mass, -9.81f); };
    EXPECT_GE(impulse.z, force(board / 1.5f - 0.05f * board) - 1e-4f);
    EXPECT_LE(impulse.z, force(board / 1.5f + 0.05f * board) + 1e-4f);
}

TEST(AIPlan, AutoLoseWithTheOpponentAheadOnNothingFallsShortOfTheZone)
{
    AIScene scene;
    ApplicationManager::datas().SetTotalLevelDoneCount(10);
    const glm::vec3 zone{0.0f, 0.0f, 10.0f};
    scene.TargetAt(zone, 1.0f);
    scene.match.world().Step();

    const float board = scene.match.level().GetLevelBoardSize();
    const float mass = scene.disc->rb->mass;
    int shortened = 0;
    for (int plan = 0; plan < 40; ++plan)
    {
        const glm::vec3 impulse = scene.ai->GetShootInfo(*scene.disc, 0.0f, 0.0f);
        EXPECT_EQ(scene.ai->difficulty(), 0);
        const float planned = scene.ai->idealShot().targetDistance;
        // The zone is 10 away; a rare overshoot stretches that by 2 to 3 before the shortening.
        const bool isShort =
            planned >= 10.0f - 0.2f * board - 1e-3f && planned <= 10.0f - 0.15f * board + 1e-3f;
        const bool isOvershot = planned >= 20.0f - 0.2f * board && planned <= 30.0f - 0.15f * board;
        EXPECT_TRUE(isShort || isOvershot) << planned;
        shortened += isShort ? 1 : 0;
        EXPECT_NEAR(glm::length(impulse),
                    PhysicsCalculation::SimulateForceFromDistance(planned, 0.2f, mass, -9.81f), 1e-3f);
    }
    EXPECT_GT(shortened, 20) << "overshoots come one plan in four";
}

TEST(AIPlan, OnASlopeTheHardPlanThrowsTheLongEndOfTheRangeAsAShareOfFullPower)
{
    AIScene scene;
    ApplicationManager::datas().SetTotalLevelDoneCount(4);
    Level& level = scene.match.level();
    level.levelHasSlope = true;
    level.optimalDragForce = {30.0f, 80.0f};
    level.slopeForceMultiplier = 2.0f;
    scene.match.world().Step();

    const glm::vec3 impulse = scene.ai->GetShootInfo(*scene.disc, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(scene.ai->idealShot().targetDistance, 0.8f);
    const float maximum = scene.match.assets()
                              .themes[static_cast<std::size_t>(scene.match.config().theme.selectedTheme)]
                              .maximumShootDistance;
    const float fullPower = PhysicsCalculation::SimulateForceFromDistance(
        level.GetLevelBoardSize() * maximum / 100.0f, 0.2f, scene.disc->rb->mass, -9.81f);
    EXPECT_NEAR(impulse.z, fullPower * 0.8f * 2.0f * 1.4f, 1e-3f);
    EXPECT_NEAR(impulse.x, 0.0f, 1e-6f);
}

namespace
{
/// How a plan on a flat board spoils the distance to the zone it aims at (z, on a board B long).
enum class Band
{
    Short,        ///< auto-lose with nothing scored: z - [0.15 B, 0.2 B]
    Exact,        ///< auto-lose: z itself
    Near,         ///< normal: z +- 0.05 B
    NearNoExtra,  ///< hard: z +- 0.05 B, and never an overshoot
    EasyOneSpoil, ///< easy: z + [-0.3 B, 3 B], at least B / 2.5
    EasyTwoSpoils ///< easy with the player behind: a second such spoil, so beyond what one reaches
};

/// Whether `d` is in the band; the planned distance of difficulties 0 to 2 may also be an overshoot
/// of 2 to 3 times z before the spoil.
bool InBand(Band band, float d, float z, float board, float maximum)
{
    constexpr float e = 1e-3f;
    const auto within = [&](float low, float high) { return d >= low - e && d <= high + e; };
    switch (band)
    {
    case Band::Short:
        return within(z - 0.2f * board, z - 0.15f * board) ||
               within(2 * z - 0.2f * board, 3 * z - 0.15f * board);
    case Band::Exact:
        return within(z, z) || within(2 * z, 3 * z);
    case Band::Near:
        return within(z - 0.05f * board, z + 0.05f * board) ||
               within(2 * z - 0.05f * board, 3 * z + 0.05f * board);
    case Band::NearNoExtra:
        return within(z - 0.05f * board, z + 0.05f * board);
    case Band::EasyOneSpoil:
        return within(board / 2.5f, std::min(3 * z + 3 * board, maximum));
    case Band::EasyTwoSpoils:
        return within(board / 2.5f, maximum);
    }
    return false;
}

const char* BandName(Band band)
{
    constexpr const char* names[] = {"short",          "exact",          "near", "near, no overshoot",
                                     "one easy spoil", "two easy spoils"};
    return names[static_cast<int>(band)];
}
} // namespace

TEST(AIPlan, TheScoreGapChoosesTheZoneSearchedFirstAndThePlannedDistance)
{
    // The difficulty comes from the level count (mod 5) less the replays of the level: 10 levels
    // done is auto-lose; 14 is hard, one step weaker per replay.
    struct Difficulty
    {
        int levelDone, replays, expected;
    };
    constexpr Difficulty kAutoLose{10, 0, 0}, kEasy{14, 2, 1}, kNormal{14, 1, 2}, kHard{14, 0, 3};
    struct Row
    {
        Difficulty difficulty;
        float player, opponent;
        TargetRank first; ///< the rank whose zones the first search that finds anything looks for
        float slope;      ///< planned share of full power on a slope (drag range 30..80, multiplier 2)
        Band flat;        ///< the planned distance on a flat board
    };
    // On the slope the share is (30 + a * 50 / 2) / 100 for the step a the gap gives: 0.3, 0.55, 0.8, 1.05.
    const Row rows[] = {
        // Auto-lose: a gap greater than 1, 3 or 5 (strictly) aims at Good, Great or Excellent.
        {kAutoLose, 0, 0, TargetRank::Good, 0.30f, Band::Short},
        {kAutoLose, 1, 0, TargetRank::Good, 0.30f, Band::Exact},
        {kAutoLose, 2, 0, TargetRank::Good, 0.55f, Band::Exact},
        {kAutoLose, 3, 0, TargetRank::Good, 0.55f, Band::Exact},
        {kAutoLose, 4, 0, TargetRank::Great, 0.80f, Band::Exact},
        {kAutoLose, 5, 0, TargetRank::Great, 0.80f, Band::Exact},
        {kAutoLose, 6, 0, TargetRank::Excellent, 1.05f, Band::Exact},
        {kAutoLose, 9, 3, TargetRank::Excellent, 1.05f, Band::Exact},
        {kAutoLose, 4, 3, TargetRank::Good, 0.30f, Band::Exact},
        {kAutoLose, 3, 9, TargetRank::Good, 0.30f, Band::Exact},
        // Easy: Good zones only; a player behind gets a second spoil of the distance.
        {kEasy, 2, 3, TargetRank::Good, 0.55f, Band::EasyTwoSpoils},
        {kEasy, 3, 3, TargetRank::Good, 0.55f, Band::EasyOneSpoil},
        {kEasy, 9, 3, TargetRank::Good, 0.55f, Band::EasyOneSpoil},
        // Normal: a gap of at least 1, 3 or 5 aims at Good, Great or Excellent; otherwise Great first.
        {kNormal, 0, 0, TargetRank::Great, 0.30f, Band::Near},
        {kNormal, 1, 0, TargetRank::Good, 0.55f, Band::Near},
        {kNormal, 2, 0, TargetRank::Good, 0.55f, Band::Near},
        {kNormal, 3, 0, TargetRank::Great, 0.80f, Band::Near},
        {kNormal, 4, 0, TargetRank::Great, 0.80f, Band::Near},
        {kNormal, 5, 0, TargetRank::Excellent, 1.05f, Band::Near},
        {kNormal, 8, 3, TargetRank::Excellent, 1.05f, Band::Near},
        {kNormal, 4, 3, TargetRank::Good, 0.55f, Band::Near},
        {kNormal, 3, 8, TargetRank::Great, 0.30f, Band::Near},
        // Hard: Excellent first whatever the score, and the long end of the drag range on a slope.
        {kHard, 0, 0, TargetRank::Excellent, 0.80f, Band::NearNoExtra},
        {kHard, 0, 9, TargetRank::Excellent, 0.80f, Band::NearNoExtra},
        {kHard, 9, 0, TargetRank::Excellent, 0.80f, Band::NearNoExtra},
    };

    AIScene scene;
    // One zone of each rank on its own heading, each in reach of the sweep; the closest is Good, so a
    // second easy spoil shows beyond what one spoil can reach.
    struct Zone
    {
        TargetRank rank;
        float heading, distance;
    };
    constexpr Zone kZones[] = {{TargetRank::Excellent, -50.0f, 11.0f},
                               {TargetRank::Great, 0.0f, 8.0f},
                               {TargetRank::Good, 50.0f, 5.0f}};
    const GameObject* zones[3] = {};
    for (const Zone& zone : kZones)
    {
        zones[static_cast<int>(zone.rank)] =
            &scene.TargetAt(zone.distance * Heading(zone.heading), 1.0f, zone.rank);
    }
    scene.match.world().Step();

    Level& level = scene.match.level();
    const float board = level.GetLevelBoardSize();
    const float maximum = scene.match.assets()
                              .themes[static_cast<std::size_t>(scene.match.config().theme.selectedTheme)]
                              .maximumShootDistance;
    GameDatas& datas = ApplicationManager::datas();
    Random::SeedShared(5);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "difficulty " << row.difficulty.expected << ", player "
                                        << row.player << ", opponent " << row.opponent);
        datas.SetTotalLevelDoneCount(row.difficulty.levelDone);
        AI::ResetRetries();
        for (int i = 0; i < row.difficulty.replays; ++i)
        {
            LosePopup::onRetryLevel.Raise();
        }
        const float z = kZones[static_cast<int>(row.first)].distance;

        level.levelHasSlope = false;
        // One flat plan shows its band (overshoots included); a second easy spoil shows only on the
        // plans whose two spoils add up beyond what one can reach (about one plan in three).
        const int plans = row.flat == Band::EasyTwoSpoils ? 16 : row.flat == Band::EasyOneSpoil ? 4 : 1;
        float longest = 0.0f;
        for (int plan = 0; plan < plans; ++plan)
        {
            scene.ai->GetShootInfo(*scene.disc, row.player, row.opponent);
            ASSERT_EQ(scene.ai->difficulty(), row.difficulty.expected);
            const AI::ShootInfo& shot = scene.ai->idealShot();
            ASSERT_EQ(shot.target.get(), zones[static_cast<int>(row.first)])
                << "aimed at " << (shot.target ? shot.target->transform().position().x : 0.0f);
            EXPECT_TRUE(InBand(row.flat, shot.targetDistance, z, board, maximum))
                << shot.targetDistance << " is not " << BandName(row.flat) << " of " << z;
            longest = std::max(longest, shot.targetDistance);
        }
        if (row.flat == Band::EasyTwoSpoils)
        {
            EXPECT_GT(longest, 3 * z + 3 * board) << "no plan went beyond one spoil of an overshoot";
        }

        level.levelHasSlope = true;
        level.optimalDragForce = {30.0f, 80.0f};
        level.slopeForceMultiplier = 2.0f;
        scene.ai->GetShootInfo(*scene.disc, row.player, row.opponent);
        EXPECT_EQ(scene.ai->idealShot().target.get(), zones[static_cast<int>(row.first)]);
        EXPECT_NEAR(scene.ai->idealShot().targetDistance, row.slope, 1e-5f);
    }
    level.levelHasSlope = false;
}

TEST(AIPlan, TheOpponentsTurnPlansWithThePlayersTotalFirst)
{
    // The first classic level with a real turn manager: the player's one throw rests in the nearest
    // zone (7.86 from the spawn point), so the opponent plans with the player ahead.
    GameWorld::Setup setup;
    setup.editContent = [](GameConfig& config, GameAssets&) { config.game.throwCount = 1; };
    setup.prepareData = [](const std::filesystem::path& folder)
    { Testing::WriteSave(folder, [](GameDatas& datas) { datas.SetTotalLevelDoneCount(10); }); };
    GameWorld game(setup);
    Random::SeedShared(11);
    AI::ResetRetries();
    ASSERT_TRUE(game.StepUntilLevelLoaded());
    Level* level = GameManager::Instance()->level();
    game.world().StepSeconds(Level::kOpponentSearchSeconds + 0.05);
    for (const char* shipped : {"Turns", "Shooter"})
    {
        if (GameObject* object = level->gameObject().Find(shipped))
        {
            game.world().runtime().Destroy(*object);
        }
    }
    game.world().Step();
    GameObject& turns = game.world().runtime().CreateObject("Turns", &level->gameObject());
    auto* launcher = turns.AddComponent<Testing::TestDiscLauncher>();
    AI* ai = turns.AddComponent<AI>();
    auto* turnManager = turns.AddComponent<TurnManager>();
    launcher->playerThrows.push_back({7.86f + 0.3f});

    std::optional<std::pair<float, float>> planned;
    std::pair<float, float> totals;
    Subscription shot = ControlDragShoot::onDiscShot.Subscribe(
        [&]
        {
            if (!GameManager::Instance()->playerTurn)
            {
                planned = {ai->playerScore(), ai->opponentScore()};
                totals = {turnManager->playerTurnState()->totalScore,
                          turnManager->opponentTurnState()->totalScore};
            }
        });
    GameManager::Instance()->StartGame();
    ASSERT_TRUE(game.world().StepUntil([&] { return planned.has_value(); }, 60 * 60));
    ASSERT_GT(totals.first, 0.0f) << "the player's throw scored";
    EXPECT_FLOAT_EQ(totals.second, 0.0f);
    EXPECT_FLOAT_EQ(planned->first, totals.first) << "the player's total";
    EXPECT_FLOAT_EQ(planned->second, totals.second) << "the opponent's total";
    AI::ResetRetries();
}
