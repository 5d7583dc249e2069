#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/ScopedCurrent.h"

namespace Corvel
{

class Component;
class GameObject;
class Scene;
struct ObjectTemplate;

/// A subsystem the frame loop drives besides components: input, physics, tweens, camera brain,
/// renderer.
class RuntimeSystem
{
public:
    virtual ~RuntimeSystem() = default;
    virtual void OnInput() {}
    /// After the FixedUpdate calls of one fixed step: step the world, deliver its callbacks.
    virtual void OnFixedStep(float) {}
    /// After the timed sequences resumed, before LateUpdate (the tweens), with the frame's scaled
    /// and unscaled delta (s).
    virtual void OnAfterSequences(float, float) {}
    /// After LateUpdate.
    virtual void OnLateUpdate() {}
    virtual void OnRender() {}
};

/// The game runtime: scenes, objects, the frame loop, timed sequences and deferred destruction.
///
/// Systems (physics, audio, input, render, tweens, ...) are found one way: System<T>() from the
/// runtime they were added to; a component reaches it through runtime(). The newest runtime alive
/// is the current one (a ScopedCurrent it holds): the fallback of static helpers (Input, Physics)
/// and of code with no component at hand.
///
/// Frame order of Step():
///   1. input;
///   2. fixed steps due by the scaled clock: FixedUpdate, then the systems' fixed step
///      (physics and its trigger and collision callbacks);
///   3. Start for new components, then Update;
///   4. timed sequences resumed (next frame, elapsed waits, conditions), then the systems' step
///      after them (the tweens);
///   5. LateUpdate, then the systems' late update (the camera brain);
///   6. render; sequences waiting for the end of the frame resumed;
///   7. deferred destruction.
class Runtime
{
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent();

    /// Runs one frame of `unscaledDelta` seconds of real time.
    void Step(float unscaledDelta);

    Scene& activeScene() { return *m_activeScene; }
    Scene& persistentScene() { return *m_persistentScene; }
    /// Replaces the active scene by an empty one of that name (its objects are destroyed first).
    Scene& ResetActiveScene(std::string name);
    /// Moves a root object into the scene that survives scene loads.
    void DontDestroyOnLoad(GameObject& object);

    /// A new empty object at the root of the active scene (or under `parent`).
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    /// A copy of the template, woken (Awake, OnEnable) before this returns.
    GameObject& Instantiate(const ObjectTemplate& objectTemplate, GameObject* parent = nullptr);
    GameObject& Instantiate(const ObjectTemplate& objectTemplate, const glm::vec3& position,
                            const glm::quat& rotation, GameObject* parent = nullptr);
    /// A copy of a live object tree: its designer fields and references within the tree.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);

    /// Destroys the object (and its subtree) at the end of the frame, or after `delay` seconds of game time.
    void Destroy(GameObject& object, float delay = 0.0f);
    void Destroy(Component& component);

    void AddSystem(RuntimeSystem& system);
    void RemoveSystem(RuntimeSystem& system);

    /// The newest system of type T added to this runtime (by AddSystem or OwnedSystem); null when
    /// there is none. Cheap enough for every frame: the answer per type is kept until a system is
    /// added or removed.
    template <class T> T* SystemOrNull()
    {
        const void* key = &kSystemKey<T>;
        for (const SystemCacheEntry& entry : m_systemCache)
        {
            if (entry.key == key)
            {
                return static_cast<T*>(entry.system);
            }
        }
        T* found = nullptr;
        for (auto it = m_systems.rbegin(); it != m_systems.rend() && found == nullptr; ++it)
        {
            found = dynamic_cast<T*>(*it);
        }
        m_systemCache.push_back({key, found});
        return found;
    }
    /// The newest system of type T; stops the program with an error naming the type when this
    /// runtime has none (a wiring fault, never a content one).
    template <class T> T& System()
    {
        if (T* system = SystemOrNull<T>())
        {
            return *system;
        }
        MissingSystem(typeid(T).name());
    }
    /// A system the runtime owns (the tween manager, the camera brains' placement): the one
    /// System<T>() finds, else made and added on the first request and destroyed with the runtime
    /// after its objects.
    template <class T> T& OwnedSystem()
    {
        if (T* existing = SystemOrNull<T>())
        {
            return *existing;
        }
        auto system = std::make_unique<T>();
        T& raw = *system;
        m_ownedSystems.push_back(std::move(system));
        AddSystem(raw);
        return raw;
    }

    /// Tells every active component that the application was paused or resumed.
    void NotifyApplicationPause(bool paused);
    /// Tells every active component that the application is quitting.
    void NotifyApplicationQuit();

    /// Nobody sees this run (headless): components skip work whose only effect is what would be
    /// drawn (particles, trails, dust, animated poses, camera blends, label text). What the game
    /// decides never depends on that work, so a run gives the same results either way.
    void SetPresentationHidden(bool hidden) { m_presentationHidden = hidden; }
    bool presentationHidden() const { return m_presentationHidden; }
    /// The current runtime's presentationHidden() (false without a runtime).
    static bool PresentationHidden()
    {
        const Runtime* runtime = TryCurrent();
        return runtime != nullptr && runtime->m_presentationHidden;
    }

    void RequestQuit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }

    /// Every object of every scene whose name matches, depth first; null when none.
    GameObject* FindObject(std::string_view name) const;
    /// The first active object of every scene with that tag, depth first; null when none.
    GameObject* FindObjectWithTag(std::string_view tag) const;
    std::size_t liveComponentCount() const;
    std::size_t runningCoroutineCount() const;

    // Used by Component and GameObject.
    CoroutineHandle StartCoroutine(Component& owner, Coroutine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopCoroutinesOf(const Component& owner);
    void Register(GameObject& object);
    void Register(Component& component);
    /// Takes the component out of every per-call list (it is destroyed, or its memory goes).
    void Unlist(Component& component);

private:
    struct Routine
    {
        std::uint64_t id = 0;
        Coroutine::Handle root;
        const Component* owner = nullptr;
        std::weak_ptr<Component> ownerAlive;
        bool cancelled = false;
    };
    struct SystemCacheEntry
    {
        const void* key = nullptr; ///< &kSystemKey<T>
        void* system = nullptr;    ///< the T* found, or null
    };
    /// One address per system type, to key the lookup cache.
    template <class T> static constexpr char kSystemKey = 0;
    [[noreturn]] static void MissingSystem(const char* mangledType);

    struct PendingDestroy
    {
        std::weak_ptr<GameObject> object;
        std::weak_ptr<Component> component;
        double at = 0.0;
    };

    std::shared_ptr<GameObject> Build(const ObjectTemplate& objectTemplate) const;
    void Attach(std::shared_ptr<GameObject> object, GameObject* parent);
    void ResumeCoroutines(bool endOfFrame);
    void RunDestruction();
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void DestroyRoutine(Routine& routine);

    /// The components each phase of the frame visits, in the order they were registered. Kept up
    /// to date as components come and go instead of being copied every frame: a component is
    /// appended when registered, its slot is cleared when it is destroyed, and the list is
    /// compacted once nobody walks it. A walk visits the entries present when it began.
    enum ListIndex : std::size_t
    {
        kAllList,    ///< every registered component
        kStartList,  ///< registered and not started yet
        kFixedList,  ///< may have a FixedUpdate
        kUpdateList, ///< may have an Update
        kLateList,   ///< may have a LateUpdate
        kListCount,
    };
    struct ComponentList
    {
        std::vector<Component*> items;
        std::size_t holes = 0;
        int walkers = 0;
    };
    void Unlist(Component& component, ListIndex list);
    void Compact(ListIndex list);
    void RunStarts();
    const std::vector<RuntimeSystem*>& SystemsNow();
    /// Calls `call` on each started, active and enabled component of the list; drops the ones
    /// whose call turned out to be the base version (`unusedBit`).
    template <class Call> void Walk(ListIndex list, std::uint8_t unusedBit, Call&& call);
    /// Every listed component, kept alive for a walk that may destroy any of them.
    std::vector<std::shared_ptr<Component>> Snapshot() const;

    /// First member, so the runtime stays current until the very end of its teardown.
    ScopedCurrent<Runtime> m_current{*this};
    std::vector<std::unique_ptr<Scene>> m_scenes;
    Scene* m_activeScene = nullptr;
    Scene* m_persistentScene = nullptr;
    std::array<ComponentList, kListCount> m_lists;
    std::vector<Routine> m_routines;
    std::vector<std::uint64_t> m_running;
    std::uint64_t m_nextRoutineId = 1;
    std::vector<PendingDestroy> m_pendingDestroy;
    std::vector<RuntimeSystem*> m_systems;
    std::vector<RuntimeSystem*> m_systemsNow;
    std::vector<std::unique_ptr<RuntimeSystem>> m_ownedSystems;
    std::vector<SystemCacheEntry> m_systemCache;
    double m_fixedAccumulator = 0.0;
    bool m_quitRequested = false;
    bool m_presentationHidden = false;
};

} // namespace Corvel
