/*
 * Compares each easing with known values at five points in time, then checks the optional
 * overshoot, amplitude and period arguments, the fallback for an unset easing, and reading and
 * writing easings as JSON. The table of expected values and the list of times are paired by index,
 * so their order must agree. The numeric values of the enum matter as well: they index the name
 * list and are accepted in designer data.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/JsonFields.h"
#include "engine/tween/Ease.h"

using namespace Corvel;

namespace
{

// One row per easing, with `name` as it must appear in designer data. In and Out rows mirror each
// other, Out(t) = 1 - In(1 - t), which helps when checking a row: InQuad is 0.0625 at 0.25 and
// OutQuad is 0.9375 at 0.75.
struct EaseCase
{
    Ease ease;
    const char* name;
    float at[5]; // t = 0, 0.25, 0.5, 0.75, 1
};

// Expected values come from the closed forms of the easings (computed separately), with the
// default overshoot/amplitude 1.70158 and the usual elastic periods.
const EaseCase kCases[] = {
    {Ease::Linear, "Linear", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    {Ease::InSine, "InSine", {0.0f, 0.07612047f, 0.2928932f, 0.6173166f, 1.0f}},
    {Ease::OutSine, "OutSine", {0.0f, 0.3826834f, 0.7071068f, 0.9238795f, 1.0f}},
    {Ease::InOutSine, "InOutSine", {0.0f, 0.1464466f, 0.5f, 0.8535534f, 1.0f}},
    {Ease::InQuad, "InQuad", {0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f}},
    {Ease::OutQuad, "OutQuad", {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}},
    {Ease::InOutQuad, "InOutQuad", {0.0f, 0.125f, 0.5f, 0.875f, 1.0f}},
    {Ease::InCubic, "InCubic", {0.0f, 0.015625f, 0.125f, 0.421875f, 1.0f}},
    {Ease::OutCubic, "OutCubic", {0.0f, 0.578125f, 0.875f, 0.984375f, 1.0f}},
    {Ease::InOutCubic, "InOutCubic", {0.0f, 0.0625f, 0.5f, 0.9375f, 1.0f}},
    {Ease::InQuart, "InQuart", {0.0f, 0.00390625f, 0.0625f, 0.3164062f, 1.0f}},
    {Ease::OutQuart, "OutQuart", {0.0f, 0.6835938f, 0.9375f, 0.9960938f, 1.0f}},
    {Ease::InOutQuart, "InOutQuart", {0.0f, 0.03125f, 0.5f, 0.96875f, 1.0f}},
    {Ease::InQuint, "InQuint", {0.0f, 0.0009765625f, 0.03125f, 0.2373047f, 1.0f}},
    {Ease::OutQuint, "OutQuint", {0.0f, 0.7626953f, 0.96875f, 0.9990234f, 1.0f}},
    {Ease::InOutQuint, "InOutQuint", {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
    {Ease::InExpo, "InExpo", {0.0f, 0.005524272f, 0.03125f, 0.1767767f, 1.0f}},
    {Ease::OutExpo, "OutExpo", {0.0f, 0.8232233f, 0.96875f, 0.9944757f, 1.0f}},
    {Ease::InOutExpo, "InOutExpo", {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
    {Ease::InCirc, "InCirc", {0.0f, 0.03175416f, 0.1339746f, 0.3385622f, 1.0f}},
    {Ease::OutCirc, "OutCirc", {0.0f, 0.6614378f, 0.8660254f, 0.9682458f, 1.0f}},
    {Ease::InOutCirc, "InOutCirc", {0.0f, 0.0669873f, 0.5f, 0.9330127f, 1.0f}},
    {Ease::InElastic, "InElastic", {0.0f, -0.005524272f, -0.05288374f, -0.1223789f, 1.0f}},
    {Ease::OutElastic, "OutElastic", {0.0f, 0.7008444f, 0.9783663f, 1.005524f, 1.0f}},
    {Ease::InOutElastic, "InOutElastic", {0.0f, 0.02579667f, 0.5f, 1.001858f, 1.0f}},
    {Ease::InBack, "InBack", {0.0f, -0.06413656f, -0.0876975f, 0.1825903f, 1.0f}},
    {Ease::OutBack, "OutBack", {0.0f, 0.8174097f, 1.087697f, 1.064137f, 1.0f}},
    {Ease::InOutBack, "InOutBack", {0.0f, -0.09968184f, 0.5f, 1.099682f, 1.0f}},
    {Ease::InBounce, "InBounce", {0.0f, 0.02734375f, 0.234375f, 0.5273438f, 1.0f}},
    {Ease::OutBounce, "OutBounce", {0.0f, 0.4726562f, 0.765625f, 0.9726562f, 1.0f}},
    {Ease::InOutBounce, "InOutBounce", {0.0f, 0.1171875f, 0.5f, 0.8828125f, 1.0f}},
};

// Entry i is the time for `at[i]` in both tables of expected values; change them together.
constexpr float kTimes[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

} // namespace

TEST(Ease, EveryEasingMatchesItsClosedForm)
{
    // Linear has the value 1, so the value of InOutBounce equals the number of easings up to it.
    // Adding one before it without a row makes the two differ and stops the test here.
    ASSERT_EQ(std::size(kCases), static_cast<std::size_t>(Ease::InOutBounce)) << "an easing has no row";
    for (const auto& c : kCases)
    {
        // The name is looked up by the enum's number, so a name list out of step with the enum
        // fails even when the curve is right.
        EXPECT_EQ(EnumNames(c.ease)[static_cast<std::size_t>(c.ease)], c.name);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(EaseEvaluate(c.ease, kTimes[i]), c.at[i], 2e-6f) << c.name << " at t = " << kTimes[i];
        }
    }
}

TEST(Ease, OvershootAmplitudeAndTheDefault)
{
    // `parameter` is the optional third argument: the overshoot for OutBack and the amplitude for
    // OutElastic.
    struct Case
    {
        Ease ease;
        float parameter;
        float at[5];
    };
    // OutBack is 1 + (s + 1)u^3 + s u^2 with u = t - 1. For s = 3 and t = 0.5 that is 1 - 0.5 +
    // 0.75 = 1.25.
    const Case cases[] = {
        // A stronger overshoot: reaches 1 already at a quarter, 1.25 at half way.
        {Ease::OutBack, 3.0f, {0.0f, 1.0f, 1.25f, 1.125f, 1.0f}},
        // Amplitude 1 is the textbook elastic (2^-10t sin((10t - 0.75) 2pi/3) + 1).
        {Ease::OutElastic, 1.0f, {0.0f, 0.9116117f, 1.015625f, 1.005524f, 1.0f}},
        {Ease::OutElastic, 1.3f, {0.0f, 0.784443f, 0.9931445f, 1.005524f, 1.0f}},
        // Amplitudes below 1 count as 1.
        {Ease::OutElastic, 0.2f, {0.0f, 0.9116117f, 1.015625f, 1.005524f, 1.0f}},
    };
    for (const auto& c : cases)
    {
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(EaseEvaluate(c.ease, kTimes[i], c.parameter), c.at[i], 2e-6f)
                << EnumNames(c.ease)[static_cast<std::size_t>(c.ease)] << " " << c.parameter << " at "
                << kTimes[i];
        }
    }
    // A longer elastic period swings fewer times: at t = 0.5 the period 0.6 curve is still below 1.
    EXPECT_LT(EaseEvaluate(Ease::OutElastic, 0.5f, 1.0f, 0.6f), 1.0f);
    // The period 0.3 matches the textbook row above, 1.015625 at t = 0.5; with 0.6 the sine is at
    // -0.5 there, giving about 0.984.
    EXPECT_GT(EaseEvaluate(Ease::OutElastic, 0.5f, 1.0f, 0.3f), 1.0f);
    // Unset has no row in the first table; it has to give the same values as OutQuad.
    for (const float t : kTimes)
    {
        EXPECT_FLOAT_EQ(EaseEvaluate(Ease::Unset, t), EaseEvaluate(Ease::OutQuad, t));
    }
}

TEST(Ease, DesignerDataNamesAnEasingByNameOrNumber)
{
    // Both fields start as Linear, which neither expected result is, so a field that was not read
    // shows up.
    struct Holder
    {
        Ease a = Ease::Linear;
        Ease b = Ease::Linear;
        void Fields(FieldVisitor& v)
        {
            v("a", a);
            v("b", b);
        }
    } holder;
    ReadFields(nlohmann::json::parse(R"({"a": "OutBack", "b": 3})"), "ease.json", holder);
    EXPECT_EQ(holder.a, Ease::OutBack);
    // Counting from Linear as 1, the number 3 is OutSine. Reordering the enum would change what
    // such data means.
    EXPECT_EQ(holder.b, Ease::OutSine);
    // Writing uses the name, which stays readable and does not depend on the enum's order.
    EXPECT_EQ(WriteFields(holder)["a"], "OutBack");
}
