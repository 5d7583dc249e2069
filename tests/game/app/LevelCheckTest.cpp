/*
 * Checks that the level check accepts the shipped levels and names the fault in a broken one. Each
 * broken case gets its own copy of the content, changes one level file as JSON, then loads the
 * copy and runs the check on it, so the shipped files stay as they are. Problems come back as
 * lines of text, and the tests look for the file name and part of the message in them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game/app/GameComponents.h"
#include "game/app/GameContent.h"
#include "game/app/LevelCheck.h"
#include "support/GameWorld.h"
#include "support/TempFolder.h"

using namespace Corvel;
using Corvel::Testing::TempFolder;

namespace
{
std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

/// Runs the level check on a copy of the shipped content after `edit` changed one level file.
std::vector<std::string> CheckEditedLevel(const std::string& relative,
                                          const std::function<void(nlohmann::json&)>& edit)
{
    TempFolder folder;
    const auto source = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";
    std::filesystem::copy(source, folder.path(), std::filesystem::copy_options::recursive);
    const auto file = folder.path() / relative;
    nlohmann::json level = nlohmann::json::parse(std::ifstream(file));
    edit(level);
    // The stream is a temporary, closed at the end of this statement, so the edited text is on
    // disk before the load below reads the file.
    std::ofstream(file) << level.dump(2);
    auto content = GameContent::Load(folder.path());
    auto templates = TemplateLibrary::LoadFolder(folder.path() / "templates");
    EXPECT_TRUE(content.ok() && templates.ok());
    // Materials and component types are registered before the check runs on the content.
    content.value().RegisterMaterials();
    RegisterGameComponents();
    return CheckLevels(content.value(), templates.value());
}

// The result points into the array inside `node`, so an edit through it changes the level itself.
// Only direct children are searched, the first match wins, and null means no child has that name.
nlohmann::json* Child(nlohmann::json& node, const std::string& name)
{
    for (auto& child : node["children"])
        if (child.value("name", "") == name)
            return &child;
    return nullptr;
}
} // namespace

TEST(LevelCheck, EveryShippedLevelPasses)
{
    Testing::ShippedContent().RegisterMaterials();
    const auto problems = CheckLevels(Testing::ShippedContent(), Testing::ShippedTemplates());
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST(LevelCheck, BrokenLevelsAreNamedWithTheirFault)
{
    const std::string level = "templates/levels/classic/Classic_Level_02.json";
    struct Case
    {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        const char* expected;
    };
    // The edits reach components by index, so they depend on the order in the level file:
    // component 3 of "Board" must be the one holding "m_Zsubdivisions".
    const Case cases[] = {
        {"no kill zone", [](nlohmann::json& l) { Child(l, "Killzone")->erase("components"); },
         "no \"Killzone\" trigger below the whole board"},
        {"a kill zone too small",
         [](nlohmann::json& l) {
             (*Child(l, "Killzone"))["components"][0]["size"] = {2, 2, 2};
         },
         "no \"Killzone\" trigger below the whole board"},
        {"a zone volume that is no trigger",
         [](nlohmann::json& l)
         {
             auto& zone = (*Child(l, "Zones"))["children"][0];
             (*Child(zone, "Volume"))["components"][0]["isTrigger"] = false;
         },
         "is not a trigger on a body with a Target"},
        {"a zone over a hole",
         [](nlohmann::json& l)
         {
             auto& board = (*Child(l, "Board"))["components"][3];
             for (auto& row : board["m_Zsubdivisions"])
                 row["holesPosition"] = {1};
         },
         "zone's centre is not over solid board"},
        {"the end marker lost", [](nlohmann::json& l) { l["components"][0].erase("m_endBoard"); },
         "m_startBoard and m_endBoard must name the board's markers"},
    };
    for (const auto& c : cases)
    {
        const auto problems = CheckEditedLevel(level, c.edit);
        const std::string text = Join(problems);
        // The lines are searched as one text, so further problems caused by the same edit do not
        // fail the case.
        EXPECT_NE(text.find("Classic_Level_02.json: "), std::string::npos) << c.what << "\n" << text;
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.what << "\n" << text;
    }
}
