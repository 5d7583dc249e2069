/*
 * Drives the command line end to end inside the test process. RunDiscDuel turns a list of words
 * into argv, parses it, runs the game if parsing gave options, and hands back the exit code and
 * the captured output. The tests work on temporary data and content folders and check what a run
 * leaves behind: the save, JSON log lines, a PNG and messages on stderr. Runs that share a data
 * folder depend on their order, as a later one loads what an earlier one saved.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "game/app/GameApp.h"
#include "support/TempFolder.h"

using namespace Corvel;
using Corvel::Testing::TempFolder;

namespace
{
const std::filesystem::path kContent = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";

// Returns RunGame's code, or the one ParseGameOptions stored in code when it gave no options. The
// words are taken by value because the program name goes in front and argv needs writable
// characters.
int RunDiscDuel(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr)
{
    args.insert(args.begin(), "discduel");
    std::vector<char*> argv;
    for (auto& a : args)
    {
        // These pointers lead into the strings of args, so args must not change after this loop.
        argv.push_back(a.data());
    }
    int code = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto options = ParseGameOptions(static_cast<int>(argv.size()), argv.data(), code);
    if (options)
    {
        code = RunGame(*options);
    }
    // Both captures are ended even when the caller wants no text, because gtest allows one active
    // capture per stream.
    const std::string o = testing::internal::GetCapturedStdout();
    const std::string e = testing::internal::GetCapturedStderr();
    if (out != nullptr)
        *out = o;
    if (err != nullptr)
        *err = e;
    return code;
}

// Any line that is not empty must be valid JSON; parse throws on other text, which fails the
// calling test.
std::vector<nlohmann::json> JsonLines(const std::string& text)
{
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty())
        {
            lines.push_back(nlohmann::json::parse(line));
        }
    }
    return lines;
}
} // namespace

TEST(GameApp, HeadlessBootLoadsTheSavedLevelAndSavesOnExit)
{
    TempFolder data;
    // The first of three runs on one folder only stores two save values; the next boots from them,
    // and the last prints the save.
    ASSERT_EQ(RunDiscDuel({"--content", kContent.string(), "--data-dir", data.path().string(), "--set-save",
                           "levelProgression=13", "--set-save", "postGameLevelDoneCount=5"}),
              kExitOk);
    std::string out;
    ASSERT_EQ(RunDiscDuel({"--headless", "--content", kContent.string(), "--data-dir", data.path().string(),
                           "--frames", "30", "--log-json", "--utc-now", "1767225600"},
                          &out),
              kExitOk);
    const auto lines = JsonLines(out);
    ASSERT_FALSE(lines.empty());
    // 12 levels, the first two of them onboarding: 2 + 5 mod 10.
    EXPECT_EQ(lines.back(), (nlohmann::json{{"event", "level_loaded"}, {"index", 7}, {"theme", 0}}));

    std::string dump;
    ASSERT_EQ(RunDiscDuel({"--content", kContent.string(), "--data-dir", data.path().string(), "--dump-save"},
                          &dump),
              kExitOk);
    const auto save = nlohmann::json::parse(dump);
    EXPECT_EQ(save["sessionCount"], 1);
    EXPECT_EQ(save["firstApplicationLaunchTime"], 1767225600);
    EXPECT_EQ(save["lastApplicationQuitTime"], 1767225600) << "half a second of play is no whole second";
    EXPECT_EQ(save["levelProgression"], 13);
}

TEST(GameApp, BadArgumentsAndBadContentHaveTheirExitCodes)
{
    TempFolder data;
    std::string err;
    EXPECT_EQ(RunDiscDuel({"--frames", "-3"}, nullptr, &err), kExitBadArguments);
    EXPECT_EQ(RunDiscDuel({"--no-such-option"}), kExitBadArguments);
    EXPECT_EQ(RunDiscDuel({"--headless", "--content", kContent.string(), "--data-dir", data.path().string(),
                           "--theme", "9"},
                          nullptr, &err),
              kExitBadArguments);
    // Each run given err overwrites it, so this is the text of the --theme 9 run.
    EXPECT_NE(err.find("--theme 9"), std::string::npos);
    EXPECT_EQ(RunDiscDuel({"--content", kContent.string(), "--data-dir", data.path().string(), "--set-save",
                           "nope=1"}),
              kExitBadArguments);

    TempFolder content;
    std::filesystem::copy(kContent, content.path(), std::filesystem::copy_options::recursive);
    // Opening the stream empties the copied file, and the temporary closes it at the end of the
    // statement, so the new text is on disk before the check reads it.
    std::ofstream(content.path() / "config" / "GameConfig.json") << R"({"game": {"throwCount": "three"}})";
    EXPECT_EQ(RunDiscDuel({"--check-content", "--content", content.path().string()}, nullptr, &err),
              kExitBadContent);
    EXPECT_NE(err.find("GameConfig.json: game.throwCount: a whole number"), std::string::npos) << err;

    // The good config goes back first, so the level file written next is the only thing wrong in
    // the folder.
    std::filesystem::copy(kContent / "config" / "GameConfig.json",
                          content.path() / "config" / "GameConfig.json",
                          std::filesystem::copy_options::overwrite_existing);
    std::ofstream(content.path() / "templates" / "levels" / "classic" / "Classic_Level_03.json")
        << R"({"components": [{"type": "Level", "m_endBoard": "Nowhere"}]})";
    EXPECT_EQ(RunDiscDuel({"--check-content", "--content", content.path().string()}, nullptr, &err),
              kExitBadContent);
    EXPECT_NE(err.find("Classic_Level_03.json: components[0].m_endBoard: a path to an object"),
              std::string::npos)
        << err;

    // The shipped content with one level per theme: each level's fan of throws takes a while under
    // the sanitizers, and LevelCheck's own tests cover every level.
    TempFolder shipped;
    std::filesystem::copy(kContent, shipped.path(), std::filesystem::copy_options::recursive);
    for (const char* theme : {"Classic", "Frost", "Marble"})
    {
        const auto file = shipped.path() / "themes" / (std::string(theme) + ".json");
        // The reading stream is a temporary that closes with this statement, before the same file
        // is opened for writing.
        nlohmann::json record = nlohmann::json::parse(std::ifstream(file));
        record["levels"] = nlohmann::json::array({record["levels"][0]});
        std::ofstream(file) << record.dump(2);
    }
    std::string out;
    EXPECT_EQ(RunDiscDuel({"--check-content", "--content", shipped.path().string()}, &out), kExitOk);
    EXPECT_NE(out.find("content OK"), std::string::npos);
}

TEST(GameApp, OffscreenRunWritesTheScreenshotAtItsGameTimeThenQuits)
{
    TempFolder data;
    const std::filesystem::path shot = data.path() / "level.png";
    std::string err;
    ASSERT_EQ(RunDiscDuel({"--offscreen", "--content", kContent.string(), "--data-dir", data.path().string(),
                           "--screenshot", shot.string(), "--screenshot-at", "0.5"},
                          nullptr, &err),
              kExitOk)
        << err;
    std::ifstream in(shot, std::ios::binary);
    // 24 bytes reach the end of the height: 8 of PNG signature, 4 of chunk length, 4 of chunk
    // type, then the width at 16 and the height at 20.
    std::vector<unsigned char> header(24);
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(header.data()), 24)) << "the PNG was written";
    // PNG numbers are big-endian. A width of 540 is stored as 0, 0, 2, 28, and 2 * 256 + 28 = 540.
    auto be32 = [&](int at)
    { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
    EXPECT_EQ(be32(16), 540) << "the portrait window's width";
    EXPECT_EQ(be32(20), 960);

    // The parent folders do not exist, so the image has nowhere to go.
    EXPECT_EQ(RunDiscDuel({"--offscreen", "--content", kContent.string(), "--data-dir", data.path().string(),
                           "--screenshot", (data.path() / "no" / "such" / "folder.png").string(),
                           "--screenshot-at", "0"}),
              kExitBadArguments)
        << "a screenshot that cannot be written fails the run";
}
