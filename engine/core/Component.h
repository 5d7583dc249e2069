#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace Corvel
{

class Collider;
class Collision;
class FieldVisitor;
class GameObject;
class Runtime;
class Transform;

/// Declares a component's type name (as written in templates) inside its class.
#define CORVEL_COMPONENT(TypeName)                                                                           \
public:                                                                                                      \
    static constexpr std::string_view kTypeName = #TypeName;                                                 \
    std::string_view typeName() const override                                                               \
    {                                                                                                        \
        return kTypeName;                                                                                    \
    }                                                                                                        \
                                                                                                             \
private:

/// Behaviour attached to a GameObject. The runtime calls, in this order over an object's life:
/// Awake (once, when the object is first active), OnEnable, Start (once, before the first
/// Update), then every frame FixedUpdate (per fixed step), Update and LateUpdate; OnDisable when
/// the component or its object stops being active; OnDestroy once, at the end of the frame of
/// the Destroy call. Designer-set fields are declared once in Fields().
class Component : public std::enable_shared_from_this<Component>
{
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    virtual std::string_view typeName() const = 0;
    /// Visits the designer-set fields by their design names.
    virtual void Fields(FieldVisitor&) {}

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    /// The runtime this component lives in, where it finds its systems (runtime().System<T>()).
    /// Before its object joins a runtime (a template being built), the current runtime; stops the
    /// program with an error when no runtime is alive at all.
    Runtime& runtime() const;
    /// The same, or null when no runtime is alive (a component outliving its runtime).
    Runtime* runtimeOrNull() const;

    bool enabled() const { return m_enabled; }
    /// OnDestroy has run: the component is gone for the game even while its memory lingers.
    bool isDestroyed() const { return m_destroyed; }
    void SetEnabled(bool enabled);
    /// Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;

    /// Runs the sequence at once up to its first wait; it then resumes from the runtime's loop.
    /// Refused (logged, empty handle) while the component is not active and enabled.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    template <class T> T* GetComponent() const;
    template <class T> Ref<T> ref() { return Ref<T>(static_cast<T*>(this)); }

    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    /// The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool) {}
    /// The application is about to end; objects are destroyed after this.
    virtual void OnApplicationQuit() {}

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    /// The base versions of the three per-frame calls do nothing and tell the runtime that this
    /// component has no use for that call, so it stops making it. Overrides never call them.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Runtime;

    /// Awake once, then OnEnable when enabled.
    void Wake();
    /// OnDisable when OnEnable ran; optionally stops the component's sequences.
    void Sleep(bool stopSequences);

    /// Bits of the per-frame calls whose base version ran (see Update()).
    enum UnusedCall : std::uint8_t
    {
        kFixedUpdateUnused = 1,
        kUpdateUnused = 2,
        kLateUpdateUnused = 4,
    };
    static constexpr std::uint32_t kNotListed = 0xffffffffu;

    GameObject* m_gameObject = nullptr;
    /// The runtime whose per-call lists hold this component (null when in none).
    Runtime* m_runtime = nullptr;
    /// This component's place in each of the runtime's lists, or kNotListed.
    std::array<std::uint32_t, 5> m_listSlots{kNotListed, kNotListed, kNotListed, kNotListed, kNotListed};
    std::uint8_t m_unusedCalls = 0;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false; ///< OnEnable ran without a matching OnDisable
    bool m_destroyed = false;     ///< OnDestroy ran
    bool m_destroyRequested = false;
    bool m_registered = false;
};

} // namespace Corvel

#include "engine/core/GameObject.h"
#include "engine/core/RefField.h"

namespace Corvel
{
template <class T> T* Component::GetComponent() const
{
    return m_gameObject->GetComponent<T>();
}
} // namespace Corvel
