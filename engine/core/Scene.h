#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Corvel
{

class GameObject;

/// Scene names the game loads.
inline constexpr const char* kInitScene = "InitScene";
inline constexpr const char* kMainScene = "MainScene";
/// Objects marked to survive scene loads live here.
inline constexpr const char* kPersistentScene = "DontDestroyOnLoad";

/// A named set of root objects. The runtime owns scenes; objects are owned by their scene's roots.
class Scene
{
public:
    explicit Scene(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return m_roots; }
    /// A root object by name; null when absent.
    GameObject* FindRoot(std::string_view name) const;

private:
    friend class GameObject;
    friend class Runtime;

    std::string m_name;
    std::vector<std::shared_ptr<GameObject>> m_roots;
};

} // namespace Corvel
