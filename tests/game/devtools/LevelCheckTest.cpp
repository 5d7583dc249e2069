/*
 * Runs the level check on the shipped content and on copies of it in which one level has been
 * broken on purpose. Each broken case edits the level's JSON through a lambda, loads the whole
 * copy again and gets back a list of problem texts. The tests join that list into one string and
 * search it for the fault's wording, and some also for wording that must be absent. Cases share
 * nothing, as each starts from a fresh copy of the content.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game/app/GameContent.h"
#include "game/boot/GameComponents.h"
#include "game/devtools/LevelCheck.h"
#include "support/GameWorld.h"
#include "support/TempFolder.h"

using namespace Corvel;
using Corvel::Testing::TempFolder;

namespace
{
// Ends each problem with a newline, so the result serves both for searching and as the failure
// message. No problems give an empty string.
std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

/// No throws: the checks of a level's make-up alone.
LevelCheckOptions NoThrows()
{
    LevelCheckOptions options;
    // With no angle and no power left there is nothing to throw, which also keeps these checks
    // quick.
    options.throwAngles.clear();
    options.throwPowers.clear();
    return options;
}

/// Runs the level check on a copy of the shipped content after `edit` changed one level file.
/// The edited level's theme lists only that level, and the other themes only their first one.
std::vector<std::string> CheckEditedLevel(const std::string& relative,
                                          const std::function<void(nlohmann::json&)>& edit,
                                          const LevelCheckOptions& options = NoThrows())
{
    TempFolder folder;
    const auto source = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";
    // The edits below overwrite files, so they go to a copy and the source tree stays as it is.
    std::filesystem::copy(source, folder.path(), std::filesystem::copy_options::recursive);
    const auto file = folder.path() / relative;
    nlohmann::json level = nlohmann::json::parse(std::ifstream(file));
    edit(level);
    // The unnamed stream is closed at the end of this statement, so the edited level is fully on
    // disk before the content is loaded from the folder.
    std::ofstream(file) << level.dump(2);
    const std::string name = std::filesystem::path(relative).stem().string();
    for (const char* theme : {"Classic", "Frost", "Marble"})
    {
        const auto themeFile = folder.path() / "themes" / (std::string(theme) + ".json");
        nlohmann::json record = nlohmann::json::parse(std::ifstream(themeFile));
        // True when the level's file name starts with the theme's name: Marble_Level_01 belongs to
        // Marble, while Classic and Frost fall back to their first level. A level passed to this
        // helper must follow that naming, or no theme would list it for its edit.
        const bool edited = name.rfind(theme, 0) == 0;
        record["levels"] = nlohmann::json::array({edited ? nlohmann::json(name) : record["levels"][0]});
        std::ofstream(themeFile) << record.dump(2);
    }
    auto content = GameContent::Load(folder.path());
    auto templates = TemplateLibrary::LoadFolder(folder.path() / "templates");
    EXPECT_TRUE(content.ok() && templates.ok());
    content.value().RegisterMaterials();
    RegisterGameComponents();
    return CheckLevels(content.value(), templates.value(), options);
}

// Looks only at direct children and returns the first with that name, or nullptr. The pointer
// leads into the given JSON, so writing through it changes the level itself. Callers dereference
// it at once, so the name they ask for must exist in the level they edit.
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
    // The whole fan of throws runs in --check-content; here the checks without throws.
    Testing::ShippedContent().RegisterMaterials();
    const auto problems = CheckLevels(Testing::ShippedContent(), Testing::ShippedTemplates(), NoThrows());
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST(LevelCheck, ThrowsThatNoKillZoneCatchesOrThatNeverEndAreNamed)
{
    LevelCheckOptions options;
    // These values come back in the expected texts: 0 is "straight ahead", 30 is "30 degrees
    // right", and powers 0.3 and 1.2 are 30 % and 120 %.
    options.throwAngles = {0.0f, 30.0f};
    options.throwPowers = {0.3f, 1.2f};
    struct Case
    {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        // The texts stop at "at (", so the exact place where the disc ended is not pinned down.
        std::vector<std::string> expected;
        // Throws that must not be reported, which shows that the check names the failing throw and
        // not simply all throws on the level.
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"a kill zone that stops 4 units short of the board's end",
         [](nlohmann::json& l)
         {
             auto& kill = (*Child(l, "Killzone"));
             // Position and size change together: a box centred on z 7 and 14 long runs from 0 to
             // 14. The weak throws must still end without a complaint, and only the strong one
             // straight ahead is expected to get past it.
             kill["position"][2] = 7.0f;
             kill["components"][0]["size"][2] = 14.0f;
         },
         {"Classic_Level_01.json: the throw straight ahead at 120 % power falls below the board outside "
          "every "
          "\"Killzone\" trigger, at ("},
         {"the throw straight ahead at 30 % power", "the throw 30 degrees right at 30 % power"}},
        {"a kill zone so deep that a falling disc drifts down for longer than a throw may take",
         [](nlohmann::json& l) { (*Child(l, "Killzone"))["position"][1] = -30.0f; },
         {"Classic_Level_01.json: the throw straight ahead at 120 % power does not end within 16 s: the disc "
          "is Out "
          "at ("},
         {"the throw straight ahead at 30 % power"}},
    };
    for (const auto& c : cases)
    {
        const std::string text =
            Join(CheckEditedLevel("templates/levels/classic/Classic_Level_01.json", c.edit, options));
        for (const auto& expected : c.expected)
            EXPECT_NE(text.find(expected), std::string::npos) << c.what << "\n" << text;
        for (const auto& absent : c.absent)
            EXPECT_EQ(text.find(absent), std::string::npos) << c.what << "\n" << text;
        // Frost's first level is checked in the same run but was not edited, so the fault must not
        // spread to it.
        EXPECT_EQ(text.find("Frost_Level_01"), std::string::npos) << text;
    }
}

TEST(LevelCheck, ALevelWhoseOpponentSweepMissesARankIsNamed)
{
    // Marble_Level_01 without its Great marker: the opponent's Great search finds nothing.
    const auto problems = CheckEditedLevel("templates/levels/marble/Marble_Level_01.json",
                                           [](nlohmann::json& l)
                                           {
                                               auto& markers = (*Child(l, "Zones"))["children"];
                                               for (auto it = markers.begin(); it != markers.end(); ++it)
                                                   if ((*it)["components"][1]["targetRank"] == "Great")
                                                   {
                                                       markers.erase(it);
                                                       // Erasing invalidates the iterator, so the loop has
                                                       // to end here. One removal is enough for the search
                                                       // to come up empty.
                                                       break;
                                                   }
                                           });
    const std::string text = Join(problems);
    EXPECT_NE(
        text.find("Marble_Level_01.json: the opponent's sweep from the spawn point reaches no GREAT zone"),
        std::string::npos)
        << text;
    // The other rank's marker is still there, so only the missing one may be named.
    EXPECT_EQ(text.find("reaches no EXCELLENT zone"), std::string::npos) << text;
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
    // The first two cases expect the same text: a kill zone without any box and one whose box is
    // only 2 by 2 by 2 both fail to lie below the whole board.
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
             // Only the first zone is changed; one bad volume is enough for the fault to be
             // reported.
             auto& zone = (*Child(l, "Zones"))["children"][0];
             (*Child(zone, "Volume"))["components"][0]["isTrigger"] = false;
         },
         "is not a trigger on a body with a Target"},
        {"a zone over a hole",
         [](nlohmann::json& l)
         {
             auto& board = (*Child(l, "Board"))["components"][3];
             // Every row gets the same hole, so the case does not depend on which row a zone's
             // centre lies over.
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
        // File name and fault are searched for separately, since other words, such as a zone's
        // name, may stand between them. Further problems caused by the same edit do not fail the
        // case.
        EXPECT_NE(text.find("Classic_Level_02.json: "), std::string::npos) << c.what << "\n" << text;
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.what << "\n" << text;
    }
}
