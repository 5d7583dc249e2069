#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ChildLookup.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
std::vector<std::string> g_calls;

/// Records its per-frame calls, and on request does something drastic from inside one of them.
class Ticker : public Component
{
    CORVEL_COMPONENT(Ticker)
public:
    std::string label = "t";
    enum class Act
    {
        None,
        ResetScene,   ///< replaces the active scene: every object goes at once, this one included
        DestroyOther, ///< deferred destruction of another object
        AddTicker,    ///< a new ticker on another object
        DisableOther, ///< switches another ticker off
        EnableOther,  ///< switches another ticker on
    };
    enum class Phase
    {
        Fixed,
        Update,
        Late,
    };
    Act act = Act::None;
    Phase actIn = Phase::Update;
    GameObject* other = nullptr;

protected:
    void FixedUpdate() override { Call(Phase::Fixed, ".FixedUpdate"); }
    void Update() override { Call(Phase::Update, ".Update"); }
    void LateUpdate() override { Call(Phase::Late, ".LateUpdate"); }

private:
    void Call(Phase phase, const char* name)
    {
        g_calls.push_back(label + name);
        if (phase != actIn)
        {
            return;
        }
        const Act now = std::exchange(act, Act::None);
        Runtime& runtime = this->runtime();
        switch (now)
        {
        case Act::None:
            break;
        case Act::ResetScene:
            runtime.ResetActiveScene("Next");
            break;
        case Act::DestroyOther:
            runtime.Destroy(*other);
            break;
        case Act::AddTicker:
            other->AddComponent<Ticker>()->label = "added";
            break;
        case Act::DisableOther:
            other->GetComponent<Ticker>()->SetEnabled(false);
            break;
        case Act::EnableOther:
            other->GetComponent<Ticker>()->SetEnabled(true);
            break;
        }
    }
};

/// Only a LateUpdate: dropped from the other walks, it keeps this one.
class LateOnly : public Component
{
    CORVEL_COMPONENT(LateOnly)
public:
    int lateUpdates = 0;

protected:
    void LateUpdate() override { ++lateUpdates; }
};

/// Only starts: the runtime stops offering it the per-frame calls it does not have.
class StartOnly : public Component
{
    CORVEL_COMPONENT(StartOnly)
public:
    int starts = 0;

protected:
    void Start() override { ++starts; }
};

class Marker : public Component
{
    CORVEL_COMPONENT(Marker)
};

class ComponentLists : public ::testing::Test
{
protected:
    void SetUp() override { g_calls.clear(); }
    Ticker* Make(const std::string& label)
    {
        Ticker* t = world.runtime().CreateObject(label).AddComponent<Ticker>();
        t->label = label;
        return t;
    }
    std::vector<std::string> Updates()
    {
        std::vector<std::string> updates;
        for (const auto& call : g_calls)
        {
            if (call.ends_with(".Update"))
            {
                updates.push_back(call.substr(0, call.size() - 7));
            }
        }
        g_calls.clear();
        return updates;
    }
    HeadlessWorld world;
};
} // namespace

TEST_F(ComponentLists, KeepRegistrationOrderAsComponentsComeAndGo)
{
    Ticker* a = Make("a");
    Ticker* b = Make("b");
    Make("c");
    // Plenty of components without per-frame calls in between must not disturb the order.
    for (int i = 0; i < 50; ++i)
    {
        world.runtime().CreateObject("quiet").AddComponent<StartOnly>();
    }
    Make("d");
    world.Step();
    EXPECT_EQ(Updates(), (std::vector<std::string>{"a", "b", "c", "d"}));

    // Destroyed during a frame: still updated that frame (destruction is deferred), gone after.
    a->act = Ticker::Act::DestroyOther;
    a->other = &b->gameObject();
    world.Step();
    EXPECT_EQ(Updates(), (std::vector<std::string>{"a", "b", "c", "d"}));
    world.Step();
    EXPECT_EQ(Updates(), (std::vector<std::string>{"a", "c", "d"}));

    // Made during an Update: starts and updates from the next frame, after the others.
    a->act = Ticker::Act::AddTicker;
    a->other = &world.runtime().CreateObject("late");
    world.Step();
    EXPECT_EQ(Updates(), (std::vector<std::string>{"a", "c", "d"}));
    world.Step();
    EXPECT_EQ(Updates(), (std::vector<std::string>{"a", "c", "d", "added"}));
    EXPECT_EQ(world.runtime().liveComponentCount(), 54u);
}

TEST_F(ComponentLists, ACallThatDestroysEverythingAtOnceEndsTheWalkSafely)
{
    Ticker* a = Make("a");
    Make("b");
    Make("c");
    world.Step();
    Updates();
    a->act = Ticker::Act::ResetScene;
    world.Step();
    // a ran and took b and c (and itself) with the scene: nobody after it is called.
    EXPECT_EQ(Updates(), (std::vector<std::string>{"a"}));
    for (const auto& call : g_calls)
    {
        EXPECT_EQ(call.find(".LateUpdate"), std::string::npos) << call;
    }
    EXPECT_EQ(world.runtime().liveComponentCount(), 0u);
    Make("e");
    world.Step(2);
    EXPECT_EQ(Updates(), (std::vector<std::string>{"e", "e"}));
}

TEST_F(ComponentLists, ChangesMadeDuringAPhaseShowWhereTheOldPerFrameCopiesShowedThem)
{
    // a acts on b's object from inside one of its calls; b comes after a in every walk. A change
    // counts from the next component visited; a new component starts before the next Update
    // phase; destruction waits for the end of the frame.
    using Act = Ticker::Act;
    using Phase = Ticker::Phase;
    enum class B
    {
        Running,
        Disabled,         ///< started, then switched off
        DisabledFromBirth ///< switched off before its first frame: never started
    };
    struct Case
    {
        const char* name;
        Phase phase;
        Act act;
        B b;
        std::vector<std::string> frame; ///< the calls of the frame the change is made in
        std::vector<std::string> next;  ///< and of the frame after
    };
    const std::vector<std::string> aOnly{"a.FixedUpdate", "a.Update", "a.LateUpdate"};
    const std::vector<std::string> both{"a.FixedUpdate", "b.FixedUpdate", "a.Update",
                                        "b.Update",      "a.LateUpdate",  "b.LateUpdate"};
    const std::vector<std::string> withAdded{"a.FixedUpdate", "b.FixedUpdate", "added.FixedUpdate",
                                             "a.Update",      "b.Update",      "added.Update",
                                             "a.LateUpdate",  "b.LateUpdate",  "added.LateUpdate"};
    // The frame a new ticker starts in: its first call is the Update after its Start.
    const std::vector<std::string> addedStarts{"a.FixedUpdate", "b.FixedUpdate",   "a.Update",
                                               "b.Update",      "added.Update",    "a.LateUpdate",
                                               "b.LateUpdate",  "added.LateUpdate"};
    const std::vector<Case> cases{
        {"destroyed in FixedUpdate", Phase::Fixed, Act::DestroyOther, B::Running, both, aOnly},
        {"destroyed in Update", Phase::Update, Act::DestroyOther, B::Running, both, aOnly},
        {"destroyed in LateUpdate", Phase::Late, Act::DestroyOther, B::Running, both, aOnly},
        {"disabled in FixedUpdate", Phase::Fixed, Act::DisableOther, B::Running, aOnly, aOnly},
        {"disabled in Update",
         Phase::Update,
         Act::DisableOther,
         B::Running,
         {"a.FixedUpdate", "b.FixedUpdate", "a.Update", "a.LateUpdate"},
         aOnly},
        {"disabled in LateUpdate",
         Phase::Late,
         Act::DisableOther,
         B::Running,
         {"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate"},
         aOnly},
        {"enabled in FixedUpdate", Phase::Fixed, Act::EnableOther, B::Disabled, both, both},
        {"enabled in Update",
         Phase::Update,
         Act::EnableOther,
         B::Disabled,
         {"a.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"},
         both},
        {"enabled in LateUpdate",
         Phase::Late,
         Act::EnableOther,
         B::Disabled,
         {"a.FixedUpdate", "a.Update", "a.LateUpdate", "b.LateUpdate"},
         both},
        // Not started yet: it waits for the next Start phase, and nothing is called before it.
        {"never started, enabled in FixedUpdate",
         Phase::Fixed,
         Act::EnableOther,
         B::DisabledFromBirth,
         {"a.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"},
         both},
        {"never started, enabled in Update",
         Phase::Update,
         Act::EnableOther,
         B::DisabledFromBirth,
         aOnly,
         {"a.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
        {"added in FixedUpdate", Phase::Fixed, Act::AddTicker, B::Running, addedStarts, withAdded},
        {"added in Update", Phase::Update, Act::AddTicker, B::Running, both, addedStarts},
        {"added in LateUpdate", Phase::Late, Act::AddTicker, B::Running, both, addedStarts},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HeadlessWorld fresh;
        Ticker* a = fresh.runtime().CreateObject("a").AddComponent<Ticker>();
        a->label = "a";
        Ticker* b = fresh.runtime().CreateObject("b").AddComponent<Ticker>();
        b->label = "b";
        if (c.b == B::DisabledFromBirth)
        {
            b->SetEnabled(false);
        }
        fresh.Step();
        if (c.b == B::Disabled)
        {
            b->SetEnabled(false);
        }
        a->act = c.act;
        a->actIn = c.phase;
        a->other = &b->gameObject();
        g_calls.clear();
        fresh.Step();
        EXPECT_EQ(g_calls, c.frame) << "the frame of the change";
        g_calls.clear();
        fresh.Step();
        EXPECT_EQ(g_calls, c.next) << "the frame after";
        g_calls.clear();
    }
}

TEST_F(ComponentLists, AComponentDroppedFromTheCallsItLacksKeepsTheOneItHas)
{
    LateOnly* late = world.runtime().CreateObject("late").AddComponent<LateOnly>();
    world.Step(3);
    EXPECT_EQ(late->lateUpdates, 3);
    late->SetEnabled(false);
    world.Step(2);
    late->SetEnabled(true);
    world.Step(2);
    EXPECT_EQ(late->lateUpdates, 5) << "skipped while off, called again once on";
}

TEST_F(ComponentLists, DisabledAndInactiveComponentsAreSkippedThenResume)
{
    Ticker* a = Make("a");
    Ticker* b = Make("b");
    world.Step();
    Updates();
    a->act = Ticker::Act::DisableOther;
    a->other = &b->gameObject();
    world.Step();
    EXPECT_EQ(Updates(), (std::vector<std::string>{"a"})) << "switched off before its turn in the walk";
    b->SetEnabled(true);
    a->gameObject().SetActive(false);
    world.Step();
    EXPECT_EQ(Updates(), (std::vector<std::string>{"b"}));
    a->gameObject().SetActive(true);
    world.Step();
    EXPECT_EQ(Updates(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ComponentLists, ComponentsWithoutPerFrameCallsStillStartOnceAndWakeLater)
{
    GameObject& hidden = world.runtime().CreateObject("hidden");
    hidden.SetActive(false);
    StartOnly* waiting = hidden.AddComponent<StartOnly>();
    StartOnly* now = world.runtime().CreateObject("now").AddComponent<StartOnly>();
    world.Step(3);
    EXPECT_EQ(now->starts, 1);
    EXPECT_EQ(waiting->starts, 0);
    hidden.SetActive(true);
    world.Step(3);
    EXPECT_EQ(waiting->starts, 1);
}

TEST_F(ComponentLists, AComponentHeldPastItsRuntimeIsFreedSafely)
{
    std::shared_ptr<Component> kept;
    {
        HeadlessWorld inner;
        Ticker* t = inner.runtime().CreateObject("t").AddComponent<Ticker>();
        kept = t->weak_from_this().lock();
        inner.Step();
    }
    // Its runtime is gone; dropping the last owner must not reach back into it.
    EXPECT_TRUE(static_cast<Ticker*>(kept.get())->isDestroyed());
    kept.reset();
}

TEST_F(ComponentLists, ChildLookupFollowsTheTreeAsItChanges)
{
    Runtime& runtime = world.runtime();
    GameObject& root = runtime.CreateObject("root");
    GameObject& branch = runtime.CreateObject("branch", &root);
    ChildLookup<Marker> lookup;
    EXPECT_EQ(lookup.Find(&root), nullptr);
    EXPECT_EQ(lookup.Find(nullptr), nullptr);

    // Found once it exists, although the last search found nothing.
    Marker* first = runtime.CreateObject("first", &branch).AddComponent<Marker>();
    EXPECT_EQ(lookup.Find(&root), first);

    // The found one goes: the next search finds another.
    Marker* second = runtime.CreateObject("second", &root).AddComponent<Marker>();
    runtime.Destroy(first->gameObject());
    world.Step();
    EXPECT_EQ(lookup.Find(&root), second);

    // Inactive objects are not found, as GetComponentInChildren does not find them.
    second->gameObject().SetActive(false);
    EXPECT_EQ(lookup.Find(&root), nullptr);
    second->gameObject().SetActive(true);
    EXPECT_EQ(lookup.Find(&root), second);

    // Moved out from under the root: not found there any more.
    GameObject& elsewhere = runtime.CreateObject("elsewhere");
    second->transform().SetParent(&elsewhere.transform());
    EXPECT_EQ(lookup.Find(&root), nullptr);
    second->transform().SetParent(&branch.transform());
    EXPECT_EQ(lookup.Find(&root), second);

    // Another root is searched afresh.
    GameObject& other = runtime.CreateObject("other");
    Marker* third = runtime.CreateObject("third", &other).AddComponent<Marker>();
    EXPECT_EQ(lookup.Find(&other), third);
    EXPECT_EQ(lookup.Find(&root), second);
}
