/*
 * Checks the disc's rules for score, state, settling, start line and camera without a physics
 * world, so a disc moves only when a test places it. Most tests spawn a disc, step once so that it
 * starts up, subscribe to an event, then set a state or position and step on by frames or seconds.
 * A fresh match for each case keeps states and labels from carrying over, except where a test
 * means to follow one disc through several states.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "game/match/Disc.h"
#include "game/match/ScoreContainer.h"
#include "game/match/ScoreFeedback.h"
#include "game/presentation/DiscSkin.h"
#include "game/presentation/TextLabel.h"
#include "tests/game/match/MatchWorld.h"

using namespace Corvel;
using Corvel::Testing::LogCapture;
using Corvel::Testing::MatchWorld;

namespace
{
// Returns -1 when the property was never set, which tells an untouched disc from one whose grey is
// 0.
float Grayscale(const Disc& disc)
{
    const MaterialPropertyBlock& block = disc.discSkin->modelRenderers.front()->propertyBlock();
    return block.HasFloat("_Grayscale") ? block.GetFloat("_Grayscale") : -1.0f;
}

std::vector<ScoreFeedback*> Labels(MatchWorld& match)
{
    return match.Labels();
}
} // namespace

// The change is rounded towards positive infinity, so a fall loses less than its full fraction:
// from 6 to 2.5 is -3.5 and raises -3.
TEST(DiscScore, RaisesTheChangeRoundedUpOnlyWhenTheValueChanges)
{
    MatchWorld match;
    Disc& disc = match.Spawn("PlayerDisc", {0.0f, 0.05f, 5.0f});
    disc.index = 2;
    std::vector<int> increments;
    auto sub = Disc::onUpdateDiscScore.Subscribe(
        [&](bool isPlayer, int inc, int index)
        {
            EXPECT_TRUE(isPlayer);
            EXPECT_EQ(index, 2);
            increments.push_back(inc);
        });
    struct Case
    {
        float value;
        // The list grows across the cases, so a case that raises nothing repeats the list before
        // it.
        std::vector<int> expected; ///< all increments so far
    };
    const Case cases[] = {
        {3.0f, {3}},        {6.0f, {3, 3}},         {6.0f, {3, 3}}, // the same value raises nothing
        {2.5f, {3, 3, -3}}, {0.0f, {3, 3, -3, -2}},                 // ceil(-3.5) = -3, ceil(-2.5) = -2
    };
    for (const auto& c : cases)
    {
        disc.SetScore(c.value);
        EXPECT_EQ(disc.Score(), c.value);
        EXPECT_EQ(increments, c.expected) << "after setting " << c.value;
    }

    Disc& enemy = match.Spawn("EnemyDisc", {1.0f, 0.05f, 5.0f});
    // Starts true so that the check fails if the event never arrives.
    bool enemyIsPlayer = true;
    auto enemySub =
        Disc::onUpdateDiscScore.Subscribe([&](bool isPlayer, int, int) { enemyIsPlayer = isPlayer; });
    // The first handler insists on a player disc with index 2, so it must be gone before the enemy
    // disc scores.
    sub.Reset();
    enemy.SetScore(5.0f);
    EXPECT_FALSE(enemyIsPlayer);
}

// A change to the state already held is dropped before its effects run, so listeners hear of
// scoring once. From Invalid, SetState refuses each state listed here, and a refused change raises
// no event either.
TEST(DiscState, InvalidIsFinalAndARepeatedStateDoesNothing)
{
    MatchWorld match;
    Disc& disc = match.Spawn("PlayerDisc", {0.0f, 0.05f, 5.0f});
    match.world().Step();
    int scoredEvents = 0;
    auto scored = disc.onDiscScored.Subscribe([&](bool) { ++scoredEvents; });
    disc.SetState(DiscState::Scored);
    disc.SetState(DiscState::Scored);
    EXPECT_EQ(scoredEvents, 1);

    disc.SetState(DiscState::Invalid);
    for (DiscState next : {DiscState::None, DiscState::Aiming, DiscState::Shot, DiscState::Out,
                           DiscState::Dead, DiscState::Scored, DiscState::TemporarilyInvalid})
    {
        disc.SetState(next);
        EXPECT_EQ(disc.State(), DiscState::Invalid) << ToString(next);
    }
    EXPECT_EQ(scoredEvents, 1);
}

TEST(DiscState, OutSplashesPulsesBrakesAndLabelsOnlyDiscsOfEarlierThrows)
{
    for (const bool current : {false, true})
    {
        MatchWorld match;
        Disc& disc = match.Spawn("PlayerDisc", {1.0f, 0.05f, 6.0f});
        GameObject& target = match.runtime().CreateObject("CameraTarget");
        if (current)
        {
            // Only the label depends on this. The splash, the pulse and the drag are the same for
            // both kinds of disc.
            disc.cameraTarget = Ref<GameObject>(&target);
        }
        match.world().Step();
        disc.SetState(DiscState::Out);

        EXPECT_EQ(match.CountChildren("WaterSplash"), 1);
        GameObject* splash = match.level().gameObject().Find("WaterSplash");
        ASSERT_NE(splash, nullptr);
        // The splash appears half a unit above the disc, which lies at 0.05.
        EXPECT_NEAR(splash->transform().position().y, 0.55f, 1e-5f);
        // The whole list is compared, so exactly one pulse may have been played since the match
        // was set up.
        EXPECT_EQ(Haptics::Device().played(), std::vector<HapticType>{HapticType::MediumImpact});
        EXPECT_EQ(disc.rb->drag, Disc::kOutDrag);

        const auto labels = Labels(match);
        if (current)
        {
            EXPECT_TRUE(labels.empty());
            continue;
        }
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->containerTemplate(), "ScoreContainer_Player");
        EXPECT_EQ(labels[0]->container()->scoreText->text, "OUT");
        const glm::vec3 at = labels[0]->transform().position();
        EXPECT_NEAR(at.z, 6.0f - ScoreFeedback::kSpawnBack, 1e-5f);
        EXPECT_NEAR(labels[0]->transform().eulerAngles().x, ScoreFeedback::kSpawnTilt, 1e-3f);
    }
}

TEST(DiscState, DeadShrinksForOneAndAHalfSecondsThenDeactivatesRaisingOnce)
{
    MatchWorld match;
    Disc& disc = match.Spawn("PlayerDisc", {0.0f, 0.05f, 8.0f});
    disc.index = 3;
    match.world().Step();
    std::vector<int> deaths;
    auto sub = Disc::onDiscDeath.Subscribe([&](int index) { deaths.push_back(index); });
    Ref<GameObject> object(&disc.gameObject());

    disc.SetState(DiscState::Dead);
    disc.SetState(DiscState::Dead);
    EXPECT_EQ(deaths, std::vector<int>{3});
    match.world().StepSeconds(0.75);
    const float half = object->transform().localScale().x;
    EXPECT_GT(half, 0.05f);
    EXPECT_LT(half, 0.95f);
    EXPECT_TRUE(object->activeSelf());
    match.world().StepSeconds(0.8);
    // The reference must still hold: a dead disc is switched off at scale zero, not destroyed.
    ASSERT_TRUE(object);
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(object->transform().localScale(), glm::vec3(0.0f));
    EXPECT_EQ(deaths.size(), 1u);
}

// The event goes out only when the current throw becomes Invalid for good. A disc of an earlier
// throw, or one that is only temporarily invalid, greys out in the same way but stays silent.
TEST(DiscState, InvalidGreysOutAndTellsOnlyForTheCurrentThrow)
{
    struct Case
    {
        DiscState state;
        bool current;
        int invalidations;
    };
    const Case cases[] = {
        {DiscState::Invalid, true, 1},
        {DiscState::Invalid, false, 0},
        {DiscState::TemporarilyInvalid, true, 0},
    };
    for (const auto& c : cases)
    {
        MatchWorld match;
        Disc& disc = match.Spawn("PlayerDisc", {0.0f, 0.05f, 8.0f});
        GameObject& target = match.runtime().CreateObject("CameraTarget");
        if (c.current)
        {
            disc.cameraTarget = Ref<GameObject>(&target);
        }
        match.world().Step();
        int invalidations = 0;
        auto sub = Disc::onInvalidate.Subscribe([&] { ++invalidations; });
        disc.SetState(DiscState::Shot);
        disc.SetState(c.state);
        EXPECT_EQ(invalidations, c.invalidations) << ToString(c.state);
        // The fade takes about half a second: partly grey at 0.25, fully grey by 0.25 + 0.3 =
        // 0.55.
        match.world().StepSeconds(0.25);
        EXPECT_GT(Grayscale(disc), 0.3f);
        EXPECT_LT(Grayscale(disc), 1.0f);
        match.world().StepSeconds(0.3);
        EXPECT_FLOAT_EQ(Grayscale(disc), 1.0f);
    }
}

// The flag follows the score at the moment of the change: false at 0, true at 5. The disc goes
// back to Shot in between because setting Scored twice in a row would do nothing.
TEST(DiscState, ScoredTellsWhetherTheDiscHasPoints)
{
    MatchWorld match;
    Disc& disc = match.Spawn("PlayerDisc", {0.0f, 0.05f, 8.0f});
    match.world().Step();
    std::vector<bool> told;
    auto sub = disc.onDiscScored.Subscribe([&](bool scored) { told.push_back(scored); });
    disc.SetState(DiscState::Scored);
    disc.SetState(DiscState::Shot);
    disc.SetScore(5.0f);
    disc.SetState(DiscState::Scored);
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

// With no physics the disc is at rest from the start, so the settling time runs at once. The
// checks at 0.25 and 0.35 seconds fall on either side of the 0.3 limit.
TEST(DiscSettle, SettlesAfterThreeTenthsAtRestInThePlayStatesOnly)
{
    // A disc that comes to rest greyed out (Invalid, TemporarilyInvalid) settles like one in Shot,
    // so the throw that voided it still ends.
    struct Case
    {
        DiscState state;
        bool settles;
    };
    const Case cases[] = {
        {DiscState::Shot, true},    {DiscState::Invalid, true}, {DiscState::TemporarilyInvalid, true},
        {DiscState::Scored, false}, {DiscState::None, false},   {DiscState::Aiming, false},
    };
    for (const auto& c : cases)
    {
        MatchWorld match;
        Disc& disc = match.Spawn("PlayerDisc", {0.0f, 0.05f, 8.0f});
        match.world().Step();
        disc.SetState(DiscState::Shot);
        // For the Shot case this repeats the state and changes nothing. The others leave play from
        // Shot, as they would in a match.
        disc.SetState(c.state);
        LogCapture log;
        match.world().StepSeconds(0.25);
        EXPECT_TRUE(disc.IsMoving()) << ToString(c.state);
        EXPECT_FALSE(log.Contains("Not Moving"));
        match.world().StepSeconds(0.1);
        EXPECT_EQ(disc.IsMoving(), !c.settles) << ToString(c.state);
        EXPECT_EQ(log.Contains("Not Moving"), c.settles) << ToString(c.state);
    }
}

// The distance is measured from where the disc started, here z = 0, so 15 % of 20 puts the line at
// z = 3 and the cases at 2.99 and 3.01 bracket it.
TEST(DiscStartLine, AScoredDiscShortOfFifteenPercentOfTheBoardDies)
{
    // Board 20 long: the line lies 3 units beyond the disc's start.
    struct Case
    {
        float movedTo;
        bool dies;
    };
    for (const Case c : {Case{2.0f, true}, Case{2.99f, true}, Case{3.01f, false}, Case{12.0f, false}})
    {
        MatchWorld match(20.0f);
        Disc& disc = match.Spawn("PlayerDisc", {0.0f, 0.05f, 0.0f});
        match.world().Step();
        disc.SetState(DiscState::Shot);
        // This must come after the first step, which records the start position. Moved earlier,
        // the disc would count as having started here and have travelled nothing.
        disc.transform().SetPosition({0.0f, 0.05f, c.movedTo});
        int deaths = 0;
        auto sub = Disc::onDiscDeath.Subscribe([&](int) { ++deaths; });
        disc.UpdateScore(true, false);
        EXPECT_EQ(disc.State(), DiscState::Scored);
        match.world().Step();
        EXPECT_EQ(disc.State(), c.dies ? DiscState::Dead : DiscState::Scored) << c.movedTo;
        EXPECT_EQ(deaths, c.dies ? 1 : 0);
    }
}

// The target takes the disc's x and z but keeps a fixed height, so a disc bouncing at y = 0.2 does
// not shake the view.
TEST(DiscCamera, TheCurrentThrowCarriesItsCameraTargetWhileInPlay)
{
    MatchWorld match;
    Disc& disc = match.Spawn("PlayerDisc", {0.0f, 0.05f, 2.0f});
    GameObject& target = match.runtime().CreateObject("CameraTarget");
    disc.cameraTarget = Ref<GameObject>(&target);
    match.world().Step();
    EXPECT_EQ(target.transform().position(), glm::vec3(0.0f)); // None: left alone

    struct Case
    {
        DiscState state;
        glm::vec3 discAt;
        glm::vec3 expected;
    };
    // The cases run in order on the same disc. Once Scored the target is no longer moved, so the
    // last case expects the place the case before it left, (-1, 9), and not the disc's own (3,
    // 12).
    const Case cases[] = {
        {DiscState::Shot, {1.5f, 0.05f, 7.0f}, {1.5f, Disc::kCameraTargetHeight, 7.0f}},
        {DiscState::TemporarilyInvalid, {-1.0f, 0.2f, 9.0f}, {-1.0f, Disc::kCameraTargetHeight, 9.0f}},
        {DiscState::Scored, {3.0f, 0.05f, 12.0f}, {-1.0f, Disc::kCameraTargetHeight, 9.0f}},
    };
    for (const auto& c : cases)
    {
        disc.SetState(c.state);
        disc.transform().SetPosition(c.discAt);
        match.world().Step();
        EXPECT_EQ(target.transform().position(), c.expected) << ToString(c.state);
    }
}

// The fitting happens when the disc starts, so one step is needed before the collider and the
// reference speed can be read. The speed comes to about 17.2.
TEST(DiscStart, FitsTheColliderToRadiusAndHeightAndSetsTheReferenceSpeed)
{
    MatchWorld match;
    Disc& disc = match.Spawn("PlayerDisc", {0.0f, 0.05f, 4.0f});
    match.world().Step();
    const Transform& shape = disc.collider->transform();
    EXPECT_EQ(shape.localPosition(), glm::vec3(0.0f, disc.height, 0.0f));
    EXPECT_EQ(shape.localScale(), glm::vec3(2.0f * disc.radius, disc.height, 2.0f * disc.radius));
    EXPECT_EQ(disc.startPosition(), glm::vec3(0.0f, 0.05f, 4.0f));
    // sqrt(|g| * 2 * 1 * 0.2 * 75) / 1 with g = 9.81.
    EXPECT_NEAR(disc.maxSpeed(), std::sqrt(9.81f * 2.0f * 0.2f * 75.0f), 1e-3f);
}

// The disc stays below the out height for ten more frames. If Dead gave way to Out again, the
// state would change and a second splash would appear.
TEST(DiscState, ADeadDiscBelowTheBoardStaysDead)
{
    MatchWorld match;
    Disc& disc = match.Spawn("PlayerDisc", {0.0f, 0.05f, 8.0f});
    match.world().Step();
    disc.SetState(DiscState::Shot);
    disc.transform().SetPosition({0.0f, -1.0f, 8.0f});
    match.world().Step();
    ASSERT_EQ(disc.State(), DiscState::Out);
    disc.SetState(DiscState::Dead);
    match.world().Step(10);
    EXPECT_EQ(disc.State(), DiscState::Dead);
    EXPECT_EQ(match.CountChildren("WaterSplash"), 1);
}

// SetState cannot take a disc out of Invalid, not even to Dead. Contact with a kill zone is the
// one way out shown here, and it raises the death event once.
TEST(DiscState, AVoidDiscCaughtByAKillZoneStillLeavesPlay)
{
    // Invalid is final for the rules, but a void disc that falls off the board must end its turn.
    MatchWorld match;
    Disc& disc = match.Spawn("PlayerDisc", {0.0f, 0.05f, 5.0f});
    match.world().Step();
    int deaths = 0;
    auto sub = Disc::onDiscDeath.Subscribe([&](int) { ++deaths; });
    disc.SetState(DiscState::Invalid);
    disc.SetState(DiscState::Dead);
    EXPECT_EQ(disc.State(), DiscState::Invalid) << "nothing else moves a void disc";

    GameObject& killzone = match.runtime().CreateObject("Killzone");
    killzone.SetTag("Killzone");
    auto* volume = killzone.AddComponent<BoxCollider>();
    volume->isTrigger = true;
    // Called by hand, since no physics world is running to report the overlap. The tag set above
    // is what marks the volume as a kill zone.
    disc.OnTriggerEnter(*volume);
    EXPECT_EQ(disc.State(), DiscState::Dead);
    EXPECT_EQ(deaths, 1);
    disc.OnTriggerEnter(*volume);
    EXPECT_EQ(deaths, 1) << "dies once";
}
