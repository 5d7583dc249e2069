/*
 * Moves one object through a headless world and checks how many points its trail keeps, how wide
 * and opaque the ribbon is, and when there is something to draw. Each test gets a fresh fixture,
 * slides the object frame by frame, then reads point count, mesh or draw list. World steps drive
 * the trail, so a changed setting is followed by stepping before its effect is checked.
 */
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/TrailRenderer.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
/// A trail on an object that slides along +z by `speed` units per second while `moving`.
struct TrailFixture : ::testing::Test
{
    TrailFixture()
    {
        object = &world.runtime().CreateObject("Disc");
        trail = object->AddComponent<TrailRenderer>();
        trail->time = 0.5f;
        trail->minVertexDistance = 0.1f;
        trail->widthMultiplier = 0.4f;
        trail->widthCurve = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
        trail->colorGradient = Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
        trail->material = std::make_shared<Material>("Trail", "Transparent");
        world.Step();
    }

    void Slide(int frames, float speed = 6.0f)
    {
        for (int i = 0; i < frames; ++i)
        {
            // Moved before the step, so the frame being run already sees the new position.
            object->transform().Translate({0, 0, speed * world.frameTime()}, Space::World);
            world.Step();
        }
    }

    HeadlessWorld world;
    GameObject* object = nullptr;
    TrailRenderer* trail = nullptr;
};
} // namespace

TEST_F(TrailFixture, PointsAreDroppedEveryMinimumDistanceAndExpireAfterTheirTime)
{
    Slide(30, 6.6f); // 0.5 s at 0.11 units a frame: a drop every frame
    const int alive = trail->positionCount();
    // At 60 frames a second a life of 0.5 s spans 30 drops; the bounds allow for rounding at
    // either end.
    EXPECT_GE(alive, 28);
    EXPECT_LE(alive, 31);
    const float newest = trail->GetPosition(alive - 1).z;
    EXPECT_NEAR(newest, object->transform().position().z, 1e-4f);

    // Standing still: no new points, and within `time` every point has gone.
    world.StepSeconds(0.25);
    EXPECT_GT(trail->positionCount(), 0);
    EXPECT_LT(trail->positionCount(), alive) << "the oldest points expired";
    // Together with the 0.25 s above this makes 0.51 s, just past the life of even the newest
    // point.
    world.StepSeconds(0.26);
    EXPECT_EQ(trail->positionCount(), 0) << "an object at rest leaves no trail";
    std::vector<DrawItem> draws;
    trail->CollectDraws(draws);
    EXPECT_TRUE(draws.empty()) << "nothing left to draw";
}

TEST_F(TrailFixture, WidthAndColourFollowTheAgeAndEmittingOffStopsNewPoints)
{
    Slide(20);
    const Mesh& mesh = trail->mesh();
    ASSERT_GE(mesh.vertices.size(), 8u);
    // Vertices come in pairs, one per edge, oldest point first: 0 and 1 are the tail, the last two
    // the head.
    const float oldWidth = glm::distance(mesh.vertices[0], mesh.vertices[1]);
    const std::size_t head = mesh.vertices.size() - 2;
    const float newWidth = glm::distance(mesh.vertices[head], mesh.vertices[head + 1]);
    EXPECT_NEAR(newWidth, 0.4f, 0.02f) << "a fresh point has the full width";
    // The oldest point is about 0.33 s into its 0.5 s, so its width is near 0.13 against a limit
    // of 0.24.
    EXPECT_LT(oldWidth, newWidth * 0.6f) << "the tail narrows with age";
    EXPECT_LT(mesh.colors[0].a, mesh.colors[head].a) << "and fades";

    trail->emitting = false;
    const int before = trail->positionCount();
    Slide(5);
    EXPECT_EQ(trail->positionCount(), before) << "no new points, none old enough to expire yet";
    // The last point dropped is now 30 frames old, its full 0.5 s.
    Slide(25);
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    Slide(3);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailFixture, ASlowObjectDropsFewerPointsAndFrozenTimeFreezesTheTrail)
{
    Slide(30, 1.2f); // 0.02 units a frame: one drop every fifth frame
    EXPECT_LE(trail->positionCount(), 8);
    EXPECT_GE(trail->positionCount(), 5);

    // Global state that outlives the fixture, so it is set back below; a failing EXPECT does not
    // leave the test early.
    Time::timeScale = 0.0f;
    const int frozen = trail->positionCount();
    world.StepSeconds(2.0);
    EXPECT_EQ(trail->positionCount(), frozen) << "points age on game time";
    Time::timeScale = 1.0f;
}

TEST_F(TrailFixture, UnseenTrailsKeepTheirPointsWithoutBuildingTheRibbon)
{
    world.runtime().SetPresentationHidden(true);
    Slide(10);
    EXPECT_GE(trail->positionCount(), 9) << "the points are the trail's state and are kept";
    std::vector<DrawItem> draws;
    trail->CollectDraws(draws);
    EXPECT_TRUE(draws.empty()) << "no ribbon was built for nobody";

    world.runtime().SetPresentationHidden(false);
    Slide(1);
    // The list is still empty from the check above, so the count covers this call alone.
    trail->CollectDraws(draws);
    EXPECT_EQ(draws.size(), 1u) << "shown again, the ribbon covers every point";
}
