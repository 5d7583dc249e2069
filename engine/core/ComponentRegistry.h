#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Corvel
{

class Component;

/// Maps the type names written in templates to component factories. The engine and the game
/// register their component types explicitly at start-up.
class ComponentRegistry
{
public:
    using Factory = std::function<std::shared_ptr<Component>()>;

    template <class T> static void Register()
    {
        Add(std::string(T::kTypeName), [] { return std::make_shared<T>(); });
    }
    static void Add(std::string typeName, Factory factory);
    /// Null for an unknown type.
    static std::shared_ptr<Component> Create(std::string_view typeName);
    static bool Contains(std::string_view typeName);
    static std::vector<std::string> TypeNames();

private:
    static std::map<std::string, Factory, std::less<>>& Factories();
};

} // namespace Corvel
