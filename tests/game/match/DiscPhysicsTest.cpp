/*
 * Runs discs and marbles through the real physics step on a flat or hollowed board and checks how
 * they settle, score, go out, become void or die. The fixture builds a match, adds the physics
 * system and lays out boards, walls, trigger boxes and zones as children of the level. The tests
 * share one order: build the scene, spawn a disc, step a few frames so it lands, launch it, step
 * until a condition holds, then compare its state, events, labels and haptic pulses. Events and
 * the haptics device are reached statically, so subscriptions and recorded pulses are not tied to
 * a single disc.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/render/MeshRenderer.h"
#include "game/match/Disc.h"
#include "game/match/Marble.h"
#include "game/match/ScoreContainer.h"
#include "game/match/ScoreFeedback.h"
#include "game/match/Target.h"
#include "game/presentation/DiscSkin.h"
#include "game/presentation/TextLabel.h"
#include "support/PhysicsScene.h"
#include "tests/game/match/MatchWorld.h"

using namespace Corvel;
using Corvel::Testing::MatchWorld;

namespace
{
// Every board and box gets this friction, so a stopping distance can be worked out as v^2 / (2 mu
// g). The 3.9 units quoted for a launch at 3.9 put it near 0.2, which makes 2 mu g about 3.9.
constexpr float kFriction = Disc::kAimFriction;

/// A match world with the Bullet world running and a flat board 6 wide from z = -2 to z = 22
/// (top face at y = 0, tagged "Ground"), on a level 20 long.
class PhysicsMatch
{
public:
    // Pass false for `board` when HollowBoard supplies the ground. The flat top at y = 0 would
    // otherwise cover the hollow and nothing could sink into it.
    explicit PhysicsMatch(bool board = true) : match(20.0f), physics(match.runtime())
    {
        match.runtime().AddSystem(physics);
        if (board)
        {
            Box("Board", {0.0f, -0.5f, 10.0f}, {6.0f, 1.0f, 24.0f}, "Ground");
        }
    }
    // The size is full extents, not half: a box 1 high centred at y = -0.5 has its top at y = 0.
    // With `trigger` set it reports contacts without stopping the disc, as the dead and kill zones
    // need.
    GameObject& Box(const std::string& name, const glm::vec3& center, const glm::vec3& size,
                    const std::string& tag = "Untagged", bool trigger = false)
    {
        GameObject& object = match.runtime().CreateObject(name, &match.level().gameObject());
        object.SetTag(tag);
        object.transform().SetPosition(center);
        auto* box = object.AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        box->material.dynamicFriction = box->material.staticFriction = kFriction;
        return object;
    }

    /// A board mesh like the flat board, with a hollow across it from z = `from` to `from` + 2 *
    /// `halfLength` whose floor sinks `depth` below the board at its middle: a disc crossing it
    /// dips below the board as it does at a hole's rim.
    void HollowBoard(float from, float halfLength, float depth)
    {
        // The 24 units of length are cut into 240 rows, a row each 0.1, fine enough for a hollow
        // only 1 long to have several rows on either slope.
        MeshPtr mesh = Testing::GridMesh(glm::vec3(-3.0f, 0.0f, -2.0f), 6.0f, 24.0f, 6, 240);
        for (glm::vec3& vertex : mesh->vertices)
        {
            // The floor is a V whose lowest line is at `from` + `halfLength`. With from = 8,
            // halfLength = 2 and depth = 0.35, a vertex at z = 9 has offset 1 and sinks to -0.175,
            // one at z = 10 sinks the full 0.35, and at z = 8 or 12 the board stays level.
            const float offset = std::abs(vertex.z - (from + halfLength));
            if (offset < halfLength)
            {
                vertex.y = -depth * (1.0f - offset / halfLength);
            }
        }
        // The vertices have moved since the grid was made, so the normals must be worked out again
        // for the slopes.
        mesh->RecalculateNormals();
        GameObject& board = match.runtime().CreateObject("Board", &match.level().gameObject());
        board.SetTag("Ground");
        auto* collider = board.AddComponent<MeshCollider>();
        // The mesh is handed over here, so `mesh` must not be used after this line.
        collider->sharedMesh = std::move(mesh);
        collider->material.dynamicFriction = collider->material.staticFriction = kFriction;
    }

    /// A zone as level templates lay it out: a kinematic body with the Target, its trigger
    /// volume on a child, a plane and an overlay.
    Target& Zone(TargetRank rank, const glm::vec3& center, const glm::vec3& size)
    {
        Runtime& runtime = match.runtime();
        GameObject& root = runtime.CreateObject("Zone", &match.level().gameObject());
        root.transform().SetPosition(center);
        root.AddComponent<Rigidbody>()->isKinematic = true;
        GameObject& volume = runtime.CreateObject("Volume", &root);
        volume.SetTag("Target");
        // The box gets no size of its own here. The extents of the zone are given only through
        // `size` on the Target below.
        volume.AddComponent<BoxCollider>()->isTrigger = true;
        GameObject& plane = runtime.CreateObject("Plane", &root);
        GameObject& overlay = runtime.CreateObject("Feedback", &root);
        auto* target = root.AddComponent<Target>();
        // The Target is wired by hand to the child collider and renderers, before the first step
        // of the match runs.
        target->m_collider = Ref<Collider>(volume.GetComponent<Collider>());
        target->m_plane = Ref<MeshRenderer>(plane.AddComponent<MeshRenderer>());
        target->m_feedback = Ref<MeshRenderer>(overlay.AddComponent<MeshRenderer>());
        target->targetRank = rank;
        target->size = size;
        return *target;
    }

    // Pass `current` for the disc whose throw is being played. Scoring, labels and the
    // invalidation event differ between that disc and those left from earlier throws.
    template <class T = Disc> T& Spawn(const std::string& name, const glm::vec3& position, bool current)
    {
        T& disc = match.Spawn<T>(name, position);
        if (current)
        {
            // Holding a camera target is what makes a disc the current throw. A test turns it into
            // an earlier throw by resetting this reference.
            disc.cameraTarget = Ref<GameObject>(&match.runtime().CreateObject("CameraTarget"));
        }
        return disc;
    }

    /// Lets the disc drop onto the board and launches it (as the drag control does).
    static void Launch(Disc& disc, const glm::vec3& velocity)
    {
        // The drop itself happens in the frames the tests step before this call. The state is set
        // first so that the disc is already in play when the velocity takes effect; in state None
        // it would not report its moves or settle.
        disc.SetState(DiscState::Shot);
        disc.rb->SetVelocity(velocity);
    }

    // True once the disc has settled, false if `maxFrames` pass first. The default of 900 is 15
    // seconds at 60 frames a second. A disc that is out never settles, so wait for its state
    // instead.
    bool StepUntilSettled(Disc& disc, int maxFrames = 900)
    {
        return match.world().StepUntil([&] { return !disc.IsMoving(); }, maxFrames);
    }

    std::vector<ScoreFeedback*> Labels() { return match.Labels(); }

    // The order of these two members matters: `physics` is built from the runtime of `match`, so
    // `match` must be constructed first and destroyed last.
    MatchWorld match;
    PhysicsWorld physics;
};

// Left squared so it compares directly with Disc::kRestSpeedSqr.
float SpeedSqr(const Disc& disc)
{
    const glm::vec3 v = disc.rb->velocity();
    return glm::dot(v, v);
}

// Records from the moment it is created, so where a test declares it decides which events count.
// The handlers capture `this`, so an instance must stay where it was built and not be copied or
// moved. The counters come before the subscriptions, so they exist before a handler can run.
struct ScoreEvents
{
    std::vector<int> increments;
    int misses = 0;
    Subscription score =
        Disc::onUpdateDiscScore.Subscribe([this](bool, int inc, int) { increments.push_back(inc); });
    Subscription miss = Disc::onDiscMiss.Subscribe([this](bool, int) { ++misses; });
};
} // namespace

// The disc is never launched, so a second of physics may only drop it the 0.02 to the board. It
// must neither sink far enough to go out nor leave state None.
TEST(DiscPhysics, ARestingDiscLiesOnTheBoardAboveTheOutLine)
{
    PhysicsMatch scene;
    Disc& disc = scene.Spawn("PlayerDisc", {0.0f, 0.02f, 5.0f}, true);
    scene.match.world().StepSeconds(1.0);
    EXPECT_EQ(disc.State(), DiscState::None);
    EXPECT_NEAR(disc.transform().position().y, 0.0f, 0.02f);
    EXPECT_LT(SpeedSqr(disc), Disc::kRestSpeedSqr);
}

// The zones meet at z = 11: the first covers 9 to 11, the second 11 to 12.2. A disc stopping near
// 10.9 reaches into both by its radius. The better zone counts alone, so the result is 10 and not
// 5 + 10.
TEST(DiscPhysics, RestingAcrossAFiveAndATenPointZoneScoresTenOrTwentyWithDoublePoints)
{
    for (const bool doublePoints : {false, true})
    {
        PhysicsMatch scene;
        Target& great = scene.Zone(TargetRank::Great, {0.0f, 0.1f, 10.0f}, {3.0f, 0.4f, 2.0f});
        Target& excellent = scene.Zone(TargetRank::Excellent, {0.0f, 0.1f, 11.6f}, {3.0f, 0.4f, 1.2f});
        Disc& disc = scene.Spawn("PlayerDisc", {0.0f, 0.02f, 7.0f}, true);
        disc.canDoublePoint = doublePoints;
        scene.match.world().Step(5);
        // Slides about v^2 / (2 mu g) = 3.9 units: to rest near z = 10.9, over both zones.
        PhysicsMatch::Launch(disc, {0.0f, 0.0f, 3.9f});
        ASSERT_TRUE(scene.StepUntilSettled(disc));
        // Both zones must be touched, or the score checks below would prove nothing about
        // overlapping zones.
        ASSERT_EQ(disc.targetList.size(), 2u) << "rests at z = " << disc.transform().position().z;
        EXPECT_EQ(disc.Score(), 0.0f); // the disc of the current throw waits for its re-scoring

        ScoreEvents events;
        disc.UpdateScore(true, false);
        EXPECT_EQ(disc.Score(), doublePoints ? 20.0f : 10.0f);
        // Double points arrive as a second rise of 10, not as one of 20, while the single label
        // shows the total.
        EXPECT_EQ(events.increments, doublePoints ? (std::vector<int>{10, 10}) : (std::vector<int>{10}));
        EXPECT_EQ(disc.State(), DiscState::Scored);
        const auto labels = scene.Labels();
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->container()->scoreText->text, doublePoints ? "+20" : "+10");
        (void)great;
        (void)excellent;
    }
}

// Once its throw is over, a disc changes its score as it enters or leaves a zone, without waiting
// for UpdateScore. The zone covers z = 9 to 11.
TEST(DiscPhysics, ADiscOfAnEarlierThrowKnockedOutOfItsZoneLosesItsPointsAtOnceAndOneKnockedInScores)
{
    PhysicsMatch scene;
    scene.Zone(TargetRank::Excellent, {0.0f, 0.1f, 10.0f}, {3.0f, 0.4f, 2.0f});
    // An opponent throw from the start line that ended in the zone, scored at the end of its turn.
    Disc& old = scene.Spawn("EnemyDisc", {0.0f, 0.02f, 0.0f}, true);
    old.index = 1;
    scene.match.world().Step(5);
    // This is v = sqrt(2 mu g d) with d = 10, the speed that friction uses up in 10 units, so the
    // disc stops about the middle of the zone.
    PhysicsMatch::Launch(old, {0.0f, 0.0f, std::sqrt(2.0f * kFriction * 9.81f * 10.0f)});
    ASSERT_TRUE(scene.StepUntilSettled(old));
    ASSERT_EQ(old.targetList.size(), 1u) << "rests at z = " << old.transform().position().z;
    old.UpdateScore(true, false);
    ASSERT_EQ(old.Score(), 10.0f);
    // From here on entering and leaving zones acts at once. With the reference kept, the points
    // would wait for the next UpdateScore.
    old.cameraTarget.reset();             // the player's throw is the current one now
    scene.match.world().StepSeconds(2.5); // its label has gone
    ASSERT_TRUE(scene.Labels().empty());

    // Knocked out: its points go as it leaves, without a label.
    ScoreEvents events;
    // A push of 3 carries it 9 / 3.9, about 2.3 units, from the middle of the zone to well past
    // its end at z = 11.
    old.rb->SetVelocity({0.0f, 0.0f, 3.0f});
    ASSERT_TRUE(scene.match.world().StepUntil([&] { return old.targetList.empty(); }, 240));
    // The recorder was created after the first scoring, so the earlier +10 is not in the list.
    EXPECT_EQ(events.increments, std::vector<int>{-10});
    EXPECT_EQ(events.misses, 1);
    EXPECT_EQ(old.Score(), 0.0f);
    EXPECT_TRUE(scene.Labels().empty());
    scene.match.world().StepSeconds(2.0);
    const float restZ = old.transform().position().z;
    // The disc must be clear of the zone, or the push back would not be a fresh entry.
    ASSERT_GT(restZ, 11.5f);

    // Knocked back in: it scores at once and shows the secondary label of its side.
    events.increments.clear();
    // A push of 2.2 covers 4.84 / 3.9, about 1.2 units, enough for the edge of the disc to reach
    // the zone again.
    old.rb->SetVelocity({0.0f, 0.0f, -2.2f});
    ASSERT_TRUE(scene.match.world().StepUntil([&] { return !old.targetList.empty(); }, 240));
    EXPECT_EQ(events.increments, std::vector<int>{10});
    const auto labels = scene.Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->containerTemplate(), "ScoreContainer_Enemy");
    EXPECT_EQ(labels[0]->container()->scoreText->text, "+10");
}

// The dead zone covers z = 7.5 to 8.5. A launch at 6 from z = 4 has about 9 units in it, so the
// disc crosses the zone and is still sliding when it comes out.
TEST(DiscPhysics, ADeadZoneGreysTheDiscOutWhileItIsInsideAndRestoresItsState)
{
    PhysicsMatch scene;
    scene.Box("Deadzone", {0.0f, 0.1f, 8.0f}, {3.0f, 0.4f, 1.0f}, "Deadzone", true);
    Disc& disc = scene.Spawn("PlayerDisc", {0.0f, 0.02f, 4.0f}, true);
    scene.match.world().Step(5);
    PhysicsMatch::Launch(disc, {0.0f, 0.0f, 6.0f});
    ASSERT_TRUE(
        scene.match.world().StepUntil([&] { return disc.State() == DiscState::TemporarilyInvalid; }, 120));
    // The state held on entry is kept aside so that it can be put back on leaving. Once restored,
    // the kept state returns to None.
    EXPECT_EQ(disc.previousState(), DiscState::Shot);
    ASSERT_TRUE(scene.match.world().StepUntil([&] { return disc.State() == DiscState::Shot; }, 120));
    // Read in the very frame the state comes back: the grey fades away over time, so it must still
    // be above zero here and gone 0.55 seconds later.
    const float greyAtExit = disc.discSkin->modelRenderers.front()->propertyBlock().GetFloat("_Grayscale");
    EXPECT_GT(greyAtExit, 0.0f);
    EXPECT_EQ(disc.previousState(), DiscState::None);
    scene.match.world().StepSeconds(0.55);
    EXPECT_FLOAT_EQ(disc.discSkin->modelRenderers.front()->propertyBlock().GetFloat("_Grayscale"), 0.0f);
}

// The board ends at z = 22, 3 units from the start, and a launch at 5 could slide over 6, so the
// disc leaves the edge. The kill zone spans y = -5 to -3, well below the height at which the disc
// goes out, so the two states come one after the other.
TEST(DiscPhysics, ADiscFallingOffTheBoardGoesOutThenAKillZoneKillsIt)
{
    PhysicsMatch scene;
    scene.Box("Killzone", {0.0f, -4.0f, 25.0f}, {20.0f, 2.0f, 20.0f}, "Killzone", true);
    Disc& disc = scene.Spawn("PlayerDisc", {0.0f, 0.02f, 19.0f}, true);
    disc.index = 4;
    scene.match.world().Step(5);
    std::vector<int> deaths;
    auto sub = Disc::onDiscDeath.Subscribe([&](int index) { deaths.push_back(index); });
    PhysicsMatch::Launch(disc, {0.0f, 0.0f, 5.0f});

    ASSERT_TRUE(scene.match.world().StepUntil([&] { return disc.State() == DiscState::Out; }, 240));
    EXPECT_EQ(scene.match.CountChildren("WaterSplash"), 1);
    EXPECT_EQ(disc.rb->drag, Disc::kOutDrag);
    const auto& pulses = Haptics::Device().played();
    // Other pulses may have been played on the way, so the list is searched rather than compared
    // whole.
    EXPECT_NE(std::find(pulses.begin(), pulses.end(), HapticType::MediumImpact), pulses.end());

    ASSERT_TRUE(scene.match.world().StepUntil([&] { return disc.State() == DiscState::Dead; }, 600));
    EXPECT_EQ(deaths, std::vector<int>{4});
    Ref<GameObject> object(&disc.gameObject());
    // The dead disc stays active while it shrinks for 1.5 seconds. The checks fall on either side,
    // at about 1.4 and 1.55 seconds, and the death must not be raised again when it is switched
    // off.
    scene.match.world().StepSeconds(1.4);
    EXPECT_TRUE(object->activeSelf());
    scene.match.world().StepSeconds(0.15);
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(deaths.size(), 1u);
}

// The near face of the wall is at z = 8.7. A launch at 4 from z = 6 could slide about 4 units, so
// the disc arrives with speed left.
TEST(DiscPhysics, HittingADeadWallVoidsTheDiscForGood)
{
    PhysicsMatch scene;
    scene.Box("Wall", {0.0f, 0.5f, 9.0f}, {6.0f, 1.0f, 0.6f}, "DeadWall");
    Disc& disc = scene.Spawn("PlayerDisc", {0.0f, 0.02f, 6.0f}, true);
    scene.match.world().Step(5);
    int invalidations = 0;
    auto sub = Disc::onInvalidate.Subscribe([&] { ++invalidations; });
    // Cleared so that the first pulse recorded afterwards belongs to this hit.
    Haptics::Device().ClearPlayed();
    PhysicsMatch::Launch(disc, {0.0f, 0.0f, 4.0f});
    ASSERT_TRUE(scene.match.world().StepUntil([&] { return disc.State() == DiscState::Invalid; }, 120));
    EXPECT_EQ(invalidations, 1);
    ASSERT_FALSE(Haptics::Device().played().empty());
    EXPECT_EQ(Haptics::Device().played().front(), HapticType::Failure);

    // Invalid is final; the disc still settles once at rest.
    disc.SetState(DiscState::Shot);
    EXPECT_EQ(disc.State(), DiscState::Invalid);
    EXPECT_TRUE(scene.StepUntilSettled(disc));
}

// The wall has no special tag, so this is a plain impact. The squared launch speeds are about
// 21.2, 8.4 and 2.0, against limits of 11.4 and 5.7. Friction takes a little more before contact,
// which is why the wall stands so close.
TEST(DiscPhysics, ImpactPulsesFollowTheSquaredSpeedOfTheLastStep)
{
    // t = maxSpeed / 3 (about 5.7 with g = 9.81): squared speeds of 2t and more are rigid, t..2t
    // medium (both with the impact effect), below t light.
    struct Case
    {
        float speed;
        HapticType pulse;
        bool effect;
    };
    const Case cases[] = {
        {4.6f, HapticType::RigidImpact, true},
        {2.9f, HapticType::MediumImpact, true},
        {1.4f, HapticType::LightImpact, false},
    };
    for (const auto& c : cases)
    {
        PhysicsMatch scene;
        scene.Box("Wall", {0.0f, 0.5f, 6.65f}, {6.0f, 1.0f, 0.6f});
        Disc& disc = scene.Spawn("PlayerDisc", {0.0f, 0.02f, 5.5f}, true);
        scene.match.world().Step(5);
        // A pulse left over from the landing would end the wait below before the wall is reached.
        Haptics::Device().ClearPlayed();
        PhysicsMatch::Launch(disc, {0.0f, 0.0f, c.speed});
        ASSERT_TRUE(scene.match.world().StepUntil([] { return !Haptics::Device().played().empty(); }, 120))
            << c.speed;
        EXPECT_EQ(Haptics::Device().played().front(), c.pulse) << c.speed;
        const float t = disc.maxSpeed() / 3.0f;
        // previousVelocity() is a squared speed, so it is compared with t directly and without
        // squaring.
        EXPECT_EQ(disc.previousVelocity() >= t, c.effect) << disc.previousVelocity();
        EXPECT_EQ(scene.match.CountChildren("ImpactBig"), c.effect ? 1 : 0) << c.speed;
    }
}

// The launch at 3.5 from z = 4 slides about 3.1 units. That ends near z = 7.1, inside the dead
// zone of 5 to 11, and is just enough for the edge of the disc to touch the wall face at z = 7.
TEST(DiscPhysics, SettlesThreeTenthsAfterComingToRestInEveryPlayState)
{
    // The disc ends at rest in Shot, greyed out in a dead zone, or voided by a dead wall.
    enum class End
    {
        Shot,
        Deadzone,
        DeadWall
    };
    for (const End end : {End::Shot, End::Deadzone, End::DeadWall})
    {
        PhysicsMatch scene;
        if (end == End::Deadzone)
        {
            scene.Box("Deadzone", {0.0f, 0.1f, 8.0f}, {6.0f, 0.4f, 6.0f}, "Deadzone", true);
        }
        if (end == End::DeadWall)
        {
            scene.Box("Wall", {0.0f, 0.5f, 7.3f}, {6.0f, 1.0f, 0.6f}, "DeadWall");
        }
        Disc& disc = scene.Spawn("PlayerDisc", {0.0f, 0.02f, 4.0f}, true);
        scene.match.world().Step(5);
        PhysicsMatch::Launch(disc, {0.0f, 0.0f, 3.5f});
        scene.match.world().Step(10);
        ASSERT_TRUE(scene.match.world().StepUntil(
            [&]
            {
                // Rest needs both the linear and the angular speed to be low. A disc still
                // spinning on the spot has not begun its settling time, so timing from the linear
                // speed alone could start too early.
                const glm::vec3 w = disc.rb->angularVelocity();
                return SpeedSqr(disc) <= Disc::kRestSpeedSqr && glm::dot(w, w) <= Disc::kRestSpeedSqr;
            },
            600));
        const double restedAt = Time::time;
        ASSERT_TRUE(scene.StepUntilSettled(disc, 120));
        // The allowance is two and a half frames, since both moments are seen only at whole
        // frames.
        EXPECT_NEAR(Time::time - restedAt, Disc::kSettleSeconds, 2.5 / 60.0) << static_cast<int>(end);
        const DiscState expected = end == End::Shot       ? DiscState::Shot
                                   : end == End::Deadzone ? DiscState::TemporarilyInvalid
                                                          : DiscState::Invalid;
        EXPECT_EQ(disc.State(), expected);
    }
}

TEST(DiscPhysics, AShortThrowDiesAtItsReScoring)
{
    PhysicsMatch scene;
    Disc& disc = scene.Spawn("PlayerDisc", {0.0f, 0.02f, 0.0f}, true);
    scene.match.world().Step(5);
    int deaths = 0;
    auto sub = Disc::onDiscDeath.Subscribe([&](int) { ++deaths; });
    // About 2 units: 10 % of the board, short of the 15 % line.
    PhysicsMatch::Launch(disc, {0.0f, 0.0f, 2.8f});
    ASSERT_TRUE(scene.StepUntilSettled(disc));
    EXPECT_LT(disc.transform().position().z, 3.0f);
    disc.UpdateScore(true, false);
    EXPECT_EQ(disc.State(), DiscState::Scored);
    // UpdateScore leaves the disc Scored; the start line is judged in the frame after, so death
    // needs one more step.
    scene.match.world().Step();
    EXPECT_EQ(disc.State(), DiscState::Dead);
    EXPECT_EQ(deaths, 1);
}

// Counts frames between reports rather than time. The preview values may repeat but must not fall,
// since the disc only moves away from its start.
TEST(DiscPhysics, AMovingDiscReportsEveryThirdFrameAndPreviewsItsDistance)
{
    PhysicsMatch scene;
    Disc& disc = scene.Spawn("PlayerDisc", {0.0f, 0.02f, 2.0f}, true);
    scene.match.world().Step(5);
    std::vector<std::int64_t> frames;
    auto moves = Disc::onDiscMove.Subscribe(
        [&](glm::vec3 position, float radius, Disc& moved)
        {
            EXPECT_EQ(&moved, &disc);
            EXPECT_EQ(radius, disc.radius);
            EXPECT_EQ(position, disc.transform().position());
            frames.push_back(Time::frameCount);
        });
    std::vector<float> previews;
    auto preview = Disc::onPreviewMarbleDistance.Subscribe([&](float score) { previews.push_back(score); });
    // Twelve frames would hold four reports if the state were not taken into account.
    scene.match.world().Step(12);
    EXPECT_TRUE(frames.empty()); // not shot yet
    PhysicsMatch::Launch(disc, {0.0f, 0.0f, 5.0f});
    ASSERT_TRUE(scene.StepUntilSettled(disc));
    ASSERT_GT(frames.size(), 5u);
    for (std::size_t i = 1; i < frames.size(); ++i)
    {
        EXPECT_EQ(frames[i] - frames[i - 1], 3);
    }
    ASSERT_FALSE(previews.empty());
    EXPECT_TRUE(std::is_sorted(previews.begin(), previews.end()));
    const std::size_t reported = frames.size();
    scene.match.world().Step(30);
    EXPECT_EQ(frames.size(), reported); // at rest: no reports
}

// The expected score comes from the same DistanceScore function, so this checks that the marble
// passes its resting z and the configured values to it, not the formula itself.
TEST(MarblePhysics, AMarbleScoresByHowFarItRolled)
{
    PhysicsMatch scene;
    Marble& marble = scene.Spawn<Marble>("PlayerMarble", {0.0f, 0.02f, 1.0f}, true);
    scene.match.world().Step(5);
    PhysicsMatch::Launch(marble, {0.0f, 0.0f, 5.0f});
    ASSERT_TRUE(scene.StepUntilSettled(marble));
    const float z = marble.transform().localPosition().z;
    ScoreEvents events;
    marble.UpdateScore(true, false);
    const int expected = Disc::DistanceScore(z, 20.0f, scene.match.config().game.scoreExponantial,
                                             scene.match.config().game.terrainLength);
    // Guards against a trivially small score, which could match by accident.
    EXPECT_GT(expected, 3);
    EXPECT_EQ(marble.Score(), static_cast<float>(expected));
    EXPECT_EQ(events.increments, std::vector<int>{expected});
    EXPECT_EQ(marble.State(), DiscState::Scored);
    const auto labels = scene.Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->container()->scoreText->text, "+" + std::to_string(expected));
}

TEST(DiscPhysics, AMarbleThatDipsAtARimPlaysOnAndOneThatRestsBelowTheBoardLeavesPlay)
{
    // A marble rolls across a hollow in the board that starts at z = 8. A dip of a few centimetres, as a
    // fast marble makes at a hole's rim, is not a fall: it rolls on and settles in play. In a dip
    // deeper than the out height it goes out and comes to rest below the board; an out disc never
    // settles, so it leaves play once at rest, or its turn would wait for ever.
    struct Case
    {
        float halfLength;
        float depth;
        float speed;
        bool goesOut;
    };
    // The shallow hollow runs from z = 8 to 9 and the deep one from 8 to 12. The marble meets the
    // deep one more slowly and must come to rest inside it.
    for (const Case& c : {Case{0.5f, 0.03f, 6.0f, false}, Case{2.0f, 0.35f, 5.0f, true}})
    {
        SCOPED_TRACE("hollow " + std::to_string(c.depth) + " deep");
        PhysicsMatch scene(false);
        scene.HollowBoard(8.0f, c.halfLength, c.depth);
        Marble& marble = scene.Spawn<Marble>("PlayerMarble", {0.0f, 0.02f, 5.0f}, true);
        marble.index = 2;
        scene.match.world().Step(5);
        std::vector<int> deaths;
        glm::vec3 diedAt{0.0f};
        auto sub = Disc::onDiscDeath.Subscribe(
            [&](int index)
            {
                deaths.push_back(index);
                // Taken inside the handler, so it is the position at the moment of death.
                diedAt = marble.transform().position();
            });
        PhysicsMatch::Launch(marble, {0.0f, 0.0f, c.speed});

        bool wentOut = false;
        double restedAt = -1.0;
        // The condition also records what happens on the way. `wentOut` is latched because Out has
        // given way to Dead by the end, and only the first frame at rest is kept. Dead and settled
        // both end the wait, so the checks below can tell which one came.
        const bool ended = scene.match.world().StepUntil(
            [&]
            {
                wentOut = wentOut || marble.State() == DiscState::Out;
                if (restedAt < 0.0 && SpeedSqr(marble) <= Disc::kRestSpeedSqr)
                {
                    restedAt = Time::time;
                }
                return marble.State() == DiscState::Dead || !marble.IsMoving();
            },
            900);
        ASSERT_TRUE(ended) << "the marble's throw never ends";
        EXPECT_EQ(wentOut, c.goesOut);
        if (c.goesOut)
        {
            EXPECT_EQ(marble.State(), DiscState::Dead);
            EXPECT_EQ(deaths, std::vector<int>{2});
            EXPECT_LT(diedAt.y, Disc::kOutHeight) << "at rest in the hollow";
            EXPECT_NEAR(Time::time - restedAt, Disc::kSettleSeconds, 2.5 / 60.0)
                << "it leaves play once settled";
            EXPECT_EQ(scene.match.CountChildren("WaterSplash"), 1) << "it splashes as any out disc does";
            EXPECT_FLOAT_EQ(marble.Score(), 0.0f);
        }
        else
        {
            EXPECT_EQ(marble.State(), DiscState::Shot) << "settled in play";
            EXPECT_TRUE(deaths.empty());
            EXPECT_GT(marble.transform().position().z, 8.0f + 2.0f * c.halfLength)
                << "it rolled on beyond the hollow";
        }
    }
}

// The same slide off the edge as in the kill zone test, but with nothing below to catch the disc.
// The world floor is the last limit that ends such a throw.
TEST(DiscPhysics, ADiscThatFallsOutsideEveryKillZoneLeavesPlayAtTheWorldFloor)
{
    PhysicsMatch scene;
    Disc& disc = scene.Spawn("PlayerDisc", {0.0f, 0.02f, 19.0f}, true);
    scene.match.world().Step(5);
    float diedAtHeight = 0.0f;
    int deaths = 0;
    auto sub = Disc::onDiscDeath.Subscribe(
        [&](int)
        {
            ++deaths;
            diedAtHeight = disc.transform().position().y;
        });
    PhysicsMatch::Launch(disc, {0.0f, 0.0f, 5.0f});
    ASSERT_TRUE(
        scene.match.world().StepUntil([&] { return disc.transform().position().y < -10.0f; }, 60 * 20));
    EXPECT_EQ(disc.State(), DiscState::Out) << "it falls out, past where a kill zone would be";

    // With the out drag it falls at under a metre a second: the floor is some 15 s further down.
    ASSERT_TRUE(scene.match.world().StepUntil([&] { return disc.State() == DiscState::Dead; }, 60 * 30));
    EXPECT_EQ(deaths, 1);
    EXPECT_LT(diedAtHeight, Disc::kWorldFloorHeight);
    // At under a metre a second the disc falls less than 0.02 in a frame, so 0.1 allows a few
    // frames and still proves that it dies right at the floor.
    EXPECT_GT(diedAtHeight, Disc::kWorldFloorHeight - 0.1f);
}
