/*
 * Checks curves through control points and the riders that travel along them. Most tests build a
 * spline and perhaps a follower in a fresh headless world, then compare positions, lengths and
 * times with values worked out by hand. Two measures of progress run through the file: the
 * parameter t, which gives each segment an equal share, and the distance in world units, which the
 * uniform follow mode uses to keep a steady speed. Followers move only as the world is stepped,
 * apart from the jump to the start when they are started or restarted. The last test loads both
 * components from JSON instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Time.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
// Compares by straight-line distance, so the tolerance is one radius around the expected point and
// not a limit per axis. On failure both points are printed after the label.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what)
{
    EXPECT_LT(glm::distance(actual, expected), tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

struct SplineFixture : ::testing::Test
{
    // Puts the spline on an object of its own. The points are local to that object, so `position`
    // shifts the whole curve in the world. The object belongs to the world, and the returned
    // reference is good only while it exists there.
    Spline& MakeSpline(std::vector<glm::vec3> points, bool closed = false, glm::vec3 position = {})
    {
        GameObject& object = world.runtime().CreateObject("Spline");
        object.transform().SetPosition(position);
        Spline* spline = object.AddComponent<Spline>();
        spline->localPoints = std::move(points);
        spline->closed = closed;
        return *spline;
    }

    // The rider is set up but not started: a test calls StartFollowing or Restart itself, after
    // subscribing to events if it needs them.
    SplineFollower& MakeFollower(Spline& spline, float speed, SplineFollowMode mode,
                                 SplineWrapMode wrap = SplineWrapMode::Clamp)
    {
        GameObject& object = world.runtime().CreateObject("Rider");
        SplineFollower* follower = object.AddComponent<SplineFollower>();
        follower->spline = spline.ref<Spline>();
        follower->followSpeed = speed;
        follower->followMode = mode;
        follower->wrapMode = wrap;
        return *follower;
    }

    /// An open S-bend whose control points are far from evenly spaced.
    Spline& MakeBend() { return MakeSpline({{0, 0, 0}, {1, 0, 1}, {6, 0, 3}, {7, 0, 12}, {2, 0, 14}}); }

    // A new fixture is made for each test, so objects never carry over from one test to the next.
    HeadlessWorld world;
};
} // namespace

TEST_F(SplineFixture, AStraightLineIsWalkedExactlyByParameterAndByDistance)
{
    // Evenly spaced points on a line: the curve is the line, and the parameter is the distance fraction.
    Spline& line = MakeSpline({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}}, false, {5, 1, 0});
    EXPECT_EQ(line.segmentCount(), 3u);
    EXPECT_NEAR(line.Length(), 30.0f, 1e-3f);
    for (const float t : {0.0f, 0.1f, 1.0f / 3.0f, 0.5f, 0.9f, 1.0f})
    {
        // The x of 5 and y of 1 come from the object's position, which shows that results are in
        // world space. For t = 0.1 the point is (5, 1, 3).
        ExpectNear(line.Evaluate(t), {5, 1, 30 * t}, 1e-4f, "t " + std::to_string(t));
        ExpectNear(line.EvaluateAtDistance(30 * t), {5, 1, 30 * t}, 1e-3f, "d " + std::to_string(30 * t));
        ExpectNear(line.EvaluateTangent(t), {0, 0, 1}, 1e-5f, "tangent");
    }
    ExpectNear(line.EvaluateAtDistance(-4.0f), {5, 1, 0}, 1e-4f, "open curves clamp before the start");
    ExpectNear(line.EvaluateAtDistance(45.0f), {5, 1, 30}, 1e-4f, "and after the end");
}

TEST_F(SplineFixture, UnevenPointsSeparateTheParameterFromTheDistance)
{
    // The legs are 2 and 28 units long, so half of t lies at z = 2 while half of the distance lies
    // at z = 15.
    Spline& line = MakeSpline({{0, 0, 0}, {0, 0, 2}, {0, 0, 30}});
    EXPECT_NEAR(line.Length(), 30.0f, 1e-3f);
    // Each segment takes half of t, however long it is.
    ExpectNear(line.Evaluate(0.5f), {0, 0, 2}, 1e-4f, "the middle control point");
    ExpectNear(line.EvaluateAtDistance(15.0f), {0, 0, 15}, 0.05f, "half the length");
    EXPECT_NEAR(line.DistanceAtParameter(0.5f), 2.0f, 0.01f);
    // The two conversions must undo each other: 21 units to a parameter and back to 21.
    EXPECT_NEAR(line.DistanceAtParameter(line.ParameterAtDistance(21.0f)), 21.0f, 1e-3f);
    // Evenly spaced knots overshoot the short leg and come back: the centripetal default does not.
    line.alpha = 0.0f;
    EXPECT_GT(line.Length(), 30.5f);
}

TEST_F(SplineFixture, ACurvePassesThroughItsControlPointsAndAClosedCircleHasItsLength)
{
    Spline& bend = MakeBend();
    const std::vector<glm::vec3> points = bend.WorldPoints();
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        // Control points sit at equal steps of t whatever their spacing. Five points make four
        // segments, so point 2 is at 0.5 and the last one at exactly 1.
        const float t = static_cast<float>(i) / static_cast<float>(bend.segmentCount());
        ExpectNear(bend.Evaluate(t), points[i], 1e-4f, "control point " + std::to_string(i));
    }
    // The straight legs add up to about 21.2 units. That is the least a curve through the same
    // points can measure, and the upper bound catches one that swings out too far.
    float chords = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        chords += glm::distance(points[i - 1], points[i]);
    }
    EXPECT_GT(bend.Length(), chords) << "a bending curve is longer than its straight legs";
    EXPECT_LT(bend.Length(), chords * 1.2f);

    // Twelve points on a circle of radius 10, as children this time.
    GameObject& ring = world.runtime().CreateObject("Ring");
    ring.transform().SetPosition({0, 3, 0});
    for (int i = 0; i < 12; ++i)
    {
        const double a = 2.0 * std::numbers::pi * i / 12.0;
        GameObject& point = world.runtime().CreateObject("P" + std::to_string(i), &ring);
        // Local to the ring, so the points are 30 degrees apart around (0, 3, 0) in the world.
        point.transform().SetLocalPosition({10.0f * std::cos(a), 0, 10.0f * std::sin(a)});
    }
    Spline* circle = ring.AddComponent<Spline>();
    circle->closed = true;
    // Closing adds a segment from the last point back to the first; left open, twelve points would
    // give eleven.
    EXPECT_EQ(circle->segmentCount(), 12u);
    EXPECT_NEAR(circle->Length(), 2.0f * std::numbers::pi_v<float> * 10.0f, 0.1f);
    // Of the twelve segments, 0.04 and 0.71 land at 0.48 and 8.52, near the middle of a segment,
    // where nothing pins the curve to the circle. 0.5 lands on point 6 itself.
    for (const float t : {0.04f, 0.5f, 0.71f})
    {
        const glm::vec3 p = circle->Evaluate(t);
        EXPECT_NEAR(glm::distance(p, glm::vec3(0, 3, 0)), 10.0f, 0.05f) << "t " << t;
        EXPECT_NEAR(p.y, 3.0f, 1e-4f);
    }
    ExpectNear(circle->Evaluate(1.0f), circle->Evaluate(0.0f), 1e-4f, "a closed curve ends where it starts");
    // A closed curve wraps where an open one clamps: a lap and a quarter is the same place as a
    // quarter lap.
    ExpectNear(circle->EvaluateAtDistance(circle->Length() * 1.25f),
               circle->EvaluateAtDistance(circle->Length() * 0.25f), 1e-3f, "distances repeat round a loop");
}

TEST_F(SplineFixture, TheLengthFollowsTheWorldPoints)
{
    Spline& line = MakeSpline({{0, 0, 0}, {0, 0, 10}});
    EXPECT_NEAR(line.Length(), 10.0f, 1e-4f);
    // No refresh is called after this or the edits below, so Length has to notice a changed
    // transform and a changed point list by itself.
    line.transform().SetLocalScale({2, 2, 2});
    EXPECT_NEAR(line.Length(), 20.0f, 1e-4f);
    line.localPoints.push_back({0, 0, 15});
    // The new point is local: 15 scaled by 2 ends the line at 30.
    EXPECT_NEAR(line.Length(), 30.0f, 1e-3f);
    line.localPoints.clear(); // no list and no children: no curve
    EXPECT_EQ(line.segmentCount(), 0u);
    EXPECT_FLOAT_EQ(line.Length(), 0.0f);
}

TEST_F(SplineFixture, UniformModeCoversEqualDistancesEveryFrame)
{
    Spline& bend = MakeBend();
    // Runs one rider in the given mode and returns the distance it moved in each frame. Both modes
    // use the same bend, so only the follow mode differs between the two lists.
    const auto stepLengths = [&](SplineFollowMode mode)
    {
        SplineFollower& rider = MakeFollower(bend, 6.0f, mode);
        rider.StartFollowing();
        std::vector<float> steps;
        glm::vec3 previous = rider.transform().position();
        // At 0.1 units a frame, 120 frames cover 12 units. The bend is over 21 long, so the
        // uniform rider does not run out of curve and yields more than 100 steps.
        for (int frame = 0; frame < 120 && rider.isFollowing(); ++frame)
        {
            world.Step();
            // The frame that reaches the end is cut short there and would spoil the comparison, so
            // it is left out.
            if (rider.isFollowing())
            {
                steps.push_back(glm::distance(previous, rider.transform().position()));
            }
            previous = rider.transform().position();
        }
        // Removed before the next mode is measured; `rider` must not be used after this.
        world.runtime().Destroy(rider.gameObject());
        return steps;
    };
    const float expected = 6.0f / 60.0f;
    const std::vector<float> uniform = stepLengths(SplineFollowMode::Uniform);
    ASSERT_GT(uniform.size(), 100u);
    for (std::size_t i = 0; i < uniform.size(); ++i)
    {
        // The chord between two frames is slightly shorter than the arc travelled, so the check
        // needs some tolerance on bends.
        EXPECT_NEAR(uniform[i], expected, expected * 0.02f) << "frame " << i;
    }
    const std::vector<float> normal = stepLengths(SplineFollowMode::Normal);
    const auto [slowest, fastest] = std::minmax_element(normal.begin(), normal.end());
    // Each leg gets a quarter of t, yet the legs run from about 1.4 to 9.1 units, so equal steps
    // of t are far from equal distances.
    EXPECT_GT(*fastest / *slowest, 1.5f) << "the parameter alone does not keep the speed on this curve";
}

TEST_F(SplineFixture, AFollowerReachesTheEndInLengthOverSpeedSeconds)
{
    Spline& bend = MakeBend();
    SplineFollower& rider = MakeFollower(bend, 4.0f, SplineFollowMode::Uniform);
    int ends = 0;
    auto sub = rider.onEndReached.Subscribe([&] { ++ends; });
    rider.StartFollowing();
    // No step has run yet: StartFollowing itself moves the object.
    ExpectNear(rider.transform().position(), {0, 0, 0}, 1e-5f, "placed at the start at once");
    const double start = Time::time;
    ASSERT_TRUE(world.StepUntil([&] { return !rider.isFollowing(); }, 2000));
    const double expected = bend.Length() / 4.0f;
    // The rider moves in whole frames, so it may arrive up to one frame late but never early.
    EXPECT_GE(Time::time - start, expected - 1e-4);
    EXPECT_LT(Time::time - start, expected + world.frameTime() + 1e-4);
    EXPECT_EQ(ends, 1);
    ExpectNear(rider.transform().position(), {2, 0, 14}, 1e-4f, "stops on the last point");
    EXPECT_FLOAT_EQ(rider.parameter(), 1.0f);
    world.Step(10);
    // Reaching the end is reported once, not again for each frame spent resting there.
    EXPECT_EQ(ends, 1);

    // The object looks along the curve.
    rider.Restart();
    world.Step(30);
    // Thirty frames at 4 units a second put the rider 2 units along. Both vectors have length 1,
    // so 0.9999 allows an angle of about 0.8 degrees.
    EXPECT_GT(glm::dot(rider.transform().forward(), bend.TangentAtDistance(rider.distance())), 0.9999f);
    rider.StopFollowing();
    const glm::vec3 stopped = rider.transform().position();
    world.Step(10);
    ExpectNear(rider.transform().position(), stopped, 1e-6f, "a stopped follower stays");
    rider.Restart();
    // Checked without a step in between: Restart places the rider and sets it following even after
    // a stop.
    ExpectNear(rider.transform().position(), {0, 0, 0}, 1e-5f, "a restart goes back to the start");
    EXPECT_TRUE(rider.isFollowing());
}

TEST_F(SplineFixture, ALoopingFollowerStartsOverAndKeepsGoing)
{
    Spline& line = MakeSpline({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    SplineFollower& rider = MakeFollower(line, 10.0f, SplineFollowMode::Uniform, SplineWrapMode::Loop);
    int ends = 0;
    auto sub = rider.onEndReached.Subscribe([&] { ++ends; });
    rider.StartFollowing();
    world.StepSeconds(3.0); // one and a half laps
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(rider.isFollowing());
    // The rider has covered 30 units, and one lap of 20 leaves z = 10. The line is open, so
    // looping jumps from its end to its start. The tolerance is a little more than the 0.17 units
    // of one frame.
    EXPECT_NEAR(rider.transform().position().z, 10.0f, 0.2f);
}

TEST(SplineTemplates, DesignerFieldsAndTheSplineReferenceLoad)
{
    // The template names its components by type string, so both types are registered before it is
    // instantiated.
    ComponentRegistry::Register<Spline>();
    ComponentRegistry::Register<SplineFollower>();
    HeadlessWorld world;
    TemplateLibrary library;
    // The reference is a path relative to the rider: up to Rig, then down to its child Path.
    library.Add(ObjectTemplate{"Rig", "Rig.json", nlohmann::json::parse(R"({
        "children": [
            {"name": "Path", "components": [{"type": "Spline", "closed": true, "samplesPerSegment": 8,
                                             "alpha": 1, "localPoints": [[0, 0, 0], [4, 0, 0], [4, 0, 4]]}]},
            {"name": "Rider", "components": [{"type": "SplineFollower", "spline": "../Path", "followSpeed": 2.5,
                                              "followMode": "Uniform", "wrapMode": "Loop",
                                              "orientToTangent": false, "followOnStart": true}]}]})")});
    const ScopedTemplates templatesCurrent(&library);
    GameObject& rig = world.runtime().Instantiate(*library.Find("Rig"));
    Spline* path = rig.Find("Path")->GetComponent<Spline>();
    SplineFollower* rider = rig.Find("Rider")->GetComponent<SplineFollower>();
    EXPECT_TRUE(path->closed);
    EXPECT_EQ(path->samplesPerSegment, 8);
    EXPECT_FLOAT_EQ(path->alpha, 1.0f);
    EXPECT_EQ(path->localPoints.size(), 3u);
    // Compares addresses: the path must resolve to the very component in this instance, not to an
    // equal one.
    EXPECT_EQ(rider->spline.get(), path);
    EXPECT_FLOAT_EQ(rider->followSpeed, 2.5f);
    EXPECT_EQ(rider->followMode, SplineFollowMode::Uniform);
    EXPECT_EQ(rider->wrapMode, SplineWrapMode::Loop);
    EXPECT_FALSE(rider->orientToTangent);
    world.Step();
    EXPECT_TRUE(rider->isFollowing()) << "followOnStart starts on the first frame";
}
