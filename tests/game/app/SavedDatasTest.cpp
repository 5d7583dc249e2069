/*
 * Tests how a save record becomes JSON text or framed file bytes and is read back. Writing keeps a
 * fixed member order and exact values. Reading first needs the members of every save, then checks
 * their types, and brings certain counts and coins into range. A refused read gives an error
 * naming the member and a default record, so a caller never gets one that is half filled.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/SaveFraming.h"
#include "game/app/SavedDatas.h"
#include "support/SaveText.h"

using namespace Corvel;
using Corvel::Testing::SaveTextWith;

namespace
{
// The order is part of the test: moving, adding or renaming a member in the record means changing
// this list too.
const std::vector<std::string> kMemberOrder = {
    "lastApplicationLaunchTime",
    "consecutiveDaysLaunches",
    "lastApplicationQuitTime",
    "firstApplicationLaunchTime",
    "sessionCount",
    "lifeTimeCollect",
    "ratingPromptShown",
    "fakeRVRetryUsed",
    "fakeRVclaimMultiplierUsed",
    "playerName",
    "softCurrency",
    "hardCurrency",
    "keyCount",
    "levelGiftProgression",
    "haveGotFirstChestSkin",
    "lastDailyGiftDate",
    "levelProgression",
    "postGameLevelDoneCount",
    "totalLevelDoneCount",
    "currentLevelAttemps",
    "haveCompleteTutorial",
    "unlockableContentDataList",
};

// Values are chosen to differ from the defaults and to strain their types, so a member that is
// skipped or narrowed shows up in the round trip.
SavedDatas EveryFieldSet()
{
    SavedDatas r;
    // Above 2147483647, so it survives only in an unsigned 32-bit field.
    r.lastApplicationLaunchTime = 4000000000u;
    r.consecutiveDaysLaunches = 2;
    r.lastApplicationQuitTime = 1700000123;
    r.firstApplicationLaunchTime = 1600000000;
    r.sessionCount = 17;
    r.lifeTimeCollect = 5;
    r.ratingPromptShown = 2147483647;
    r.fakeRVRetryUsed = true;
    r.fakeRVclaimMultiplierUsed = true;
    // Mixes characters of two, three and four UTF-8 bytes with quotes and a backslash, which JSON
    // must escape.
    r.playerName = "Zo\xC3\xAB \xF0\x9F\xA5\x8F \"quoted\" \\ \xE6\x97\xA5\xE6\x9C\xAC";
    r.softCurrency = 18446744073709551615ull;
    // This is 2 to the power 53 plus 1. A trip through a double would turn it into
    // 9007199254740992.
    r.hardCurrency = 9007199254740993ull; // not representable as a double
    r.keyCount = 2;
    r.levelGiftProgression = 1.0f / 3.0f;
    r.haveGotFirstChestSkin = true;
    r.lastDailyGiftDate = 1699990000;
    r.levelProgression = 12;
    r.postGameLevelDoneCount = 3;
    r.totalLevelDoneCount = 40;
    r.currentLevelAttemps = 4;
    r.haveCompleteTutorial = true;
    r.unlockableContentDataList = {UnlockableContentData{2, {0, 2, 5}}, UnlockableContentData{0, {0}}};
    return r;
}
} // namespace

TEST(SavedDatas, JsonMembersAreTheFieldsInDeclarationOrder)
{
    // The ordered JSON type keeps members as they stand in the text. The plain one sorts them by
    // name and would hide a wrong order.
    const nlohmann::ordered_json json =
        nlohmann::ordered_json::parse(SavedDatas::ToJsonText(EveryFieldSet()));
    std::vector<std::string> members;
    for (const auto& item : json.items())
    {
        members.push_back(item.key());
    }
    EXPECT_EQ(members, kMemberOrder);

    const auto& entry = json["unlockableContentDataList"][0];
    ASSERT_EQ(entry.size(), 2u);
    EXPECT_EQ(entry.begin().key(), "currentUnlockableContentID");
    EXPECT_EQ(std::next(entry.begin()).key(), "unlockedContentList");
    EXPECT_EQ(entry["unlockedContentList"], nlohmann::ordered_json::parse("[0,2,5]"));
}

TEST(SavedDatas, TextIsCompactWithTypedValues)
{
    SavedDatas record;
    // Written as a widened double, 0.3f would come out as 0.30000001192092896. The text below
    // expects the short form 0.3.
    record.levelGiftProgression = 0.3f;
    // One entry with default values shows that a new entry already holds content 0 as unlocked.
    record.unlockableContentDataList = {UnlockableContentData{}};
    const std::string text = SavedDatas::ToJsonText(record);
    EXPECT_EQ(text,
              R"({"lastApplicationLaunchTime":0,"consecutiveDaysLaunches":0,"lastApplicationQuitTime":0,)"
              R"("firstApplicationLaunchTime":0,"sessionCount":0,"lifeTimeCollect":0,"ratingPromptShown":0,)"
              R"("fakeRVRetryUsed":false,"fakeRVclaimMultiplierUsed":false,"playerName":"PLAYER",)"
              R"("softCurrency":0,"hardCurrency":0,"keyCount":0,"levelGiftProgression":0.3,)"
              R"("haveGotFirstChestSkin":false,"lastDailyGiftDate":0,"levelProgression":0,)"
              R"("postGameLevelDoneCount":0,"totalLevelDoneCount":0,"currentLevelAttemps":0,)"
              R"("haveCompleteTutorial":false,)"
              R"("unlockableContentDataList":[{"currentUnlockableContentID":0,"unlockedContentList":[0]}]})");
}

TEST(SavedDatas, FileBytesRoundTripEveryField)
{
    const SavedDatas original = EveryFieldSet();
    // Goes through the bytes of a save file, so the framing is covered as well as the JSON text.
    const SavedDatasRead read = SavedDatas::FromFileBytes(SavedDatas::ToFileBytes(original), "test");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.record, original);
    EXPECT_EQ(read.record.playerName, original.playerName);
    // Checked against the literal as well, so a loss that struck both records alike could not hide
    // behind the comparison above.
    EXPECT_EQ(read.record.hardCurrency, 9007199254740993ull);
}

TEST(SavedDatas, FloatsReadBackToTheSameValue)
{
    // Includes the largest float below 1 (0.99999994), a value below the smallest normal float
    // (1.0e-38), and 16777217, which a float already holds as 16777216. Negative zero equals zero
    // in the comparison, so its sign is not checked.
    const float values[] = {0.0f, 0.1f, 0.3f, 1.0f / 3.0f, 0.99999994f, 1.0f, 1.0e-38f, 16777217.0f, -0.0f};
    for (const float value : values)
    {
        SavedDatas record;
        record.levelGiftProgression = value;
        const SavedDatasRead read = SavedDatas::FromJsonText(SavedDatas::ToJsonText(record), "test");
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.record.levelGiftProgression, value) << SavedDatas::ToJsonText(record);
    }
}

TEST(SavedDatas, APayloadWithoutTheMembersOfEverySaveIsDamaged)
{
    // Shows that SaveTextWith supplies the required members around the given ones: the result is a
    // default record with 50 coins. The tests below rely on this to change one member at a time.
    const SavedDatasRead whole = SavedDatas::FromJsonText(SaveTextWith(R"({"softCurrency":50})"), "test");
    ASSERT_TRUE(whole.ok) << whole.error;
    SavedDatas expected;
    expected.softCurrency = 50;
    EXPECT_EQ(whole.record, expected);

    struct Case
    {
        std::string json;
        const char* missing;
    };
    // Removes only the last member, so the check must run to the end of the list to notice it.
    nlohmann::ordered_json withoutList = SavedDatas::ToJson(SavedDatas{});
    withoutList.erase("unlockableContentDataList");
    // The error names the first missing member in save order. The second text has coins and a name
    // but is still refused for the launch time, which comes first.
    const Case cases[] = {
        {"{}", "lastApplicationLaunchTime"},
        {R"({"softCurrency":50,"playerName":"Kim"})", "lastApplicationLaunchTime"},
        {withoutList.dump(), "unlockableContentDataList"},
    };
    for (const Case& c : cases)
    {
        const SavedDatasRead read = SavedDatas::FromJsonText(c.json, "product.sav");
        EXPECT_FALSE(read.ok) << c.json;
        EXPECT_EQ(read.error, std::string("member ") + c.missing + " is missing; every save holds it")
            << c.json;
        EXPECT_EQ(read.record, SavedDatas{}) << c.json;
    }
}

TEST(SavedDatas, MissingMembersInsideTheSkinListKeepTheirDefaults)
{
    // The rule for required members stops at the top level. An empty entry in the list is accepted
    // and reads as id 0 with content 0 unlocked.
    const SavedDatasRead partial =
        SavedDatas::FromJsonText(SaveTextWith(R"({"unlockableContentDataList":[{}]})"), "test");
    ASSERT_TRUE(partial.ok) << partial.error;
    SavedDatas expected;
    expected.unlockableContentDataList = {UnlockableContentData{0, {0}}};
    EXPECT_EQ(partial.record, expected);
}

TEST(SavedDatas, MembersOfTheWrongTypeMakeTheRecordUnreadable)
{
    struct Case
    {
        const char* json;
        const char* errorMentions;
    };
    // Numbers just past the type are refused, not wrapped: 4294967296 for 32 unsigned bits and
    // 2147483648 for 32 signed bits. Errors inside the list carry the index, and a text that is no
    // object is blamed on "(root)". The byte C3 starts a two-byte UTF-8 character that never ends,
    // so it counts as broken JSON. The last text exceeds the depth limit of 16.
    const Case cases[] = {
        {R"({"sessionCount":-1})", "sessionCount"},
        {R"({"sessionCount":"5"})", "sessionCount"},
        {R"({"sessionCount":4294967296})", "sessionCount"},
        {R"({"keyCount":2147483648})", "keyCount"},
        {R"({"keyCount":1.5})", "keyCount"},
        {R"({"softCurrency":-3})", "softCurrency"},
        {R"({"fakeRVRetryUsed":1})", "fakeRVRetryUsed"},
        {R"({"playerName":5})", "playerName"},
        {R"({"playerName":null})", "playerName"},
        {R"({"levelGiftProgression":"half"})", "levelGiftProgression"},
        {R"({"unlockableContentDataList":{}})", "unlockableContentDataList"},
        {R"({"unlockableContentDataList":[3]})", "unlockableContentDataList[0]"},
        {R"({"unlockableContentDataList":[{"unlockedContentList":["a"]}]})", "unlockedContentList[0]"},
        {R"({"unlockableContentDataList":[{"currentUnlockableContentID":true}]})",
         "currentUnlockableContentID"},
        {R"([1,2])", "(root)"},
        {R"("text")", "(root)"},
        {R"({"playerName":"unterminated)", "JSON"},
        {"{\"playerName\":\"\xC3\"}", "JSON"},
        {R"({"unlockableContentDataList":[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]})", "nests deeper than 16"},
    };
    for (const Case& c : cases)
    {
        const SavedDatasRead read = SavedDatas::FromJsonText(SaveTextWith(c.json), "product.sav");
        EXPECT_FALSE(read.ok) << c.json;
        EXPECT_NE(read.error.find(c.errorMentions), std::string::npos) << c.json << " -> " << read.error;
        // Even if members before the bad one were fine, none of their values may remain in the
        // result.
        EXPECT_EQ(read.record, SavedDatas{}) << c.json;
    }
}

TEST(SavedDatas, CloudHooksAnswerAtOnceWithNoRecord)
{
    int calls = 0;
    const SavedDatas sentinel;
    // Starts as a non-null pointer, so the null seen afterwards must have come from the callback
    // and not from the initial value.
    const SavedDatas* received = &sentinel;
    SavedDatas::LoadCloudDatas(
        [&](const SavedDatas* record)
        {
            ++calls;
            received = record;
        });
    // Checked right after the call with no waiting, so the answer has to arrive before
    // LoadCloudDatas returns.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, nullptr);
}

TEST(SavedDatas, HandEditedCountsAndCoinsAreBroughtIntoRange)
{
    // The lambdas below use this constant without capturing it, which is allowed because it is
    // constexpr and only its value is read.
    constexpr std::uint64_t kCoinsTop = std::numeric_limits<std::uint64_t>::max();
    struct Case
    {
        const char* json;
        std::function<bool(const SavedDatas&)> holds;
    };
    // Coins above the top are set to it, so both 18446744073709551616, one too many, and 1e300 end
    // at 18446744073709551615. The negative counts tried here become 0, even the lowest int, while
    // 2147483647 stays. The two level positions in the last case are left negative.
    const Case cases[] = {
        {R"({"softCurrency":18446744073709551616})",
         [](const SavedDatas& r) { return r.softCurrency == kCoinsTop; }},
        {R"({"softCurrency":1e300})", [](const SavedDatas& r) { return r.softCurrency == kCoinsTop; }},
        {R"({"hardCurrency":99999999999999999999999})",
         [](const SavedDatas& r) { return r.hardCurrency == kCoinsTop; }},
        {R"({"softCurrency":18446744073709551615})",
         [](const SavedDatas& r) { return r.softCurrency == kCoinsTop; }},
        {R"({"totalLevelDoneCount":-5})", [](const SavedDatas& r) { return r.totalLevelDoneCount == 0; }},
        {R"({"currentLevelAttemps":-2147483648})",
         [](const SavedDatas& r) { return r.currentLevelAttemps == 0; }},
        {R"({"keyCount":-1,"ratingPromptShown":-7})",
         [](const SavedDatas& r) { return r.keyCount == 0 && r.ratingPromptShown == 0; }},
        {R"({"totalLevelDoneCount":2147483647,"currentLevelAttemps":2147483647})", [](const SavedDatas& r)
         { return r.totalLevelDoneCount == 2147483647 && r.currentLevelAttemps == 2147483647; }},
        // The level choice already treats these as the start of the list and a place in the cycle.
        {R"({"levelProgression":-3,"postGameLevelDoneCount":-4})",
         [](const SavedDatas& r) { return r.levelProgression == -3 && r.postGameLevelDoneCount == -4; }},
    };
    for (const Case& c : cases)
    {
        // The text is framed first because FromFileBytes expects the bytes of a save file. This
        // covers the path a hand-edited save takes when loaded.
        const SavedDatasRead read =
            SavedDatas::FromFileBytes(SaveFraming::Encode(SaveTextWith(c.json)), "product.sav");
        ASSERT_TRUE(read.ok) << c.json << " -> " << read.error;
        EXPECT_TRUE(c.holds(read.record)) << c.json << " -> " << SavedDatas::ToJsonText(read.record);
    }
    // Coins past the top still refuse a negative amount, which no edit can mean.
    EXPECT_FALSE(SavedDatas::FromJsonText(SaveTextWith(R"({"softCurrency":-1e300})"), "product.sav").ok);
}
