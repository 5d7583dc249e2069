/*
 * Checks the labels that pop up for a result: which container, points and remark an outcome
 * selects, and how a label animates until it removes itself. Spawn puts a label on the level and a
 * Show call then picks and fills its container, so Read has to come after that call. The text
 * tests read at once without stepping time, while the animation test walks along the label's
 * schedule.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/match/ScoreContainer.h"
#include "game/match/ScoreFeedback.h"
#include "game/presentation/TextLabel.h"
#include "game/presentation/WorldFadeGroup.h"
#include "tests/game/match/MatchWorld.h"

using namespace Corvel;
using Corvel::Testing::MatchWorld;

namespace
{
struct Shown
{
    std::string containerTemplate;
    std::string scoreText;
    std::string comment; ///< empty: hidden
};

Shown Read(const ScoreFeedback& label)
{
    const ScoreContainer* container = label.container();
    const TextLabel& comment = *container->comment;
    // The active flag decides whether the remark counts: a hidden one is reported as empty
    // whatever string its label holds.
    return {label.containerTemplate(), container->scoreText->text,
            comment.gameObject().activeSelf() ? comment.text : std::string()};
}

void ExpectShown(const Shown& actual, const Shown& expected, const std::string& what)
{
    EXPECT_EQ(actual.containerTemplate, expected.containerTemplate) << what;
    EXPECT_EQ(actual.scoreText, expected.scoreText) << what;
    EXPECT_EQ(actual.comment, expected.comment) << what;
}
} // namespace

TEST(ScoreFeedbackTexts, ZoneLabels)
{
    struct Case
    {
        std::optional<TargetRank> rank;
        Side side;
        bool dead, direct, doublePoints;
        Shown expected;
    };
    // No rank means no zone was hit, and dead then chooses OUT over MISS. With a rank, dead has no
    // effect, as the Good row shows. A direct hit gets the rank's container and an indirect one
    // its side's. Enemy rows hide the remark except for the indirect OUT. Double points turn 10
    // into +20 and 5 into +10 but keep the rank's container.
    const Case cases[] = {
        {std::nullopt, Side::Player, false, true, false, {"ScoreContainer_Player", "MISS", "TRY AGAIN!"}},
        {std::nullopt, Side::Player, true, true, false, {"ScoreContainer_Out", "OUT", "SPLASH!"}},
        {std::nullopt, Side::Player, true, false, false, {"ScoreContainer_Player", "OUT", "TRY AGAIN!"}},
        {std::nullopt, Side::Enemy, false, true, false, {"ScoreContainer_Enemy", "MISS", ""}},
        {std::nullopt, Side::Enemy, true, false, false, {"ScoreContainer_Enemy", "OUT", "RIVAL"}},
        {TargetRank::Excellent,
         Side::Player,
         false,
         true,
         false,
         {"ScoreContainer_Excellent", "+10", "EXCELLENT!!!"}},
        {TargetRank::Excellent,
         Side::Player,
         false,
         true,
         true,
         {"ScoreContainer_Excellent", "+20", "EXCELLENT!!!"}},
        {TargetRank::Great, Side::Player, false, false, false, {"ScoreContainer_Player", "+5", "GREAT!!"}},
        {TargetRank::Good, Side::Player, true, true, false, {"ScoreContainer_Good", "+3", "GOOD!"}},
        {TargetRank::Great, Side::Enemy, false, true, true, {"ScoreContainer_Great", "+10", ""}},
        {TargetRank::Good, Side::Enemy, false, false, false, {"ScoreContainer_Enemy", "+3", ""}},
    };
    MatchWorld match;
    for (const auto& c : cases)
    {
        ScoreFeedback* label = ScoreFeedback::Spawn({0.0f, 0.0f, 5.0f}, &match.level().gameObject());
        ASSERT_NE(label, nullptr);
        label->ShowScoreFeedback(c.rank, c.side, c.dead, c.direct, c.doublePoints);
        ExpectShown(Read(*label), c.expected, c.expected.containerTemplate + " " + c.expected.scoreText);
    }
}

TEST(ScoreFeedbackTexts, DistanceAndPortalLabels)
{
    struct Case
    {
        float score;
        Side side;
        bool dead, direct;
        Shown expected;
    };
    // A score of 0 means no points, and dead then chooses DEAD over OUT. The rows sit at the edges
    // of the grades: 9 is Excellent, 8 and 5 are Great, 4 is Good. An indirect 7 keeps the GREAT!
    // remark but takes the player's container.
    const Case cases[] = {
        {0.0f, Side::Player, true, true, {"ScoreContainer_Out", "DEAD", "SPLASH!"}},
        {0.0f, Side::Player, false, true, {"ScoreContainer_Player", "OUT", "TRY AGAIN!"}},
        {0.0f, Side::Enemy, false, true, {"ScoreContainer_Enemy", "OUT", ""}},
        {0.0f, Side::Enemy, true, false, {"ScoreContainer_Enemy", "DEAD", "RIVAL"}},
        {9.0f, Side::Player, false, true, {"ScoreContainer_Excellent", "+9", "EXCELLENT!"}},
        {8.0f, Side::Player, false, true, {"ScoreContainer_Great", "+8", "GREAT!"}},
        {5.0f, Side::Player, false, true, {"ScoreContainer_Great", "+5", "GREAT!"}},
        {4.0f, Side::Player, false, true, {"ScoreContainer_Good", "+4", "GOOD!"}},
        {3.0f, Side::Enemy, false, true, {"ScoreContainer_Good", "+3", ""}},
        {7.0f, Side::Player, false, false, {"ScoreContainer_Player", "+7", "GREAT!"}},
    };
    MatchWorld match;
    for (const auto& c : cases)
    {
        ScoreFeedback* label = ScoreFeedback::Spawn({0.0f, 0.0f, 5.0f}, &match.level().gameObject());
        ASSERT_NE(label, nullptr);
        label->ShowDistanceFeedback(c.score, c.side, c.dead, c.direct);
        ExpectShown(Read(*label), c.expected, c.expected.containerTemplate + " " + c.expected.scoreText);
    }

    ScoreFeedback* portal = ScoreFeedback::Spawn({0.0f, 0.0f, 5.0f}, &match.level().gameObject());
    portal->ShowPortalFeedback(true);
    EXPECT_EQ(portal->containerTemplate(), "ScoreContainer_DoublePoint");
}

TEST(ScoreFeedbackAnimation, PopsRisesFadesAndGoesSoonerWhenSecondary)
{
    struct Case
    {
        bool direct;
        double popSeconds, fadeStart, end;
    };
    // A secondary label pops in half the time and starts to fade at 0.5 s instead of 1.5 s. The
    // fade takes half a second in both cases, so the labels last 1.0 s and 2.0 s.
    for (const Case c : {Case{true, 0.6, 1.5, 2.0}, Case{false, 0.3, 0.5, 1.0}})
    {
        MatchWorld match;
        ScoreFeedback* label = ScoreFeedback::Spawn({0.0f, 0.0f, 5.0f}, &match.level().gameObject());
        ASSERT_NE(label, nullptr);
        label->ShowScoreFeedback(TargetRank::Great, Side::Player, false, c.direct, false);
        // Turns false once the label is destroyed, which the raw pointer and references cannot
        // show.
        Ref<GameObject> object(&label->gameObject());
        const Transform& box = label->m_container->transform();
        const WorldFadeGroup& group = *label->m_canvasGroup;
        EXPECT_EQ(box.localScale(), glm::vec3(0.0f));
        EXPECT_EQ(box.localPosition().y, 0.0f);

        const double start = Time::realtimeSinceStartup;
        // Steps to a moment measured from the start, so an overshoot in one call is not carried
        // into the next.
        auto stepTo = [&](double t) { match.world().StepSeconds(start + t - Time::realtimeSinceStartup); };
        stepTo(c.popSeconds * 0.5);
        EXPECT_GT(box.localScale().x, 0.3f);
        stepTo(c.popSeconds + 0.02);
        EXPECT_NEAR(box.localScale().x, 1.0f, 1e-5f);
        stepTo(c.fadeStart - 0.02);
        EXPECT_EQ(group.alpha, 1.0f);
        // Halfway through the half-second fade, so alpha should be near 0.5.
        stepTo(c.fadeStart + 0.25);
        EXPECT_GT(group.alpha, 0.4f);
        EXPECT_LT(group.alpha, 0.6f);
        stepTo(c.end - 0.04);
        // Ends the test if the label went too early, because box is part of it and must not be
        // read after that.
        ASSERT_TRUE(object);
        // The rise takes a second: a secondary label goes as it ends.
        EXPECT_GT(box.localPosition().y, 0.9f * label->m_yMove);
        stepTo(c.end + 0.02);
        EXPECT_FALSE(object) << (c.direct ? "direct" : "secondary");
    }
}
