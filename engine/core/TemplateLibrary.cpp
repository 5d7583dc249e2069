/*
 * Turns JSON templates into trees of game objects and live trees back into JSON. LoadFolder parses
 * the files into a library; Build then creates objects from a parsed tree, expanding nested
 * templates through Find. References between objects are kept as paths: they are collected while
 * components read their fields and resolved once the whole tree stands. Copy serializes a live
 * tree and builds the result again, sharing one reference context between both halves. That
 * context has to be installed as the current one before component fields are read or written, and
 * faults in the content travel as ContentError.
 */
#include "engine/core/TemplateLibrary.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonFields.h"
#include "engine/core/RefField.h"

namespace Corvel
{

using nlohmann::json;

namespace
{
// Counts templates inside templates, not children. It also ends a template that contains itself,
// directly or through others, since each round adds one to the depth.
constexpr int kMaxNesting = 16;
/// Objects inside objects, counted through nested templates; deeper trees are refused rather than
/// built by recursion.
constexpr int kMaxObjectDepth = 64;
// This limit and the next apply to the array of a single node and are checked before its entries
// are built; the two after them are running totals for one build.
constexpr std::size_t kMaxComponents = 256;
constexpr std::size_t kMaxChildren = 4096;
/// Over the whole tree, nested templates included: past these a load takes minutes.
constexpr std::size_t kMaxTreeObjects = 20000;
constexpr std::size_t kMaxTreeComponents = 50000;

/// The designer-set members every object has.
struct ObjectHeader
{
    std::string name;
    std::string tag;
    int layer = 0;
    bool active = true;
    glm::vec3 position{0.0f};
    // glm takes w first, so this is the identity rotation.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};

    // Used for both directions: a reader fills the members and a writer emits them. A key renamed
    // here changes the files that load as well as what SerializeTree writes.
    void Fields(FieldVisitor& v)
    {
        v("name", name);
        v("tag", tag);
        v("layer", layer);
        v("active", active);
        v("position", position);
        v("rotation", rotation);
        v("scale", scale);
    }
};

/// Resolves the path references of one tree once all of it exists.
class TreeReferences final : public ReferenceContext
{
public:
    // The source root is set when a live tree is written, and marks where the tree ends for
    // PathOf. Building from a template file needs none.
    explicit TreeReferences(const GameObject* sourceRoot = nullptr) : m_sourceRoot(sourceRoot) {}

    // Has to run before a component's fields are visited, because PathOf and Defer both take the
    // current holder as the starting point of relative paths.
    void SetHolder(GameObject* holder, GameObject* templateRoot) override
    {
        m_holder = holder;
        m_templateRoot = templateRoot;
    }

    // For a holder Root/A/Gun and a target Root/B/Aim, the climb reaches Root after two steps with
    // Aim and B collected, which gives "../../B/Aim". A holder that refers to itself yields ".".
    // The target must not be null, as the outside case dereferences it.
    std::string PathOf(const GameObject* target) override
    {
        // Up from the holder to the nearest ancestor that also holds the target, then down.
        int ups = 0;
        for (const GameObject* a = m_holder; a != nullptr; a = a->parent(), ++ups)
        {
            std::vector<std::string> names;
            const GameObject* o = target;
            // Collects names from the target upwards, so they are in reverse order. Ending on null
            // instead of on a means that a is not an ancestor of the target, and the outer loop
            // climbs one further.
            while (o != nullptr && o != a)
            {
                names.push_back(o->name());
                o = o->parent();
            }
            if (o == a)
            {
                std::string path;
                for (int i = 0; i < ups; ++i)
                {
                    path += path.empty() ? ".." : "/..";
                }
                for (auto it = names.rbegin(); it != names.rend(); ++it)
                {
                    if (!path.empty())
                    {
                        path += '/';
                    }
                    path += *it;
                }
                // A name of the copy that starts with '#' must not read as an outside object's token.
                return path.empty() ? "." : path.starts_with('#') ? "./" + path : path;
            }
            // Ancestors above the source root are not part of the copy. Without this stop, a
            // target that merely shares a scene parent with the root would get a path that leads
            // out of the copied tree.
            if (a == m_sourceRoot)
            {
                break;
            }
        }
        // Outside the tree: the copy refers to the same object as the original.
        m_externals.push_back(std::const_pointer_cast<GameObject>(target->shared_from_this()));
        // The token is the index of the entry just added, so the first outside object becomes
        // "#0". ExternalIndex reads it back against the same list, which is why writing and
        // reading must share this context.
        std::string token = "#";
        token += std::to_string(m_externals.size() - 1);
        return token;
    }

    // Stores the path instead of following it: the target may be a later sibling that is not built
    // yet, and a child is attached to its parent only after its own subtree is complete. The
    // holder and template root are saved with each entry because the next SetHolder call replaces
    // them.
    void Defer(std::string path, std::string fieldPath, std::string typeName,
               std::function<bool(GameObject*)> assign) override
    {
        m_deferred.push_back(Deferred{std::move(path), std::move(fieldPath), std::move(typeName),
                                      std::move(assign), m_holder, m_templateRoot});
    }

    // Call this once the root is complete. The first path that leads nowhere, or whose target
    // assign refuses, ends the build with an error naming the field.
    void Resolve(GameObject& root, const std::string& file)
    {
        for (auto& d : m_deferred)
        {
            GameObject* target = nullptr;
            if (const std::optional<std::size_t> external = ExternalIndex(d.path))
            {
                target = m_externals[*external].lock().get();
                if (target == nullptr)
                {
                    continue; // the outside object is gone: the copy's reference stays empty
                }
            }
            else
            {
                // A leading slash starts at the root of the template file that wrote the path,
                // which for a nested template is the nested object and not the outer root. Other
                // paths start at the object holding the component. Walk skips the empty part
                // before the slash.
                target = Walk(d.path.starts_with('/') ? (d.templateRoot != nullptr ? d.templateRoot : &root)
                                                      : d.holder,
                              d.path);
            }
            if (target == nullptr)
            {
                throw ContentError(file, d.fieldPath,
                                   "a path to an object of this template (\"" + d.path + "\" not found)");
            }
            // The object exists at this point, so a false result is reported as a missing
            // component of the wanted type, not as a bad path.
            if (!d.assign(target))
            {
                throw ContentError(file, d.fieldPath,
                                   "an object with a " +
                                       (d.typeName.empty() ? std::string("matching") : d.typeName) +
                                       " component at \"" + d.path + "\"");
            }
        }
        m_deferred.clear();
    }

private:
    struct Deferred
    {
        std::string path;
        std::string fieldPath;
        std::string typeName;
        std::function<bool(GameObject*)> assign;
        GameObject* holder;
        GameObject* templateRoot;
    };

    /// The outside object a copy's "#N" token stands for. Any other path, a designer's "#..." included,
    /// is a path of names.
    std::optional<std::size_t> ExternalIndex(std::string_view path) const
    {
        if (!path.starts_with('#'))
        {
            return std::nullopt;
        }
        std::size_t index = 0;
        const char* end = path.data() + path.size();
        const auto [stop, error] = std::from_chars(path.data() + 1, end, index);
        // The whole rest of the path has to be a number within the list. With two outside objects
        // "#1" is index 1, while "#2", "#1a" and a lone "#" count as names. When a template file
        // is built the list is empty, so no path there is taken for a token.
        if (error != std::errc() || stop != end || index >= m_externals.size())
        {
            return std::nullopt;
        }
        return index;
    }

    /// Follows a path of names, "." and ".." from `from`; null when it leads nowhere.
    static GameObject* Walk(GameObject* from, std::string_view path)
    {
        // Takes one part per round. "../../B/Aim" from Gun goes to A, Root, B and then Aim. An
        // empty path returns the starting object, and a null start returns null.
        GameObject* at = from;
        while (at != nullptr && !path.empty())
        {
            const auto slash = path.find('/');
            const std::string_view part = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
            // Empty parts come from a leading, doubled or trailing slash and leave the position
            // unchanged, as "." does.
            if (part.empty() || part == ".")
            {
                continue;
            }
            if (part == "..")
            {
                // Going above the topmost object gives null, which ends the loop and is reported
                // by Resolve.
                at = at->parent();
                continue;
            }
            GameObject* next = nullptr;
            for (const auto& child : at->children())
            {
                if (child->name() == part)
                {
                    next = child.get();
                    break;
                }
            }
            // Stays null when no child matched, so the remaining parts are not followed.
            at = next;
        }
        return at;
    }

    GameObject* m_holder = nullptr;
    GameObject* m_templateRoot = nullptr;
    const GameObject* m_sourceRoot;
    std::vector<Deferred> m_deferred;
    std::vector<std::weak_ptr<GameObject>> m_externals;
};

using ScopedReferences = ScopedCurrent<ReferenceContext>;

// Builds the field paths shown in errors: "children[2]" and "layer" give "children[2].layer",
// while at the root, where the path is empty, the member stands alone.
std::string Join(const std::string& path, const std::string& member)
{
    return path.empty() ? member : path + "." + member;
}

// Builds one tree. The object and component totals run through the recursion and are not reset, so
// a new builder is needed for each build. The reference context must be current before Build is
// called, and resolving the collected paths is left to the caller.
class TreeBuilder
{
public:
    TreeBuilder(const TemplateLibrary& library, std::string rootFile)
        : m_library(library), m_rootFile(std::move(rootFile))
    {
    }

    // The parameter depth counts nested templates and objectDepth counts levels of children, the
    // root being 0. A null templateRoot means that this node is the root of its file, so the
    // object made here takes that role.
    std::shared_ptr<GameObject> Build(const json& node, const std::string& defaultName,
                                      const std::string& file, const std::string& path, int depth,
                                      GameObject* templateRoot = nullptr, int objectDepth = 0)
    {
        if (!node.is_object())
        {
            throw ContentError(file, path, "an object");
        }
        // The root is level 0, so levels 0 to 63 are accepted and a node at level 64 is refused
        // before anything is created for it.
        if (objectDepth >= kMaxObjectDepth)
        {
            throw ContentError(file, path,
                               "objects nested at most " + std::to_string(kMaxObjectDepth) +
                                   " deep (children of children, through nested templates)");
        }
        if (++m_objects > kMaxTreeObjects)
        {
            FailTreeSize(file, path,
                         "a tree of at most " + std::to_string(kMaxTreeObjects) +
                             " objects, nested templates included");
        }
        // With a "template" key the nested tree is built first, and this node's own header,
        // components and children are then applied on top of it. Without one the node starts from
        // a new object.
        std::shared_ptr<GameObject> object;
        if (auto it = node.find("template"); it != node.end())
        {
            if (!it->is_string())
            {
                throw ContentError(file, Join(path, "template"), "the name of a template");
            }
            const ObjectTemplate* nested = m_library.Find(it->get<std::string>());
            if (nested == nullptr)
            {
                throw ContentError(file, Join(path, "template"),
                                   "the name of a template (\"" + it->get<std::string>() +
                                       "\" does not exist)");
            }
            // The outermost template has depth 0, so a chain of 16 nested ones is accepted and the
            // next is refused. A self-containing template ends here instead of recursing until the
            // stack runs out.
            if (depth >= kMaxNesting)
            {
                throw ContentError(file, Join(path, "template"), "templates that do not contain themselves");
            }
            // The file changes, so the error path restarts as empty and the null root makes the
            // nested object the target of that file's "/" paths. The object depth is passed on
            // unchanged because the nested root takes the place of this node and adds no level.
            object = Build(nested->root, nested->name, nested->file, "", depth + 1, nullptr, objectDepth);
        }
        else
        {
            object = std::make_shared<GameObject>(defaultName.empty() ? "GameObject" : defaultName);
        }

        GameObject* fileRoot = templateRoot != nullptr ? templateRoot : object.get();
        JsonFieldReader reader(node, file, path);
        reader.Find("template");
        const json* components = reader.Find("components");
        const json* children = reader.Find("children");
        // Starts from the object's present values, so a field the reader leaves alone keeps what
        // the nested template or the constructor gave it.
        ObjectHeader header{object->name(),
                            object->tag(),
                            object->layer(),
                            object->activeSelf(),
                            object->transform().localPosition(),
                            object->transform().localRotation(),
                            object->transform().localScale()};
        header.Fields(reader);
        reader.Finish();
        if (header.layer < 0 || header.layer > 31)
        {
            throw ContentError(file, Join(path, "layer"), "a layer from 0 to 31");
        }
        object->SetName(header.name);
        object->SetTag(header.tag);
        object->SetLayer(header.layer);
        object->SetActive(header.active);
        object->transform().SetLocalPosition(header.position);
        object->transform().SetLocalRotation(header.rotation);
        object->transform().SetLocalScale(header.scale);

        if (components != nullptr)
        {
            if (!components->is_array())
            {
                throw ContentError(file, Join(path, "components"), "an array of components");
            }
            if (components->size() > kMaxComponents)
            {
                throw ContentError(file, Join(path, "components"),
                                   "at most " + std::to_string(kMaxComponents) + " components (found " +
                                       std::to_string(components->size()) + ")");
            }
            // Added before the loop, so an oversized tree is refused before this node's components
            // are created.
            m_components += components->size();
            if (m_components > kMaxTreeComponents)
            {
                FailTreeSize(file, Join(path, "components"),
                             "a tree of at most " + std::to_string(kMaxTreeComponents) +
                                 " components, nested templates included");
            }
            for (std::size_t i = 0; i < components->size(); ++i)
            {
                const std::string componentPath = Join(path, "components") + "[" + std::to_string(i) + "]";
                // Set before BuildComponent, since reading the fields may defer references.
                // Building a nested template for this node has moved the holder to objects inside
                // it, so it has to be pointed back here.
                ReferenceContext::Current()->SetHolder(object.get(), fileRoot);
                object->AttachComponent(BuildComponent((*components)[i], file, componentPath));
            }
        }
        if (children != nullptr)
        {
            if (!children->is_array())
            {
                throw ContentError(file, Join(path, "children"), "an array of objects");
            }
            if (children->size() > kMaxChildren)
            {
                throw ContentError(file, Join(path, "children"),
                                   "at most " + std::to_string(kMaxChildren) + " children (found " +
                                       std::to_string(children->size()) + ")");
            }
            for (std::size_t i = 0; i < children->size(); ++i)
            {
                // Children share this file and its root, so their "/" paths start at the same
                // object as this node's. Only the object depth grows; the template depth stays.
                const std::string childPath = Join(path, "children") + "[" + std::to_string(i) + "]";
                auto child =
                    Build((*children)[i], "GameObject", file, childPath, depth, fileRoot, objectDepth + 1);
                child->transform().SetParent(&object->transform(), false);
            }
        }
        return object;
    }

private:
    // Creates the component by its "type" name and lets it read its own fields. References among
    // them are only recorded at this stage, so they must not be followed before Resolve has run.
    std::shared_ptr<Component> BuildComponent(const json& node, const std::string& file,
                                              const std::string& path)
    {
        if (!node.is_object())
        {
            throw ContentError(file, path, "a component object {\"type\": ...}");
        }
        auto type = node.find("type");
        if (type == node.end() || !type->is_string())
        {
            throw ContentError(file, Join(path, "type"), "the component's type name");
        }
        auto component = ComponentRegistry::Create(type->get<std::string>());
        if (!component)
        {
            throw ContentError(file, Join(path, "type"),
                               "a known component type (\"" + type->get<std::string>() + "\" is not one)");
        }
        JsonFieldReader reader(node, file, path);
        reader.Find("type");
        component->Fields(reader);
        reader.Finish();
        return component;
    }

    const TemplateLibrary& m_library;
    /// Tree-size faults belong to the template being built; a path inside another file would mislead.
    [[noreturn]] void FailTreeSize(const std::string& file, const std::string& path,
                                   const std::string& expected) const
    {
        throw ContentError(m_rootFile, file == m_rootFile ? path : std::string(), expected);
    }

    std::string m_rootFile;
    std::size_t m_objects = 0;
    std::size_t m_components = 0;
};

// Writes the form that TreeBuilder reads, with the header, components and children spelled out. No
// "template" key is written, so objects that came from nested templates are stored in full and a
// copy needs no library lookup.
json SerializeTree(const GameObject& object)
{
    json node = json::object();
    JsonFieldWriter headerWriter;
    const Transform& t = object.transform();
    ObjectHeader header{object.name(),     object.tag(),      object.layer(), object.activeSelf(),
                        t.localPosition(), t.localRotation(), t.localScale()};
    header.Fields(headerWriter);
    node = json::parse(headerWriter.result().dump());
    json components = json::array();
    if (ReferenceContext* context = ReferenceContext::Current())
    {
        // The holder covers this object's components, which are written before the recursion below
        // moves it on to the children. No template root is needed, because PathOf works from the
        // holder alone.
        context->SetHolder(const_cast<GameObject*>(&object), nullptr);
    }
    for (const auto& c : object.components())
    {
        JsonFieldWriter writer;
        writer.result()["type"] = std::string(c->typeName());
        c->Fields(writer);
        components.push_back(json::parse(writer.result().dump()));
    }
    node["components"] = std::move(components);
    json children = json::array();
    for (const auto& child : object.children())
    {
        children.push_back(SerializeTree(*child));
    }
    node["children"] = std::move(children);
    return node;
}
} // namespace

// Stops at the first fault and returns it in place of the library. Files are parsed here but not
// built, so unknown component types or broken references come to light in Validate or Build.
Result<TemplateLibrary> TemplateLibrary::LoadFolder(const std::filesystem::path& folder)
{
    TemplateLibrary library;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
    {
        return ContentError(folder.string(), "", "a folder of templates");
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
    {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
        {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order. Sorting makes the load order, and with it the fault
    // reported first, the same on each run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ObjectTemplate objectTemplate;
        // The name is the file name without folder or extension, so "a/Bat.json" and "b/Bat.json"
        // are both "Bat" and the second is refused below.
        objectTemplate.name = file.stem().string();
        objectTemplate.file = file.string();
        try
        {
            objectTemplate.root = ParseJson(text.str(), objectTemplate.file);
        }
        catch (const ContentError& e)
        {
            return e;
        }
        if (const ObjectTemplate* existing = library.Find(objectTemplate.name))
        {
            return ContentError(file.string(), "",
                                "a template name used once (\"" + objectTemplate.name + "\" is also " +
                                    existing->file + ")");
        }
        library.Add(std::move(objectTemplate));
    }
    return library;
}

// Replaces a template that already has this name; LoadFolder checks for duplicates itself before
// calling. The name is copied first because the template it belongs to is moved into the map.
void TemplateLibrary::Add(ObjectTemplate objectTemplate)
{
    std::string name = objectTemplate.name;
    m_templates.insert_or_assign(std::move(name), std::move(objectTemplate));
}

// The pointer refers to the entry inside this library, so it must not outlive the library.
const ObjectTemplate* TemplateLibrary::Find(std::string_view name) const
{
    auto it = m_templates.find(name);
    return it == m_templates.end() ? nullptr : &it->second;
}

// Builds each template and drops the result, which puts it through the same checks as a real
// build, nested templates and references included. Returns the first fault, or nothing when all of
// them build.
std::optional<ContentError> TemplateLibrary::Validate() const
{
    for (const auto& [name, objectTemplate] : m_templates)
    {
        try
        {
            Build(objectTemplate);
        }
        catch (const ContentError& e)
        {
            return e;
        }
    }
    return std::nullopt;
}

// Uses a fresh context for each build, so references deferred by one build cannot reach another.
std::shared_ptr<GameObject> TemplateLibrary::Build(const ObjectTemplate& objectTemplate) const
{
    TreeReferences references;
    return BuildWith(objectTemplate, references);
}

// The context must be a TreeReferences, as the cast below relies on it; Build and Copy both pass
// one. It is installed before the builder runs, because components defer references through the
// current context, and Resolve follows once the tree is complete.
std::shared_ptr<GameObject> TemplateLibrary::BuildWith(const ObjectTemplate& objectTemplate,
                                                       ReferenceContext& references) const
{
    ScopedReferences scope(&references);
    TreeBuilder builder(*this, objectTemplate.file);
    auto root = builder.Build(objectTemplate.root, objectTemplate.name, objectTemplate.file, "", 0);
    static_cast<TreeReferences&>(references).Resolve(*root, objectTemplate.file);
    return root;
}

// Goes through the same limits as a template file, so a live tree nested more than 64 levels deep
// raises ContentError instead of being copied.
std::shared_ptr<GameObject> TemplateLibrary::Copy(const GameObject& original) const
{
    // One context for writing and reading, so references to objects outside the tree survive.
    TreeReferences references(&original);
    json tree;
    {
        ScopedReferences scope(&references);
        tree = SerializeTree(original);
    }
    // The label stands in for a file name, so a fault in the copy is reported as "(copy of Bat)"
    // for an object called Bat.
    const ObjectTemplate copy{original.name(), "(copy of " + original.name() + ")", std::move(tree)};
    return BuildWith(copy, references);
}

// The library of the newest guard alive, or null when there is none.
const TemplateLibrary* TemplateLibrary::Current()
{
    return ScopedTemplates::Get();
}

// References within the tree become paths. One that leads outside becomes a "#N" token, whose list
// of objects lasts only for this call.
json SerializeObject(const GameObject& root)
{
    TreeReferences references(&root);
    ScopedReferences scope(&references);
    return SerializeTree(root);
}

} // namespace Corvel
