/*
 * Checks how a Runtime finds its systems by type and which runtime counts as the current one. The
 * lookup tests add small systems to a headless world and ask for them by their own or a base type,
 * both from outside and from a component. The later tests turn to the current object: a component
 * keeps to its own runtime, while static helpers follow the newest living guard. Systems passed to
 * AddSystem are locals that die before the world does, so each test removes them again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScopedCurrent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenManager.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
// Not final, so that a derived system can also answer a lookup for this type.
struct Clock : RuntimeSystem
{
    int ticks = 0;
    void OnAfterSequences(float, float) override { ++ticks; }
};
// Adds nothing of its own: it differs from Clock in type alone, which is what the lookup goes by.
struct FastClock final : Clock
{
};
// Unrelated to Clock, so adding or removing it must leave the clock lookups as they were.
struct Radio final : RuntimeSystem
{
};

/// Asks its runtime for the clock every frame, as components ask for physics or audio.
class ClockReader : public Component
{
    CORVEL_COMPONENT(ClockReader)
public:
    std::vector<const Clock*> seen;

protected:
    // A null result is recorded too, so seen gets one entry for each frame in which the component
    // ran.
    void Update() override { seen.push_back(runtime().SystemOrNull<Clock>()); }
};

TEST(RuntimeSystemLookup, FindsTheNewestSystemOfATypeAndFollowsAddsAndRemovals)
{
    HeadlessWorld world;
    Runtime& runtime = world.runtime();
    Clock older;
    FastClock newer;
    Radio radio;
    // One step of a running story: change is applied first, then the three pointers are what the
    // lookups must give. Each step starts from the systems the steps before it left, so the order
    // of the cases matters.
    struct Case
    {
        const char* what;
        std::function<void()> change;
        const Clock* clock;
        const FastClock* fastClock;
        const Radio* radio;
    };
    const Case cases[] = {
        {"nothing added", [] {}, nullptr, nullptr, nullptr},
        {"a clock", [&] { runtime.AddSystem(older); }, &older, nullptr, nullptr},
        {"a derived clock is a clock too, and the newest", [&] { runtime.AddSystem(newer); }, &newer, &newer,
         nullptr},
        {"adding one again changes nothing", [&] { runtime.AddSystem(older); }, &newer, &newer, nullptr},
        {"another type", [&] { runtime.AddSystem(radio); }, &newer, &newer, &radio},
        {"the newest goes: the older one is found again", [&] { runtime.RemoveSystem(newer); }, &older,
         nullptr, &radio},
        {"all gone",
         [&]
         {
             runtime.RemoveSystem(older);
             runtime.RemoveSystem(radio);
         },
         nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        // Each change comes after lookups of the step before, so an answer remembered from then
        // must not outlive it.
        c.change();
        // Twice: the second answer comes from the cache and must agree.
        for (int pass = 0; pass < 2; ++pass)
        {
            EXPECT_EQ(runtime.SystemOrNull<Clock>(), c.clock) << c.what << " pass " << pass;
            EXPECT_EQ(runtime.SystemOrNull<FastClock>(), c.fastClock) << c.what << " pass " << pass;
            EXPECT_EQ(runtime.SystemOrNull<Radio>(), c.radio) << c.what << " pass " << pass;
        }
    }
}

TEST(RuntimeSystemLookup, ComponentsSeeSystemsComeAndGoFrameByFrame)
{
    HeadlessWorld world;
    auto* reader = world.runtime().CreateObject("Reader").AddComponent<ClockReader>();
    // No clock has been added yet, so the first entry the reader records is null.
    world.Step();
    std::optional<Clock> clock;
    clock.emplace();
    world.runtime().AddSystem(*clock);
    world.Step(2);
    EXPECT_EQ(clock->ticks, 2);
    // Must come before the clock is destroyed, which happens before the world goes.
    world.runtime().RemoveSystem(*clock);
    world.Step();
    // One entry per frame: one before the clock, two with it and one after its removal.
    const std::vector<const Clock*> expected{nullptr, &*clock, &*clock, nullptr};
    EXPECT_EQ(reader->seen, expected);
}

TEST(RuntimeSystemLookup, OwnedSystemsAreFoundTheSameWayAndMadeOnce)
{
    HeadlessWorld world;
    // Asking with SystemOrNull makes nothing; the system first exists once OwnedSystem is called.
    EXPECT_EQ(world.runtime().SystemOrNull<TweenManager>(), nullptr);
    TweenManager& tweens = world.runtime().OwnedSystem<TweenManager>();
    EXPECT_EQ(world.runtime().SystemOrNull<TweenManager>(), &tweens);
    EXPECT_EQ(&world.runtime().System<TweenManager>(), &tweens);
    EXPECT_EQ(&world.runtime().OwnedSystem<TweenManager>(), &tweens);

    // A system added by hand is the one OwnedSystem gives: there is one lookup.
    FastClock added;
    world.runtime().AddSystem(added);
    EXPECT_EQ(&world.runtime().OwnedSystem<FastClock>(), &added);
    world.runtime().RemoveSystem(added);
}

TEST(RuntimeSystemLookupDeathTest, AMissingSystemStopsWithItsTypeNamed)
{
    // In this style GoogleTest runs the test program anew for the child process, rather than going
    // on from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            HeadlessWorld world;
            world.runtime().System<Radio>();
        },
        "System<.*Radio>\\(\\): no such system");
}

TEST(RuntimeSystemLookup, AComponentUsesItsOwnRuntimeWhileANewerOneIsCurrent)
{
    // Built before second, so that second is the newer runtime and stays current for the rest of
    // the test.
    auto first = std::make_unique<HeadlessWorld>();
    PhysicsWorld firstPhysics(first->runtime());
    GameObject& box = first->runtime().CreateObject("Box");
    // Kept inactive while the collider is added, so that it joins a physics world only at
    // SetActive(true) below, when the other runtime is already current.
    box.SetActive(false);
    auto* collider = box.AddComponent<BoxCollider>();
    collider->size = glm::vec3(2.0f);

    HeadlessWorld second;
    PhysicsWorld secondPhysics(second.runtime());
    ASSERT_EQ(Runtime::TryCurrent(), &second.runtime());
    EXPECT_EQ(&collider->runtime(), &first->runtime());

    // The collider joins the world of its own runtime, not the current one's.
    box.SetActive(true);
    RaycastHit hit;
    // From y = 5 straight down for 10 units, the ray passes through the origin, where the box was
    // left.
    EXPECT_TRUE(firstPhysics.Raycast(glm::vec3(0, 5, 0), glm::vec3(0, -1, 0), hit, 10.0f, kAllLayers, false));
    EXPECT_EQ(hit.collider, collider);
    EXPECT_FALSE(
        secondPhysics.Raycast(glm::vec3(0, 5, 0), glm::vec3(0, -1, 0), hit, 10.0f, kAllLayers, false));
    EXPECT_EQ(Physics::world(), &secondPhysics) << "static helpers read the current runtime";
}

TEST(ScopedCurrentGuard, TheNewestLivingGuardWinsWhateverOrderGuardsGo)
{
    int a = 1;
    int b = 2;
    int c = 3;
    using Guard = ScopedCurrent<int>;
    struct Case
    {
        const char* what;
        std::vector<int> dropOrder; ///< indices of a, b, c in the order their guards go
        std::vector<int*> currentAfterEach;
    };
    // Take the order 1, 2, 0. Dropping b changes nothing, as c is newer. Dropping c must pass over
    // b, which is already gone, and fall back to a. Dropping a leaves null.
    const Case cases[] = {
        {"last in, first out", {2, 1, 0}, {&b, &a, nullptr}},
        {"the oldest first", {0, 1, 2}, {&c, &c, nullptr}},
        {"the middle first", {1, 2, 0}, {&c, &a, nullptr}},
        {"the newest, then the oldest", {2, 0, 1}, {&b, &b, nullptr}},
    };
    for (const Case& k : cases)
    {
        // A guard left over from the case before would stay current and spoil the expected nulls.
        ASSERT_EQ(Guard::Get(), nullptr) << k.what;
        std::unique_ptr<Guard> guards[3];
        guards[0] = std::make_unique<Guard>(a);
        guards[1] = std::make_unique<Guard>(b);
        guards[2] = std::make_unique<Guard>(c);
        EXPECT_EQ(Guard::Get(), &c) << k.what;
        for (std::size_t i = 0; i < k.dropOrder.size(); ++i)
        {
            guards[k.dropOrder[i]].reset();
            EXPECT_EQ(Guard::Get(), k.currentAfterEach[i]) << k.what << " after drop " << i;
        }
    }
    {
        const Guard none(static_cast<int*>(nullptr));
        EXPECT_EQ(Guard::Get(), nullptr) << "a guard of null makes nothing current";
    }
}

TEST(ScopedCurrentGuard, RuntimesAreCurrentWhileTheyLiveInAnyOrder)
{
    // Holds only if the runtimes of earlier tests in this process are gone, so no test may leave
    // one behind.
    EXPECT_EQ(Runtime::TryCurrent(), nullptr);
    auto first = std::make_unique<Runtime>();
    auto second = std::make_unique<Runtime>();
    EXPECT_EQ(Runtime::TryCurrent(), second.get());
    first.reset();
    EXPECT_EQ(Runtime::TryCurrent(), second.get()) << "an older runtime going leaves the newer current";
    second.reset();
    EXPECT_EQ(Runtime::TryCurrent(), nullptr);
}

} // namespace
