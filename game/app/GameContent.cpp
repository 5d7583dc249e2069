/*
 * Reads the content folder into one GameContent and checks that its records agree with each other
 * before the game uses them. A private loader indexes the templates and reads the materials first,
 * then the config, shop, catalogue, themes and skin categories, whose references are checked
 * against those two. The first fault is thrown as a ContentError naming file and field, and
 * GameContent::Load turns it into a failed Result, so no half-loaded content gets out. Putting the
 * materials into the material library is a separate step, RegisterMaterials, which a caller runs
 * on the loaded content.
 */
#include "game/app/GameContent.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/MaterialLibrary.h"
#include "game/boot/GameComponents.h"
#include "game/match/Disc.h"
#include "game/match/Level.h"
#include "game/presentation/ThemeTextures.h"

namespace Corvel
{

namespace
{

using nlohmann::json;
namespace fs = std::filesystem;

// These paths are relative to the content root: ReadText joins them to it, and error messages
// quote them as they stand here.
const char* const kConfigFile = "config/GameConfig.json";
const char* const kShopFile = "config/ShopConfig.json";
const char* const kAssetsFile = "assets/GameAssets.json";
const char* const kNicknamesFile = "text/nicknames.txt";

/// The theme file: the profile's own fields plus its references to skin category records.
struct ThemeRecord
{
    // An empty category together with a negative index means that the theme names no enemy model.
    // ResolveEnemyDiscModel treats a half-filled pair as an error.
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

    // A reference, so reading the record writes straight into the caller's profile. The other two
    // members are raw names that live only until LoadTheme has resolved them.
    ThemeProfile& profile;
    ContentName enemyDiscModel;
    std::vector<std::string> unlockableContentInfoArray;

    void Fields(FieldVisitor& v)
    {
        // The profile's fields and the two references sit side by side in the same JSON object,
        // not in a nested one.
        profile.Fields(v);
        v("enemyDiscModel", enemyDiscModel);
        v("unlockableContentInfoArray", unlockableContentInfoArray);
    }
};

/// The catalogue file: the catalogue's own members plus the names of its theme records.
struct GameAssetsRecord
{
    // Also a reference: the catalogue is filled in place, while the theme names stay here until
    // LoadAssets has loaded a profile for each.
    GameAssets& assets;
    std::vector<std::string> themes;

    void Fields(FieldVisitor& v)
    {
        assets.Fields(v);
        v("themes", themes);
    }
};

/// Generous caps on lists that the check walks in full: far above any shipped content, well below
/// what would make loading take minutes.
constexpr std::size_t kMaxThemes = 256;
// Applies to one skin category, not to the sum of a theme's categories.
constexpr std::size_t kMaxSkinItems = 1000;
/// Objects inside objects and templates inside templates, as the template builder allows.
constexpr int kMaxObjectDepth = 64;
// Both limits are exclusive in FindComponents: nesting levels 0 to 15 are searched and level 16 is
// not. This is also what ends the search when a template copies itself.
constexpr int kMaxTemplateNesting = 16;
constexpr int kMaxThrowCount = 100;

// Builds the field paths used in errors, so ("levels", 2) becomes "levels[2]".
std::string Indexed(const std::string& name, std::size_t index)
{
    return name + "[" + std::to_string(index) + "]";
}

// Uses the enum value as a position in its name list, which needs enumerators numbered from 0
// without gaps. A value outside the list is shown as a number instead of reading past the end.
template <class E> std::string NameOf(E value)
{
    const auto names = EnumNames(value);
    const auto index = static_cast<std::size_t>(value);
    return index < names.size() ? std::string(names[index]) : std::to_string(index);
}

// Does the work of a single load. The steps depend on what earlier ones left in the members, so
// their order in Load matters, and the caches let records shared by several themes be read and
// checked once.
class ContentLoader
{
public:
    explicit ContentLoader(fs::path root) : m_root(std::move(root)) {}

    GameContent Load()
    {
        // The disc and level checks ask the registry which component types are discs and levels.
        RegisterGameComponents();
        GameContent content;
        content.directory = m_root;
        // The index comes before the records because CheckTemplate looks every non-empty reference
        // up in it.
        IndexTemplates(content.templates);
        content.materials = LoadMaterials();
        // Points into the local content object, which outlives the checks that use it. Until this
        // is set, CheckMaterial accepts every name.
        m_materials = &content.materials;

        const json configDocument = ReadJson(kConfigFile);
        ReadFields(configDocument, kConfigFile, content.config);
        // The parsed document goes along because the filled settings alone cannot show whether the
        // file had a "game" group at all.
        CheckGameSettings(configDocument, content.config.game);
        ReadFields(ReadJson(kShopFile), kShopFile, content.shop);
        LoadAssets(content.assets);
        // Has to follow LoadAssets: the selected theme and the first chest skin are indices into
        // the themes loaded there.
        CheckConfig(content.config, content.assets);
        CheckScenes();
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
        // An empty reference means no material and passes. A theme that must have one would need
        // its own test.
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

    // True for regular files only, so a folder that happens to carry the expected name counts as
    // not found.
    bool Exists(const std::string& file) const { return fs::is_regular_file(m_root / file); }

    std::string ReadText(const std::string& file) const
    {
        // Tested apart from opening, so that a missing file and one that cannot be opened give
        // different messages.
        if (!Exists(file))
        {
            throw ContentError(file, "", "a file (not found in " + m_root.generic_string() + ")");
        }
        // Binary mode keeps the bytes as stored. Windows line ends therefore arrive with their
        // '\r', which LoadNicknames trims.
        std::ifstream in(m_root / file, std::ios::binary);
        if (!in)
        {
            throw ContentError(file, "", "a readable file");
        }
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    json ReadJson(const std::string& file) const { return ParseJson(ReadText(file), file); }

    void IndexTemplates(std::map<std::string, fs::path>& templates)
    {
        const fs::path folder = m_root / "templates";
        if (!fs::is_directory(folder))
        {
            // Without the folder m_templates stays null. Non-empty template references then fail
            // in CheckTemplate, and CheckScenes refuses the content in the end, since the two
            // scenes are required.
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
            // The key is the bare file name: templates/a/Rock.json and templates/b/Rock.json both
            // give "Rock" and clash, because references carry no folder. emplace leaves the first
            // entry in place, so the message can name both files.
            const auto [it, inserted] = templates.emplace(file.stem().string(), file);
            if (!inserted)
            {
                throw ContentError(RelativeName(file), "",
                                   "a template name used by one file only (\"" + it->first + "\" is also " +
                                       RelativeName(it->second) + ")");
            }
        }
        // Points at the map inside the GameContent being built. The map must not be moved or
        // replaced while this loader still runs checks.
        m_templates = &templates;
    }

    /// Files are found by walking folders under the root, so the name relative to it is lexical:
    /// no look-up of every folder on the way for links (hundreds of calls at every boot).
    std::string RelativeName(const fs::path& file) const
    {
        // With root "content", the file "content/templates/a/Rock.json" becomes
        // "templates/a/Rock.json". An empty result means no relative form exists, and the path is
        // then shown unchanged.
        const fs::path relative = file.lexically_relative(m_root);
        return (relative.empty() ? file : relative).generic_string();
    }

    void CheckTemplate(const std::string& file, const std::string& path, const TemplateRef& ref) const
    {
        // An empty reference passes here, so a field that must be filled needs a separate test, as
        // CheckDiscTemplate has for discs and Category has for skin models.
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
            // The index goes into the path, so the message points at the faulty entry and not just
            // at the list.
            CheckTemplate(file, Indexed(path, i), refs[i]);
        }
    }

    void LoadAssets(GameAssets& assets)
    {
        // The record refers to the catalogue, so this one read fills both the catalogue and the
        // list of theme names.
        GameAssetsRecord record{assets, {}};
        ReadFields(ReadJson(kAssetsFile), kAssetsFile, record);

        CheckTemplates(kAssetsFile, "gameLevels", assets.gameLevels);
        CheckTemplates(kAssetsFile, "captureLevels", assets.captureLevels);
        CheckTemplate(kAssetsFile, "waterSplashFx", assets.waterSplashFx);
        constexpr std::size_t rankCount = 3;
        // The entries are matched to ranks by position alone, so both a shorter and a longer list
        // are refused. The count cannot reveal entries in the wrong order.
        if (assets.targetsInfo.size() != rankCount)
        {
            throw ContentError(kAssetsFile, "targetsInfo",
                               "one entry per target rank, in rank order: Excellent, Great, Good");
        }
        for (std::size_t i = 0; i < assets.targetsInfo.size(); ++i)
        {
            // The second entry, for example, is reported as "targetsInfo[1].scoreContainer".
            CheckTemplate(kAssetsFile, Indexed("targetsInfo", i) + ".scoreContainer",
                          assets.targetsInfo[i].scoreContainer);
        }
        CheckTemplate(kAssetsFile, "scoreFeedback", assets.scoreFeedback);
        CheckTemplate(kAssetsFile, "feedbackBad", assets.feedbackBad);
        CheckTemplate(kAssetsFile, "feedbackGood", assets.feedbackGood);
        CheckTemplate(kAssetsFile, "feedbackPerfect", assets.feedbackPerfect);
        CheckTemplates(kAssetsFile, "impactEffects", assets.impactEffects);

        // An empty list is refused here because CheckConfig needs at least one theme for
        // selectedTheme to point at.
        if (record.themes.empty())
        {
            throw ContentError(kAssetsFile, "themes",
                               "the names of one or more theme records (themes/NAME.json)");
        }
        if (record.themes.size() > kMaxThemes)
        {
            throw ContentError(kAssetsFile, "themes",
                               "at most " + std::to_string(kMaxThemes) + " themes (found " +
                                   std::to_string(record.themes.size()) + ")");
        }
        for (std::size_t i = 0; i < record.themes.size(); ++i)
        {
            // The name is checked before it is made part of a path below.
            CheckRecordName(kAssetsFile, Indexed("themes", i), record.themes[i], "a theme record");
            const std::string file = "themes/" + record.themes[i] + ".json";
            if (!Exists(file))
            {
                // Reported against the catalogue entry, since that is where the wrong name stands.
                // LoadTheme would otherwise report the theme file itself as missing.
                throw ContentError(kAssetsFile, Indexed("themes", i),
                                   "the name of a theme record (" + file + " not found)");
            }
            // Themes are appended in the order of the list, which keeps theme.selectedTheme valid
            // as an index into it.
            assets.themes.push_back(LoadTheme(record.themes[i], file));
        }
    }

    ThemeProfile LoadTheme(const std::string& name, const std::string& file)
    {
        ThemeProfile profile;
        // The name comes from the catalogue. It is set before the record is read into the same
        // profile.
        profile.name = name;
        ThemeRecord record{profile, {}, {}};
        ReadFields(ReadJson(file), file, record);

        CheckTemplate(file, "playerDisc", profile.playerDisc);
        CheckTemplate(file, "enemyDisc", profile.enemyDisc);
        // Runs after CheckTemplate on purpose: it looks the name up with at(), which throws
        // std::out_of_range for a name that is not in the index.
        CheckDiscTemplate(file, "playerDisc", profile.playerDisc);
        CheckDiscTemplate(file, "enemyDisc", profile.enemyDisc);
        CheckTemplates(file, "levels", profile.levels);
        if (profile.levels.empty())
        {
            throw ContentError(file, "levels", "one or more level templates");
        }
        for (std::size_t i = 0; i < profile.levels.size(); ++i)
        {
            CheckLevelTemplate(file, Indexed("levels", i), profile.levels[i]);
        }
        CheckMaterial(file, "skybox", profile.skybox);
        CheckMaterial(file, "planeMaterial", profile.planeMaterial);

        // One category per enumerator at most, so that the cast from position to type further down
        // stays inside the enum.
        const std::size_t typeCount = EnumNames(UnlockableContentType{}).size();
        if (record.unlockableContentInfoArray.size() > typeCount)
        {
            throw ContentError(file, "unlockableContentInfoArray",
                               "at most " + std::to_string(typeCount) + " skin categories, one per type");
        }
        // Maps icon names to the category file that uses them and grows as the categories are
        // read. It starts empty for each theme, so two themes may share a category and its icons.
        std::map<std::string, std::string> iconsOfTheme;
        for (std::size_t t = 0; t < record.unlockableContentInfoArray.size(); ++t)
        {
            const std::string& category = record.unlockableContentInfoArray[t];
            const std::string path = Indexed("unlockableContentInfoArray", t);
            CheckRecordName(file, path, category, "a skin category record");
            const std::string categoryFile = "skins/" + category + ".json";
            if (!Exists(categoryFile))
            {
                throw ContentError(file, path,
                                   "the name of a skin category record (" + categoryFile + " not found)");
            }
            // Refers to the shared cache entry, so the steps below must only read it.
            const UnlockableContentInfo& info = Category(category, categoryFile);
            // The position decides the type: entry 0 must have the type with value 0, entry 1 the
            // type with value 1, and so on. Leaving out a middle category shifts the later ones
            // and is reported here. Listing one category twice fails too, as its type fits only
            // one position.
            const auto expectedType = static_cast<UnlockableContentType>(t);
            if (info.unlockableContentType != expectedType)
            {
                throw ContentError(file, path,
                                   "a category of type " + NameOf(expectedType) + " at this position (" +
                                       categoryFile + " is " + NameOf(info.unlockableContentType) + ")");
            }
            // Checked before this category's own icons are added, otherwise each icon would clash
            // with itself.
            CheckIconsUnique(categoryFile, info, iconsOfTheme);
            for (const UnlockableContent& item : info.unlockableContentArray)
            {
                iconsOfTheme.emplace(item.icon.name, categoryFile);
            }
            // Stores a copy, one per listed name and in the same order. ResolveEnemyDiscModel and
            // CheckConfig index this array by type.
            profile.unlockableContentInfoArray.push_back(info);
        }

        // Must come after the loop, because it looks the item up in the categories just stored in
        // the profile.
        ResolveEnemyDiscModel(file, record, profile);
        return profile;
    }

    void ResolveEnemyDiscModel(const std::string& file, const ThemeRecord& record,
                               ThemeProfile& profile) const
    {
        const auto& wanted = record.enemyDiscModel;
        // Nothing was named, so the profile keeps its own default. A category without an index, or
        // an index without a category, goes on and fails below.
        if (wanted.category.empty() && wanted.index < 0)
        {
            return;
        }
        const auto& names = record.unlockableContentInfoArray;
        // An exact match against this theme's own list. A category that exists in skins/ but is
        // not listed by the theme is not accepted.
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
        // The place in the list is the type, as LoadTheme has already checked. A category found at
        // place 0 becomes the type with value 0.
        const auto type = static_cast<UnlockableContentType>(it - names.begin());
        if (type != UnlockableContentType::DISC)
        {
            throw ContentError(file, "enemyDiscModel.category", "a category of type DISC");
        }
        // The index is valid because LoadTheme added one catalogue entry for every name in the
        // list.
        const auto& items =
            profile.unlockableContentInfoArray[static_cast<std::size_t>(type)].unlockableContentArray;
        // The sign is tested before the cast, since -1 as a size_t would be a huge number. The
        // upper bound in the message cannot wrap, because Category refuses an empty item list.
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
        // A category is read and checked at first use. Later themes get the stored record and skip
        // the checks below, which depend only on the category file and the template index.
        if (const auto it = m_categories.find(name); it != m_categories.end())
        {
            return it->second;
        }
        UnlockableContentInfo info;
        ReadFields(ReadJson(file), file, info);
        // Later code relies on this: the "0 to size - 1" ranges in error messages would wrap
        // around for an empty list.
        if (info.unlockableContentArray.empty())
        {
            throw ContentError(file, "unlockableContentArray",
                               "one or more items (item 0 is owned from the start)");
        }
        if (info.unlockableContentArray.size() > kMaxSkinItems)
        {
            throw ContentError(file, "unlockableContentArray",
                               "at most " + std::to_string(kMaxSkinItems) + " items (found " +
                                   std::to_string(info.unlockableContentArray.size()) + ")");
        }
        using Price = std::pair<const char*, std::int32_t>;
        // Pairs the field name with its value so that one test covers both prices. Zero is
        // accepted.
        for (const auto& [field, price] :
             {Price{"firstBuyPrice", info.firstBuyPrice}, Price{"classicBuyPrice", info.classicBuyPrice}})
        {
            if (price < 0)
            {
                throw ContentError(file, field,
                                   "a price in coins >= 0 (found " + std::to_string(price) + ")");
            }
        }
        for (std::size_t i = 0; i < info.unlockableContentArray.size(); ++i)
        {
            UnlockableContent& item = info.unlockableContentArray[i];
            const std::string path = Indexed("unlockableContentArray", i);
            // A skin without a model has nothing to show in the match, the shop or its icon.
            if (item.contentToLoad.empty())
            {
                throw ContentError(file, path + ".contentToLoad", "the name of the skin's model template");
            }
            CheckTemplate(file, path + ".contentToLoad", item.contentToLoad);
            // Only presence is tested here. Uniqueness is left to CheckIconsUnique once the whole
            // list has been seen.
            if (item.icon.empty())
            {
                throw ContentError(file, path + ".icon", "the name of the skin's icon");
            }
            // An item always belongs to the category that lists it.
            item.unlockableContentType = info.unlockableContentType;
        }
        // With nothing in `taken`, this compares the items of this file only. LoadTheme repeats
        // the call with the icons of the theme's other categories, which differ from theme to
        // theme and so cannot be part of the cached check.
        CheckIconsUnique(file, info, {});
        // std::map never moves its elements, so the returned reference stays valid when further
        // categories are added.
        return m_categories.emplace(name, std::move(info)).first->second;
    }

    /// Icons are registered by name: two items under one icon name would show one item's picture
    /// for both. `taken` holds the icons of the theme's earlier categories (icon -> file).
    static void CheckIconsUnique(const std::string& file, const UnlockableContentInfo& info,
                                 const std::map<std::string, std::string>& taken)
    {
        // Remembers the first item that used each icon, so the message can name both: if items 1
        // and 4 share an icon, item 4 is reported and item 1 is quoted.
        std::map<std::string, std::size_t> seen;
        for (std::size_t i = 0; i < info.unlockableContentArray.size(); ++i)
        {
            const std::string& icon = info.unlockableContentArray[i].icon.name;
            const std::string path = Indexed("unlockableContentArray", i) + ".icon";
            // The other categories are consulted first, so an icon that clashes both there and
            // within this file is reported against the other file.
            if (const auto it = taken.find(icon); it != taken.end())
            {
                throw ContentError(file, path,
                                   "an icon name no other item uses (\"" + icon + "\" is also an icon of " +
                                       it->second + ")");
            }
            if (const auto [it, inserted] = seen.emplace(icon, i); !inserted)
            {
                throw ContentError(file, path,
                                   "an icon name no other item uses (\"" + icon + "\" is also the icon of " +
                                       Indexed("unlockableContentArray", it->second) + ")");
            }
        }
    }

    /// Names in records are names: a record named "../config/GameConfig" would read a file from
    /// outside its folder.
    static void CheckRecordName(const std::string& file, const std::string& path, const std::string& name,
                                const std::string& what)
    {
        // The ".." test looks anywhere in the name, so a harmless name such as "a..b" is refused
        // as well.
        if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
            name.find("..") != std::string::npos)
        {
            throw ContentError(
                file, path, "the name of " + what + ", without '/', '\\' or \"..\" (found \"" + name + "\")");
        }
    }

    /// A match needs throws to take, a pull range to take them with and a screen area to pull in.
    static void CheckGameSettings(const json& document, const GameSettings& game)
    {
        // Tested before the values, so a missing group is reported as such and not as a fault in
        // one of its fields.
        if (!document.contains("game"))
        {
            throw ContentError(
                kConfigFile, "game",
                "the match tuning group (throwCount, minMaxMagnitude and the aim percentages)");
        }
        if (game.throwCount < 1 || game.throwCount > kMaxThrowCount)
        {
            throw ContentError(kConfigFile, "game.throwCount",
                               "a number of throws from 1 to " + std::to_string(kMaxThrowCount) + " (found " +
                                   std::to_string(game.throwCount) + ")");
        }
        const glm::vec2 range = game.minMaxMagnitude;
        // Written as a negated condition so that a NaN is refused too: comparisons with NaN are
        // false, and the negation makes that a failure. Equal ends such as [2, 2] also fail, as
        // they leave no range to pull in.
        if (!(range.x >= 0.0f && range.x < range.y))
        {
            throw ContentError(kConfigFile, "game.minMaxMagnitude",
                               "[minimum, maximum] pull strengths with 0 <= minimum < maximum (found [" +
                                   std::to_string(range.x) + ", " + std::to_string(range.y) + "])");
        }
        // The paths are stored with the values so that one loop can name the right field. Both 1
        // and 100 are accepted.
        const std::pair<const char*, int> percentages[] = {
            {"game.percentOfScreenWidthUseToAim", game.percentOfScreenWidthUseToAim},
            {"game.percentOfScreenHeightUseToAim", game.percentOfScreenHeightUseToAim}};
        for (const auto& [path, percent] : percentages)
        {
            if (percent < 1 || percent > 100)
            {
                throw ContentError(kConfigFile, path,
                                   "a percentage of the screen from 1 to 100 (found " +
                                       std::to_string(percent) + ")");
            }
        }
    }

    /// The boot loads these two scenes by name.
    void CheckScenes() const
    {
        for (const char* scene : {kInitScene, kMainScene})
        {
            // The null test covers content without a templates folder, where IndexTemplates
            // stopped early.
            if (m_templates == nullptr || !m_templates->contains(scene))
            {
                throw ContentError("templates/scenes/" + std::string(scene) + ".json", "",
                                   "the scene template " + std::string(scene) + " (no templates/**/" + scene +
                                       ".json)");
            }
        }
    }

    /// A parsed template, read once however many records name it.
    const json& TemplateDocument(const std::string& name)
    {
        // The name must be in the template index. Otherwise at() below throws std::out_of_range,
        // which GameContent::Load does not catch.
        if (const auto it = m_templateDocuments.find(name); it != m_templateDocuments.end())
        {
            return it->second;
        }
        const std::string file = RelativeName(m_templates->at(name));
        // The reference must stay valid while FindComponents follows further templates and adds
        // their documents. std::map guarantees that, whereas a container that moves its elements
        // would break the search.
        return m_templateDocuments.emplace(name, ReadJson(file)).first->second;
    }

    /// Whether the component type `type` is (or derives from) `Base`.
    template <class Base> static bool IsComponentOf(const json& type)
    {
        if (!type.is_string())
        {
            return false;
        }
        // Creates a throwaway instance just to test its C++ type, which is why derived classes
        // count. The constructors of registered components therefore run during loading, and
        // registration must already have happened. A cast of a null pointer stays null and counts
        // as no match.
        return std::dynamic_pointer_cast<Base>(ComponentRegistry::Create(type.get<std::string>())) != nullptr;
    }

    // File and path are kept together because a component may sit in a copied template, where the
    // path only makes sense with that file.
    struct Place
    {
        std::string file;
        std::string path;
    };

    /// Collects where the components of type `Base` sit on the object `node` of `file` (and the
    /// templates it copies), with `children` also on its descendants. Malformed templates are left
    /// to the template check, which names their faults.
    template <class Base>
    void FindComponents(const json& node, const std::string& file, const std::string& path, bool children,
                        int depth, int nesting, std::vector<Place>& found)
    {
        // A search that reaches a limit stops quietly and keeps what it has found so far.
        // Templates that copy each other in a circle therefore end here instead of recursing
        // forever.
        if (!node.is_object() || depth >= kMaxObjectDepth || nesting >= kMaxTemplateNesting)
        {
            return;
        }
        // Avoids a leading dot at the root: an empty path gives "components", while "children[2]"
        // gives "children[2].components".
        const auto join = [&](const std::string& member)
        { return path.empty() ? member : path + "." + member; };
        // A name that is not in the index is skipped, which also keeps the at() call below from
        // throwing.
        if (const auto it = node.find("template");
            it != node.end() && it->is_string() && m_templates->contains(it->get<std::string>()))
        {
            const std::string& name = it->get<std::string>();
            // The template stands for this same object, so the depth is unchanged and only the
            // nesting grows. The path starts again from empty because the places found are in
            // another file. Its finds are added before those of the object itself.
            FindComponents<Base>(TemplateDocument(name), RelativeName(m_templates->at(name)), "", children,
                                 depth, nesting + 1, found);
        }
        if (const auto it = node.find("components"); it != node.end() && it->is_array())
        {
            for (std::size_t i = 0; i < it->size(); ++i)
            {
                const json& component = (*it)[i];
                // The shape is tested before the value is read, so an entry that is not an object
                // or has no type is passed over.
                if (component.is_object() && component.contains("type") &&
                    IsComponentOf<Base>(component["type"]))
                {
                    found.push_back(Place{file, Indexed(join("components"), i)});
                }
            }
        }
        // Children are one level deeper in the same file, so the depth grows and the nesting
        // stays. For example, the second component of the first child is recorded as
        // "children[0].components[1]".
        if (const auto it = node.find("children"); children && it != node.end() && it->is_array())
        {
            for (std::size_t i = 0; i < it->size(); ++i)
            {
                FindComponents<Base>((*it)[i], file, Indexed(join("children"), i), true, depth + 1, nesting,
                                     found);
            }
        }
    }

    /// Each throw spawns this template and drives its Disc.
    void CheckDiscTemplate(const std::string& file, const std::string& path, const TemplateRef& ref)
    {
        if (ref.empty())
        {
            throw ContentError(file, path, "the name of a disc template");
        }
        std::vector<Place> discs;
        // The children are left out, so a Disc further down does not count, but one that the root
        // gets from a template it copies does.
        FindComponents<Disc>(TemplateDocument(ref.name), RelativeName(m_templates->at(ref.name)), "", false,
                             0, 0, discs);
        if (discs.empty())
        {
            throw ContentError(file, path,
                               "the name of a template with a Disc component on its root object (\"" +
                                   ref.name + "\" has none)");
        }
    }

    /// The game manager drives the Level component on the level's root object; a second one
    /// anywhere in the level would answer for it to the discs and controls below it.
    void CheckLevelTemplate(const std::string& file, const std::string& path, const TemplateRef& ref)
    {
        // Levels can be listed by several themes, and one check per name is enough. The first
        // theme to list a level is thus the one quoted in the message. Marking the name before the
        // check is harmless, as a failure ends the load.
        if (!m_checkedLevels.insert(ref.name).second)
        {
            return;
        }
        const json& document = TemplateDocument(ref.name);
        const std::string levelFile = RelativeName(m_templates->at(ref.name));
        std::vector<Place> onRoot;
        // This first search covers the root object only, including the templates it copies. A
        // Level that sits only on a child does not satisfy it.
        FindComponents<Level>(document, levelFile, "", false, 0, 0, onRoot);
        if (onRoot.empty())
        {
            throw ContentError(levelFile, "components",
                               "a Level component on the level's root object (it is " + path + " of " + file +
                                   ")");
        }
        std::vector<Place> all;
        // The second search covers the descendants too. The root already supplied one Level, so a
        // count above 1 means a surplus: a root and one child with a Level each give 2.
        FindComponents<Level>(document, levelFile, "", true, 0, 0, all);
        if (all.size() > 1)
        {
            throw ContentError(all[1].file, all[1].path,
                               "no second Level component in a level (the level's own is " + all[0].file +
                                   ": " + all[0].path + ")");
        }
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
        // Only exactly -1 switches the lookup off. Another negative number, such as -2, goes on
        // and is refused below.
        if (type == -1 || item == -1)
        {
            return;
        }
        const auto& catalogue = assets.themes[static_cast<std::size_t>(selected)].unlockableContentInfoArray;
        // The type index is a position in the catalogue, so a theme with three categories accepts
        // 0 to 2. In the message the size is cast to int before 1 is taken away, so that an empty
        // catalogue does not wrap to a huge number.
        if (type < 0 || type >= static_cast<int>(catalogue.size()))
        {
            throw ContentError(kConfigFile, "ui.firstChestItemTypeIndex",
                               "-1 or a skin category of the selected theme (0 to " +
                                   std::to_string(static_cast<int>(catalogue.size()) - 1) + ")");
        }
        const auto& items = catalogue[static_cast<std::size_t>(type)].unlockableContentArray;
        // Depends on the type test above, which makes the category lookup valid. A category with
        // five items accepts 0 to 4.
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
        // Has to run before the texture names are looked up below, and also runs when there is no
        // materials folder.
        ThemeTextures::Generate();
        std::vector<MaterialPtr> materials;
        const fs::path folder = m_root / "materials";
        if (!fs::is_directory(folder))
        {
            // Returns an empty list and no error. CheckMaterial then leaves the names in the
            // themes unchecked.
            return materials;
        }
        std::vector<fs::path> files;
        // Looks at this one folder only, unlike the template index, which also walks subfolders.
        for (const auto& entry : fs::directory_iterator(folder))
        {
            if (entry.is_regular_file() && entry.path().extension() == ".json")
            {
                files.push_back(entry.path());
            }
        }
        // The order of a directory walk is unspecified. Sorting makes the list, and which faulty
        // file is reported first, the same on each run.
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files)
        {
            const std::string file = RelativeName(path);
            auto material = std::make_shared<Material>();
            ReadFields(ReadJson(file), file, *material);
            const std::string stem = path.stem().string();
            // The name may be left out and is then taken from the file. Holding a given name to
            // the file name keeps material names unique, since a folder cannot hold two files of
            // the same name.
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
                // An empty texture value passes and means that the slot names no texture.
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
        // The bound includes the size so that the last line is handled with or without a final
        // line break. "Ace\r\nBolt" has 9 characters: the first line ends at 4 and gives "Ace",
        // the second runs from 5 to 9 and gives "Bolt", and start becomes 10, which ends the loop.
        // Even an empty file gets one pass and gives no name.
        while (start <= text.size())
        {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
            {
                end = text.size();
            }
            std::string line = text.substr(start, end - start);
            // Lines of blanks only are skipped. Spaces inside a nickname are kept, since only the
            // two ends are trimmed, and repeated names are not removed.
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
    // Not owned. It is null until IndexTemplates has finished, and remains null when there is no
    // templates folder.
    const std::map<std::string, fs::path>* m_templates = nullptr;
    const std::vector<MaterialPtr>* m_materials = nullptr;
    // Keyed by category name and holds only records that passed the checks in Category.
    std::map<std::string, UnlockableContentInfo> m_categories;
    std::map<std::string, json> m_templateDocuments;
    // Names of levels whose check has begun. CheckLevelTemplate uses it to skip repeats.
    std::set<std::string> m_checkedLevels;
};

} // namespace

void GameContent::RegisterMaterials() const
{
    // Cleared first, so that materials of previously registered content do not stay available
    // under their names. The library is shared by the whole program, so this replaces its contents
    // for every user.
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
        // The loader is a temporary: its caches and its pointers into the content end with this
        // statement, and only the finished content is returned.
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
