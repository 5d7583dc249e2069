/*
 * Tests when the rating prompt may appear and what each answer does to later requests. The prompt
 * reads time from a function, so the tests move the clock by assigning `now` instead of waiting. A
 * request passes through the launch delay, the custom event count, the cooldown and any earlier
 * final answer, then shows through the attached adapter. The adapter's buttons send answers back,
 * and `shows` counts how often the popup was raised.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "game/app/LocalStoreRatingPrompt.h"
#include "game/app/RatingAlertAdapter.h"

using namespace Corvel;

namespace
{
constexpr std::uint32_t kLaunch = 1767225600;
constexpr std::uint32_t kHour = 3600;

// The settings the application manager gives the prompt at start-up.
class LocalStoreRatingPromptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prompt.minimumCustomEvents = 0;
        prompt.delayAfterLaunchHours = 0.033333335f;
        prompt.postponeCooldownHours = 8.0f;
        prompt.SetAlertAdapter(&adapter);
        // The subscription is kept as a member so that it lasts as long as the test; the handler
        // writes to this fixture.
        showSubscription = adapter.onShow.Subscribe([this] { ++shows; });
    }

    // Leaves the clock at the first second at which the delay allows a show: 120 seconds after
    // Initialize.
    void Launch()
    {
        now = kLaunch;
        prompt.Initialize();
        now = kLaunch + 120;
    }

    std::uint32_t now = kLaunch;
    // The function reads the fixture's `now` at each call, so a later assignment takes effect at
    // once.
    LocalStoreRatingPrompt prompt{[this] { return now; }};
    RatingAlertAdapter adapter;
    Subscription showSubscription;
    int shows = 0;
};
} // namespace

TEST(LocalStoreRatingPromptHoursTest, HoursCountInWholeRoundedSeconds)
{
    struct Case
    {
        float hours;
        std::int64_t seconds;
    };
    // 0.033333335 hours times 3600 is a hair over 120 and must round to 120, not carry a fraction
    // into the comparison. Negative hours count as no wait at all.
    for (const Case& c :
         {Case{0.033333335f, 120}, Case{8.0f, 28800}, Case{0.0f, 0}, Case{-1.0f, 0}, Case{0.5f, 1800}})
    {
        EXPECT_EQ(LocalStoreRatingPrompt::HoursToSeconds(c.hours), c.seconds) << c.hours;
    }
}

TEST_F(LocalStoreRatingPromptTest, WaitsTheDelayAfterLaunch)
{
    EXPECT_FALSE(prompt.RequestShow()) << "not initialised yet";

    now = kLaunch;
    prompt.Initialize();
    EXPECT_EQ(prompt.launchTime(), kLaunch);
    // One second short of the delay still refuses, and 120 exactly is enough: the limit itself is
    // included.
    now = kLaunch + 119;
    EXPECT_FALSE(prompt.ShouldShow());
    EXPECT_FALSE(prompt.RequestShow());
    EXPECT_EQ(shows, 0);

    now = kLaunch + 120;
    EXPECT_TRUE(prompt.ShouldShow());
    EXPECT_TRUE(prompt.RequestShow());
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(prompt.showing());
}

TEST_F(LocalStoreRatingPromptTest, NeedsTheMinimumCustomEvents)
{
    prompt.minimumCustomEvents = 2;
    Launch();
    // The delay has already passed here, so the event count alone decides. One event of two
    // refuses, the second allows.
    prompt.RecordCustomEvent();
    EXPECT_FALSE(prompt.RequestShow());
    prompt.RecordCustomEvent();
    EXPECT_TRUE(prompt.RequestShow());
    EXPECT_EQ(prompt.customEventCount(), 2);
}

TEST_F(LocalStoreRatingPromptTest, OneRequestAtATimeWhileOnScreen)
{
    Launch();
    EXPECT_TRUE(prompt.RequestShow());
    // The refused request raises neither the number of shows nor shownCount.
    EXPECT_FALSE(prompt.RequestShow());
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(prompt.shownCount(), 1);
}

TEST_F(LocalStoreRatingPromptTest, LaterWaitsTheCooldownFromTheAnswer)
{
    Launch();
    ASSERT_TRUE(prompt.RequestShow());
    now += 60; // the player reads the popup for a minute
    // The cooldown runs from the answer, not from the show. Had it run from the show, the request
    // one second before the end would already pass, because a minute went by in between.
    const std::uint32_t answeredAt = now;
    adapter.PressNeutral();
    EXPECT_FALSE(prompt.showing());

    now = answeredAt + 8 * kHour - 1;
    EXPECT_FALSE(prompt.RequestShow());
    now = answeredAt + 8 * kHour;
    EXPECT_TRUE(prompt.RequestShow());
    EXPECT_EQ(shows, 2);
}

TEST_F(LocalStoreRatingPromptTest, RatingOrDecliningEndsTheQuestions)
{
    for (const RatingAnswer answer : {RatingAnswer::Positive, RatingAnswer::Negative})
    {
        // Each answer needs a prompt of its own, since the first final answer would block the
        // second round.
        LocalStoreRatingPrompt fresh([this] { return now; });
        RatingAlertAdapter faceOf;
        fresh.SetAlertAdapter(&faceOf);
        now = kLaunch;
        fresh.Initialize();
        now = kLaunch + 120;
        ASSERT_TRUE(fresh.RequestShow());
        fresh.Answer(answer);

        // A thousand hours is far beyond the cooldown of a new prompt, so a refusal now can only
        // come from the answer.
        now += 1000 * kHour;
        EXPECT_FALSE(fresh.RequestShow()) << static_cast<int>(answer);
        EXPECT_EQ(fresh.rated(), answer == RatingAnswer::Positive);
        EXPECT_EQ(fresh.declined(), answer == RatingAnswer::Negative);
    }
}

TEST_F(LocalStoreRatingPromptTest, AnswersWhileNotShownAreIgnored)
{
    Launch();
    // Nothing is on screen, so this press must not mark the prompt as rated, which would block the
    // request below for good.
    adapter.PressPositive();
    EXPECT_FALSE(prompt.rated());
    EXPECT_TRUE(prompt.RequestShow());
}

TEST_F(LocalStoreRatingPromptTest, WithoutAnAdapterAShowCountsAsLater)
{
    // Detaching clears both sides: the adapter no longer reports itself attached and its show
    // event stays silent.
    prompt.SetAlertAdapter(nullptr);
    EXPECT_FALSE(adapter.attached());
    Launch();
    // The request succeeds although no popup can appear, and starts the cooldown at once. The next
    // request is therefore refused until eight hours have passed.
    EXPECT_TRUE(prompt.RequestShow());
    EXPECT_EQ(shows, 0);
    EXPECT_FALSE(prompt.showing());
    EXPECT_FALSE(prompt.RequestShow());
    now += 8 * kHour;
    EXPECT_TRUE(prompt.RequestShow());
}

TEST_F(LocalStoreRatingPromptTest, EitherSideMayBeDestroyedFirst)
{
    Launch();
    auto face = std::make_unique<RatingAlertAdapter>();
    // Attaching a second adapter releases the first, so only one is connected at a time.
    prompt.SetAlertAdapter(face.get());
    EXPECT_FALSE(adapter.attached());
    ASSERT_TRUE(prompt.RequestShow());
    // Destroying the adapter while it is shown ends the show and counts as "later", so the prompt
    // does not wait for an answer that cannot come.
    face.reset(); // the popup went away with its scene while on screen
    EXPECT_FALSE(prompt.showing());
    EXPECT_FALSE(prompt.RequestShow()) << "postponed";

    RatingAlertAdapter orphan;
    {
        LocalStoreRatingPrompt shortLived([this] { return now; });
        shortLived.SetAlertAdapter(&orphan);
        EXPECT_TRUE(orphan.attached());
    }
    EXPECT_FALSE(orphan.attached());
    // The prompt is gone, so the press has no receiver and must do nothing instead of reaching a
    // destroyed object.
    orphan.PressPositive();
}
