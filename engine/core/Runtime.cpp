/*
 * Drives the game frame by frame and owns what lives in it. Objects enter through Attach, which
 * links them to a parent or scene, registers their components in the per-callback lists and then
 * activates them. Step walks those lists in a fixed order, resumes coroutines in between and ends
 * with the queued destruction. DestroyNow takes objects out again and leaves null holes in the
 * lists, which Compact closes once no walk is using them. Component slots, list entries and hole
 * counts must therefore change together.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cstdlib>

#include <cxxabi.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Time.h"

namespace Corvel
{

namespace
{
// Visits the object first, then each child's subtree. The child list is copied after f has run, so
// children added by f are visited, while changes made deeper down do not disturb the loop.
template <class F> void ForEachInSubtree(GameObject& object, F&& f)
{
    f(object);
    const auto children = object.children();
    for (const auto& child : children)
    {
        ForEachInSubtree(*child, f);
    }
}
} // namespace

// The clocks are static, so a new runtime resets them for the whole process. The active scene goes
// in before the persistent one, and the Find functions search in that order.
Runtime::Runtime()
{
    Time::Reset();
    m_scenes.push_back(std::make_unique<Scene>(kInitScene));
    m_activeScene = m_scenes.back().get();
    m_scenes.push_back(std::make_unique<Scene>(kPersistentScene));
    m_persistentScene = m_scenes.back().get();
}

Runtime::~Runtime()
{
    // Objects go the way they would at quit: OnDisable, OnDestroy, the persistent scene last.
    for (Scene* scene : {m_activeScene, m_persistentScene})
    {
        // A copy, as DestroyNow erases each root from the scene's own list.
        const auto roots = scene->roots();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        {
            DestroyNow(**it);
        }
    }
    // DestroyNow has already stopped the coroutines of the components it destroyed; this frees
    // frames that are still held.
    for (auto& routine : m_routines)
    {
        DestroyRoutine(routine);
    }
    m_routines.clear();
    // The systems the runtime owns go after the objects that used them, newest first.
    while (!m_ownedSystems.empty())
    {
        // Unregistered while still alive, so m_systems holds no pointer to it when pop_back
        // deletes it.
        RemoveSystem(*m_ownedSystems.back());
        m_ownedSystems.pop_back();
    }
    m_scenes.clear();
    // Components whose memory outlives the runtime (held elsewhere) must not reach back into it.
    for (Component* c : m_lists[kAllList].items)
    {
        if (c != nullptr)
        {
            // With its slots cleared and no runtime set, a later Unlist of this component has
            // nothing to do.
            c->m_listSlots.fill(Component::kNotListed);
            c->m_runtime = nullptr;
        }
    }
}

// Needs an installed runtime, as the pointer is dereferenced unchecked; TryCurrent reports its
// absence as null instead.
Runtime& Runtime::Current()
{
    return *ScopedCurrent<Runtime>::Get();
}

Runtime* Runtime::TryCurrent()
{
    return ScopedCurrent<Runtime>::Get();
}

void Runtime::MissingSystem(const char* mangledType)
{
    int status = 0;
    // The demangler allocates the name with malloc, hence the free below. If it fails, the mangled
    // name is logged instead. Either way the function ends in abort and does not return.
    char* readable = abi::__cxa_demangle(mangledType, nullptr, nullptr, &status);
    Log::Error("Runtime", std::string("System<") +
                              (status == 0 && readable != nullptr ? readable : mangledType) +
                              ">(): no such system was added to this runtime");
    std::free(readable);
    std::abort();
}

Scene& Runtime::ResetActiveScene(std::string name)
{
    const auto roots = m_activeScene->roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
    {
        DestroyNow(**it);
    }
    auto scene = std::make_unique<Scene>(std::move(name));
    Scene* raw = scene.get();
    // The new scene takes over the old one's position in m_scenes, which keeps the search order.
    // The assignment deletes the old Scene, so pointers and references to it from before this call
    // dangle.
    auto it = std::find_if(m_scenes.begin(), m_scenes.end(),
                           [&](const auto& s) { return s.get() == m_activeScene; });
    *it = std::move(scene);
    m_activeScene = raw;
    return *raw;
}

void Runtime::DontDestroyOnLoad(GameObject& object)
{
    if (object.parent() != nullptr)
    {
        Log::Warning("Runtime", "DontDestroyOnLoad() only works for root objects: " + object.name());
        return;
    }
    // Among the persistent scene's roots the object is out of reach of ResetActiveScene, which
    // destroys the active scene's roots only.
    object.SetParentInternal(nullptr, m_persistentScene);
}

GameObject& Runtime::CreateObject(std::string name, GameObject* parent)
{
    auto object = std::make_shared<GameObject>(std::move(name));
    GameObject& raw = *object;
    Attach(std::move(object), parent);
    return raw;
}

// Returns a tree that is not yet in a scene or registered; the callers pass it to Attach. With no
// library installed, a default-constructed one does the work. After a ContentError the caller
// still gets a bare object with the template's name, so Instantiate can return a reference in that
// case too.
std::shared_ptr<GameObject> Runtime::Build(const ObjectTemplate& objectTemplate) const
{
    const TemplateLibrary* library = TemplateLibrary::Current();
    try
    {
        if (library != nullptr)
        {
            return library->Build(objectTemplate);
        }
        return TemplateLibrary().Build(objectTemplate);
    }
    catch (const ContentError& error)
    {
        // Content is validated at load; a template that still fails here must not take the game down.
        Log::Error("Runtime", std::string("Instantiate(): ") + error.what());
        return std::make_shared<GameObject>(objectTemplate.name);
    }
}

GameObject& Runtime::Instantiate(const ObjectTemplate& objectTemplate, GameObject* parent)
{
    std::shared_ptr<GameObject> object = Build(objectTemplate);
    GameObject& raw = *object;
    Attach(std::move(object), parent);
    return raw;
}

GameObject& Runtime::Instantiate(const ObjectTemplate& objectTemplate, const glm::vec3& position,
                                 const glm::quat& rotation, GameObject* parent)
{
    std::shared_ptr<GameObject> object = Build(objectTemplate);
    GameObject& raw = *object;
    // The pose is a world pose, in place before the components wake.
    Transform& t = raw.transform();
    if (parent != nullptr)
    {
        t.SetLocalPosition(parent->transform().InverseTransformPoint(position));
        // Taking the parent's rotation off on the left leaves the local part: with a parent turned
        // 90 degrees about y and a wanted world turn of 120 about y, the local turn is 30.
        t.SetLocalRotation(glm::inverse(parent->transform().rotation()) * rotation);
    }
    else
    {
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
    }
    Attach(std::move(object), parent);
    return raw;
}

GameObject& Runtime::Instantiate(const GameObject& original, GameObject* parent)
{
    const TemplateLibrary* library = TemplateLibrary::Current();
    // Declared outside the conditional so that both branches are lvalues and no library gets
    // copied.
    TemplateLibrary fallback;
    std::shared_ptr<GameObject> object = (library != nullptr ? *library : fallback).Copy(original);
    GameObject& raw = *object;
    Attach(std::move(object), parent);
    return raw;
}

// Hands ownership to the parent's child list or, without a parent, to the active scene's roots.
// Linking, scene and registration come before Activate, so code run on waking finds its parent,
// scene and runtime in place. An object that is inactive in the hierarchy is registered all the
// same but not activated here.
void Runtime::Attach(std::shared_ptr<GameObject> object, GameObject* parent)
{
    GameObject& raw = *object;
    Scene* scene = parent != nullptr ? parent->scene() : m_activeScene;
    if (parent != nullptr)
    {
        raw.m_parent = parent;
        parent->m_children.push_back(std::move(object));
    }
    else
    {
        scene->m_roots.push_back(std::move(object));
    }
    raw.SetSceneRecursive(scene);
    Register(raw);
    if (raw.activeInHierarchy())
    {
        raw.Activate();
    }
}

void Runtime::Register(GameObject& object)
{
    ForEachInSubtree(object,
                     [this](GameObject& o)
                     {
                         // DestroyNow deactivates only objects with this mark, so a tree that was
                         // never attached skips that step.
                         o.m_live = true;
                         for (const auto& c : o.m_components)
                         {
                             Register(*c);
                         }
                     });
}

// Puts a component into all lists at once, whichever callbacks it has; Walk later drops it from
// those it flags as unused. Each slot stores the component's index in that list, so Unlist needs
// no search. The m_registered flag makes a second call do nothing.
void Runtime::Register(Component& component)
{
    if (!component.m_registered)
    {
        component.m_registered = true;
        component.m_runtime = this;
        for (std::size_t list = 0; list < kListCount; ++list)
        {
            component.m_listSlots[list] = static_cast<std::uint32_t>(m_lists[list].items.size());
            m_lists[list].items.push_back(&component);
        }
    }
}

// A component listed by another runtime is passed on to that one, and one without a runtime is
// left alone. Clearing m_runtime at the end makes a repeated call harmless.
void Runtime::Unlist(Component& component)
{
    if (component.m_runtime != this)
    {
        if (component.m_runtime != nullptr)
        {
            component.m_runtime->Unlist(component);
        }
        return;
    }
    for (std::size_t list = 0; list < kListCount; ++list)
    {
        Unlist(component, static_cast<ListIndex>(list));
    }
    component.m_runtime = nullptr;
}

void Runtime::Unlist(Component& component, ListIndex list)
{
    std::uint32_t& slot = component.m_listSlots[list];
    if (slot == Component::kNotListed)
    {
        return;
    }
    // A hole instead of an erase keeps the other components' slots and the index of a running walk
    // valid. Unlisting slot 2 of 5 leaves 5 entries and 1 hole.
    m_lists[list].items[slot] = nullptr;
    ++m_lists[list].holes;
    slot = Component::kNotListed;
}

// Closes the holes, keeps the order and rewrites the slots: from A, null, C it makes A, C, and C's
// slot goes from 2 to 1. Entries must not shift under a walk, so nothing happens while walkers is
// above zero.
void Runtime::Compact(ListIndex list)
{
    ComponentList& entry = m_lists[list];
    if (entry.walkers > 0 || entry.holes == 0)
    {
        return;
    }
    std::erase(entry.items, nullptr);
    for (std::size_t i = 0; i < entry.items.size(); ++i)
    {
        entry.items[i]->m_listSlots[list] = static_cast<std::uint32_t>(i);
    }
    entry.holes = 0;
}

// Queues the object for RunDestruction. The due time is on the scaled clock, so a time scale of
// zero holds a delayed destruction back. A negative delay counts as zero. A delayed request does
// not set m_destroyRequested, and the weak reference lets the entry lapse if the object goes
// earlier.
void Runtime::Destroy(GameObject& object, float delay)
{
    if (delay <= 0.0f)
    {
        object.m_destroyRequested = true;
    }
    m_pendingDestroy.push_back(
        PendingDestroy{object.weak_from_this(), {}, Time::time + std::max(0.0f, delay)});
}

void Runtime::Destroy(Component& component)
{
    component.m_destroyRequested = true;
    m_pendingDestroy.push_back(PendingDestroy{{}, component.weak_from_this(), Time::time});
}

void Runtime::DestroyNow(GameObject& object)
{
    // Erasing the object from its parent or scene below may drop the last other owner, so this
    // reference holds the memory until the function returns.
    std::shared_ptr<GameObject> keepAlive = object.shared_from_this();
    object.m_destroyRequested = true;
    if (object.m_live && object.activeInHierarchy())
    {
        object.Deactivate(true);
    }
    // Children first, as a tree is torn down.
    std::vector<GameObject*> order;
    // The walk lists parents first, and reading it backwards puts descendants before ancestors: A
    // with children B and C, and D under B, is listed as A, B, D, C and destroyed as C, D, B, A.
    ForEachInSubtree(object, [&](GameObject& o) { order.push_back(&o); });
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        for (const auto& c : (*it)->m_components)
        {
            // Stopped before OnDestroy, so that no coroutine resumes on a destroyed owner.
            StopCoroutinesOf(*c);
            if (c->m_awoken && !c->m_destroyed)
            {
                // Set before the call, so a nested DestroyNow from inside OnDestroy does not run
                // it a second time. Components that never woke skip OnDestroy but are still marked
                // and unlisted.
                c->m_destroyed = true;
                c->OnDestroy();
            }
            c->m_destroyed = true;
            Unlist(*c);
        }
        (*it)->m_destroyed = true;
    }
    // Only the top of the subtree is unlinked; its descendants stay attached to their parents and
    // are released along with it.
    if (object.m_parent != nullptr)
    {
        auto& siblings = object.m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), keepAlive), siblings.end());
    }
    else if (object.m_scene != nullptr)
    {
        auto& roots = object.m_scene->m_roots;
        roots.erase(std::remove(roots.begin(), roots.end(), keepAlive), roots.end());
    }
    // With both links null, RunDestruction recognises an object that has already been torn down.
    object.m_parent = nullptr;
    object.m_scene = nullptr;
}

// Follows the order used for whole objects: sleep, stop coroutines, OnDestroy, unlist, and last
// the removal from the owner's component list, which keepAlive lets the component survive until
// return.
void Runtime::DestroyNow(Component& component)
{
    std::shared_ptr<Component> keepAlive = component.shared_from_this();
    GameObject& owner = component.gameObject();
    component.Sleep(true);
    StopCoroutinesOf(component);
    if (component.m_awoken && !component.m_destroyed)
    {
        component.m_destroyed = true;
        component.OnDestroy();
    }
    component.m_destroyed = true;
    Unlist(component);
    auto& list = owner.m_components;
    list.erase(std::remove(list.begin(), list.end(), keepAlive), list.end());
    ++GameObject::s_componentChanges;
}

// The pass limit keeps a chain of objects destroying each other from stalling the frame; requests
// left after eight passes wait for the next one.
void Runtime::RunDestruction()
{
    // Destruction may request more destruction (OnDestroy destroying another object): loop until done.
    for (int pass = 0; pass < 8 && !m_pendingDestroy.empty(); ++pass)
    {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& pending : m_pendingDestroy)
        {
            (pending.at <= Time::time ? due : later).push_back(std::move(pending));
        }
        // Put back before anything is destroyed, so requests made by OnDestroy join this list and
        // are sorted in the next pass. At time 5, an entry for 5 is due and one for 7.5 stays.
        m_pendingDestroy = std::move(later);
        if (due.empty())
        {
            break;
        }
        for (auto& pending : due)
        {
            if (auto object = pending.object.lock())
            {
                // A second request for the same object finds both links cleared and is skipped.
                if (object->m_scene != nullptr || object->m_parent != nullptr)
                {
                    DestroyNow(*object);
                }
            }
            else if (auto component = pending.component.lock())
            {
                if (!component->m_destroyed || component->m_gameObject != nullptr)
                {
                    DestroyNow(*component);
                }
            }
        }
    }
    // Closes holes made outside a walk, and those of kAllList, which Walk and RunStarts do not
    // compact.
    for (std::size_t list = 0; list < kListCount; ++list)
    {
        Compact(static_cast<ListIndex>(list));
    }
}

// Strong references keep the components in memory while callbacks destroy objects or grow the
// lists.
std::vector<std::shared_ptr<Component>> Runtime::Snapshot() const
{
    std::vector<std::shared_ptr<Component>> snapshot;
    snapshot.reserve(m_lists[kAllList].items.size());
    for (Component* c : m_lists[kAllList].items)
    {
        if (c != nullptr)
        {
            if (auto locked = c->weak_from_this().lock())
            {
                snapshot.push_back(std::move(locked));
            }
        }
    }
    return snapshot;
}

// Calls one callback on the started, active components of a list. The m_started test means that
// FixedUpdate, Update and LateUpdate do not come before Start. Raising walkers makes Compact wait,
// also when walks are nested.
template <class Call> void Runtime::Walk(ListIndex list, std::uint8_t unusedBit, Call&& call)
{
    ComponentList& entry = m_lists[list];
    ++entry.walkers;
    // Entries appended during the walk (components made by a call) wait for the next walk.
    const std::size_t count = entry.items.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        // Read by index each time, as a call that creates components may reallocate the vector.
        Component* c = entry.items[i];
        if (c == nullptr || !c->m_started || !c->isActiveAndEnabled())
        {
            continue;
        }
        // A call may destroy its own component at once (a scene reset): keep it until it returns.
        const std::shared_ptr<Component> keepAlive = c->weak_from_this().lock();
        if (!keepAlive)
        {
            continue;
        }
        call(*c);
        // Once a component flags this callback as unused, it leaves the list and costs later walks
        // nothing.
        if ((c->m_unusedCalls & unusedBit) != 0)
        {
            Unlist(*c, list);
        }
    }
    --entry.walkers;
    Compact(list);
}

// Inactive components stay in the start list until a later frame finds them active. Components
// created by a Start lie beyond count and wait for the next frame.
void Runtime::RunStarts()
{
    ComponentList& entry = m_lists[kStartList];
    ++entry.walkers;
    const std::size_t count = entry.items.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        Component* c = entry.items[i];
        if (c == nullptr)
        {
            continue;
        }
        if (c->m_started)
        {
            Unlist(*c, kStartList);
            continue;
        }
        if (!c->isActiveAndEnabled())
        {
            continue;
        }
        const std::shared_ptr<Component> keepAlive = c->weak_from_this().lock();
        if (!keepAlive)
        {
            continue;
        }
        // Marked and unlisted before the call, so that Start runs once even if it leads back here.
        c->m_started = true;
        Unlist(*c, kStartList);
        c->Start();
    }
    --entry.walkers;
    Compact(kStartList);
}

void Runtime::Step(float unscaledDelta)
{
    unscaledDelta = std::max(0.0f, unscaledDelta);
    // Counted before any coroutine runs, as ResumeCoroutines compares this number with the frame
    // in which a wait began.
    ++Time::frameCount;
    Time::unscaledDeltaTime = unscaledDelta;
    Time::unscaledTime += unscaledDelta;
    Time::realtimeSinceStartup += unscaledDelta;
    // The cap applies before the scale: with a delta of 0.5, a maximum of 0.1 and a scale of 2,
    // the game clock moves by 0.2 and the unscaled clock by 0.5.
    const float scaled = std::min(unscaledDelta, Time::maximumDeltaTime) * std::max(0.0f, Time::timeScale);
    Time::deltaTime = scaled;
    Time::time += scaled;

    // 1. Input.
    for (RuntimeSystem* system : SystemsNow())
    {
        system->OnInput();
    }

    // 2. Fixed steps due by the scaled clock.
    m_fixedAccumulator += scaled;
    // Read once, so a change made during a step does not affect this frame's loop count. With a
    // step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over. The small tolerance
    // accepts a step that rounding left just short, and a step of zero or less runs none.
    const double fixedStep = Time::fixedDeltaTime;
    while (fixedStep > 0.0 && m_fixedAccumulator + 1e-7 >= fixedStep)
    {
        m_fixedAccumulator -= fixedStep;
        Time::inFixedTimeStep = true;
        // Code inside the step reads the fixed step as deltaTime; the frame's own value is
        // restored after each step.
        Time::deltaTime = Time::fixedDeltaTime;
        Time::fixedTime += fixedStep;
        Walk(kFixedList, Component::kFixedUpdateUnused, [](Component& c) { c.FixedUpdate(); });
        for (RuntimeSystem* system : SystemsNow())
        {
            system->OnFixedStep(Time::fixedDeltaTime);
        }
        Time::inFixedTimeStep = false;
        Time::deltaTime = scaled;
    }
    // The tolerance above can leave a tiny negative remainder.
    m_fixedAccumulator = std::max(0.0, m_fixedAccumulator);

    // 3. Start, then Update.
    RunStarts();
    // Coming after RunStarts, this gives a component its first Update in the frame in which it
    // started.
    Walk(kUpdateList, Component::kUpdateUnused, [](Component& c) { c.Update(); });

    // 4. Timed sequences, then tweens.
    ResumeCoroutines(false);
    for (RuntimeSystem* system : SystemsNow())
    {
        system->OnAfterSequences(scaled, unscaledDelta);
    }

    // 5. LateUpdate, then the camera brain.
    Walk(kLateList, Component::kLateUpdateUnused, [](Component& c) { c.LateUpdate(); });
    for (RuntimeSystem* system : SystemsNow())
    {
        system->OnLateUpdate();
    }

    // 6. Render, then the end of the frame.
    for (RuntimeSystem* system : SystemsNow())
    {
        system->OnRender();
    }
    ResumeCoroutines(true);

    // 7. Deferred destruction.
    RunDestruction();
}

// Takes over the coroutine and runs it up to its first wait before returning. An invalid routine,
// or an owner that is destroyed, detached or inactive, yields an empty handle.
CoroutineHandle Runtime::StartCoroutine(Component& owner, Coroutine routine)
{
    if (!routine.valid())
    {
        return {};
    }
    if (owner.m_destroyed || owner.m_gameObject == nullptr || !owner.gameObject().activeInHierarchy())
    {
        Log::Warning(std::string(owner.typeName()),
                     "StartCoroutine(): not started, the object " +
                         (owner.m_gameObject != nullptr ? owner.gameObject().name() : std::string("?")) +
                         " is inactive");
        return {};
    }
    Routine entry;
    entry.id = m_nextRoutineId++;
    entry.root = routine.Release();
    entry.owner = &owner;
    entry.ownerAlive = owner.weak_from_this();
    // Copied out of the entry, as the coroutine may start others while it runs and so move the
    // vector's elements.
    const std::uint64_t id = entry.id;
    const Coroutine::Handle root = entry.root;
    m_routines.push_back(std::move(entry));

    // Runs at once up to its first wait.
    m_running.push_back(id);
    root.resume();
    m_running.pop_back();

    // Searched by id again because the vector may have moved. A coroutine that finished or was
    // stopped before its first wait is freed here, and its handle then has no effect.
    auto it =
        std::find_if(m_routines.begin(), m_routines.end(), [id](const Routine& r) { return r.id == id; });
    if (it != m_routines.end() && (it->cancelled || (it->root && it->root.done())))
    {
        DestroyRoutine(*it);
    }
    return CoroutineHandle{id};
}

void Runtime::DestroyRoutine(Routine& routine)
{
    if (routine.root)
    {
        // The handle is cleared before the frame is destroyed, so a destructor in the frame that
        // stops this coroutine finds nothing left to free. The entry itself stays in m_routines
        // until ResumeCoroutines erases it.
        Coroutine::Handle root = std::exchange(routine.root, {});
        root.destroy();
    }
    routine.cancelled = true;
}

void Runtime::StopCoroutine(CoroutineHandle handle)
{
    for (auto& routine : m_routines)
    {
        if (routine.id == handle.id && routine.root)
        {
            if (std::find(m_running.begin(), m_running.end(), routine.id) != m_running.end())
            {
                // It is running right now (it stopped itself): free it once it suspends.
                routine.cancelled = true;
            }
            else
            {
                DestroyRoutine(routine);
            }
        }
    }
}

// Looping while stopping works because StopCoroutine frees frames or marks entries but erases
// none.
void Runtime::StopCoroutinesOf(const Component& owner)
{
    for (auto& routine : m_routines)
    {
        if (routine.owner == &owner && routine.root)
        {
            StopCoroutine(CoroutineHandle{routine.id});
        }
    }
}

// Runs twice a frame: after Update for ordinary waits, and after rendering for EndOfFrame waits.
// Coroutines started during a pass lie beyond count and are not visited in it.
void Runtime::ResumeCoroutines(bool endOfFrame)
{
    const std::size_t count = m_routines.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        Routine& routine = m_routines[i];
        if (!routine.root || routine.cancelled)
        {
            continue;
        }
        if (routine.ownerAlive.expired())
        {
            DestroyRoutine(routine);
            continue;
        }
        // The outer coroutines wait for their child, so the wait to test is that of the innermost
        // one.
        Coroutine::Handle innermost = routine.root;
        while (innermost.promise().child)
        {
            innermost = innermost.promise().child;
        }
        Coroutine::promise_type& promise = innermost.promise();
        bool ready = false;
        if (endOfFrame)
        {
            ready = std::holds_alternative<wait::EndOfFrame>(promise.wait);
        }
        else if (promise.suspendedFrame < Time::frameCount)
        {
            // A wait is tested from the frame after it began: one that suspended in frame 10 is
            // first looked at in frame 11.
            ready = std::visit(
                [](auto& w) -> bool
                {
                    using W = std::decay_t<decltype(w)>;
                    // Seconds follows the scaled clock and stands still at time scale zero, while
                    // Realtime keeps counting. An Until without a predicate counts as met, and the
                    // remaining wait kinds resume on the next frame.
                    if constexpr (std::is_same_v<W, wait::Seconds>)
                        return Time::time + 1e-9 >= w.until;
                    else if constexpr (std::is_same_v<W, wait::Realtime>)
                        return Time::realtimeSinceStartup + 1e-9 >= w.until;
                    else if constexpr (std::is_same_v<W, wait::Until>)
                        return !w.predicate || w.predicate();
                    else if constexpr (std::is_same_v<W, wait::EndOfFrame>)
                        return false;
                    else
                        return true;
                },
                promise.wait);
        }
        if (!ready)
        {
            continue;
        }
        // Taken now, as the routine reference may dangle once the coroutine has run.
        const std::uint64_t id = routine.id;
        promise.wait = wait::None{};
        m_running.push_back(id);
        innermost.resume();
        m_running.pop_back();
        // The vector may have grown while the sequence ran.
        Routine& after = m_routines[i];
        // The root is tested, not the innermost frame, as a finished child does not end the whole
        // sequence.
        if (after.cancelled || (after.root && after.root.done()))
        {
            DestroyRoutine(after);
        }
    }
    // Erasing shifts entries, so it waits until no coroutine is running and no outer pass depends
    // on its index.
    if (m_running.empty())
    {
        std::erase_if(m_routines, [](const Routine& r) { return !r.root; });
    }
}

void Runtime::NotifyApplicationPause(bool paused)
{
    for (const auto& c : Snapshot())
    {
        // Checked at the moment of the call, so a component disabled by an earlier callback is
        // skipped.
        if (c->isActiveAndEnabled())
        {
            c->OnApplicationPause(paused);
        }
    }
}

// Only notifies; OnDisable and OnDestroy follow when the runtime is destroyed.
void Runtime::NotifyApplicationQuit()
{
    for (const auto& c : Snapshot())
    {
        if (c->isActiveAndEnabled())
        {
            c->OnApplicationQuit();
        }
    }
}

const std::vector<RuntimeSystem*>& Runtime::SystemsNow()
{
    // A copy, as a system may add or remove systems while called; one buffer reused every frame
    // (Step is never re-entered).
    m_systemsNow.assign(m_systems.begin(), m_systems.end());
    // Each phase of Step asks again, so a system added in one phase is called from the next phase
    // on.
    return m_systemsNow;
}

// Systems are called in the order they were added, and adding one twice has no effect. The cache
// is cleared here and in RemoveSystem so that lookups do not answer from an outdated set.
void Runtime::AddSystem(RuntimeSystem& system)
{
    if (std::find(m_systems.begin(), m_systems.end(), &system) == m_systems.end())
    {
        m_systems.push_back(&system);
        m_systemCache.clear();
    }
}

void Runtime::RemoveSystem(RuntimeSystem& system)
{
    std::erase(m_systems, &system);
    m_systemCache.clear();
}

// Returns the first match, parents before children and the active scene before the persistent one.
// Inactive objects count too, unlike in FindObjectWithTag.
GameObject* Runtime::FindObject(std::string_view name) const
{
    GameObject* found = nullptr;
    for (const auto& scene : m_scenes)
    {
        for (const auto& root : scene->roots())
        {
            ForEachInSubtree(*root,
                             [&](GameObject& o)
                             {
                                 if (found == nullptr && o.name() == name)
                                 {
                                     found = &o;
                                 }
                             });
        }
    }
    return found;
}

GameObject* Runtime::FindObjectWithTag(std::string_view tag) const
{
    GameObject* found = nullptr;
    for (const auto& scene : m_scenes)
    {
        for (const auto& root : scene->roots())
        {
            ForEachInSubtree(*root,
                             [&](GameObject& o)
                             {
                                 if (found == nullptr && o.CompareTag(tag) && o.activeInHierarchy())
                                 {
                                     found = &o;
                                 }
                             });
        }
    }
    return found;
}

std::size_t Runtime::liveComponentCount() const
{
    const ComponentList& all = m_lists[kAllList];
    // Ten entries with three holes are seven live components.
    return all.items.size() - all.holes;
}

std::size_t Runtime::runningCoroutineCount() const
{
    // Freed entries that are not erased yet, and running ones already marked as cancelled, do not
    // count.
    return static_cast<std::size_t>(std::count_if(m_routines.begin(), m_routines.end(),
                                                  [](const Routine& r) { return r.root && !r.cancelled; }));
}

} // namespace Corvel
