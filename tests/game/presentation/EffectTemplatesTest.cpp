/*
 * Instantiates the shipped effect and disc templates in a booted game and checks how their
 * particles and trails behave over time. The fixture steps the game before a test begins, since
 * some tests need the main scene's camera and the FXManager. Spawn puts a named template at a
 * fixed world position, and Particles totals the live particles below an object. One-off effects
 * have to remove themselves, so they are watched through references that turn empty on
 * destruction.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"

#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/match/Disc.h"
#include "game/presentation/FXManager.h"
#include "support/GameWorld.h"

using namespace Corvel;
using Corvel::Testing::GameWorld;

namespace
{
struct EffectTemplatesFixture : ::testing::Test
{
    // A booted game needs a few frames before its scene can be used; without these steps the
    // camera and manager lookups would come too early.
    EffectTemplatesFixture() { game.world().Step(2); }

    GameObject& Spawn(const char* name, GameObject* parent = nullptr)
    {
        const ObjectTemplate* found = TemplateLibrary::Current()->Find(name);
        EXPECT_NE(found, nullptr) << name;
        GameObject& effect = game.world().runtime().Instantiate(*found, parent);
        // Sets the world position after parenting, so an effect lands at the same place whatever
        // its parent.
        effect.transform().SetPosition({0, 1, 10});
        return effect;
    }

    static int Particles(const GameObject& root)
    {
        std::vector<ParticleSystem*> systems;
        // The flag includes inactive children, so no particle system in the template is left out
        // of the total.
        root.GetComponentsInChildren<ParticleSystem>(systems, true);
        int count = 0;
        for (const ParticleSystem* ps : systems)
        {
            count += ps->particleCount();
        }
        return count;
    }

    GameWorld game;
};
} // namespace

TEST_F(EffectTemplatesFixture, EveryOneOffEffectBurstsDrawsAndDestroysItselfWhenDone)
{
    for (const char* name : {"WaterSplash", "ImpactSmall", "ImpactMedium", "ImpactBig", "Confetti"})
    {
        GameObject& effect = Spawn(name);
        // The plain reference `effect` may be used only while this one is set, because the effect
        // destroys itself.
        Ref<GameObject> alive = effect.ref();
        game.world().Step(2);
        ASSERT_TRUE(alive) << name;
        EXPECT_GT(Particles(effect), 5) << name << " bursts at once";
        std::vector<ParticleSystemRenderer*> renderers;
        effect.GetComponentsInChildren<ParticleSystemRenderer>(renderers, true);
        ASSERT_FALSE(renderers.empty()) << name;
        std::vector<DrawItem> draws;
        renderers.front()->CollectDraws(draws);
        EXPECT_EQ(draws.size(), 1u) << name << " has something to draw";
        // Runs for at most 360 frames, six seconds at 60 frames per second, and stops as soon as
        // the effect is gone.
        game.world().StepUntil([&] { return !alive; }, 60 * 6);
        EXPECT_FALSE(alive) << name << " is gone within six seconds";
    }
}

TEST_F(EffectTemplatesFixture, TheSplashThrowsWaterUpwards)
{
    GameObject& splash = Spawn("WaterSplash");
    game.world().Step();
    const ParticleSystem* drops = splash.GetComponent<ParticleSystem>();
    ASSERT_NE(drops, nullptr);
    ASSERT_GT(drops->particleCount(), 0);
    // Holds for every drop after one step, so not even a slow drop at the edge of the splash may
    // start out sideways or downwards.
    for (const Particle& p : drops->particles())
    {
        EXPECT_GT(p.velocity.y, 2.0f);
    }
}

TEST_F(EffectTemplatesFixture, ConfettiFallsFromTheMainCameraAndDiscsLeaveATrail)
{
    FXManager* fx = FXManager::Instance();
    ASSERT_NE(fx, nullptr);
    // The template is named here, so the test does not depend on what the configuration assigned.
    fx->m_confettiTemplate = {"Confetti"};
    ASSERT_NE(Camera::main(), nullptr) << "the main scene's camera";
    GameObject& camera = Camera::main()->gameObject();
    // The camera may already have children, so the test compares counts. The new effect is then
    // taken from the end of the list.
    const std::size_t before = camera.children().size();
    fx->SpawnConffetiOnCameraPos();
    ASSERT_EQ(camera.children().size(), before + 1) << "under the main camera";
    GameObject& confetti = *camera.children().back();
    EXPECT_EQ(confetti.name(), "Confetti");
    // Half a second lets the burst fill up before its mean position is measured.
    game.world().Step(30);
    ASSERT_GT(Particles(confetti), 50);
    // The average is used because single pieces fly in different directions; only the cloud as a
    // whole has to fall.
    const auto meanPosition = [&confetti]
    {
        glm::vec3 sum(0.0f);
        for (const Particle& p : confetti.GetComponent<ParticleSystem>()->particles())
        {
            sum += p.position;
        }
        return sum / float(Particles(confetti));
    };
    const glm::vec3 early = meanPosition();
    // The result holds pixels in x and y and the depth in z. A point behind the camera could still
    // give plausible pixels, so the depth is checked first.
    const glm::vec3 onScreen = Camera::main()->WorldToScreenPoint(early);
    EXPECT_GT(onScreen.z, 0.0f) << "in front of the camera";
    EXPECT_GT(onScreen.x, 0.0f);
    EXPECT_LT(onScreen.x, float(Camera::main()->pixelWidth()));
    EXPECT_GT(onScreen.y, 0.0f);
    EXPECT_LT(onScreen.y, float(Camera::main()->pixelHeight()));
    game.world().Step(30);
    EXPECT_LT(meanPosition().y, early.y) << "confetti falls";

    for (const char* disc : {"PlayerDisc", "EnemyDisc", "PlayerMarble", "EnemyMarble"})
    {
        GameObject& object = Spawn(disc);
        const auto* trail = object.GetComponentInChildren<TrailRenderer>();
        ASSERT_NE(trail, nullptr) << disc;
        EXPECT_LT(trail->time, 0.5f) << disc << "'s trail is short";
        // The trail's start must be more opaque than its end, so that it fades out along its
        // length.
        EXPECT_GT(trail->colorGradient.Evaluate(0.0f).a, trail->colorGradient.Evaluate(1.0f).a);
        EXPECT_NE(object.transform().GetChild(0).gameObject().name(), "Trail")
            << "the first child stays the aimed one";
    }
}

TEST_F(EffectTemplatesFixture, ADiscsTrailDrawsOnlyOnceTheDiscIsInPlay)
{
    GameObject& object = Spawn("PlayerDisc");
    Disc* disc = object.GetComponent<Disc>();
    auto* trail = object.GetComponentInChildren<TrailRenderer>();
    ASSERT_TRUE(disc != nullptr && trail != nullptr);
    // Moves the disc 0.1 forward before each step, so ten frames cover one unit and every frame
    // sees a new position.
    auto slide = [&](int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            object.transform().Translate({0, 0, 0.1f}, Space::World);
            game.world().Step();
        }
    };
    disc->SetState(DiscState::Aiming);
    slide(10);
    EXPECT_EQ(trail->positionCount(), 0) << "pulled back by the slingshot: no streak";
    disc->SetState(DiscState::Shot);
    slide(10);
    EXPECT_GE(trail->positionCount(), 5);
    // The disc starts at z 10 and is at 11 when shot. A first point beyond 11 proves that nothing
    // from the aiming slide was kept.
    EXPECT_GT(trail->GetPosition(0).z, 10.0f + 1.0f) << "the trail starts at the launch";
}
