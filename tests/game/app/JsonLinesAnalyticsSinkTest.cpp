/*
 * Feeds analytics events to a JSON-lines file sink and a stream-printing sink, then checks the
 * exact text that comes out. Some tests send through AnalyticsManager, whose services and clock
 * are static and must be reset so one test cannot affect the next; others hand events straight to
 * the sink. The file tests share a fixture with a temporary folder, and mostly close the sink by
 * leaving a scope before they read the file back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/app/AnalyticsManager.h"
#include "game/app/JsonLinesAnalyticsSink.h"
#include "game/app/StdoutAnalyticsSink.h"

using namespace Corvel;
namespace fs = std::filesystem;

namespace
{
// A file that does not exist fails the first getline, so the result is empty, the same as for an
// empty file.
std::vector<std::string> ReadLines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

// The last two fields are fixed because the callers compare only event names and line counts.
AnalyticsEvent MakeEvent(std::string name, std::int32_t levelId)
{
    return AnalyticsEvent{std::move(name), {{"level_id", levelId}}, false, 100};
}

class JsonLinesAnalyticsSinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device seed;
        // The random suffix keeps concurrent or repeated runs from sharing a folder, which would
        // upset the exact line counts.
        folder = fs::temp_directory_path() / ("discduel-analytics-" + std::to_string(seed()));
        fs::create_directories(folder);
        path = folder / "analytics.jsonl";
    }
    void TearDown() override
    {
        // Runs even after a failed ASSERT leaves a test early, so the manager does not carry this
        // test's services or clock into the next one.
        AnalyticsManager::ClearServices();
        AnalyticsManager::SetClock(nullptr);
        fs::remove_all(folder);
    }

    fs::path folder;
    fs::path path;
};
} // namespace

TEST_F(JsonLinesAnalyticsSinkTest, EachEventIsOneJsonObjectWithTypedValues)
{
    {
        // The enclosing block destroys the sink before the file is read, so lines still in its
        // buffer are written by then.
        JsonLinesAnalyticsSink sink(path);
        AnalyticsManager::SetServices(nullptr, &sink);
        // A fixed time is what allows the whole first line to be compared as text below.
        AnalyticsManager::SetClock([] { return 1767225600u; });
        AnalyticsManager::SendEvent("level_complete",
                                    {{"level_id", 7}, {"attempt", -2}, {"ads_watched_to_continue", 0}});
        AnalyticsManager::SendEvent(
            "video_ads_watch", {{"ad_type", "interstitial"}, {"result", "watched"}, {"connection", false}});
        AnalyticsManager::SendEvent("level_07_completed");
        // The quotes and newline must be escaped: a raw newline would split this record and give
        // five lines instead of four.
        AnalyticsManager::SendEvent("button_clicked", {{"button_name", "Say \"hi\"\n"}}, true);
        AnalyticsManager::ClearServices();
    }

    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 4u);
    std::vector<nlohmann::json> objects;
    for (const std::string& line : lines)
    {
        objects.push_back(nlohmann::json::parse(line));
        ASSERT_TRUE(objects.back().is_object()) << line;
    }

    EXPECT_EQ(objects[0]["event"], "level_complete");
    EXPECT_EQ(objects[0]["time"], 1767225600u);
    const nlohmann::json& complete = objects[0]["params"];
    // Checked before get<int>, which would also convert a float or a boolean.
    ASSERT_TRUE(complete["level_id"].is_number_integer());
    EXPECT_EQ(complete["level_id"].get<int>(), 7);
    EXPECT_EQ(complete["attempt"].get<int>(), -2);
    EXPECT_EQ(complete["ads_watched_to_continue"].get<int>(), 0);
    // Parsed objects sort their keys, so only the raw text can show that parameters keep the order
    // they were sent in.
    EXPECT_EQ(lines[0], R"({"event":"level_complete","params":{"level_id":7,"attempt":-2,)"
                        R"("ads_watched_to_continue":0},"time":1767225600})");

    const nlohmann::json& watch = objects[1]["params"];
    ASSERT_TRUE(watch["ad_type"].is_string());
    EXPECT_EQ(watch["ad_type"], "interstitial");
    ASSERT_TRUE(watch["connection"].is_boolean());
    EXPECT_FALSE(watch["connection"].get<bool>());

    EXPECT_EQ(objects[2]["event"], "level_07_completed");
    // An event without parameters still carries an empty object, so readers can rely on the key
    // being there.
    EXPECT_TRUE(objects[2]["params"].is_object());
    EXPECT_TRUE(objects[2]["params"].empty());

    EXPECT_EQ(objects[3]["params"]["button_name"], "Say \"hi\"\n");
}

TEST_F(JsonLinesAnalyticsSinkTest, BuffersUntilTheLimitFlushOrDestruction)
{
    {
        // With a limit of 3, "a" and "b" stay in memory and "c" triggers the write of all three,
        // leaving the count at 0.
        JsonLinesAnalyticsSink sink(path, 3);
        sink.Record(MakeEvent("a", 1));
        sink.Record(MakeEvent("b", 2));
        EXPECT_EQ(sink.bufferedLineCount(), 2u);
        EXPECT_TRUE(ReadLines(path).empty());

        sink.Record(MakeEvent("c", 3));
        EXPECT_EQ(sink.bufferedLineCount(), 0u);
        EXPECT_EQ(ReadLines(path).size(), 3u);

        sink.Record(MakeEvent("d", 4));
        // One buffered line is below the limit, so only the explicit flush can bring the file to
        // four lines.
        sink.Flush();
        EXPECT_EQ(ReadLines(path).size(), 4u);

        sink.Record(MakeEvent("e", 5));
    }
    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(nlohmann::json::parse(lines[4])["event"], "e");
}

TEST_F(JsonLinesAnalyticsSinkTest, AppendsToAnEarlierRunsFile)
{
    {
        JsonLinesAnalyticsSink sink(path);
        sink.Record(MakeEvent("first_run", 1));
    }
    {
        // Opening the same path again must append; truncating would leave only the second event.
        JsonLinesAnalyticsSink sink(path);
        sink.Record(MakeEvent("second_run", 2));
    }
    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "first_run");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "second_run");
}

TEST_F(JsonLinesAnalyticsSinkTest, UnwritableFileIsLoggedNotThrown)
{
    std::vector<std::string> warnings;
    // The lambda refers to the local warnings vector, so the previous log sink has to be restored
    // before this test returns.
    Log::Sink previous = Log::SetSink(
        [&warnings](LogLevel level, const std::string& line)
        {
            if (level == LogLevel::Warning)
            {
                warnings.push_back(line);
            }
        });
    {
        // The parent folder is not created, so the file cannot be opened.
        JsonLinesAnalyticsSink sink(folder / "missing" / "analytics.jsonl");
        sink.Record(MakeEvent("lost", 1));
        sink.Flush();
        // The failed event is dropped rather than kept for a retry, so the destructor has nothing
        // left to write and only one warning is logged.
        EXPECT_EQ(sink.bufferedLineCount(), 0u);
    }
    Log::SetSink(std::move(previous));

    ASSERT_EQ(warnings.size(), 1u);
    // rfind starting at position 0 is a prefix test, leaving the rest of the message free to vary.
    EXPECT_EQ(warnings[0].rfind("JsonLinesAnalyticsSink - could not write 1 events", 0), 0u) << warnings[0];
}

TEST_F(JsonLinesAnalyticsSinkTest, MalformedUtf8IsReplacedNotThrown)
{
    // Byte 0xFF never occurs in valid UTF-8, and the JSON library throws on it by default when
    // serializing. The expected bytes EF BF BD are the replacement character U+FFFD.
    AnalyticsEvent event{"button_clicked", {{"button_name", std::string("Bad\xff")}}, false, 1};
    const std::string line = JsonLinesAnalyticsSink::FormatLine(event);
    const nlohmann::json parsed = nlohmann::json::parse(line);
    EXPECT_EQ(parsed["params"]["button_name"], "Bad\xEF\xBF\xBD");
}

TEST(StdoutAnalyticsSinkTest, PrintsOneAnalyticsLinePerEventWithoutTime)
{
    std::ostringstream out;
    StdoutAnalyticsSink printer(out);
    // Only the mirror is set, so events must reach it without any service being registered.
    AnalyticsManager::SetMirror(&printer);
    AnalyticsManager::SendEvent("level_start", {{"level_id", 3}, {"attempt", 1}});
    AnalyticsManager::SendEvent("level_03_start");
    AnalyticsManager::SendEvent("video_ads_started", {{"result", "start"}, {"connection", true}});
    AnalyticsManager::ClearServices();

    std::istringstream in(out.str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 3u);
    // Here "event" is the constant "analytics" and the event's own name moves to "name". With no
    // time in the line, the text can be compared without fixing the clock.
    EXPECT_EQ(lines[0], R"({"event":"analytics","name":"level_start","params":{"level_id":3,"attempt":1}})");
    EXPECT_EQ(lines[1], R"({"event":"analytics","name":"level_03_start","params":{}})");
    EXPECT_EQ(
        lines[2],
        R"({"event":"analytics","name":"video_ads_started","params":{"result":"start","connection":true}})");
}
