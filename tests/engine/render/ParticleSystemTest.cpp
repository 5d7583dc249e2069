/*
 * Runs particle effects in a headless world and checks counts, motion and playing state after
 * known spans of game time. The fixture hands out stopped systems that emit nothing by themselves;
 * a test sets their modules, starts them with Play or makes particles at once with Emit, and then
 * steps the world. All systems made in one test share that world and age together. Renderers are
 * tested through the meshes they build from the live particles.
 */
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/JsonFields.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Gradient.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
// GoogleTest builds a new fixture for each TEST_F, so objects and particles of one test do not
// reach the next.
struct ParticleFixture : ::testing::Test
{
    /// A system that does not start by itself, so each test sets it up first.
    ParticleSystem& Make(const std::string& name = "Effect", GameObject* parent = nullptr)
    {
        GameObject& object = world.runtime().CreateObject(name, parent);
        auto* system = object.AddComponent<ParticleSystem>();
        system->main.playOnAwake = false;
        // The pair is the shortest and longest life. Equal ends take the chance out of it, and 10
        // s outlasts the steps of the tests that keep this value.
        system->main.startLifetime = {10.0f, 10.0f};
        // With no steady rate, only the bursts, rates or Emit calls a test adds itself are
        // counted.
        system->emission.rateOverTime = 0.0f;
        // It played on waking: start each test from a stopped system.
        system->Stop(false, ParticleStopBehavior::StopEmittingAndClear);
        return *system;
    }

    HeadlessWorld world;
};
} // namespace

TEST(GradientTest, BlendsAndHoldsKeysAndLoadsFromContent)
{
    // Colour and alpha have separate key lists: the colour runs from red to blue while the alpha
    // falls from 1 to 0. Halfway, that gives (0.5, 0, 0.5, 0.5).
    Gradient g({{{1, 0, 0, 1}, 0.0f}, {{0, 0, 1, 1}, 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    EXPECT_EQ(g.Evaluate(0.5f), glm::vec4(0.5f, 0.0f, 0.5f, 0.5f));
    // Times before the first key or after the last take the value of that key.
    EXPECT_EQ(g.Evaluate(-1.0f), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(g.Evaluate(2.0f), glm::vec4(0, 0, 1, 0));
    g.mode = GradientMode::Fixed;
    // Fixed mode holds the last key passed until the next one is reached, so at 0.9 the keys at
    // time 0 still count, for alpha as well as colour.
    EXPECT_EQ(g.Evaluate(0.9f), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(Gradient().Evaluate(0.3f), glm::vec4(1.0f)) << "no keys: white";

    Gradient loaded;
    ReadFields(nlohmann::json::parse(
                   R"({"colorKeys": [{"color": "#00ff00", "time": 1}, {"color": "#ff0000", "time": 0}],
                                         "alphaKeys": [{"alpha": 0.5, "time": 0}]})"),
               "Gradient.json", loaded);
    EXPECT_EQ(loaded.Evaluate(0.0f), glm::vec4(1, 0, 0, 0.5f)) << "keys are sorted by time";
    // A single alpha key applies over the whole range, so its 0.5 holds here too.
    EXPECT_EQ(loaded.Evaluate(1.0f), glm::vec4(0, 1, 0, 0.5f));
}

TEST_F(ParticleFixture, BurstsEmitTheirCountsAtTheirTimesAndTheRateFillsIn)
{
    ParticleSystem& ps = Make();
    ps.main.duration = 2.0f;
    ps.main.looping = false;
    // Each burst is a time and a count: 20 at the start, then 7 at 0.5 s. The steps below stop
    // shortly after 0.4 s and 0.6 s, on either side of the second burst.
    ps.emission.bursts = {{0.0f, 20}, {0.5f, 7}};
    ps.Play();
    world.Step();
    EXPECT_EQ(ps.particleCount(), 20);
    world.StepSeconds(0.4);
    EXPECT_EQ(ps.particleCount(), 20);
    world.StepSeconds(0.2);
    EXPECT_EQ(ps.particleCount(), 27);
    EXPECT_TRUE(ps.isEmitting());
    // This passes 2.1 s, beyond the 2 s duration. Emitting and playing end separately: the 10 s
    // particles keep the system playing.
    world.StepSeconds(1.5);
    EXPECT_FALSE(ps.isEmitting()) << "the non-looping cycle has ended";
    EXPECT_TRUE(ps.isPlaying()) << "its particles still live";
    EXPECT_EQ(ps.particleCount(), 27);

    ParticleSystem& rate = Make("Rate");
    rate.emission.rateOverTime = 30.0f;
    rate.main.maxParticles = 45;
    rate.Play();
    world.StepSeconds(1.0);
    // The tolerance of 1 allows for a particle falling due right at a step's edge. After two
    // seconds 60 would be due, but the limit holds the count at 45.
    EXPECT_NEAR(rate.particleCount(), 30, 1);
    world.StepSeconds(1.0);
    EXPECT_EQ(rate.particleCount(), 45) << "capped by maxParticles";
}

TEST_F(ParticleFixture, ParticlesDieAtTheEndOfTheirLifetimeAndLoopingBurstsRepeat)
{
    ParticleSystem& ps = Make();
    ps.main.duration = 1.0f;
    ps.main.looping = true;
    ps.main.startLifetime = {0.3f, 0.3f};
    ps.emission.bursts = {{0.0f, 5}};
    ps.Play();
    world.Step();
    EXPECT_EQ(ps.particleCount(), 5);
    world.StepSeconds(0.25);
    EXPECT_EQ(ps.particleCount(), 5);
    // The age is now just over 0.35 s, past the 0.3 s life, while the 1 s cycle is still running.
    world.StepSeconds(0.1);
    EXPECT_EQ(ps.particleCount(), 0) << "0.3 s lives are over";
    EXPECT_TRUE(ps.isPlaying()) << "a looping system plays on";
    // The clock is now just past 1.05 s, so the burst at time 0 has fired again for the second
    // cycle and its particles are still young.
    world.StepSeconds(0.7);
    EXPECT_EQ(ps.particleCount(), 5) << "the next cycle bursts again";
}

TEST_F(ParticleFixture, StopLetsParticlesFinishWhileStopAndClearRemovesThem)
{
    ParticleSystem& ps = Make();
    ps.main.startLifetime = {0.5f, 0.5f};
    ps.emission.rateOverTime = 60.0f;
    // Parenting the child's object under the first system's is what lets Play, Stop and IsAlive
    // reach it when asked to include children. It keeps the 10 s life from Make, while the
    // parent's particles last 0.5 s.
    ParticleSystem& child = Make("Child", &ps.gameObject());
    child.emission.rateOverTime = 60.0f;
    ps.Play(true);
    EXPECT_TRUE(child.isPlaying()) << "played with its children";
    world.StepSeconds(0.4);
    const int live = ps.particleCount();
    // About 60 * 0.4 = 24 are due and none is old enough to die. The check makes sure there is
    // something for the stop to act on.
    ASSERT_GT(live, 10);

    ps.Stop(true, ParticleStopBehavior::StopEmitting);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_FALSE(child.isEmitting());
    world.Step();
    EXPECT_GT(ps.particleCount(), 0) << "live particles finish their lives";
    EXPECT_LE(ps.particleCount(), live);
    EXPECT_TRUE(ps.IsAlive());
    // The youngest particle was made before the stop, so a step plus 0.5 s covers its whole life.
    world.StepSeconds(0.5);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isStopped());
    EXPECT_TRUE(ps.IsAlive(true)) << "the child's 10 s particles live on";

    ps.Play(false);
    EXPECT_FALSE(child.isEmitting()) << "played without its children";
    world.StepSeconds(0.2);
    ASSERT_GT(ps.particleCount(), 0);
    // The child was not started again, yet its old particles must go too, because clearing
    // includes the children.
    ps.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_EQ(child.particleCount(), 0);
    EXPECT_FALSE(ps.IsAlive(true));
}

TEST_F(ParticleFixture, AFixedSeedRepeatsAnEffectAndTheSharedSeedRepeatsAutoSeededOnes)
{
    // Sets up an effect with random directions, speeds and sizes, and returns where its particles
    // are after three steps. Results are compared exactly, so two runs match only if they draw the
    // same random numbers in the same order.
    auto positions = [&](ParticleSystem& ps)
    {
        ps.main.startSpeed = {1.0f, 4.0f};
        ps.main.startSize = {0.1f, 0.5f};
        ps.shape.shapeType = ParticleShapeType::Sphere;
        ps.emission.bursts = {{0.0f, 12}};
        ps.Play();
        world.Step(3);
        std::vector<glm::vec3> out;
        for (const Particle& p : ps.particles())
        {
            out.push_back(p.position);
        }
        return out;
    };
    auto seeded = [&](std::uint32_t seed)
    {
        // A new system for each run keeps the state of an earlier one out of the comparison. The
        // seed is set before Play, so it governs the first burst.
        ParticleSystem& ps = Make();
        ps.useAutoRandomSeed = false;
        ps.randomSeed = seed;
        return positions(ps);
    };
    const auto a = seeded(42);
    EXPECT_EQ(a.size(), 12u);
    EXPECT_EQ(a, seeded(42));
    EXPECT_NE(a, seeded(43));

    Random::SeedShared(7);
    const auto shared1 = positions(Make());
    // An auto-seeded system depends on the shared generator, so that has to be put back to the
    // same seed before the second run.
    Random::SeedShared(7);
    const auto shared2 = positions(Make());
    EXPECT_EQ(shared1, shared2);
}

TEST_F(ParticleFixture, ShapesEmitFromTheirVolumesInTheirDirections)
{
    struct ShapeCase
    {
        ParticleShapeType type;
        std::function<bool(const Particle&)> holds;
        const char* what;
    };
    const ShapeCase cases[] = {
        {ParticleShapeType::Sphere, [](const Particle& p) { return glm::length(p.position) <= 2.0f + 1e-4f; },
         "inside the radius"},
        {ParticleShapeType::Hemisphere,
         [](const Particle& p) { return p.velocity.z >= 0.0f && p.position.z >= 0.0f; }, "towards +z"},
        {ParticleShapeType::Cone,
         [](const Particle& p)
         {
             // For a unit vector, z is the cosine of the angle to +z, so at most 30 degrees means
             // z of at least 0.866.
             const glm::vec3 d = glm::normalize(p.velocity);
             return p.position.z == 0.0f && d.z >= std::cos(glm::radians(30.0f)) - 1e-4f;
         },
         "within 30 degrees of +z, from the base disc"},
        {ParticleShapeType::Box,
         [](const Particle& p)
         { return std::abs(p.position.x) <= 1.5f && std::abs(p.position.y) <= 0.5f && p.velocity.x == 0.0f; },
         "inside the box, moving along +z"},
        {ParticleShapeType::Circle,
         [](const Particle& p)
         { return p.position.y == 0.0f && p.velocity.y == 0.0f && glm::dot(p.position, p.velocity) >= 0.0f; },
         "in the xz plane, outwards"},
    };
    for (const ShapeCase& shape : cases)
    {
        ParticleSystem& ps = Make();
        ps.shape.shapeType = shape.type;
        ps.shape.radius = 2.0f;
        ps.shape.angle = 30.0f;
        // These are full sizes: 3 and 1 give the limits of 1.5 and 0.5 in the box check.
        ps.shape.boxSize = {3.0f, 1.0f, 2.0f};
        // A speed above zero is needed for the direction checks, since a zero velocity cannot be
        // normalized.
        ps.main.startSpeed = {1.0f, 1.0f};
        // Emit makes the particles at once and the world is not stepped afterwards, so the
        // positions are still the spawn points. That is why the cone and circle checks can ask for
        // exactly 0.
        ps.Emit(200);
        ASSERT_EQ(ps.particleCount(), 200);
        for (const Particle& p : ps.particles())
        {
            ASSERT_TRUE(shape.holds(p)) << "shape " << static_cast<int>(shape.type) << ": " << shape.what;
        }
    }
}

TEST_F(ParticleFixture, GravityDragAndSimulationSpace)
{
    ParticleSystem& local = Make("Local");
    ParticleSystem& worldSpace = Make("World");
    worldSpace.main.simulationSpace = ParticleSimulationSpace::World;
    for (ParticleSystem* ps : {&local, &worldSpace})
    {
        // With no shape and no speed, both particles start at their object's origin and only
        // gravity moves them.
        ps->shape.enabled = false;
        ps->main.startSpeed = {0.0f, 0.0f};
        ps->main.gravityModifier = 1.0f;
        ps->Emit(1);
    }
    world.StepSeconds(1.0);
    // Free fall for 1 s covers 0.5 * 9.81 = 4.905. The tolerance leaves room for moving in steps
    // rather than by the formula.
    EXPECT_NEAR(worldSpace.particles()[0].position.y, -0.5f * 9.81f, 0.3f);
    EXPECT_NEAR(worldSpace.particles()[0].velocity.y, -9.81f, 0.1f);

    // Moving both objects after emission separates the two spaces: a local particle's x becomes 0
    // + 5, a world one's stays 0.
    local.transform().SetPosition({5, 0, 0});
    worldSpace.transform().SetPosition({5, 0, 0});
    ParticleSystemRenderer* localRenderer = local.gameObject().AddComponent<ParticleSystemRenderer>();
    ParticleSystemRenderer* worldRenderer = worldSpace.gameObject().AddComponent<ParticleSystemRenderer>();
    // The average of a quad's four corners is its centre, whatever its size or rotation.
    auto centreX = [](const Mesh& m)
    { return 0.25f * (m.vertices[0].x + m.vertices[1].x + m.vertices[2].x + m.vertices[3].x); };
    EXPECT_NEAR(centreX(localRenderer->BuildMesh()), 5.0f, 1e-4f) << "local particles move with the object";
    EXPECT_NEAR(centreX(worldRenderer->BuildMesh()), 0.0f, 1e-4f) << "world particles stay behind";

    ParticleSystem& dragged = Make("Drag");
    dragged.shape.enabled = false;
    dragged.main.startSpeed = {10.0f, 10.0f};
    dragged.main.drag = 2.0f;
    dragged.Emit(1);
    world.StepSeconds(1.0);
    // Decay at a rate of 2 per second would leave about 10 * e^-2 = 1.35. The limits of 0 and 2
    // ask for strong slowing without turning the particle round.
    EXPECT_LT(dragged.particles()[0].velocity.z, 10.0f * 0.2f) << "drag slows it down";
    EXPECT_GT(dragged.particles()[0].velocity.z, 0.0f);
}

TEST_F(ParticleFixture, ColourSizeAndRotationChangeOverTheLife)
{
    ParticleSystem& ps = Make();
    // With a life of 1 s, the age in seconds equals the fraction of life that the gradient and
    // curve are read at.
    ps.main.startLifetime = {1.0f, 1.0f};
    ps.main.startSize = {2.0f, 2.0f};
    ps.main.startColor = {1, 0.5f, 0, 1};
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    ps.rotationOverLifetime.enabled = true;
    ps.rotationOverLifetime.angularVelocity = {90.0f, 90.0f};
    ps.Emit(1);
    world.StepSeconds(0.5);
    const Particle& p = ps.particles()[0];
    // Start values are multiplied by the value over life: alpha 1 * 0.5, green 0.5 * 1, size 2 *
    // 0.5. Rotation adds up instead, 90 degrees per second for 0.5 s, and is stored in the
    // particle.
    EXPECT_NEAR(ps.CurrentColor(p).a, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(ps.CurrentColor(p).g, 0.5f);
    EXPECT_NEAR(ps.CurrentSize(p), 1.0f, 0.04f);
    EXPECT_NEAR(p.rotation, 45.0f, 1.0f);
}

TEST_F(ParticleFixture, AnEffectThatDestroysItselfWaitsForItsChildren)
{
    ParticleSystem& ps = Make();
    ps.main.duration = 0.2f;
    ps.main.looping = false;
    ps.main.startLifetime = {0.3f, 0.3f};
    ps.main.stopAction = ParticleStopAction::Destroy;
    ps.emission.bursts = {{0.0f, 4}};
    ParticleSystem& sparks = Make("Sparks", &ps.gameObject());
    sparks.main.duration = 0.2f;
    sparks.main.looping = false;
    sparks.main.startLifetime = {0.8f, 0.8f};
    sparks.emission.bursts = {{0.0f, 4}};
    // The Ref turns false when the object is destroyed, whereas the plain reference ps must not be
    // used after that.
    Ref<GameObject> effect = ps.gameObject().ref();
    ps.Play(true);
    // The parent's last particle died at 0.3 s, but the sparks live until 0.8 s and hold the
    // destruction back. The next wait, to 0.9 s, goes past that.
    world.StepSeconds(0.5);
    ASSERT_TRUE(effect);
    EXPECT_EQ(ps.particleCount(), 0);
    world.StepSeconds(0.4);
    EXPECT_FALSE(effect) << "gone once the sparks have died too";
}

TEST_F(ParticleFixture, PlayOnAwakeFrozenTimeAndTheRendererQuads)
{
    GameObject& object = world.runtime().CreateObject("Confetti");
    auto* ps = object.AddComponent<ParticleSystem>();
    ReadFields(nlohmann::json::parse(R"({"main": {"startLifetime": [2, 2], "looping": false, "duration": 1},
                                         "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 6}]},
                                         "shape": {"shapeType": "Box", "boxSize": [4, 0.1, 1]}})"),
               "Confetti.json", *ps);
    auto* renderer = object.AddComponent<ParticleSystemRenderer>();
    renderer->material = std::make_shared<Material>("Confetti", "Transparent");
    renderer->renderMode = ParticleRenderMode::Tumbling;
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());

    // The burst at time 0 is already due, yet steps that add no game time must not fire it. The
    // scale is static, so it has to be set back before the effect can run.
    Time::timeScale = 0.0f;
    world.Step(10);
    EXPECT_EQ(ps->particleCount(), 0) << "nothing moves while game time is frozen";
    Time::timeScale = 1.0f;
    world.Step();
    ASSERT_EQ(ps->particleCount(), 6);

    std::vector<DrawItem> draws;
    renderer->CollectDraws(draws);
    ASSERT_EQ(draws.size(), 1u);
    // Six particles with four corners each. A tumbling quad has 2 sides of 2 triangles, so 12
    // indices; a billboard has one side and 6.
    EXPECT_EQ(draws[0].mesh->vertices.size(), 24u);
    EXPECT_EQ(draws[0].mesh->triangles.size(), 6u * 12u) << "tumbling quads have two sides";
    renderer->renderMode = ParticleRenderMode::Billboard;
    EXPECT_EQ(renderer->BuildMesh().triangles.size(), 6u * 6u);

    // An unknown shape name must be refused, not replaced by a default.
    EXPECT_THROW(ReadFields(nlohmann::json::parse(R"({"shape": {"shapeType": "Donut"}})"), "Bad.json", *ps),
                 ContentError);
}

TEST_F(ParticleFixture, UnseenParticlesAreCountedNotMadeAndTheStopActionStillFollows)
{
    // The same effect twice: on screen, then in a run nobody sees. Unseen, no particle is made,
    // yet the effect plays, lives while a particle could and then destroys itself.
    for (const bool hidden : {false, true})
    {
        world.runtime().SetPresentationHidden(hidden);
        ParticleSystem& ps = Make(hidden ? "Unseen" : "Seen");
        ps.main.duration = 0.2f;
        ps.main.looping = false;
        // Unseen, there are no particles to watch, so the effect must wait for the longest
        // possible life of 0.4 s. The checks fall just after 0.3 s and 0.45 s, on either side of
        // it.
        ps.main.startLifetime = {0.2f, 0.4f};
        ps.main.stopAction = ParticleStopAction::Destroy;
        ps.emission.bursts = {{0.0f, 6}};
        Ref<GameObject> effect = ps.gameObject().ref();
        ps.Play(true);
        world.Step();
        EXPECT_EQ(ps.particleCount(), hidden ? 0 : 6) << (hidden ? "unseen" : "seen");
        EXPECT_TRUE(ps.IsAlive());
        world.StepSeconds(0.3);
        ASSERT_TRUE(effect);
        EXPECT_FALSE(ps.isStopped()) << "a particle could still be alive at 0.3 s";
        world.StepSeconds(0.15);
        EXPECT_FALSE(effect) << "gone once the longest life has run out";
    }
    world.runtime().SetPresentationHidden(false);
}
