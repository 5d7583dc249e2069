/*
 * Keeps one process-wide map from type name to factory, filled by Add and read by the lookups.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Component.h"

namespace Corvel
{

std::map<std::string, ComponentRegistry::Factory, std::less<>>& ComponentRegistry::Factories()
{
    // Built on first use, so types can be added even during static initialization.
    static std::map<std::string, Factory, std::less<>> factories;
    return factories;
}

void ComponentRegistry::Add(std::string typeName, Factory factory)
{
    // Adding a name again replaces its earlier factory.
    Factories()[std::move(typeName)] = std::move(factory);
}

std::shared_ptr<Component> ComponentRegistry::Create(std::string_view typeName)
{
    auto it = Factories().find(typeName);
    if (it == Factories().end())
    {
        return nullptr;
    }
    return it->second();
}

bool ComponentRegistry::Contains(std::string_view typeName)
{
    return Factories().find(typeName) != Factories().end();
}

std::vector<std::string> ComponentRegistry::TypeNames()
{
    // Names come out in the map's sorted order, not in registration order.
    std::vector<std::string> names;
    for (const auto& [name, factory] : Factories())
    {
        names.push_back(name);
    }
    return names;
}

} // namespace Corvel
