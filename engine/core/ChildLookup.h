#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Corvel
{

/// The first active component of type T under a root object (as GetComponentInChildren finds it),
/// remembered between calls. The tree is searched again only when the root is another object, or
/// the remembered component is gone, no longer active or moved out from under the root; a search
/// that found nothing is repeated on the next call. T may be an interface that components
/// implement. Meant for the one component of its kind under a root (a level's turn manager):
/// with several, one added or activated ahead of the remembered one is not noticed.
template <class T> class ChildLookup
{
public:
    T* Find(GameObject* root)
    {
        if (root == nullptr)
        {
            return nullptr;
        }
        if (m_root.get() == root)
        {
            if (Component* found = m_found.get();
                found != nullptr && found->gameObject().activeInHierarchy() && IsUnder(*found, *root))
            {
                return m_typed;
            }
        }
        m_root = Ref<GameObject>(root);
        m_typed = root->GetComponentInChildren<T>();
        m_found = Ref<Component>(dynamic_cast<Component*>(m_typed));
        if (!m_found)
        {
            m_typed = nullptr;
        }
        return m_typed;
    }

    /// Forgets what was found: the next call searches.
    void Reset()
    {
        m_root.reset();
        m_found.reset();
        m_typed = nullptr;
    }

private:
    static bool IsUnder(const Component& found, const GameObject& root)
    {
        for (const Transform* t = &found.transform(); t != nullptr; t = t->parent())
        {
            if (&t->gameObject() == &root)
            {
                return true;
            }
        }
        return false;
    }

    Ref<GameObject> m_root;
    Ref<Component> m_found; ///< knows when m_typed's component is gone
    T* m_typed = nullptr;
};

} // namespace Corvel
