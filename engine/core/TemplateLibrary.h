#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"
#include "engine/core/ScopedCurrent.h"

namespace Corvel
{

class GameObject;
class ReferenceContext;

/// One object template: a JSON tree of objects with their components and designer fields.
///   {"name": "Level_01", "tag": "Untagged", "layer": 0, "active": true,
///    "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
///    "components": [{"type": "Level", "m_field": 3}],
///    "children": [{"name": "Start"}, {"template": "OtherTemplate", "position": [1, 0, 0]}]}
/// Every member is optional. A child naming a "template" is a copy of that template with the
/// child's own members laid over it (extra components and children are added).
struct ObjectTemplate
{
    std::string name;
    std::string file; ///< for error messages
    nlohmann::json root;
};

/// The templates of a content folder, by name (the file stem of templates/**/NAME.json).
class TemplateLibrary
{
public:
    /// Loads every template under `folder`. Fails on bad JSON or a name used twice.
    static Result<TemplateLibrary> LoadFolder(const std::filesystem::path& folder);

    void Add(ObjectTemplate objectTemplate);
    const ObjectTemplate* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    std::size_t size() const { return m_templates.size(); }
    const std::map<std::string, ObjectTemplate, std::less<>>& all() const { return m_templates; }

    /// Builds every template once, detached, so that unknown component types, bad fields, broken
    /// references and missing nested templates fail at load rather than in play.
    std::optional<ContentError> Validate() const;

    /// Builds a detached object tree from a template (no lifecycle calls). Throws ContentError.
    std::shared_ptr<GameObject> Build(const ObjectTemplate& objectTemplate) const;
    /// A detached copy of a live tree: its designer fields, with references inside the tree
    /// pointing into the copy and references outside it kept.
    std::shared_ptr<GameObject> Copy(const GameObject& original) const;

    /// The library Instantiate reads nested templates from: the one of the newest
    /// ScopedTemplates alive (the session's, or a test's); null when none.
    static const TemplateLibrary* Current();

private:
    std::shared_ptr<GameObject> BuildWith(const ObjectTemplate& objectTemplate,
                                          ReferenceContext& references) const;

    std::map<std::string, ObjectTemplate, std::less<>> m_templates;
};

/// Makes a library the one Instantiate builds nested templates from while the guard lives.
using ScopedTemplates = ScopedCurrent<const TemplateLibrary>;

/// Writes a live object tree back into template form (the debug dump, and object copies).
nlohmann::json SerializeObject(const GameObject& root);

} // namespace Corvel
