/*
 * Tests reading JSON into plain records and writing them back. A record lists its members once in
 * Fields, and the same visitor calls serve ReadFields and WriteFields, so names and nesting agree
 * both ways. Bad input raises a ContentError whose path and expectation are compared with the text
 * a content author would need. The last test is separate and checks the conversion between Euler
 * angles and quaternions.
 */
#include <gtest/gtest.h>

#include "engine/core/JsonFields.h"
#include "engine/core/Math.h"

using namespace Corvel;

namespace
{
enum class Rank
{
    Bronze,
    Silver,
    Gold,
};
// Names stand in enumerator order: Gold has value 2 and index 2. Reordering either list alone
// would pair names with the wrong ranks.
constexpr std::string_view kRankNames[] = {"Bronze", "Silver", "Gold"};
// The argument's type picks the overload and its value is ignored. The span points at a static
// array, so it stays valid after the return.
std::span<const std::string_view> EnumNames(Rank)
{
    return kRankNames;
}

struct Inner
{
    int count = 7;
    std::vector<float> weights;
    void Fields(FieldVisitor& v)
    {
        v("count", count);
        v("weights", weights);
    }
};

struct Record
{
    bool on = true;
    int number = 3;
    std::uint64_t coins = 0;
    float speed = 5.0f;
    std::string label = "PLAYER";
    glm::vec2 range{1.0f, 2.0f};
    glm::vec4 colour{0, 0, 0, 1};
    Rank rank = Rank::Silver;
    Inner inner;
    std::vector<Inner> list;
    // The order of these calls is the order of the written keys, which a test below compares.
    void Fields(FieldVisitor& v)
    {
        v("on", on);
        v("number", number);
        v("coins", coins);
        v("speed", speed);
        v("label", label);
        v("range", range);
        v("colour", colour);
        v("rank", rank);
        v("inner", inner);
        v("list", list);
    }
};
} // namespace

TEST(JsonFields, MissingMembersKeepDefaults)
{
    Record r;
    ReadFields(nlohmann::json::parse(R"({"number": 9, "inner": {"weights": [0.5]}})"), "test.json", r);
    EXPECT_EQ(r.number, 9);
    EXPECT_TRUE(r.on);
    EXPECT_FLOAT_EQ(r.speed, 5.0f);
    EXPECT_EQ(r.label, "PLAYER");
    // Nested records are filled in place: inner.weights is replaced while count, absent from the
    // data, keeps 7.
    EXPECT_EQ(r.inner.count, 7);
    ASSERT_EQ(r.inner.weights.size(), 1u);
    EXPECT_EQ(r.rank, Rank::Silver);
}

TEST(JsonFields, ReadsEveryKindAndWritesItBackInOrder)
{
    Record r;
    // Covers edge forms: coins is the largest unsigned 64-bit value, range names only y so that x
    // keeps its default 1, and the second list entry omits count, which falls back to 7.
    const auto text =
        R"({"on":false,"number":-4,"coins":18446744073709551615,"speed":2.5,"label":"X",)"
        R"("range":{"y":8},"colour":"#ff000080","rank":"Gold","inner":{"count":1,"weights":[]},)"
        R"("list":[{"count":2},{"weights":[1,2]}]})";
    ReadFields(nlohmann::json::parse(text), "t.json", r);
    EXPECT_FALSE(r.on);
    EXPECT_EQ(r.number, -4);
    EXPECT_EQ(r.coins, 18446744073709551615ull);
    EXPECT_EQ(r.range, glm::vec2(1.0f, 8.0f));
    // The last two hex digits are alpha: 0x80 is 128, divided by 255.
    EXPECT_NEAR(r.colour.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(r.rank, Rank::Gold);
    ASSERT_EQ(r.list.size(), 2u);
    EXPECT_EQ(r.list[0].count, 2);
    EXPECT_EQ(r.list[1].count, 7);
    EXPECT_EQ(r.list[1].weights.size(), 2u);

    const auto written = WriteFields(r);
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"on", "number", "coins", "speed", "label", "range", "colour",
                                              "rank", "inner", "list"}));
    EXPECT_EQ(written["rank"], "Gold");
    Record back;
    ReadFields(nlohmann::json::parse(written.dump()), "again.json", back);
    EXPECT_EQ(back.coins, r.coins);
    EXPECT_EQ(back.list[1].weights, r.list[1].weights);
}

TEST(JsonFields, WrongTypesNameFilePathAndExpectation)
{
    struct Case
    {
        const char* json;
        const char* path;
        const char* expected;
    };
    // The path joins member names with dots and adds array indices from zero. Several numeric
    // cases sit just past a limit: 2147483648.0 is one above the 32-bit maximum, and
    // 18446744073709551616 is 2^64, too big for the parser's integer types, so it arrives as a
    // floating-point number.
    const Case cases[] = {
        {R"({"number": "three"})", "number", "a whole number (32-bit)"},
        {R"({"number": 3000000000})", "number", "a whole number (32-bit)"},
        {R"({"coins": -1})", "coins", "a whole number >= 0"},
        {R"({"on": 1})", "on", "true or false"},
        {R"({"inner": {"weights": [1, "x"]}})", "inner.weights[1]", "a number"},
        {R"({"list": [{}, {"count": 1.5}]})", "list[1].count", "a whole number (32-bit)"},
        {R"({"rank": "Platinum"})", "rank", "one of \"Bronze\" \"Silver\" \"Gold\""},
        {R"({"range": [1]})", "range", "a 2-vector [x, y]"},
        {R"({"inner": 4})", "inner", "an object"},
        // Numbers the field cannot hold are refused, never cast into infinities or wrapped.
        {R"({"speed": 1e39})", "speed", "a number from -3.4e38 to 3.4e38"},
        {R"({"inner": {"weights": [2, -1e300]}})", "inner.weights[1]", "a number from -3.4e38 to 3.4e38"},
        {R"({"range": [0, 4e38]})", "range", "a 2-vector [x, y]"},
        {R"({"number": 2147483648.0})", "number", "a whole number (32-bit)"},
        {R"({"coins": 18446744073709551616})", "coins", "a whole number >= 0"},
        {R"({"coins": 1.8446744073709552e19})", "coins", "a whole number >= 0"},
    };
    for (const auto& c : cases)
    {
        Record r;
        try
        {
            ReadFields(nlohmann::json::parse(c.json), "levels/a.json", r);
            ADD_FAILURE() << "no error for " << c.json;
        }
        catch (const ContentError& e)
        {
            EXPECT_EQ(e.file(), "levels/a.json");
            EXPECT_EQ(e.path(), c.path) << c.json;
            EXPECT_EQ(e.expected(), c.expected) << c.json;
        }
    }
}

TEST(JsonFields, ParseJsonReportsOverflowingNumbersWithTheirPlace)
{
    // The number sits on the third line and is the second entry of weights, hence index 1. 1e400
    // exceeds the largest double, about 1.8e308, so parsing itself fails; 1e300 below still fits.
    const std::string text = "{\n  \"inner\": {\"weights\": [1,\n    1e400]}\n}\n";
    try
    {
        ParseJson(text, "levels/a.json");
        ADD_FAILURE() << "no error for 1e400";
    }
    catch (const ContentError& e)
    {
        EXPECT_EQ(e.file(), "levels/a.json");
        EXPECT_EQ(e.path(), "inner.weights[1]");
        EXPECT_NE(e.expected().find("number overflow"), std::string::npos) << e.what();
        EXPECT_NE(e.expected().find("line 3"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ParseJson("{\"a\": [1e300]}", "a.json")["a"][0].get<double>(), 1e300);
}

/// A visitor's range checks apply to members read from the data, never to defaults a record kept.
struct Bounded
{
    // The default lies below the lower limit of 1, which lets the test show that a default not
    // read from the data passes.
    int columns = 0;
    std::vector<int> rows;
    void Fields(FieldVisitor& v)
    {
        v("columns", columns);
        v("rows", rows);
        v.Limit("columns", columns, 1, 64);
        // size() is evaluated at this call, so rows must be read first; before that, it would
        // count the default's entries.
        v.LimitCount("rows", rows.size(), 3);
    }
};

TEST(JsonFields, LimitsRefuseReadValuesOutsideTheirRangeOnly)
{
    Bounded defaults;
    ReadFields(nlohmann::json::parse(R"({})"), "a.json", defaults);
    EXPECT_EQ(defaults.columns, 0);
    Bounded inRange;
    // Both members sit exactly on their upper limits, which are inclusive.
    ReadFields(nlohmann::json::parse(R"({"columns": 64, "rows": [1, 2, 3]})"), "a.json", inRange);
    EXPECT_EQ(inRange.columns, 64);

    const std::pair<const char*, const char*> cases[] = {
        {R"({"columns": 1000000000})", "a value from 1 to 64 (found 1000000000)"},
        {R"({"columns": 0})", "a value from 1 to 64 (found 0)"},
        {R"({"rows": [1, 2, 3, 4]})", "at most 3 entries (found 4)"},
    };
    for (const auto& [json, expected] : cases)
    {
        Bounded record;
        try
        {
            ReadFields(nlohmann::json::parse(json), "a.json", record);
            ADD_FAILURE() << "no error for " << json;
        }
        catch (const ContentError& e)
        {
            EXPECT_EQ(e.expected(), expected) << json;
        }
    }
    // Writers ignore the limits.
    Bounded wide;
    wide.columns = 500;
    EXPECT_EQ(WriteFields(wide)["columns"], 500);
}

namespace
{
/// An enumeration without names is stored as its number, which must fit its underlying type.
enum class Slot : std::uint8_t
{
    First,
    Last = 255,
};

struct Slotted
{
    Slot slot = Slot::First;
    void Fields(FieldVisitor& v) { v("slot", slot); }
};
} // namespace

TEST(JsonFields, EnumsWithoutNamesTakeOnlyNumbersTheirTypeHolds)
{
    Slotted held;
    ReadFields(nlohmann::json::parse(R"({"slot": 255})"), "a.json", held);
    EXPECT_EQ(held.slot, Slot::Last);

    // Cut down to eight bits, 256 would become 0 and the other three 255, so a plain cast would
    // turn each into a valid slot. The field must still be First after the refusal.
    for (const char* json : {R"({"slot": 256})", R"({"slot": -1})", R"({"slot": 18446744073709551615})",
                             R"({"slot": 9223372036854775807})"})
    {
        Slotted record;
        try
        {
            ReadFields(nlohmann::json::parse(json), "a.json", record);
            ADD_FAILURE() << "no error for " << json;
        }
        catch (const ContentError& e)
        {
            EXPECT_EQ(e.path(), "slot") << json;
            EXPECT_EQ(e.expected(), "a value from 0 to 255") << json;
        }
        EXPECT_EQ(record.slot, Slot::First) << json;
    }
}

TEST(Math, EulerComposesZThenXThenY)
{
    const glm::quat yaw = EulerToQuat({0, 90, 0});
    const glm::vec3 f = yaw * kForward;
    EXPECT_NEAR(f.x, 1.0f, 1e-5);
    EXPECT_NEAR(f.z, 0.0f, 1e-5);
    const glm::vec3 e{30, 45, 60};
    const glm::quat q = EulerToQuat(e);
    // The rightmost factor acts first: the turn about Z, then X, then Y.
    const glm::quat manual = EulerToQuat({0, 45, 0}) * EulerToQuat({30, 0, 0}) * EulerToQuat({0, 0, 60});
    EXPECT_NEAR(glm::dot(q, manual), 1.0f, 1e-5);
    const glm::vec3 back = QuatToEuler(q);
    EXPECT_NEAR(back.x, 30, 1e-3);
    EXPECT_NEAR(back.y, 45, 1e-3);
    EXPECT_NEAR(back.z, 60, 1e-3);
    // With 90 degrees about X, the Y and Z angles turn about the same axis and are no longer
    // unique, so the test compares the rotations instead of expecting 90, 20, 0 back.
    const glm::vec3 locked = QuatToEuler(EulerToQuat({90, 20, 0}));
    EXPECT_NEAR(glm::dot(EulerToQuat(locked), EulerToQuat({90, 20, 0})), 1.0f, 1e-4);
}
