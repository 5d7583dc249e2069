#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameDatas.h"
#include "game/match/AI.h"
#include "game/match/Disc.h"
#include "game/match/PhysicsCalculation.h"
#include "game/meta/LosePopup.h"
#include "tests/game/match/MatchWorld.h"

using namespace Corvel;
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

    /// A thin target volume (a trigger tagged "Target" on the Good zones' layer).
    GameObject& TargetAt(const glm::vec3& position, float width)
    {
        GameObject& object = Box("Target", position, {width, 0.6f, width}, true);
        object.SetTag("Target");
        object.SetLayer(kGoodLayer);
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

TEST(AISweep, ADirectShotIsRecordedTenTimesAndDropsTheBouncedOneThatFollowsIt)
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
    for (const AI::ShootInfo& shot : found)
    {
        if (shot.rebound == 0)
        {
            ++directHits;
            EXPECT_NEAR(glm::dot(shot.direction, Heading(-10.0f)), 1.0f, 1e-5f);
            EXPECT_NEAR(shot.targetDistance, glm::length(direct), 0.02f);
        }
        else
        {
            ++bouncedHits;
            EXPECT_EQ(shot.rebound, 1);
            EXPECT_NEAR(glm::dot(shot.direction, Heading(45.0f)), 1.0f, 1e-5f)
                << "the sweep's direction is kept";
        }
        EXPECT_EQ(shot.targetTag, "Target");
    }
    EXPECT_EQ(directHits, 10);
    EXPECT_EQ(bouncedHits, 9);

    scene.ai->GetShoot(*scene.disc, "Target", mask);
    EXPECT_EQ(found.size(), 19u) << "a second search of the same plan does not sweep";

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
    ASSERT_EQ(scene.ai->shootPossibilities().size(), 9u);
    const float distance = scene.ai->shootPossibilities().front().targetDistance;
    scene.ai->ParseShootPossibilities(3);
    EXPECT_EQ(scene.ai->idealShot().rebound, 1);
    EXPECT_FLOAT_EQ(scene.ai->idealShot().targetDistance, distance);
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
