/*
 * Tests the loading of the game's content folder, first as shipped and then in deliberately
 * damaged copies. The shipped content is loaded once and checked for the relations that play
 * depends on, with level and template files read directly as JSON where the loaded records do not
 * carry the data. The other tests run on a fixture that copies the content to a temporary folder,
 * changes files there and calls GameContent::Load on the copy. Two tables pair one kind of damage
 * with the file, JSON path and expectation text that the error must carry: the first covers the
 * records that Load checks itself, the second the templates that pass Load and must be refused by
 * TemplateLibrary. Tests that register materials from a copy must register the shipped ones again
 * before they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include <unistd.h>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/TemplateLibrary.h"
#include "engine/render/MaterialLibrary.h"
#include "game/app/GameContent.h"
#include "game/boot/GameComponents.h"
#include "support/GameWorld.h"

using namespace Corvel;
namespace fs = std::filesystem;
using nlohmann::json;

namespace
{

// Source of the fixture's copies. The tests write only below the fixture's own folder, so this
// tree stays as it was checked in.
const fs::path kShippedContent = fs::path(DISCDUEL_SOURCE_DIR) / "content";

// json::parse throws on empty or malformed input, so a mistyped file name ends the test with an
// exception and does not pass as an empty document.
json ReadJsonFile(const fs::path& file)
{
    std::ifstream in(file);
    return json::parse(in);
}

// Looks only at the direct children of the level root and stops at the first one with this name.
// The zero vector is returned both for a marker at the origin and for a missing one, so callers
// have to test `found` before they use the position.
glm::vec3 ChildPosition(const json& level, const std::string& name, bool& found)
{
    found = false;
    for (const auto& child : level.value("children", json::array()))
    {
        if (child.value("name", "") == name)
        {
            found = true;
            // A marker without a position counts as standing at the origin. A position that is
            // given must hold three numbers.
            const auto p = child.value("position", json::array({0, 0, 0}));
            return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
        }
    }
    return glm::vec3(0.0f);
}

// Adds the node's own template name before those of its children and keeps duplicates. It does not
// open the nested templates: the caller runs it over each loaded template, so the names inside
// those files get their own turn.
void CollectNestedTemplateNames(const json& node, std::vector<std::string>& names)
{
    if (node.contains("template"))
        names.push_back(node["template"].get<std::string>());
    for (const auto& child : node.value("children", json::array()))
        CollectNestedTemplateNames(child, names);
}

/// A private copy of the shipped content that a test may damage.
class ContentCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id together make the folder unique, so tests running in parallel
        // processes do not delete each other's files. Process 4242 would get a name ending in
        // "SyntaxErrorNamesTheLineAndNestedPath_4242".
        m_dir = fs::temp_directory_path() /
                ("discduel_content_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        // The table tests make a new copy for each case anyway; the tests without a table rely on
        // this one.
        FreshCopy();
    }
    // Runs after a failed fatal assertion too, so a failing test leaves no folder behind.
    void TearDown() override { fs::remove_all(m_dir); }

    /// Puts back an untouched copy of the shipped content, for the next case of a table.
    void FreshCopy() const
    {
        // The old tree has to go first: fs::copy reports an error for files that already exist,
        // and files that a case added, such as templates/effects/Deep.json, would otherwise
        // survive into the next case.
        fs::remove_all(m_dir);
        fs::copy(kShippedContent, m_dir, fs::copy_options::recursive);
    }

    // Parses the file, lets `edit` change the document and writes it all back. The file must
    // therefore be valid JSON beforehand, and its layout and key order may change, so a later
    // ReplaceText on the same file could miss its pattern.
    void EditJson(const std::string& file, const std::function<void(json&)>& edit) const
    {
        json document = ReadJsonFile(m_dir / file);
        edit(document);
        WriteText(file, document.dump(2));
    }
    void WriteText(const std::string& file, const std::string& text) const
    {
        // Lets a case add a file in a new folder, such as templates/effects/extra.
        fs::create_directories((m_dir / file).parent_path());
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the loader opens the file. Binary mode keeps line ends such as "\r\n" exactly as
        // the test wrote them.
        std::ofstream(m_dir / file, std::ios::binary | std::ios::trunc) << text;
    }
    // A file that does not exist is no error here, so a mistyped name shows up only when the
    // content then loads without complaint.
    void Remove(const std::string& file) const { fs::remove(m_dir / file); }
    /// Replaces the first `from` in the file's text, for values that a JSON document cannot hold.
    void ReplaceText(const std::string& file, const std::string& from, const std::string& to) const
    {
        std::ifstream in(m_dir / file, std::ios::binary);
        // The extra parentheses around the first iterator keep this line from being read as a
        // function declaration.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The pattern must match the shipped text to the letter, spacing included:
        // "\"terrainLength\": 10.0" is not found once the file says 10 or drops the space.
        const auto at = text.find(from);
        // A fatal assertion returns only from this helper. The test goes on with the undamaged
        // file, so its later checks are likely to fail as well; this message is the one that tells
        // the cause.
        ASSERT_NE(at, std::string::npos) << from << " not in " << file;
        text.replace(at, from.size(), to);
        WriteText(file, text);
    }

    const fs::path& dir() const { return m_dir; }

private:
    // Deleted recursively by FreshCopy and TearDown, so it must never point at anything but the
    // private copy.
    fs::path m_dir;
};

} // namespace

// Checks relations between records, which a change to the content can break without making the
// loader complain. Counts are mostly lower bounds, so adding levels, skins or nicknames does not
// need a change here.
TEST(GameContent, ShippedContentLoadsCompleteAndConsistent)
{
    auto loaded = GameContent::Load(kShippedContent);
    // Fatal, because value() below needs a successful result.
    ASSERT_TRUE(loaded.ok()) << loaded.error().what();
    const GameContent& content = loaded.value();

    EXPECT_TRUE(content.config.application.enableAds) << "the game ships with the local mediation service";
    EXPECT_EQ(content.config.adsAgent.agent, AdsAgentKind::Mediation);
    EXPECT_EQ(content.config.application.targetFrameRate, 60);
    EXPECT_EQ(content.config.game.throwCount, 3);
    EXPECT_EQ(content.config.theme.selectedTheme, 0);
    // Loading the records does not by itself mark the configuration as initialized.
    EXPECT_FALSE(content.config.isInitialized());
    EXPECT_EQ(content.shop.categoryCount, 2);
    EXPECT_EQ(content.shop.shopInfos.size(), 2u);

    // Fatal, because element 2 is read right after it; the same holds for the other ASSERT size
    // checks that come before an index.
    ASSERT_EQ(content.assets.themes.size(), 3u);
    EXPECT_EQ(content.assets.themes[2].name, "Marble");
    ASSERT_EQ(content.assets.targetsInfo.size(), 3u);
    // Better ranks pay more.
    EXPECT_GT(content.assets.targetsInfo[0].score, content.assets.targetsInfo[1].score);
    EXPECT_GT(content.assets.targetsInfo[1].score, content.assets.targetsInfo[2].score);

    for (const ThemeProfile& theme : content.assets.themes)
    {
        SCOPED_TRACE(theme.name);
        EXPECT_FALSE(theme.playerDisc.empty());
        EXPECT_FALSE(theme.enemyDisc.empty());
        ASSERT_GE(theme.levels.size(), 12u);
        ASSERT_EQ(theme.unlockableContentInfoArray.size(), 2u);
        // The order of the categories carries meaning: position 0 is the characters and position 1
        // the discs. The "categories out of type order" case below expects the loader to refuse
        // the swapped order.
        const auto& characters = theme.unlockableContentInfoArray[0];
        const auto& discs = theme.unlockableContentInfoArray[1];
        EXPECT_EQ(characters.unlockableContentType, UnlockableContentType::CHARACTER);
        EXPECT_EQ(discs.unlockableContentType, UnlockableContentType::DISC);
        // The very first opponent wears character 16.
        EXPECT_GE(characters.unlockableContentArray.size(), 17u);
        EXPECT_GE(discs.unlockableContentArray.size(), 8u);
        for (const auto& category : theme.unlockableContentInfoArray)
            for (const auto& item : category.unlockableContentArray)
                EXPECT_EQ(item.unlockableContentType, category.unlockableContentType);
        const UnlockableContent* enemyDisc = theme.enemyDiscModel();
        // The model comes back as a pointer, so it is checked before the next line follows it.
        ASSERT_NE(enemyDisc, nullptr);
        EXPECT_EQ(enemyDisc->unlockableContentType, UnlockableContentType::DISC);

        // Every level has its board markers, and the boards do not all have the same length.
        std::set<float> lengths;
        for (const TemplateRef& level : theme.levels)
        {
            // Fatal, so that at() below is only called with a name that exists.
            ASSERT_TRUE(content.templates.contains(level.name)) << level.name;
            const json document = ReadJsonFile(content.templates.at(level.name));
            bool hasStart = false;
            bool hasEnd = false;
            const glm::vec3 start = ChildPosition(document, "Start", hasStart);
            const glm::vec3 end = ChildPosition(document, "End", hasEnd);
            EXPECT_TRUE(hasStart && hasEnd) << level.name;
            // Straight-line distance between the two markers: a Start at (0, 0, 0) and an End at
            // (0, 0, 12) give 12, which passes. A missing marker would be measured from the
            // origin, which is why both flags are checked first.
            EXPECT_GT(glm::distance(start, end), 5.0f) << level.name;
            // The set compares floats exactly, so lengths that differ only by rounding count as
            // different. Twelve levels of length 12 would leave one entry and fail the check after
            // the loop.
            lengths.insert(glm::distance(start, end));
        }
        EXPECT_GE(lengths.size(), 4u);
    }

    // Templates that nest other templates name existing ones.
    for (const auto& [name, file] : content.templates)
    {
        std::vector<std::string> nested;
        CollectNestedTemplateNames(ReadJsonFile(file), nested);
        for (const auto& other : nested)
            EXPECT_TRUE(content.templates.contains(other)) << name << " nests " << other;
    }

    // Nicknames are shown in capitals, so they must differ in more than case.
    EXPECT_GE(content.nicknames.size(), 200u);
    // Holds the nicknames already seen, in capitals.
    std::set<std::string> upper;
    for (const std::string& nickname : content.nicknames)
    {
        EXPECT_FALSE(nickname.empty());
        // size() counts bytes, so a name with letters outside ASCII would reach the limit sooner.
        EXPECT_LE(nickname.size(), 14u) << nickname;
        // isgraph refuses blanks and control characters. The rule is for the shipped list only:
        // the loader accepts an inner blank, as "Gamma Ray" in a later test shows. The parameter
        // is unsigned char because a negative value would be undefined behaviour for isgraph.
        EXPECT_TRUE(
            std::all_of(nickname.begin(), nickname.end(), [](unsigned char c) { return std::isgraph(c); }))
            << nickname;
        std::string key = nickname;
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
        // insert() reports false in `second` when the key is already there: "Viper" and "VIPER"
        // both become "VIPER", and the later one fails.
        EXPECT_TRUE(upper.insert(key).second) << "duplicate nickname " << nickname;
    }
}

// Each case damages a fresh copy in one way and expects Load to refuse it. File and path must
// match exactly, while the expectation text only has to contain the given part. A problem with a
// name is expected at the record that uses the name, as with a missing theme file, which is
// reported at themes[2] of the asset list.
TEST_F(ContentCopy, BadContentNamesFileJsonPathAndExpectation)
{
    struct Case
    {
        const char* what;
        // Called by the loop after the copy has been renewed, not while the table is built.
        std::function<void()> damage;
        // Relative to the content folder, with forward slashes.
        const char* file;
        // Empty when the file as a whole is at fault, as with a missing file or a duplicate
        // template name.
        const char* path;
        const char* expected; ///< a part of the expectation text
    };
    const Case cases[] = {
        {"wrong type",
         [&] { EditJson("config/GameConfig.json", [](json& j) { j["game"]["throwCount"] = "three"; }); },
         "config/GameConfig.json", "game.throwCount", "a whole number"},
        {"unknown enum name",
         [&] {
             // "Free" is not a claim type; the expected text lists the names that are accepted.
             EditJson("skins/Discs.json",
                      [](json& j) { j["unlockableContentArray"][4]["claimType"] = "Free"; });
         },
         "skins/Discs.json", "unlockableContentArray[4].claimType",
         "\"Shop\" \"RV\" \"Tournament\" \"Mission\""},
        {"broken JSON syntax",
         [&]
         {
             // The comma between the two levels is missing. The first element is complete, so the
             // parser stops at the second one, and the path is levels[1].
             WriteText("themes/Frost.json",
                       R"({"skybox": "Sky_Frost", "levels": ["Frost_Level_01" "Frost_Level_02"]})");
         },
         "themes/Frost.json", "levels[1]", "valid JSON"},
        {"missing theme file", [&] { Remove("themes/Marble.json"); }, "assets/GameAssets.json", "themes[2]",
         "themes/Marble.json not found"},
        {"missing skin category file",
         [&] { EditJson("themes/Frost.json", [](json& j) { j["unlockableContentInfoArray"][1] = "Hats"; }); },
         "themes/Frost.json", "unlockableContentInfoArray[1]", "skins/Hats.json not found"},
        {"categories out of type order",
         [&]
         {
             // Both names exist, so only their order is wrong, and the error is expected at the
             // first position that holds the wrong type.
             EditJson("themes/Classic.json",
                      [](json& j) {
                          j["unlockableContentInfoArray"] = json::array({"Discs", "Characters"});
                      });
         },
         "themes/Classic.json", "unlockableContentInfoArray[0]", "type CHARACTER"},
        {"unknown level template",
         [&] { EditJson("themes/Classic.json", [](json& j) { j["levels"][4] = "Level_Nowhere"; }); },
         "themes/Classic.json", "levels[4]", "no templates/**/Level_Nowhere.json"},
        {"unknown skin template",
         [&]
         {
             EditJson("skins/Characters.json",
                      [](json& j) { j["unlockableContentArray"][16]["contentToLoad"] = "Character_Ghost"; });
         },
         "skins/Characters.json", "unlockableContentArray[16].contentToLoad", "Character_Ghost"},
        {"skin without a model",
         [&] {
             // The path names a key that is no longer in the file, which tells the reader where to
             // add it.
             EditJson("skins/Discs.json",
                      [](json& j) { j["unlockableContentArray"][2].erase("contentToLoad"); });
         },
         "skins/Discs.json", "unlockableContentArray[2].contentToLoad",
         "the name of the skin's model template"},
        {"skin without an icon",
         [&]
         { EditJson("skins/Characters.json", [](json& j) { j["unlockableContentArray"][5]["icon"] = ""; }); },
         "skins/Characters.json", "unlockableContentArray[5].icon", "the name of the skin's icon"},
        {"two skins of a category under one icon",
         [&]
         {
             // Item 7 takes the icon of item 2. The error is expected at the later item and names
             // the earlier one. The text also holds the shipped icon name of item 2, so renaming
             // that icon means changing this row.
             EditJson("skins/Characters.json", [](json& j)
                      { j["unlockableContentArray"][7]["icon"] = j["unlockableContentArray"][2]["icon"]; });
         },
         "skins/Characters.json", "unlockableContentArray[7].icon",
         "\"Icon_Character_Skater\" is also the icon of unlockableContentArray[2]"},
        {"a disc skin under a character's icon",
         [&]
         {
             // Icons must differ across the categories too, not only within one. This row relies
             // on the characters having an icon of this name.
             EditJson("skins/Discs.json",
                      [](json& j) { j["unlockableContentArray"][1]["icon"] = "Icon_Character_Rookie"; });
         },
         "skins/Discs.json", "unlockableContentArray[1].icon",
         "\"Icon_Character_Rookie\" is also an icon of skins/Characters.json"},
        {"a negative price",
         [&] { EditJson("skins/Discs.json", [](json& j) { j["classicBuyPrice"] = -50; }); },
         "skins/Discs.json", "classicBuyPrice", "a price in coins >= 0 (found -50)"},
        {"unknown feedback template",
         [&] {
             EditJson("assets/GameAssets.json",
                      [](json& j) { j["targetsInfo"][1]["scoreContainer"] = "Nope"; });
         },
         "assets/GameAssets.json", "targetsInfo[1].scoreContainer", "Nope"},
        {"enemy disc outside the catalogue",
         [&] { EditJson("themes/Marble.json", [](json& j) { j["enemyDiscModel"]["index"] = 99; }); },
         "themes/Marble.json", "enemyDiscModel.index", "an item index of skins/Discs.json"},
        {"enemy disc from the character category",
         [&]
         { EditJson("themes/Marble.json", [](json& j) { j["enemyDiscModel"]["category"] = "Characters"; }); },
         "themes/Marble.json", "enemyDiscModel.category", "DISC"},
        {"selected theme outside the catalogue",
         [&] { EditJson("config/GameConfig.json", [](json& j) { j["theme"]["selectedTheme"] = 3; }); },
         "config/GameConfig.json", "theme.selectedTheme", "0 to 2"},
        {"rotating themes (-1) with nothing to read the levels from",
         [&] { EditJson("config/GameConfig.json", [](json& j) { j["theme"]["selectedTheme"] = -1; }); },
         "config/GameConfig.json", "theme.selectedTheme",
         "the index of a theme of assets/GameAssets.json (0 to 2)"},
        {"no theme group, so the record's default of -1",
         [&] { EditJson("config/GameConfig.json", [](json& j) { j.erase("theme"); }); },
         "config/GameConfig.json", "theme.selectedTheme", "0 to 2"},
        {"two templates with one name", [&] { WriteText("templates/effects/extra/WaterSplash.json", "{}"); },
         "templates/effects/extra/WaterSplash.json", "", "is also templates/effects/WaterSplash.json"},
        {"no nicknames", [&] { WriteText("text/nicknames.txt", "\n   \n\n"); }, "text/nicknames.txt", "",
         "one or more nicknames"},
        {"missing nicknames", [&] { Remove("text/nicknames.txt"); }, "text/nicknames.txt", "", "not found"},
        {"material named apart from its file",
         [&] { WriteText("materials/Sky_Test.json", R"({"name": "Sky_Other", "shader": "Sky"})"); },
         "materials/Sky_Test.json", "name", "Sky_Test"},
        {"material without a shader", [&] { WriteText("materials/Sky_Test.json", R"({"colors": []})"); },
         "materials/Sky_Test.json", "shader", "the name of a shader"},
        // Numbers beyond what the game can hold.
        {"a number no double holds",
         [&]
         { ReplaceText("config/GameConfig.json", "\"terrainLength\": 10.0", "\"terrainLength\": 1e400"); },
         "config/GameConfig.json", "game.terrainLength", "number overflow parsing '1e400' at line"},
        {"a number no float holds",
         [&] { EditJson("config/GameConfig.json", [](json& j) { j["game"]["scoreExponantial"] = 1e300; }); },
         "config/GameConfig.json", "game.scoreExponantial", "a number from -3.4e38 to 3.4e38"},
        {"ground plane subdivision overflowing the grid",
         [&] { EditJson("themes/Classic.json", [](json& j) { j["planeSubdivision"] = 100000; }); },
         "themes/Classic.json", "planeSubdivision", "a value from 1 to 512 (found 100000)"},
        {"ground plane a billion units wide",
         [&] { EditJson("themes/Frost.json", [](json& j) { j["planeSize"] = 1000000000; }); },
         "themes/Frost.json", "planeSize", "a value from 0 to 100000 (found 1000000000)"},
        {"a screen fade that lasts a billion seconds",
         [&]
         { EditJson("config/GameConfig.json", [](json& j) { j["ui"]["fadeTransitionDuration"] = 1e9; }); },
         "config/GameConfig.json", "ui.fadeTransitionDuration", "a value from 0 to 60 (found 1000000000)"},
        {"a negative screen fade",
         [&] { EditJson("config/GameConfig.json", [](json& j) { j["ui"]["fadeTransitionDuration"] = -1; }); },
         "config/GameConfig.json", "ui.fadeTransitionDuration", "a value from 0 to 60 (found -1)"},
        // Content that loads but cannot be played.
        {"no throws",
         [&] { EditJson("config/GameConfig.json", [](json& j) { j["game"]["throwCount"] = 0; }); },
         "config/GameConfig.json", "game.throwCount", "from 1 to 100 (found 0)"},
        {"negative throws",
         [&] { EditJson("config/GameConfig.json", [](json& j) { j["game"]["throwCount"] = -3; }); },
         "config/GameConfig.json", "game.throwCount", "(found -3)"},
        {"no game group", [&] { EditJson("config/GameConfig.json", [](json& j) { j.erase("game"); }); },
         "config/GameConfig.json", "game", "the match tuning group"},
        {"pull minimum above the maximum",
         [&] {
             // Both numbers are usable on their own; it is their order that breaks the rule 0 <=
             // minimum < maximum.
             EditJson("config/GameConfig.json", [](json& j) { j["game"]["minMaxMagnitude"] = {1.0, 0.5}; });
         },
         "config/GameConfig.json", "game.minMaxMagnitude", "0 <= minimum < maximum"},
        {"no screen to aim in",
         [&] {
             EditJson("config/GameConfig.json",
                      [](json& j) { j["game"]["percentOfScreenHeightUseToAim"] = 0; });
         },
         "config/GameConfig.json", "game.percentOfScreenHeightUseToAim", "from 1 to 100 (found 0)"},
        {"player disc that is no disc",
         [&] { EditJson("themes/Classic.json", [](json& j) { j["playerDisc"] = "WaterSplash"; }); },
         "themes/Classic.json", "playerDisc",
         "a Disc component on its root object (\"WaterSplash\" has none)"},
        {"enemy disc that is no disc",
         [&] { EditJson("themes/Marble.json", [](json& j) { j["enemyDisc"] = "Classic_Level_02"; }); },
         "themes/Marble.json", "enemyDisc", "a Disc component"},
        {"theme without levels",
         [&] { EditJson("themes/Frost.json", [](json& j) { j["levels"] = json::array(); }); },
         "themes/Frost.json", "levels", "one or more level templates"},
        {"no main scene", [&] { Remove("templates/scenes/MainScene.json"); },
         "templates/scenes/MainScene.json", "", "the scene template MainScene"},
        {"two Level components in one level",
         [&]
         {
             // The level already has a Level component on its root, and this adds another to its
             // first child. The error is expected at the added one and points back to the root's.
             EditJson("templates/levels/classic/Classic_Level_03.json",
                      [](json& j) {
                          // The double braces build one object, {"type": "Level"}. The expected
                          // path ends in components[0], so the first child must have no components
                          // of its own in the shipped level.
                          j["children"][0]["components"].push_back({{"type", "Level"}});
                      });
         },
         "templates/levels/classic/Classic_Level_03.json", "children[0].components[0]",
         "no second Level component in a level (the level's own is "
         "templates/levels/classic/Classic_Level_03.json: components[0])"},
        {"level without a Level component",
         [&] {
             // Relies on the Level component being the first on the root object. Frost_Level_05 is
             // the fifth entry of the theme's list, hence levels[4] in the expected text.
             EditJson("templates/levels/frost/Frost_Level_05.json",
                      [](json& j) { j["components"].erase(0); });
         },
         "templates/levels/frost/Frost_Level_05.json", "components",
         "a Level component on the level's root object (it is levels[4] of themes/Frost.json)"},
        // Names in records are names, never paths.
        {"theme name leading out of the themes folder",
         [&]
         { EditJson("assets/GameAssets.json", [](json& j) { j["themes"][1] = "../config/GameConfig"; }); },
         "assets/GameAssets.json", "themes[1]",
         "without '/', '\\' or \"..\" (found \"../config/GameConfig\")"},
        {"theme name with a backslash",
         [&] { EditJson("assets/GameAssets.json", [](json& j) { j["themes"][0] = "..\\Classic"; }); },
         "assets/GameAssets.json", "themes[0]", "without '/'"},
        {"empty theme name",
         [&] { EditJson("assets/GameAssets.json", [](json& j) { j["themes"][2] = ""; }); },
         "assets/GameAssets.json", "themes[2]", "(found \"\")"},
        {"skin category name as a path",
         [&] {
             // Joining an absolute path with fs::path drops the folder on its left, so this name
             // would lead out of the content folder if it were used as a path.
             EditJson("themes/Frost.json",
                      [](json& j) { j["unlockableContentInfoArray"][1] = "/tmp/Discs"; });
         },
         "themes/Frost.json", "unlockableContentInfoArray[1]", "the name of a skin category record"},
        // Lists long enough to make the check take minutes.
        {"ten thousand themes",
         [&]
         {
             // One valid name repeated, so the length of the list is the only thing to object to:
             // 10000 against a limit of 256.
             EditJson("assets/GameAssets.json",
                      [](json& j) { j["themes"] = json(std::vector<std::string>(10000, "Classic")); });
         },
         "assets/GameAssets.json", "themes", "at most 256 themes (found 10000)"},
        {"two thousand levels",
         [&]
         {
             EditJson("themes/Marble.json",
                      [](json& j) { j["levels"] = json(std::vector<std::string>(2000, "Marble_Level_01")); });
         },
         "themes/Marble.json", "levels", "at most 1000 entries (found 2000)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without a new copy the damage of earlier cases would add up, and a case could be refused
        // for the reason of another.
        FreshCopy();
        c.damage();
        const auto loaded = GameContent::Load(dir());
        // Ends the whole table at the first case that loads, since there is no error to inspect
        // then.
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().file(), c.file);
        // An exact match, so an empty path in the table means that the error must have no path.
        EXPECT_EQ(loaded.error().path(), c.path);
        EXPECT_NE(loaded.error().expected().find(c.expected), std::string::npos) << loaded.error().what();
    }
}

/// The first component of type `type` in the object tree `node`; null when there is none.
static json* FindComponent(json& node, const std::string& type)
{
    // Searches depth first and looks at an object's own components before its children, so a
    // component on the root wins over one further down. The pointer leads into the given document:
    // it allows edits in place and holds only as long as the tree around it is not changed.
    if (node.contains("components"))
        for (auto& component : node["components"])
            if (component.value("type", "") == type)
                return &component;
    if (node.contains("children"))
        for (auto& child : node["children"])
            if (json* found = FindComponent(child, type))
                return found;
    return nullptr;
}

// Covers values that GameContent::Load lets through and that must be refused when the templates
// are loaded or validated. Either step may give the error; the cases do not tell which.
TEST_F(ContentCopy, TemplatesWithValuesTheGameCannotHoldAreRefusedAtLoad)
{
    struct Case
    {
        const char* what;
        std::function<void()> damage;
        const char* file; ///< the end of the reported file
        const char* path; ///< the end of the reported JSON path
        const char* expected;
    };
    // Edits the first component of a type wherever it stands in the tree, so the table need not
    // know its index. The three parameters are captured by reference, which is fine because
    // EditJson calls the edit before it returns.
    const auto editComponent =
        [&](const std::string& file, const std::string& type, const std::function<void(json&)>& edit)
    {
        EditJson(file,
                 [&](json& j)
                 {
                     json* component = FindComponent(j, type);
                     // Leaves only the inner lambda, so EditJson still writes the document back,
                     // unedited.
                     ASSERT_NE(component, nullptr) << type << " not in " << file;
                     edit(*component);
                 });
    };
    // The cases capture this by reference, so it has to be declared before the table and outlive
    // it.
    const std::string level = "templates/levels/classic/Classic_Level_01.json";
    const Case cases[] = {
        {"a number no double holds",
         [&]
         { ReplaceText("templates/effects/WaterSplash.json", "\"duration\": 0.3", "\"duration\": -1e400"); },
         "templates/effects/WaterSplash.json", "components[0].main.duration",
         "number overflow parsing '-1e400'"},
        {"a board a billion columns wide",
         [&] { editComponent(level, "BoardGenerator", [](json& c) { c["m_Xsubdivisions"] = 1000000000; }); },
         "Classic_Level_01.json", ".m_Xsubdivisions", "a value from 1 to 64 (found 1000000000)"},
        {"a board of 200 000 rows",
         [&]
         {
             // The rows are empty objects, so nothing but their number, 200000 against a limit of
             // 512, is out of range.
             editComponent(level, "BoardGenerator",
                           [](json& c)
                           { c["m_Zsubdivisions"] = json(std::vector<json>(200000, json::object())); });
         },
         "Classic_Level_01.json", ".m_Zsubdivisions", "a value from 1 to 512 (found 200000)"},
        {"a board a million units wide",
         [&] {
             // One bad element is enough: 20 lies within 0.1 to 1000, while 1e6 does not.
             editComponent(level, "BoardGenerator", [](json& c) { c["m_size"] = {1e6, 20}; });
         },
         "Classic_Level_01.json", ".m_size", "a value from 0.1 to 1000 (found 1000000)"},
        {"a board row listing more holes than any board has cells",
         [&]
         {
             // Puts 300 times the same position into the first row. The limit counts entries, so
             // repeats are not merged before the check. The level must have at least one row.
             editComponent(level, "BoardGenerator",
                           [](json& c)
                           { c["m_Zsubdivisions"][0]["holesPosition"] = std::vector<int>(300, 1); });
         },
         "Classic_Level_01.json", ".m_Zsubdivisions[0].holesPosition", "at most 256 entries (found 300)"},
        {"a ground plane subdivided 100 000 times",
         [&]
         {
             editComponent("templates/scenes/MainScene.json", "PlaneGenerator",
                           [](json& c) { c["m_subdivisions"] = 100000; });
         },
         "MainScene.json", ".m_subdivisions", "a value from 1 to 512 (found 100000)"},
        {"a disc collider of negative height",
         [&] {
             editComponent("templates/discs/EnemyDisc.json", "CylinderCollider",
                           [](json& c) { c["height"] = -1e9; });
         },
         "EnemyDisc.json", ".height", "a value from 0 to 10000 (found -1000000000)"},
        {"a box collider wider than any world",
         [&] {
             editComponent(level, "BoxCollider", [](json& c) { c["size"] = {1, 1e9, 1}; });
         },
         "Classic_Level_01.json", ".size", "a value from 0 to 10000 (found 1000000000)"},
        {"a target zone a million units high",
         [&] {
             // A target's size has a lower limit than a box collider's, 1000 against 10000.
             editComponent(level, "Target", [](json& c) { c["size"] = {1, 1e6, 1}; });
         },
         "Classic_Level_01.json", ".size", "a value from 0 to 1000 (found 1000000)"},
        {"a disc heavier than a planet",
         [&] {
             // 3e38 still fits into a float, whose largest value is about 3.4e38, so only the
             // field's own range can refuse it. The bumper force below uses the same number for
             // the same reason.
             editComponent("templates/discs/PlayerDisc.json", "Rigidbody", [](json& c) { c["mass"] = 3e38; });
         },
         "PlayerDisc.json", ".mass", "a value from 0.001 to 100000"},
        {"a disc of no mass",
         [&]
         { editComponent("templates/discs/PlayerDisc.json", "Rigidbody", [](json& c) { c["mass"] = 0; }); },
         "PlayerDisc.json", ".mass", "a value from 0.001 to 100000 (found 0)"},
        {"a bumper flinging discs out of the world",
         [&]
         {
             editComponent("templates/levels/marble/Marble_Level_12.json", "Bumper",
                           [](json& c) { c["m_force"] = 3e38; });
         },
         "Marble_Level_12.json", ".m_force", "a value from 0 to 500"},
        {"a disc of negative thickness",
         [&] { editComponent("templates/discs/PlayerDisc.json", "Disc", [](json& c) { c["height"] = -1; }); },
         "PlayerDisc.json", ".height", "a value from 0.005 to 5 (found -1)"},
        {"a disc sliding on negative friction",
         [&]
         {
             editComponent("templates/discs/EnemyDisc.json", "CylinderCollider",
                           [](json& c) { c["material"]["dynamicFriction"] = -1e9; });
         },
         "EnemyDisc.json", ".material.dynamicFriction", "a value from 0 to 100 (found -1000000000)"},
        {"a wall returning more than it takes",
         [&] { editComponent(level, "BoxCollider", [](json& c) { c["material"]["bounciness"] = 2; }); },
         "Classic_Level_01.json", ".material.bounciness", "a value from 0 to 1 (found 2)"},
        {"objects nested 5 000 deep",
         [&]
         {
             // Writes the nesting as text, which avoids building and dumping a document thousands
             // of levels deep. With a count of 2 it would be {"children": [{"children": [{}]}]}.
             std::string text;
             for (int i = 0; i < 5000; ++i)
                 text += "{\"children\": [";
             text += "{}";
             for (int i = 0; i < 5000; ++i)
                 text += "]}";
             WriteText("templates/effects/Deep.json", text);
         },
         "templates/effects/Deep.json", "children[0]", "objects nested at most 64 deep"},
        {"an object with 100 000 components",
         [&]
         {
             // All components sit on one object, so the limit per object applies: 100000 against
             // 256.
             WriteText("templates/effects/Crowded.json",
                       json{{"components", std::vector<json>(100000, json{{"type", "Transform"}})}}.dump());
         },
         "templates/effects/Crowded.json", "components", "at most 256 components (found 100000)"},
        {"100 000 components spread over the objects",
         [&]
         {
             // Each object has 250 components and stays under the limit of 256 per object.
             // Together 400 objects hold 400 * 250 = 100000, which only the limit of 50000 for the
             // whole tree can catch.
             const json object{{"components", std::vector<json>(250, json{{"type", "MeshFilter"}})}};
             WriteText("templates/effects/Spread.json",
                       json{{"children", std::vector<json>(400, object)}}.dump());
         },
         "templates/effects/Spread.json", "components", "a tree of at most 50000 components"},
        {"40 000 objects through a nested template",
         [&]
         {
             // Each file describes about 200 objects and is small by itself. Nested, 200 uses of
             // Leaf with 200 children each give 40000 objects, so the count has to follow nested
             // templates to pass 20000.
             WriteText("templates/effects/Leaf.json",
                       json{{"children", std::vector<json>(200, json::object())}}.dump());
             WriteText("templates/effects/Tree.json",
                       json{{"children", std::vector<json>(200, json{{"template", "Leaf"}})}}.dump());
         },
         "templates/effects/Tree.json", "", "a tree of at most 20000 objects, nested templates included"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FreshCopy();
        c.damage();
        // As the game loads content: the records, then every template built once.
        std::optional<ContentError> error;
        auto content = GameContent::Load(dir());
        // The records must load. If Load refused the copy, the case would belong in the table of
        // the test above.
        ASSERT_TRUE(content.ok()) << content.error().what();
        auto templates = TemplateLibrary::LoadFolder(dir() / "templates");
        if (!templates)
        {
            error = templates.error();
        }
        else
        {
            // Building the templates needs the component types and the materials, so both are
            // registered before Validate. This runs again for each case that gets this far.
            RegisterGameComponents();
            content->RegisterMaterials();
            error = templates->Validate();
        }
        // Still empty when both steps accepted the damaged template.
        ASSERT_TRUE(error.has_value());
        // File and path are compared by their ends, so a row can leave out the folder or the
        // component's index. An empty path in the table matches any path here, unlike in the test
        // above.
        EXPECT_TRUE(error->file().ends_with(c.file)) << error->what();
        EXPECT_TRUE(error->path().ends_with(c.path)) << error->what();
        EXPECT_NE(error->expected().find(c.expected), std::string::npos) << error->what();
    }
    // The loop registered material objects that belong to the damaged copies; this registers the
    // shipped ones again for the tests that follow.
    Testing::ShippedContent().RegisterMaterials();
}

TEST_F(ContentCopy, SyntaxErrorNamesTheLineAndNestedPath)
{
    // The value missing between the two commas stands on the third line of the text. 25 is element
    // 0 and 30 is element 1, so the path must end in [2].
    WriteText("config/GameConfig.json",
              "{\n  \"ui\": {\n    \"chestSmallCoinsGainArray\": [25, 30,, 40]\n  }\n}\n");
    const auto loaded = GameContent::Load(dir());
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().file(), "config/GameConfig.json");
    EXPECT_EQ(loaded.error().path(), "ui.chestSmallCoinsGainArray[2]");
    EXPECT_NE(loaded.error().expected().find("line 3"), std::string::npos) << loaded.error().what();
}

TEST_F(ContentCopy, LoaderKeepsDefaultsTrimsNicknamesAndFixesItemTypes)
{
    // The fields a match cannot be played without, and nothing else.
    WriteText("config/GameConfig.json", R"({"game": {"throwCount": 4, "minMaxMagnitude": [0.1, 1],
        "percentOfScreenWidthUseToAim": 40, "percentOfScreenHeightUseToAim": 30},
        "theme": {"selectedTheme": 1}})");
    // Covers blanks around a name, a Windows line end, an empty line and a line with only a tab.
    // The blank inside "Gamma Ray" has to stay, and the lines without text must not become empty
    // names.
    WriteText("text/nicknames.txt", "  Alpha \r\n\n\t\nBeta\nGamma Ray\n\n");
    // Gives a disc the type of a character; the loader has to go by the type of the category.
    EditJson("skins/Discs.json",
             [](json& j) { j["unlockableContentArray"][3]["unlockableContentType"] = "CHARACTER"; });

    auto loaded = GameContent::Load(dir());
    ASSERT_TRUE(loaded.ok()) << loaded.error().what();
    const GameContent& content = loaded.value();
    EXPECT_EQ(content.config.game.throwCount, 4);
    // Neither this key nor the whole ui group is in the file written above, so both values are the
    // defaults of the records.
    EXPECT_FLOAT_EQ(content.config.game.terrainLength, 10.0f);
    EXPECT_EQ(content.config.ui.softGainWithFreeRV, 250u);
    EXPECT_EQ(content.nicknames, (std::vector<std::string>{"Alpha", "Beta", "Gamma Ray"}));
    const auto& discs = content.assets.unlockableContentInfoArray(content.config.theme)[1];
    EXPECT_EQ(discs.unlockableContentArray[3].unlockableContentType, UnlockableContentType::DISC);
    // Compares addresses: levels() has to return the list of the selected theme itself, index 1
    // here, and not a copy or the list of theme 0.
    EXPECT_EQ(&content.assets.levels(content.config.theme), &content.assets.themes[1].levels);
}

TEST_F(ContentCopy, MaterialsAreNamedByTheirFilesAndGoToTheLibrary)
{
    // There is no "name" key, so the name Sky_Test can only come from the file name.
    WriteText("materials/Sky_Test.json",
              R"({"shader": "Sky", "vectors": [{"name": "_Tiling", "value": [2, 1, 0, 0]}]})");
    auto loaded = GameContent::Load(dir());
    ASSERT_TRUE(loaded.ok()) << loaded.error().what();
    const auto& materials = loaded.value().materials;
    const auto it = std::find_if(materials.begin(), materials.end(),
                                 [](const MaterialPtr& m) { return m->name == "Sky_Test"; });
    // Fatal, because the iterator is dereferenced below.
    ASSERT_NE(it, materials.end());
    EXPECT_EQ((*it)->shader, "Sky");
    EXPECT_EQ((*it)->GetVector("_Tiling"), glm::vec4(2, 1, 0, 0));

    loaded.value().RegisterMaterials();
    // Compares pointers, so the library must hand out the very object that the content holds and
    // not an equal one.
    EXPECT_EQ(MaterialLibrary::Find("Sky_Test"), *it);
    // Later tests build levels that name the shipped materials.
    Testing::ShippedContent().RegisterMaterials();
}
