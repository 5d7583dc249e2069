/*
 * Maintains the object tree and carries activity changes through it. An object is active only
 * while its own flag and those of its ancestors are set. SetActive and SetParentInternal compare
 * that state before and after a change, and on a live object call Activate or Deactivate only if
 * it flipped. Both of these handle an object's components before its children, and loop over
 * copies because callbacks may change the lists.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Corvel
{

GameObject::GameObject(std::string name) : m_name(std::move(name)), m_transform(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer)
{
    if (layer < 0 || layer > 31)
    {
        Log::Error("GameObject",
                   "SetLayer(): layer " + std::to_string(layer) + " is outside 0-31 on " + m_name);
        return;
    }
    m_layer = layer;
}

bool GameObject::activeInHierarchy() const
{
    for (const GameObject* o = this; o != nullptr; o = o->m_parent)
    {
        if (!o->m_activeSelf)
        {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active)
{
    if (m_activeSelf == active)
    {
        return;
    }
    const bool wasActive = activeInHierarchy();
    m_activeSelf = active;
    if (!m_live)
    {
        return;
    }
    const bool nowActive = activeInHierarchy();
    if (!wasActive && nowActive)
    {
        Activate();
    }
    else if (wasActive && !nowActive)
    {
        Deactivate(true);
    }
}

void GameObject::Activate()
{
    // A callback may drop the last other reference to this object, so it is held until the walk
    // ends.
    auto keepAlive = shared_from_this();
    const auto components = m_components;
    for (const auto& c : components)
    {
        if (!activeInHierarchy())
        {
            return; // a component turned the object off again
        }
        c->Wake();
    }
    const auto children = m_children;
    for (const auto& child : children)
    {
        // A child switched off itself stays inactive under an active parent, and one that a
        // callback has moved elsewhere is no longer this walk's concern.
        if (child->m_activeSelf && child->m_parent == this)
        {
            child->Activate();
        }
    }
}

void GameObject::Deactivate(bool stopSequences)
{
    auto keepAlive = shared_from_this();
    const auto components = m_components;
    for (const auto& c : components)
    {
        c->Sleep(stopSequences);
    }
    const auto children = m_children;
    for (const auto& child : children)
    {
        if (child->m_activeSelf && child->m_parent == this)
        {
            child->Deactivate(stopSequences);
        }
    }
}

GameObject* GameObject::Find(std::string_view path) const
{
    if (path.empty() || path == ".")
    {
        return const_cast<GameObject*>(this);
    }
    const auto slash = path.find('/');
    // For "Arm/Hand" the head is "Arm" and the recursion gets "Hand"; without a slash, the npos
    // length makes the head the whole path.
    const std::string_view head = path.substr(0, slash);
    for (const auto& child : m_children)
    {
        if (child->m_name == head)
        {
            if (slash == std::string_view::npos)
            {
                return child.get();
            }
            // Siblings may share a name, so when the rest of the path is missing under one match,
            // the search goes on to the next.
            if (GameObject* found = child->Find(path.substr(slash + 1)))
            {
                return found;
            }
        }
    }
    return nullptr;
}

void GameObject::AttachComponent(std::shared_ptr<Component> component)
{
    ++s_componentChanges;
    // Set before Wake, which reads the object through this pointer.
    component->m_gameObject = this;
    m_components.push_back(component);
    if (m_live)
    {
        Runtime::Current().Register(*component);
        if (activeInHierarchy())
        {
            component->Wake();
        }
    }
}

void GameObject::SetParentInternal(GameObject* parent, Scene* scene)
{
    // Erasing the object from its sibling list may release the last owning pointer, so this one
    // keeps it alive until it is relisted.
    std::shared_ptr<GameObject> self = shared_from_this();
    // A root is listed by its scene and a child by its parent. The object's own child list only
    // completes the expression for a detached object, and the check below keeps it untouched.
    auto& oldSiblings = m_parent != nullptr  ? m_parent->m_children
                        : m_scene != nullptr ? m_scene->m_roots
                                             : m_children;
    if (m_parent != nullptr || m_scene != nullptr)
    {
        oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), self), oldSiblings.end());
    }
    // Taken while the old parent is still linked, since activity depends on the ancestors.
    const bool wasActive = activeInHierarchy();
    m_parent = parent;
    m_transform.Touch();
    if (parent != nullptr)
    {
        parent->m_children.push_back(self);
    }
    else if (scene != nullptr)
    {
        scene->m_roots.push_back(self);
    }
    // Runs before any activation, so callbacks across the subtree already see the new scene.
    SetSceneRecursive(scene);
    if (m_live)
    {
        const bool nowActive = activeInHierarchy();
        if (!wasActive && nowActive)
        {
            Activate();
        }
        else if (wasActive && !nowActive)
        {
            Deactivate(true);
        }
    }
}

void GameObject::SetSceneRecursive(Scene* scene)
{
    m_scene = scene;
    for (const auto& child : m_children)
    {
        child->SetSceneRecursive(scene);
    }
}

} // namespace Corvel
