#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Corvel
{

class Component;
class Runtime;
class Scene;

/// An object in a scene: a name, tag, layer (0-31), active flag, a Transform and components.
/// Objects are owned by their parent (or their scene, at the root) and kept alive by the
/// runtime; hold them by Ref across frames.
class GameObject : public std::enable_shared_from_this<GameObject>
{
public:
    explicit GameObject(std::string name = "GameObject");
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void SetLayer(int layer);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    /// Deactivating calls OnDisable on the subtree's enabled components and stops their sequences.
    void SetActive(bool active);

    /// Destroy was requested; the object goes at the end of the frame.
    bool destroyRequested() const { return m_destroyRequested; }
    /// The object has been destroyed (at the end of the frame of its Destroy).
    bool isDestroyed() const { return m_destroyed; }
    Scene* scene() const { return m_scene; }
    GameObject* parent() const { return m_parent; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return m_children; }
    /// A descendant by path of names ("Board/Start"); null when absent.
    GameObject* Find(std::string_view path) const;

    /// Adds a component of type T; on a live object it wakes at once (Awake, OnEnable).
    template <class T, class... Args> T* AddComponent(Args&&... args)
    {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }
    void AttachComponent(std::shared_ptr<Component> component);

    template <class T> T* GetComponent() const
    {
        for (const auto& c : m_components)
        {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed != nullptr)
            {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> result;
        for (const auto& c : m_components)
        {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed != nullptr)
            {
                result.push_back(typed);
            }
        }
        return result;
    }
    /// Depth first, this object first; inactive objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy())
        {
            return nullptr;
        }
        if (T* own = GetComponent<T>())
        {
            return own;
        }
        for (const auto& child : m_children)
        {
            if (T* found = child->GetComponentInChildren<T>(includeInactive))
            {
                return found;
            }
        }
        return nullptr;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy())
        {
            return;
        }
        for (T* c : GetComponents<T>())
        {
            out.push_back(c);
        }
        for (const auto& child : m_children)
        {
            child->GetComponentsInChildren<T>(out, includeInactive);
        }
    }
    template <class T> T* GetComponentInParent() const
    {
        for (const GameObject* o = this; o != nullptr; o = o->m_parent)
        {
            if (T* found = o->GetComponent<T>())
            {
                return found;
            }
        }
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return m_components; }
    /// Grows whenever any object gains or loses a component: caches of component look-ups compare it.
    static std::uint64_t componentChanges() { return s_componentChanges; }

    Ref<GameObject> ref() { return Ref<GameObject>(shared_from_this()); }
    /// Expires when the object is gone; tweens and callbacks on the object check it.
    std::weak_ptr<const void> lifetime() const { return weak_from_this(); }

private:
    friend class Component;
    friend class Runtime;
    friend class Transform;

    void SetParentInternal(GameObject* parent, Scene* scene);
    void SetSceneRecursive(Scene* scene);
    /// Wakes the components of a subtree that has become active in the hierarchy.
    void Activate();
    /// Sends OnDisable through a subtree that stops being active.
    void Deactivate(bool stopSequences);

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_destroyRequested = false;
    bool m_destroyed = false;
    bool m_live = false; ///< registered with the runtime (not a detached template copy)
    Transform m_transform;
    GameObject* m_parent = nullptr;
    Scene* m_scene = nullptr;
    std::vector<std::shared_ptr<GameObject>> m_children;
    std::vector<std::shared_ptr<Component>> m_components;

    // One counter for the whole program: the runtime is single-threaded.
    static inline std::uint64_t s_componentChanges = 0;
};

} // namespace Corvel
