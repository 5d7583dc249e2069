/*
 * Records the callbacks of components and systems in one shared list, g_calls, and compares it
 * with the exact order a frame should produce. Recorder logs its label plus the callback's name,
 * and StepProbe logs the system hooks that run around it. Tests clear the list to isolate one
 * phase, then step the world or change an object. Others cover delayed destruction and the
 * transform hierarchy, which need no recorded calls.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
std::vector<std::string> g_calls;

class Recorder : public Component
{
    CORVEL_COMPONENT(Recorder)
public:
    std::string label = "r";
    bool spawnInUpdate = false;
    bool sequence = false;

protected:
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void Start() override
    {
        g_calls.push_back(label + ".Start");
        if (sequence)
        {
            // Started from Start, the first NextFrame wait ends in the second frame, so the first
            // frame logs no sequence entry.
            StartCoroutine(Tick());
        }
    }
    void FixedUpdate() override { g_calls.push_back(label + ".FixedUpdate"); }
    void Update() override
    {
        g_calls.push_back(label + ".Update");
        if (spawnInUpdate)
        {
            // Cleared before the object is made, so that just one is spawned; left set, each later
            // Update would add another.
            spawnInUpdate = false;
            auto& child = runtime().CreateObject("spawned");
            // On an active object AddComponent has already run Awake and OnEnable when the label
            // is set, so those two log the default "r" rather than "s".
            child.AddComponent<Recorder>()->label = "s";
        }
    }
    void LateUpdate() override { g_calls.push_back(label + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }

private:
    Coroutine Tick()
    {
        while (true)
        {
            co_await NextFrame();
            g_calls.push_back(label + ".sequence");
            co_await WaitForEndOfFrame();
            g_calls.push_back(label + ".endOfFrame");
        }
    }
};

/// Counts its physics steps, for the fixed-step order.
class StepProbe : public RuntimeSystem
{
public:
    void OnFixedStep(float) override { g_calls.push_back("physics"); }
    void OnLateUpdate() override { g_calls.push_back("brain"); }
};

class Lifecycle : public ::testing::Test
{
protected:
    // The list is a global that outlives each test, so without this the previous test's calls
    // would leak in.
    void SetUp() override { g_calls.clear(); }
    HeadlessWorld world;
};
} // namespace

TEST_F(Lifecycle, FrameOrderIsFixed)
{
    StepProbe probe;
    world.runtime().AddSystem(probe);
    auto& object = world.runtime().CreateObject("a");
    auto* r = object.AddComponent<Recorder>();
    r->sequence = true;
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));

    g_calls.clear();
    world.Step(); // first frame: no FixedUpdate before Start
    EXPECT_EQ(g_calls, (std::vector<std::string>{"physics", "r.Start", "r.Update", "r.LateUpdate", "brain"}));

    g_calls.clear();
    world.Step();
    // Tick resumes between Update and LateUpdate, then again after the systems' late hook, so one
    // pass of its loop fits in a single frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.FixedUpdate", "physics", "r.Update", "r.sequence",
                                                 "r.LateUpdate", "brain", "r.endOfFrame"}));

    g_calls.clear();
    world.runtime().Destroy(object);
    EXPECT_TRUE(object.destroyRequested());
    world.Step();
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"r.FixedUpdate", "physics", "r.Update", "r.sequence", "r.LateUpdate",
                                        "brain", "r.endOfFrame", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_EQ(world.runtime().runningCoroutineCount(), 0u);
    // probe dies with the test body, before the fixture's world, so it is taken out of the runtime
    // first.
    world.runtime().RemoveSystem(probe);
}

TEST_F(Lifecycle, ComponentsMadeDuringUpdateStartNextFrame)
{
    auto& object = world.runtime().CreateObject("a");
    object.AddComponent<Recorder>()->spawnInUpdate = true;
    world.Step();
    g_calls.clear();
    world.Step();
    // The spawned one woke during the first frame's Update and starts now.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.FixedUpdate", "s.Start", "r.Update", "s.Update",
                                                 "r.LateUpdate", "s.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectsWakeWhenActivatedAndSleepWhenDeactivated)
{
    auto& parent = world.runtime().CreateObject("parent");
    // The child is not switched off itself, but an inactive parent keeps it asleep. Awake waits
    // too, so the label set below is in place when it logs.
    parent.SetActive(false);
    auto& child = world.runtime().CreateObject("child", &parent);
    child.AddComponent<Recorder>()->label = "c";
    EXPECT_TRUE(g_calls.empty());
    world.Step();
    EXPECT_TRUE(g_calls.empty());

    parent.SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    g_calls.clear();
    parent.SetActive(false);
    parent.SetActive(true);
    // No second Awake: waking up again brings just OnEnable.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));

    g_calls.clear();
    child.GetComponent<Recorder>()->SetEnabled(false);
    world.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredAndChildrenGoFirst)
{
    auto& parent = world.runtime().CreateObject("parent");
    parent.AddComponent<Recorder>()->label = "p";
    auto& child = world.runtime().CreateObject("child", &parent);
    child.AddComponent<Recorder>()->label = "c";
    Ref<GameObject> parentRef(&parent);
    Ref<GameObject> childRef(&child);
    world.Step();
    g_calls.clear();

    world.runtime().Destroy(parent);
    EXPECT_TRUE(parentRef); // still there until the end of the frame
    world.Step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    // The frame's ordinary callbacks come first, so the last four are cut out. Disabling goes from
    // parent to child, destruction from child to parent.
    const std::vector<std::string> tail(g_calls.end() - 4, g_calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "c.OnDestroy", "p.OnDestroy"}));
}

TEST_F(Lifecycle, DelayedDestroyWaitsForGameTime)
{
    auto& object = world.runtime().CreateObject("effect");
    Ref<GameObject> ref(&object);
    world.runtime().Destroy(object, 0.5f);
    // Half a second is 30 frames at 60 a second: after 29 the object must live, and stepping to 31
    // leaves one frame spare for rounding.
    world.Step(29);
    EXPECT_TRUE(ref);
    world.Step(2);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, TransformHierarchy)
{
    auto& parent = world.runtime().CreateObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    auto& child = world.runtime().CreateObject("child", &parent);
    child.transform().SetLocalPosition({0, 0, 1});

    const glm::vec3 p = child.transform().position();
    // Scale, rotation and translation apply in that order: (0, 0, 1) becomes (0, 0, 2), the 90
    // degree yaw turns it to (2, 0, 0), and adding 10 gives 12.
    EXPECT_NEAR(p.x, 12.0f, 1e-5);
    EXPECT_NEAR(p.z, 0.0f, 1e-5);
    const glm::vec3 f = child.transform().forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-5);
    EXPECT_NEAR(child.transform().InverseTransformPoint(p).z, 0.0f, 1e-5); // own origin
    EXPECT_NEAR(parent.transform().InverseTransformPoint(p).z, 1.0f, 1e-5);

    // Re-parenting to the root keeps the world pose.
    child.transform().SetParent(nullptr);
    EXPECT_NEAR(child.transform().position().x, 12.0f, 1e-5);
    EXPECT_NEAR(child.transform().forward().x, 1.0f, 1e-5);
    EXPECT_NEAR(child.transform().localScale().x, 2.0f, 1e-5);
    EXPECT_EQ(child.parent(), nullptr);
    EXPECT_EQ(parent.children().size(), 0u);

    child.transform().SetParent(&parent.transform(), false);
    EXPECT_EQ(parent.transform().Find("child"), &child.transform());
    // The target is a world position, so the child's local rotation must cancel the parent's 90
    // degree yaw for forward to come out as +Z.
    child.transform().LookAt(child.transform().position() + glm::vec3(0, 0, 10));
    EXPECT_NEAR(glm::dot(child.transform().forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-4);
}
