/*
 * Checks that a keyed curve gives the right value at a time, keeps its keys in time order and
 * survives a trip through JSON. A table covers evaluation, including times outside the keys and
 * curves with one key or none; the second test reads a curve through a field visitor, writes it
 * out and reads it again.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/JsonFields.h"
#include "engine/tween/AnimationCurve.h"

using namespace Corvel;

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndClampsOutsideItsKeys)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        AnimationCurve curve;
        float time;
        float expected;
    };
    // Key values are time, value, in tangent, out tangent. An infinite out tangent holds the key's
    // value until the next key, so "step" is still 4 at 0.99.
    const Case cases[] = {
        {"linear", AnimationCurve::Linear(0, 0, 2, 10), 0.5f, 2.5f},
        {"linear end", AnimationCurve::Linear(0, 0, 2, 10), 2.0f, 10.0f},
        {"before the first key", AnimationCurve::Linear(1, 3, 2, 10), -5.0f, 3.0f},
        {"after the last key", AnimationCurve::Linear(0, 0, 2, 10), 9.0f, 10.0f},
        // Flat tangents: 3s^2 - 2s^3.
        {"flat quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"flat half", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"flat three quarters", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.75f, 0.84375f},
        {"flat scaled", AnimationCurve::EaseInOut(2, 10, 4, 20), 3.0f, 15.0f},
        // A hump between two zero keys: tangents 2 and -2 give 0.125*2 + 0.125*2 at the middle.
        {"tangents", AnimationCurve({{0, 0, 0, 2}, {1, 0, -2, 0}}), 0.5f, 0.5f},
        {"keys sorted", AnimationCurve({{2, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}}), 1.5f, 0.5f},
        {"step", AnimationCurve({{0, 4, 0, inf}, {1, 8, 0, 0}}), 0.99f, 4.0f},
        {"one key", AnimationCurve({{0.5f, 7, 0, 0}}), 3.0f, 7.0f},
        {"no keys", AnimationCurve(), 0.5f, 0.0f},
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.what;
    }

    AnimationCurve built = AnimationCurve::Linear(0, 0, 1, 1);
    const std::size_t index = built.AddKey({0.5f, 2.0f, 0, 0});
    // AddKey returns the place in time order: 0.5 falls between the keys at 0 and 1.
    EXPECT_EQ(index, 1u);
    EXPECT_FLOAT_EQ(built.Evaluate(0.5f), 2.0f);
    EXPECT_FLOAT_EQ(built.endTime(), 1.0f);
}

TEST(AnimationCurve, LoadsFromDesignerDataAndWritesBack)
{
    struct Holder
    {
        AnimationCurve m_yCurve;
        void Fields(FieldVisitor& v) { v("m_yCurve", m_yCurve); }
    } holder;
    // The later key comes first on purpose. Only the tangents facing the segment are given; both
    // are 10, the slope of the line, so 0.3 gives 3.
    const auto json = nlohmann::json::parse(R"({"m_yCurve": {"keys": [
        {"time": 1, "value": 10, "inTangent": 10},
        {"time": 0, "value": 0, "outTangent": 10}]}})");
    ReadFields(json, "label.json", holder);
    ASSERT_EQ(holder.m_yCurve.keys().size(), 2u);
    EXPECT_FLOAT_EQ(holder.m_yCurve.keys()[0].time, 0.0f);
    EXPECT_NEAR(holder.m_yCurve.Evaluate(0.3f), 3.0f, 1e-5f);

    const auto written = WriteFields(holder);
    // Index 1 is the key at time 1, since the keys were sorted on loading.
    EXPECT_EQ(written["m_yCurve"]["keys"][1]["inTangent"], 10.0f);
    Holder back;
    ReadFields(nlohmann::json::parse(written.dump()), "again.json", back);
    EXPECT_NEAR(back.m_yCurve.Evaluate(0.7f), 7.0f, 1e-5f);

    Holder bad;
    // Text where a number belongs must be reported as an error, not read as some default.
    EXPECT_THROW(
        ReadFields(nlohmann::json::parse(R"({"m_yCurve": {"keys": [{"time": "x"}]}})"), "bad.json", bad),
        ContentError);
}
