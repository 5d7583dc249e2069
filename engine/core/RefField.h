#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/ScopedCurrent.h"

namespace Corvel
{

/// While a template is built or an object copied, designer references between the objects of
/// the tree are written as paths from the object whose component holds the field ("." is that
/// object, "Board/Start" a descendant, "../Sibling" a neighbour, "/Cameras/Main" a path from the
/// root of the template file, "" no reference) and resolved once the whole tree exists.
class ReferenceContext
{
public:
    virtual ~ReferenceContext() = default;

    /// The object whose components are being read or written, and the root of its template file.
    virtual void SetHolder(GameObject* holder, GameObject* templateRoot) = 0;

    /// The path of `target` from the current holder, or a token for an object outside the tree.
    virtual std::string PathOf(const GameObject* target) = 0;
    /// Called with the object at `path` once the tree is built. `typeName` names what the
    /// field expects, for the error when the path leads nowhere.
    virtual void Defer(std::string path, std::string fieldPath, std::string typeName,
                       std::function<bool(GameObject*)> assign) = 0;

    /// The context of the tree being built or copied (installed by a ScopedCurrent for the
    /// duration); null outside.
    static ReferenceContext* Current();
};

namespace detail
{
/// The JSON path of a field being read, for error messages.
std::string CurrentFieldPath(FieldVisitor& v, std::string_view name);
} // namespace detail

/// A reference field: an object or a component of an object of the same tree.
template <class T> void VisitField(FieldVisitor& v, std::string_view name, Ref<T>& ref)
{
    ReferenceContext* context = ReferenceContext::Current();
    std::string path;
    if (v.reading())
    {
        v.Value(name, FieldRef(&path));
        if (path.empty() || context == nullptr)
        {
            return;
        }
        Ref<T>* slot = &ref;
        std::string typeName;
        if constexpr (requires { T::kTypeName; })
        {
            typeName = std::string(T::kTypeName);
        }
        context->Defer(std::move(path), detail::CurrentFieldPath(v, name), std::move(typeName),
                       [slot](GameObject* target) -> bool
                       {
                           if constexpr (std::is_same_v<T, GameObject>)
                           {
                               *slot = Ref<T>(target);
                               return true;
                           }
                           else
                           {
                               T* component = target->GetComponent<T>();
                               if (component == nullptr)
                               {
                                   return false;
                               }
                               *slot = Ref<T>(component);
                               return true;
                           }
                       });
        return;
    }
    const GameObject* target = nullptr;
    if (T* referenced = ref.get())
    {
        if constexpr (std::is_same_v<T, GameObject>)
        {
            target = referenced;
        }
        else
        {
            target = &referenced->gameObject();
        }
    }
    path = (target != nullptr && context != nullptr) ? context->PathOf(target) : std::string();
    v.Value(name, FieldRef(&path));
}

} // namespace Corvel
