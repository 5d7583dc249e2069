/*
 * Looks up a root object by name with a linear scan; the first match in root order wins.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace Corvel
{

GameObject* Scene::FindRoot(std::string_view name) const
{
    for (const auto& root : m_roots)
    {
        if (root->name() == name)
        {
            return root.get();
        }
    }
    return nullptr;
}

} // namespace Corvel
