/*
 * Runs the game from its command line and checks exit codes, messages, log lines, saves and
 * pictures. Most tests call the option parser and RunGame inside this process through RunDiscDuel,
 * which captures both output streams. The kill test starts the built executable through
 * DiscDuelProcess instead, since a SIGKILL in this process would end the test runner. Runs that
 * use a save get a temporary data folder, so a save passes only between runs naming the same one.
 * Bad content is made in a temporary copy of the content folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/TemplateLibrary.h"
#include "engine/platform/Clock.h"
#include "game/app/SavedDatas.h"
#include "game/boot/GameApp.h"
#include "game/boot/GameOptions.h"
#include "game/devtools/ScreenshotTrigger.h"
#include "game/match/GameManager.h"
#include "support/TempFolder.h"

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawn so that the
// child gets the same environment as the test.
extern char** environ;

using namespace Corvel;
using Corvel::Testing::TempFolder;

namespace
{
const std::filesystem::path kContent = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";

// Returns the parser's code if it yields no options, and otherwise what RunGame returns. The
// arguments are taken by value because the list is extended here and argv points into its strings.
int RunDiscDuel(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr)
{
    // The program name takes the place of argv[0]. It has to go in before the pointers are
    // collected, since inserting moves the strings and would leave earlier pointers dangling.
    args.insert(args.begin(), "discduel");
    std::vector<char*> argv;
    for (auto& a : args)
    {
        argv.push_back(a.data());
    }
    int code = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto options = ParseGameOptions(static_cast<int>(argv.size()), argv.data(), code);
    // Without options there is nothing to run, and the parser has already put the exit code into
    // code, as it does for a bad argument.
    if (options)
    {
        code = RunGame(*options);
    }
    // Both captures are ended even if the caller wants neither text. Googletest allows one capture
    // of a stream at a time, so one left open would abort the next run.
    const std::string o = testing::internal::GetCapturedStdout();
    const std::string e = testing::internal::GetCapturedStderr();
    if (out != nullptr)
        *out = o;
    if (err != nullptr)
        *err = e;
    return code;
}

/// The discduel executable running in a process of its own, its stdout read line by line and its
/// stderr sent to a file.
class DiscDuelProcess
{
public:
    DiscDuelProcess(const std::vector<std::string>& args, const std::filesystem::path& errFile)
    {
        int fds[2];
        // On failure the object keeps its initial values: running() is false and the destructor
        // has nothing to kill or close.
        if (pipe(fds) != 0)
        {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These actions run in the child in the order they are added. The write end must become
        // its stdout before the two original descriptors are closed.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> all{DISCDUEL_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
        {
            argv.push_back(a.data());
        }
        // The argument list has no length of its own; the null pointer marks its end. The strings
        // in all are complete by now, so the pointers stay valid.
        argv.push_back(nullptr);
        // posix_spawn returns an error number and may leave the process id unspecified, so it is
        // set back to -1 for running() and Kill().
        if (posix_spawn(&m_pid, DISCDUEL_BINARY, &actions, nullptr, argv.data(), environ) != 0)
        {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its copy of the write end. While it stays open, a read would
        // never report the end of the output, even after the child has gone.
        close(fds[1]);
        m_out = fds[0];
    }
    // A copy would kill the same process and close the same descriptor a second time.
    DiscDuelProcess(const DiscDuelProcess&) = delete;
    DiscDuelProcess& operator=(const DiscDuelProcess&) = delete;
    ~DiscDuelProcess()
    {
        // This also ends the child when a failed ASSERT leaves the test early, so that no game
        // keeps running behind the test runner.
        Kill();
        if (m_out >= 0)
        {
            close(m_out);
        }
    }

    // True from a successful start until Kill(). It does not ask the system, so a process that has
    // ended by itself still counts as running.
    bool running() const { return m_pid > 0; }

    /// The next line of its stdout; nullopt at its end or after `timeout` of wall time.
    std::optional<std::string> ReadLine(std::chrono::seconds timeout)
    {
        // One deadline for the whole call. Output arriving in many small pieces uses up the same
        // time instead of starting it afresh.
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (true)
        {
            // The buffer is searched before the pipe is read, because one chunk can hold several
            // lines. With "ab\ncd" buffered the call returns "ab", drops the newline and keeps
            // "cd" for the next call.
            if (const auto end = m_buffer.find('\n'); end != std::string::npos)
            {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            // Rounded down to whole milliseconds, so less than one millisecond left counts as time
            // up.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
            {
                return std::nullopt;
            }
            pollfd wait{m_out, POLLIN, 0};
            // Zero means the wait ran out and a negative value an error such as an interrupting
            // signal. Both go round again, and the deadline check decides whether to go on.
            if (poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            {
                continue;
            }
            char chunk[4096];
            const ssize_t got = read(m_out, chunk, sizeof(chunk));
            // Zero is the end of the output. Text after the last newline is not handed out as a
            // line.
            if (got <= 0)
            {
                return std::nullopt;
            }
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }

    /// SIGKILL: the process gets no chance to save on its way out.
    void Kill()
    {
        // The test for a positive id makes a second call do nothing. It also matters because kill
        // with -1 would signal every process this user may signal.
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            // Blocks until the process is really gone and releases its entry in the process table.
            // After this the child can no longer write to its save.
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
};

// Parses each line that is not empty and throws on one that is not JSON, so stray text on stdout
// fails a test that uses this.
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
/// The indices of the levels a --log-json run loaded, in order.
std::vector<int> LoadedLevels(const std::string& out)
{
    std::vector<int> levels;
    for (const auto& line : JsonLines(out))
    {
        // Lines of other kinds may have no "event"; value() then gives the empty string instead of
        // throwing.
        if (line.value("event", "") == "level_loaded")
        {
            levels.push_back(line["index"].get<int>());
        }
    }
    return levels;
}
} // namespace

TEST(GameApp, HeadlessBootLoadsTheSavedLevelAndSavesOnExit)
{
    TempFolder data;
    // This run only writes the save. A progression of 13 is past the last of the 12 levels, so the
    // next run has to choose its level by the post-game count of 5.
    ASSERT_EQ(RunDiscDuel({"--content", kContent.string(), "--data-dir", data.path().string(), "--set-save",
                           "levelProgression=13", "--set-save", "postGameLevelDoneCount=5"}),
              kExitOk);
    std::string out;
    // Uses the same data folder, so it boots from the values just written. The fixed clock makes
    // the launch and quit times below exact.
    ASSERT_EQ(RunDiscDuel({"--headless", "--content", kContent.string(), "--data-dir", data.path().string(),
                           "--frames", "30", "--log-json", "--utc-now", "1767225600"},
                          &out),
              kExitOk);
    const auto lines = JsonLines(out);
    // back() on an empty list is undefined, so the test stops here if nothing was logged.
    ASSERT_FALSE(lines.empty());
    // 12 levels, the first two of them onboarding: 2 + 5 mod 10.
    EXPECT_EQ(lines.back(), (nlohmann::json{{"event", "level_loaded"}, {"index", 7}, {"theme", 0}}));

    std::string dump;
    ASSERT_EQ(RunDiscDuel({"--content", kContent.string(), "--data-dir", data.path().string(), "--dump-save"},
                          &dump),
              kExitOk);
    const auto save = nlohmann::json::parse(dump);
    // Only the headless run counts as a session; writing the save beforehand did not.
    EXPECT_EQ(save["sessionCount"], 1);
    EXPECT_EQ(save["firstApplicationLaunchTime"], 1767225600);
    EXPECT_EQ(save["lastApplicationQuitTime"], 1767225600) << "half a second of play is no whole second";
    EXPECT_EQ(save["levelProgression"], 13);
}

TEST(GameApp, BadArgumentsAndBadContentHaveTheirExitCodes)
{
    TempFolder data;
    const std::string shot = (data / "shot.png").string();
    const std::string notSeconds = "--screenshot-at: expected a finite number of seconds of at least 0";
    const std::string drawnNothing = "--screenshot: needs a drawn run (a window or --offscreen); ";
    const std::string shotsDrawNothing = "--shots: needs a drawn run (a window or --offscreen); ";
    const std::string notPositive = "--shot-every: expected a finite number of seconds above 0";
    const std::string shots = (data / "shots").string();
    // A plain file where a folder is wanted, for the last bad argument. The temporary stream
    // closes at the end of the statement, so the file is complete before any run looks at it.
    std::ofstream(data / "a-file") << "not a folder";
    const std::string fileNotFolder = (data / "a-file").string();
    // Each bad command line and what its message says. Every line also names the content and a data
    // folder, and the short headless runs in it would boot and succeed if the bad part were ignored.
    const struct
    {
        std::vector<std::string> args;
        std::string message;
    } badArguments[] = {
        {{"--headless", "--frames", "-3"}, "--frames: expected a whole number of at least 1, got \"-3\""},
        {{"--headless", "--frames", "1.5"}, "--frames: expected a whole number of at least 1, got \"1.5\""},
        {{"--headless", "--frames", "5", "--no-such-option"}, "--no-such-option"},
        {{"--headless", "--theme", "9"}, "--theme 9"},
        {{"--set-save", "nope=1"}, "unknown save member"},
        {{"--headless", "--frames", "5", "--seed", ""},
         "--seed: expected a whole number from 0 to 4294967295, got an empty value"},
        {{"--headless", "--frames", "5", "--seed", "4294967296"},
         "--seed: expected a whole number from 0 to 4294967295"},
        {{"--headless", "--frames", "5", "--screenshot-at", "nan"}, notSeconds + ", got \"nan\""},
        {{"--headless", "--frames", "5", "--screenshot-at", "inf"}, notSeconds + ", got \"inf\""},
        {{"--headless", "--frames", "5", "--screenshot-at=-0.5"}, notSeconds + ", got \"-0.5\""},
        {{"--headless", "--frames", "5", "--screenshot", shot}, drawnNothing + "--headless draws nothing"},
        {{"--shoot", "3,0", "--screenshot", shot}, drawnNothing + "--shoot runs headless and draws nothing"},
        {{"--headless", "--frames", "5", "--matches", "3"}, "--matches: needs --autoplay"},
        {{"--headless", "--autoplay", "--matches", "abc"},
         "--matches: expected a whole number of at least 1, got \"abc\""},
        {{"--headless", "--autoplay", "--matches", "0"}, "--matches: expected a whole number of at least 1"},
        {{"--headless", "--autoplay", "--utc-step", "3600"}, "--utc-step: needs --utc-now T and --autoplay"},
        {{"--headless", "--frames", "5", "--utc-now", "1767225600", "--utc-step", "3600"},
         "--utc-step: needs --utc-now T and --autoplay"},
        {{"--headless", "--autoplay", "--utc-now", "1767225600", "--utc-step", "0"},
         "--utc-step: expected a whole number of seconds from 1 to 4294967295"},
        {{"--offscreen", "--frames", "5", "--shots", shots, "--shot-every", "0"}, notPositive + ", got \"0\""},
        {{"--offscreen", "--frames", "5", "--shots", shots, "--shot-every=-1"}, notPositive + ", got \"-1\""},
        {{"--offscreen", "--frames", "5", "--shots", shots, "--shot-every", "nan"}, notPositive + ", got \"nan\""},
        {{"--offscreen", "--frames", "5", "--shots", shots, "--shot-every", "2s"}, notPositive + ", got \"2s\""},
        {{"--offscreen", "--frames", "5", "--shots", shots}, "--shots: needs --shot-every S"},
        {{"--headless", "--frames", "5", "--ads-fill", "1.5"}, "--ads-fill: expected a share from 0 to 1, got \"1.5\""},
        {{"--headless", "--frames", "5", "--ads-load-fail", "nan"},
         "--ads-load-fail: expected a share from 0 to 1, got \"nan\""},
        {{"--headless", "--frames", "5", "--ads-dismiss-early=-0.1"}, "--ads-dismiss-early: expected a share from 0 to 1"},
        {{"--headless", "--frames", "5", "--no-ads", "--ads-display-fail", "0.5"},
         "--ads-display-fail: has nothing to set with --no-ads"},
        {{"--headless", "--frames", "5", "--ads-agent", "network"}, "--ads-agent"},
        {{"--headless", "--frames", "5", "--ads-preview", "banner"}, "--ads-preview"},
        {{"--offscreen", "--frames", "5", "--shot-every", "1"}, "--shot-every: needs --shots DIR"},
        {{"--headless", "--frames", "5", "--shots", shots, "--shot-every", "1"},
         shotsDrawNothing + "--headless draws nothing"},
        {{"--shoot", "3,0", "--shots", shots, "--shot-every", "1"},
         shotsDrawNothing + "--shoot runs headless and draws nothing"},
        {{"--offscreen", "--frames", "5", "--shots", fileNotFolder, "--shot-every", "1"},
         "--shots: cannot make the folder \"" + fileNotFolder + "\""},
    };
    std::string err;
    for (const auto& bad : badArguments)
    {
        // The entry is const, so the shared folder arguments are added to a copy.
        std::vector<std::string> args = bad.args;
        args.insert(args.end(), {"--content", kContent.string(), "--data-dir", data.path().string()});
        std::string line;
        for (const auto& arg : args)
        {
            // Quoted so that an empty argument still shows in the failure text, as ''.
            line += " '" + arg + "'";
        }
        EXPECT_EQ(RunDiscDuel(args, nullptr, &err), kExitBadArguments) << line << ": " << err;
        // The expected text may be any part of the output, so an entry can name just the option or
        // the start of its message.
        EXPECT_NE(err.find(bad.message), std::string::npos) << line << ": " << err;
    }

    TempFolder content;
    std::filesystem::copy(kContent, content.path(), std::filesystem::copy_options::recursive);
    // Replaces the whole file with this one member, whose value is a word where a number belongs.
    std::ofstream(content.path() / "config" / "GameConfig.json") << R"({"game": {"throwCount": "three"}})";
    EXPECT_EQ(RunDiscDuel({"--check-content", "--content", content.path().string()}, nullptr, &err),
              kExitBadContent);
    EXPECT_NE(err.find("GameConfig.json: game.throwCount: a whole number"), std::string::npos) << err;

    // The good config goes back first, so that the next check can fail only over the level file.
    // Without overwrite_existing the copy would throw, because the file exists.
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
    // A new copy is needed because the other one now holds a broken level.
    std::filesystem::copy(kContent, shipped.path(), std::filesystem::copy_options::recursive);
    for (const char* theme : {"Classic", "Frost", "Marble"})
    {
        const auto file = shipped.path() / "themes" / (std::string(theme) + ".json");
        // The file is read and parsed completely before it is opened for writing below, which
        // empties it.
        nlohmann::json record = nlohmann::json::parse(std::ifstream(file));
        // array() keeps the single level inside a list, as the theme file has it.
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
    // No --frames is given, so it is the picture at half a second that ends this run.
    ASSERT_EQ(RunDiscDuel({"--offscreen", "--content", kContent.string(), "--data-dir", data.path().string(),
                           "--screenshot", shot.string(), "--screenshot-at", "0.5"},
                          nullptr, &err),
              kExitOk)
        << err;
    std::ifstream in(shot, std::ios::binary);
    // A PNG starts with an 8-byte signature, then the 4-byte length and 4-byte type of its first
    // chunk. The width follows at byte 16 and the height at byte 20, so 24 bytes are enough.
    std::vector<unsigned char> header(24);
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(header.data()), 24)) << "the PNG was written";
    // PNG stores numbers with the highest byte first. A width of 540 is the bytes 0, 0, 2, 28,
    // which gives 2 * 256 + 28.
    auto be32 = [&](int at)
    { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
    EXPECT_EQ(be32(16), 540) << "the portrait window's width";
    EXPECT_EQ(be32(20), 960);

    // The parent folders do not exist here and --screenshot is expected to fail over it, while
    // --shots in the next test makes its own.
    EXPECT_EQ(RunDiscDuel({"--offscreen", "--content", kContent.string(), "--data-dir", data.path().string(),
                           "--screenshot", (data.path() / "no" / "such" / "folder.png").string(),
                           "--screenshot-at", "0"}),
              kExitBadArguments)
        << "a screenshot that cannot be written fails the run";
}

TEST(GameApp, OffscreenShotsAreWrittenEveryIntervalOfGameTimeAndSortByTime)
{
    TempFolder data;
    // Neither of the two levels exists yet; the run has to create both.
    const std::filesystem::path folder = data.path() / "shots" / "run";
    std::string err;
    // 100 frames of 1/60 s: 1.67 s of game time, a picture at 0.5, 1.0 and 1.5 s.
    ASSERT_EQ(RunDiscDuel({"--offscreen", "--content", kContent.string(), "--data-dir", data.path().string(),
                           "--frames", "100", "--shots", folder.string(), "--shot-every", "0.5"},
                          nullptr, &err),
              kExitOk)
        << err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().string());
        // Rules out files that were created but hold no real picture.
        EXPECT_GT(entry.file_size(), 1000u) << names.back();
    }
    // A directory is listed in no fixed order. Sorting by name gives the order in time because the
    // numbers are padded with zeros; without padding, 10 would come before 2.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"shot_0001_0.50s.png", "shot_0002_1.00s.png", "shot_0003_1.50s.png"}));
    EXPECT_EQ(ScreenshotTrigger::SeriesFileName(12, 61.25), "shot_0012_61.25s.png");
}

TEST(GameApp, ASessionKilledAfterAMatchHasSavedThatMatch)
{
    TempFolder data;
    // Three matches are asked for so that the session is still going when the second one starts,
    // which is when it gets killed.
    DiscDuelProcess game({"--headless", "--autoplay", "--matches", "3", "--seed", "1", "--log-json",
                          "--content", kContent.string(), "--data-dir", data.path().string()},
                         data / "stderr.txt");
    ASSERT_TRUE(game.running());
    // The level's end asks for a save one second later: 60 frames of the virtual clock at 60 frames
    // per second (61 if the float countdown lands just above zero). The next match starts only after
    // the one-second result pause, the three-frame level load and the two-second opponent search, so
    // once its "level_start" is out the first match's end is on the disk.
    std::optional<nlohmann::json> firstMatch;
    int levelStarts = 0;
    while (levelStarts < 2)
    {
        // The limit of 120 seconds is for each line, not for the whole session. An empty result
        // means the output ended or nothing came in time.
        const std::optional<std::string> line = game.ReadLine(std::chrono::seconds(120));
        ASSERT_TRUE(line.has_value()) << "the session stopped or stalled";
        // With exceptions off, a line that is not JSON gives a discarded value. That value is no
        // object, so both checks below pass over it.
        const auto json = nlohmann::json::parse(*line, nullptr, false);
        if (json.is_object() && json.contains("match"))
        {
            // A later record would replace an earlier one. The loop ends at the second
            // "level_start", so the one kept is expected to be match 0.
            firstMatch = json;
        }
        if (json.is_object() && json.value("event", "") == "analytics" &&
            json.value("name", "") == "level_start")
        {
            ++levelStarts;
        }
    }
    // Comes before the save is read: it waits for the process to end, so the file can no longer
    // change and holds only what was saved during play.
    game.Kill();
    ASSERT_TRUE(firstMatch.has_value());
    ASSERT_EQ((*firstMatch)["match"], 0);

    const SavedDatasRead saved = SavedDatas::ReadFile(data / "product.sav");
    ASSERT_TRUE(saved.ok) << saved.error;
    // The test does not fix who wins. A win must give progression 1, one level done and no
    // attempts; any other outcome gives 0, 0 and one attempt.
    const bool won = (*firstMatch)["outcome"] == "won";
    EXPECT_EQ(saved.record.levelProgression, won ? 1 : 0);
    EXPECT_EQ(saved.record.totalLevelDoneCount, won ? 1 : 0);
    EXPECT_EQ(saved.record.currentLevelAttemps, won ? 0 : 1);
    EXPECT_EQ(saved.record.sessionCount, 1u);
}

TEST(GameApp, ARotatingThemeSelectionIsRefusedByTheCheckAndAtBoot)
{
    TempFolder content;
    TempFolder data;
    std::filesystem::copy(kContent, content.path(), std::filesystem::copy_options::recursive);
    const std::filesystem::path configFile = content.path() / "config" / "GameConfig.json";
    // Read in full before the same file is opened again and emptied for the changed version.
    nlohmann::json config = nlohmann::json::parse(std::ifstream(configFile));
    config["theme"]["selectedTheme"] = -1;
    std::ofstream(configFile, std::ios::trunc) << config.dump(2);

    // Three themes have the indices 0 to 2, so the -1 set above lies just below the range.
    const std::string expected = "config/GameConfig.json: theme.selectedTheme: the index of a theme of "
                                 "assets/GameAssets.json (0 to 2)";
    const std::vector<std::vector<std::string>> runs = {
        {"--check-content", "--content", content.path().string()},
        {"--headless", "--frames", "30", "--content", content.path().string(), "--data-dir",
         data.path().string()},
    };
    // The content check and a real boot must refuse the same config with the same message and exit
    // code.
    for (const auto& run : runs)
    {
        std::string err;
        EXPECT_EQ(RunDiscDuel(run, nullptr, &err), kExitBadContent) << run[0];
        EXPECT_NE(err.find(expected), std::string::npos) << run[0] << ": " << err;
    }
    EXPECT_FALSE(std::filesystem::exists(data / "product.sav")) << "the game never booted";
}

TEST(GameApp, ARunLeavesNoneOfItsChoicesOrServicesBehind)
{
    // Tests, benchmarks and tools run the game several times in one process: what one run chose
    // on its command line must not reach the next one.
    TempFolder chosen;
    TempFolder fresh;
    // A moment long past, so the system's clock cannot happen to show it when the run is over.
    constexpr std::uint32_t kFixedNow = 1000000000;
    std::string out;
    ASSERT_EQ(RunDiscDuel({"--headless", "--frames", "30", "--log-json", "--level", "5", "--utc-now",
                           std::to_string(kFixedNow), "--content", kContent.string(), "--data-dir",
                           chosen.path().string()},
                          &out),
              kExitOk);
    EXPECT_EQ(LoadedLevels(out), std::vector<int>{5});
    // The level, clock and template library are process-wide, so they are read here directly,
    // after the run has returned.
    EXPECT_FALSE(GameManager::levelOverride.has_value());
    EXPECT_NE(Clock::UtcNow(), kFixedNow) << "the wall clock is the system's again";
    EXPECT_EQ(TemplateLibrary::Current(), nullptr);

    // Names no level and no time and uses an untouched data folder. Level 5 could therefore come
    // back only through something the first run left in memory.
    ASSERT_EQ(RunDiscDuel({"--headless", "--frames", "30", "--log-json", "--content", kContent.string(),
                           "--data-dir", fresh.path().string()},
                          &out),
              kExitOk);
    EXPECT_EQ(LoadedLevels(out), std::vector<int>{0}) << "a fresh save plays the first level";
}
