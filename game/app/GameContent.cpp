#include "game/app/GameContent.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/render/MaterialLibrary.h"
#include "game/presentation/ThemeTextures.h"

namespace Corvel
{

namespace
{

using nlohmann::json;
namespace fs = std::filesystem;

const char* const kConfigFile = "config/GameConfig.json";
const char* const kShopFile = "config/ShopConfig.json";
const char* const kAssetsFile = "assets/GameAssets.json";
const char* const kNicknamesFile = "text/nicknames.txt";

/// Follows the parser through the document so that a syntax error can be reported with the JSON
/// path it was found at, not only its line and column.
class SyntaxErrorLocator final : public nlohmann::json_sax<json>
{
public:
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Push(false); }
    bool key(string_t& name) override
    {
        m_frames.back().key = name;
        return true;
    }
    bool end_object() override { return Pop(); }
    bool start_array(std::size_t) override { return Push(true); }
    bool end_array() override { return Pop(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override
    {
        m_path = CurrentPath();
        // Drop the "[json.exception.parse_error.101] " prefix: designers need the rest only.
        std::string message = error.what();
        if (const auto end = message.find("] ");
            message.starts_with("[json.exception") && end != std::string::npos)
        {
            message.erase(0, end + 2);
        }
        m_message = std::move(message);
        return false;
    }

    const std::string& path() const { return m_path; }
    const std::string& message() const { return m_message; }

private:
    struct Frame
    {
        bool isArray = false;
        std::size_t index = 0;
        std::string key;
    };

    bool Value()
    {
        if (!m_frames.empty() && m_frames.back().isArray)
        {
            ++m_frames.back().index;
        }
        return true;
    }
    bool Push(bool isArray)
    {
        m_frames.push_back(Frame{isArray, 0, {}});
        return true;
    }
    bool Pop()
    {
        m_frames.pop_back();
        return Value();
    }

    std::string CurrentPath() const
    {
        std::string path;
        for (const Frame& frame : m_frames)
        {
            if (frame.isArray)
            {
                path += '[';
                path += std::to_string(frame.index);
                path += ']';
            }
            else if (!frame.key.empty())
            {
                if (!path.empty())
                {
                    path += '.';
                }
                path += frame.key;
            }
        }
        return path;
    }

    std::vector<Frame> m_frames;
    std::string m_path;
    std::string m_message;
};

/// The theme file: the profile's own fields plus its references to skin category records.
struct ThemeRecord
{
    struct ContentName
    {
        std::string category;
        int index = -1;
        void Fields(FieldVisitor& v)
        {
            v("category", category);
            v("index", index);
        }
    };

    ThemeProfile& profile;
    ContentName enemyDiscModel;
    std::vector<std::string> unlockableContentInfoArray;

    void Fields(FieldVisitor& v)
    {
        profile.Fields(v);
        v("enemyDiscModel", enemyDiscModel);
        v("unlockableContentInfoArray", unlockableContentInfoArray);
    }
};

/// The catalogue file: the catalogue's own members plus the names of its theme records.
struct GameAssetsRecord
{
    GameAssets& assets;
    std::vector<std::string> themes;

    void Fields(FieldVisitor& v)
    {
        assets.Fields(v);
        v("themes", themes);
    }
};

std::string Indexed(const std::string& name, std::size_t index)
{
    return name + "[" + std::to_string(index) + "]";
}

template <class E> std::string NameOf(E value)
{
    const auto names = EnumNames(value);
    const auto index = static_cast<std::size_t>(value);
    return index < names.size() ? std::string(names[index]) : std::to_string(index);
}

class ContentLoader
{
public:
    explicit ContentLoader(fs::path root) : m_root(std::move(root)) {}

    GameContent Load()
    {
        GameContent content;
        content.directory = m_root;
        IndexTemplates(content.templates);
        content.materials = LoadMaterials();
        m_materials = &content.materials;

        ReadFields(ReadJson(kConfigFile), kConfigFile, content.config);
        ReadFields(ReadJson(kShopFile), kShopFile, content.shop);
        LoadAssets(content.assets);
        CheckConfig(content.config, content.assets);
        content.nicknames = LoadNicknames();

        Log::Info("GameContent", "loaded " + std::to_string(content.assets.themes.size()) + " themes, " +
                                     std::to_string(content.templates.size()) + " templates and " +
                                     std::to_string(content.nicknames.size()) + " nicknames from " +
                                     m_root.generic_string());
        return content;
    }

private:
    /// Only content that ships materials is held to naming them.
    void CheckMaterial(const std::string& file, const std::string& path, const AssetRef& ref) const
    {
        if (ref.empty() || m_materials == nullptr || m_materials->empty())
        {
            return;
        }
        const bool found = std::any_of(m_materials->begin(), m_materials->end(),
                                       [&](const MaterialPtr& m) { return m->name == ref.name; });
        if (!found)
        {
            throw ContentError(file, path,
                               "the name of a material of materials/ (\"" + ref.name + "\" not found)");
        }
    }

    bool Exists(const std::string& file) const { return fs::is_regular_file(m_root / file); }

    std::string ReadText(const std::string& file) const
    {
        if (!Exists(file))
        {
            throw ContentError(file, "", "a file (not found in " + m_root.generic_string() + ")");
        }
        std::ifstream in(m_root / file, std::ios::binary);
        if (!in)
        {
            throw ContentError(file, "", "a readable file");
        }
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    json ReadJson(const std::string& file) const
    {
        const std::string text = ReadText(file);
        json document = json::parse(text, nullptr, false);
        if (document.is_discarded())
        {
            SyntaxErrorLocator locator;
            json::sax_parse(text, &locator);
            throw ContentError(file, locator.path(), "valid JSON (" + locator.message() + ")");
        }
        return document;
    }

    void IndexTemplates(std::map<std::string, fs::path>& templates)
    {
        const fs::path folder = m_root / "templates";
        if (!fs::is_directory(folder))
        {
            return;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
        {
            if (entry.is_regular_file() && entry.path().extension() == ".json")
            {
                files.push_back(entry.path());
            }
        }
        // Sorted, so that a duplicate name is always reported on the same file.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
        {
            const auto [it, inserted] = templates.emplace(file.stem().string(), file);
            if (!inserted)
            {
                throw ContentError(RelativeName(file), "",
                                   "a template name used by one file only (\"" + it->first + "\" is also " +
                                       RelativeName(it->second) + ")");
            }
        }
        m_templates = &templates;
    }

    std::string RelativeName(const fs::path& file) const
    {
        return fs::relative(file, m_root).generic_string();
    }

    void CheckTemplate(const std::string& file, const std::string& path, const TemplateRef& ref) const
    {
        if (ref.empty() || (m_templates != nullptr && m_templates->contains(ref.name)))
        {
            return;
        }
        throw ContentError(file, path,
                           "the name of an object template (no templates/**/" + ref.name + ".json)");
    }

    void CheckTemplates(const std::string& file, const std::string& path,
                        const std::vector<TemplateRef>& refs) const
    {
        for (std::size_t i = 0; i < refs.size(); ++i)
        {
            CheckTemplate(file, Indexed(path, i), refs[i]);
        }
    }

    void LoadAssets(GameAssets& assets)
    {
        GameAssetsRecord record{assets, {}};
        ReadFields(ReadJson(kAssetsFile), kAssetsFile, record);

        CheckTemplates(kAssetsFile, "gameLevels", assets.gameLevels);
        CheckTemplates(kAssetsFile, "captureLevels", assets.captureLevels);
        CheckTemplate(kAssetsFile, "waterSplashFx", assets.waterSplashFx);
        constexpr std::size_t rankCount = 3;
        if (assets.targetsInfo.size() != rankCount)
        {
            throw ContentError(kAssetsFile, "targetsInfo",
                               "one entry per target rank, in rank order: Excellent, Great, Good");
        }
        for (std::size_t i = 0; i < assets.targetsInfo.size(); ++i)
        {
            CheckTemplate(kAssetsFile, Indexed("targetsInfo", i) + ".scoreContainer",
                          assets.targetsInfo[i].scoreContainer);
        }
        CheckTemplate(kAssetsFile, "scoreFeedback", assets.scoreFeedback);
        CheckTemplate(kAssetsFile, "feedbackBad", assets.feedbackBad);
        CheckTemplate(kAssetsFile, "feedbackGood", assets.feedbackGood);
        CheckTemplate(kAssetsFile, "feedbackPerfect", assets.feedbackPerfect);
        CheckTemplates(kAssetsFile, "impactEffects", assets.impactEffects);

        if (record.themes.empty())
        {
            throw ContentError(kAssetsFile, "themes",
                               "the names of one or more theme records (themes/NAME.json)");
        }
        for (std::size_t i = 0; i < record.themes.size(); ++i)
        {
            const std::string file = "themes/" + record.themes[i] + ".json";
            if (!Exists(file))
            {
                throw ContentError(kAssetsFile, Indexed("themes", i),
                                   "the name of a theme record (" + file + " not found)");
            }
            assets.themes.push_back(LoadTheme(record.themes[i], file));
        }
    }

    ThemeProfile LoadTheme(const std::string& name, const std::string& file)
    {
        ThemeProfile profile;
        profile.name = name;
        ThemeRecord record{profile, {}, {}};
        ReadFields(ReadJson(file), file, record);

        CheckTemplate(file, "playerDisc", profile.playerDisc);
        CheckTemplate(file, "enemyDisc", profile.enemyDisc);
        CheckTemplates(file, "levels", profile.levels);
        CheckMaterial(file, "skybox", profile.skybox);
        CheckMaterial(file, "planeMaterial", profile.planeMaterial);

        const std::size_t typeCount = EnumNames(UnlockableContentType{}).size();
        if (record.unlockableContentInfoArray.size() > typeCount)
        {
            throw ContentError(file, "unlockableContentInfoArray",
                               "at most " + std::to_string(typeCount) + " skin categories, one per type");
        }
        for (std::size_t t = 0; t < record.unlockableContentInfoArray.size(); ++t)
        {
            const std::string& category = record.unlockableContentInfoArray[t];
            const std::string path = Indexed("unlockableContentInfoArray", t);
            const std::string categoryFile = "skins/" + category + ".json";
            if (!Exists(categoryFile))
            {
                throw ContentError(file, path,
                                   "the name of a skin category record (" + categoryFile + " not found)");
            }
            const UnlockableContentInfo& info = Category(category, categoryFile);
            const auto expectedType = static_cast<UnlockableContentType>(t);
            if (info.unlockableContentType != expectedType)
            {
                throw ContentError(file, path,
                                   "a category of type " + NameOf(expectedType) + " at this position (" +
                                       categoryFile + " is " + NameOf(info.unlockableContentType) + ")");
            }
            profile.unlockableContentInfoArray.push_back(info);
        }

        ResolveEnemyDiscModel(file, record, profile);
        return profile;
    }

    void ResolveEnemyDiscModel(const std::string& file, const ThemeRecord& record,
                               ThemeProfile& profile) const
    {
        const auto& wanted = record.enemyDiscModel;
        if (wanted.category.empty() && wanted.index < 0)
        {
            return;
        }
        const auto& names = record.unlockableContentInfoArray;
        const auto it = std::find(names.begin(), names.end(), wanted.category);
        if (it == names.end())
        {
            std::string expected = "one of this theme's skin categories:";
            for (const auto& n : names)
            {
                expected += " \"" + n + "\"";
            }
            throw ContentError(file, "enemyDiscModel.category", expected);
        }
        const auto type = static_cast<UnlockableContentType>(it - names.begin());
        if (type != UnlockableContentType::DISC)
        {
            throw ContentError(file, "enemyDiscModel.category", "a category of type DISC");
        }
        const auto& items =
            profile.unlockableContentInfoArray[static_cast<std::size_t>(type)].unlockableContentArray;
        if (wanted.index < 0 || static_cast<std::size_t>(wanted.index) >= items.size())
        {
            throw ContentError(file, "enemyDiscModel.index",
                               "an item index of skins/" + wanted.category + ".json (0 to " +
                                   std::to_string(items.size() - 1) + ")");
        }
        profile.enemyDiscModelRef = UnlockableContentRef{type, wanted.index};
    }

    const UnlockableContentInfo& Category(const std::string& name, const std::string& file)
    {
        if (const auto it = m_categories.find(name); it != m_categories.end())
        {
            return it->second;
        }
        UnlockableContentInfo info;
        ReadFields(ReadJson(file), file, info);
        if (info.unlockableContentArray.empty())
        {
            throw ContentError(file, "unlockableContentArray",
                               "one or more items (item 0 is owned from the start)");
        }
        for (std::size_t i = 0; i < info.unlockableContentArray.size(); ++i)
        {
            UnlockableContent& item = info.unlockableContentArray[i];
            CheckTemplate(file, Indexed("unlockableContentArray", i) + ".contentToLoad", item.contentToLoad);
            // An item always belongs to the category that lists it.
            item.unlockableContentType = info.unlockableContentType;
        }
        return m_categories.emplace(name, std::move(info)).first->second;
    }

    void CheckConfig(const GameConfig& config, const GameAssets& assets) const
    {
        const int themeCount = static_cast<int>(assets.themes.size());
        const int selected = config.theme.selectedTheme;
        // The level list, the skin catalogue and the disc templates are read from this theme, so the
        // record's default of -1 (rotating themes) has nothing to read them from.
        if (selected < 0 || selected >= themeCount)
        {
            throw ContentError(kConfigFile, "theme.selectedTheme",
                               "the index of a theme of " + std::string(kAssetsFile) + " (0 to " +
                                   std::to_string(themeCount - 1) + ")");
        }
        if (config.theme.levelCountBeforeNewTheme < 0)
        {
            throw ContentError(kConfigFile, "theme.levelCountBeforeNewTheme", "a whole number >= 0");
        }

        // The first chest skin is looked up in the selected theme's catalogue; -1 in either switches it off.
        const int type = config.ui.firstChestItemTypeIndex;
        const int item = config.ui.firstChestItemIndex;
        if (type == -1 || item == -1)
        {
            return;
        }
        const auto& catalogue = assets.themes[static_cast<std::size_t>(selected)].unlockableContentInfoArray;
        if (type < 0 || type >= static_cast<int>(catalogue.size()))
        {
            throw ContentError(kConfigFile, "ui.firstChestItemTypeIndex",
                               "-1 or a skin category of the selected theme (0 to " +
                                   std::to_string(static_cast<int>(catalogue.size()) - 1) + ")");
        }
        const auto& items = catalogue[static_cast<std::size_t>(type)].unlockableContentArray;
        if (item < 0 || item >= static_cast<int>(items.size()))
        {
            throw ContentError(kConfigFile, "ui.firstChestItemIndex",
                               "-1 or an item of that category (0 to " + std::to_string(items.size() - 1) +
                                   ")");
        }
    }

    /// The theme pictures are painted first, so that the records can be checked against them.
    std::vector<MaterialPtr> LoadMaterials() const
    {
        ThemeTextures::Generate();
        std::vector<MaterialPtr> materials;
        const fs::path folder = m_root / "materials";
        if (!fs::is_directory(folder))
        {
            return materials;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
        {
            if (entry.is_regular_file() && entry.path().extension() == ".json")
            {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files)
        {
            const std::string file = RelativeName(path);
            auto material = std::make_shared<Material>();
            ReadFields(ReadJson(file), file, *material);
            const std::string stem = path.stem().string();
            if (material->name.empty())
            {
                material->name = stem;
            }
            else if (material->name != stem)
            {
                throw ContentError(file, "name", "the file's own name (\"" + stem + "\") or nothing");
            }
            if (!MaterialLibrary::IsKnownShader(material->shader))
            {
                throw ContentError(
                    file, "shader",
                    "the name of a shader of the library such as \"Lit\" or \"Sky\" (found \"" +
                        material->shader + "\")");
            }
            const auto& textures = material->textures();
            for (std::size_t i = 0; i < textures.size(); ++i)
            {
                if (!textures[i].value.empty() && !TextureLibrary::Find(textures[i].value))
                {
                    throw ContentError(file, Indexed("textures", i) + ".value",
                                       "a painted texture (no texture named \"" + textures[i].value + "\")");
                }
            }
            materials.push_back(std::move(material));
        }
        return materials;
    }

    std::vector<std::string> LoadNicknames() const
    {
        const std::string text = ReadText(kNicknamesFile);
        std::vector<std::string> names;
        std::size_t start = 0;
        while (start <= text.size())
        {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
            {
                end = text.size();
            }
            std::string line = text.substr(start, end - start);
            const auto first = line.find_first_not_of(" \t\r");
            if (first != std::string::npos)
            {
                const auto last = line.find_last_not_of(" \t\r");
                names.push_back(line.substr(first, last - first + 1));
            }
            start = end + 1;
        }
        if (names.empty())
        {
            throw ContentError(kNicknamesFile, "", "one or more nicknames, one per line");
        }
        return names;
    }

    fs::path m_root;
    const std::map<std::string, fs::path>* m_templates = nullptr;
    const std::vector<MaterialPtr>* m_materials = nullptr;
    std::map<std::string, UnlockableContentInfo> m_categories;
};

} // namespace

void GameContent::RegisterMaterials() const
{
    MaterialLibrary::Clear();
    for (const MaterialPtr& material : materials)
    {
        MaterialLibrary::Register(material);
    }
}

Result<GameContent> GameContent::Load(const std::filesystem::path& contentDir)
{
    try
    {
        return ContentLoader(contentDir).Load();
    }
    catch (const ContentError& error)
    {
        return error;
    }
    catch (const std::filesystem::filesystem_error& error)
    {
        return ContentError(error.path1().generic_string(), "",
                            std::string("a readable content folder (") + error.what() + ")");
    }
}

} // namespace Corvel
