/*
 * Checks the full-screen fade of a booted game: how long it takes, which colour and alpha it ends
 * on, and when its finished notices fire. The fixture boots the game with its own fade length and
 * picks up the main scene's fader; the tests then start fades, step the game and compare
 * Time::time with the expected duration. The two finished actions are static members of FXManager,
 * so each test subscribes through local variables.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/presentation/FXManager.h"
#include "support/GameWorld.h"

using namespace Corvel;
using Corvel::Testing::GameWorld;

namespace
{
constexpr float kFade = 0.8f;

/// The booted game with a fade length other than the default, so the configured one is seen to count.
struct FadeFixture : ::testing::Test
{
    static GameWorld::Setup WithFade()
    {
        GameWorld::Setup setup;
        setup.editContent = [](GameConfig& config, GameAssets&) { config.ui.fadeTransitionDuration = kFade; };
        return setup;
    }

    FadeFixture() : game(WithFade())
    {
        game.world().Step(2);
        // A constructor cannot use ASSERT_NE, so each test checks this pointer itself before using
        // it.
        fx = FXManager::Instance();
    }

    /// Steps until `done` holds; the game time it took.
    double SecondsUntil(const bool& done)
    {
        // `done` is taken by reference so the lambda sees the flag a subscriber sets during a
        // step. Running out of the 600 steps raises no failure here; the caller's check on the
        // returned time has to show it.
        const double start = Time::time;
        game.world().StepUntil([&] { return done; }, 600);
        return Time::time - start;
    }

    GameWorld game;
    FXManager* fx = nullptr;
    const double frame = 1.0 / 60.0;
};
} // namespace

TEST_F(FadeFixture, TheMainSceneHasOneFaderThatStartsUncovered)
{
    ASSERT_NE(fx, nullptr);
    EXPECT_FALSE(fx->fadeActive());
    EXPECT_EQ(fx->fadeColor(), fx->m_fadeColors[0]);
    EXPECT_FLOAT_EQ(fx->fadeAlpha(), 0.0f);

    GameObject& second = game.world().runtime().CreateObject("AnotherFX");
    // The Ref is taken while the object still exists, because `second` itself may not be touched
    // once the object has removed itself.
    Ref<GameObject> secondRef = second.ref();
    second.AddComponent<FXManager>();
    game.world().Step();
    EXPECT_EQ(FXManager::Instance(), fx);
    EXPECT_FALSE(secondRef) << "a second fader removes itself";
}

TEST_F(FadeFixture, AFadeInCoversTheScreenOverTheConfiguredTimeAfterItsDelay)
{
    ASSERT_NE(fx, nullptr);
    bool covered = false;
    auto sub = FXManager::onFadeInFinishedAction.Subscribe([&] { covered = true; });
    const double start = Time::time;
    fx->FadeIn(0.3f);
    EXPECT_TRUE(fx->fadeActive()) << "the cover is shown at once";
    game.world().StepSeconds(0.25);
    EXPECT_FLOAT_EQ(fx->fadeAlpha(), 0.0f) << "nothing moves during the delay";
    // This brings the total to 0.7 s: the 0.3 s delay plus half of the 0.8 s fade. The alpha
    // bounds are wide, so the shape of the curve is left open.
    game.world().StepSeconds(0.05 + kFade / 2);
    EXPECT_GT(fx->fadeAlpha(), 0.1f);
    EXPECT_LT(fx->fadeAlpha(), 0.95f);
    EXPECT_FALSE(covered);
    SecondsUntil(covered);
    EXPECT_NEAR(Time::time - start, 0.3 + kFade, 2 * frame);
    EXPECT_EQ(fx->fadeColor(), fx->m_fadeColors[1]);
    EXPECT_TRUE(fx->fadeActive()) << "the screen stays covered";
}

TEST_F(FadeFixture, TheNoticesAreOneShotAndAFadeOutHidesTheCover)
{
    ASSERT_NE(fx, nullptr);
    int fadeIns = 0;
    int fadeOuts = 0;
    auto inSub = FXManager::onFadeInFinishedAction.Subscribe([&] { ++fadeIns; });
    auto outSub = FXManager::onFadeOutFinishedAction.Subscribe([&] { ++fadeOuts; });
    fx->FadeIn();
    game.world().StepSeconds(kFade + 0.05);
    EXPECT_EQ(fadeIns, 1);
    EXPECT_FALSE(inSub.connected()) << "subscribers are dropped once the notice fired";
    EXPECT_EQ(FXManager::onFadeInFinishedAction.subscriberCount(), 0u);
    EXPECT_EQ(fadeOuts, 0);

    // The earlier subscribers count calls; this one only gives SecondsUntil a flag to wait for.
    bool uncovered = false;
    auto uncoveredSub = FXManager::onFadeOutFinishedAction.Subscribe([&] { uncovered = true; });
    fx->FadeOut();
    EXPECT_NEAR(SecondsUntil(uncovered), kFade, 2 * frame);
    EXPECT_EQ(fadeOuts, 1);
    EXPECT_FALSE(fx->fadeActive());
    EXPECT_EQ(fx->fadeColor(), fx->m_fadeColors[0]);

    fx->FadeIn();
    fx->FadeIn(); // nobody subscribed anew: the old subscribers hear nothing
    game.world().StepSeconds(kFade + 0.05);
    fx->FadeOut();
    game.world().StepSeconds(kFade + 0.05);
    EXPECT_EQ(fadeIns, 1);
    EXPECT_EQ(fadeOuts, 1);
}

TEST_F(FadeFixture, OfTwoOverlappingFadeInsOnlyTheFirstToCompleteTells)
{
    ASSERT_NE(fx, nullptr);
    std::vector<double> told;
    auto sub = FXManager::onFadeInFinishedAction.Subscribe([&] { told.push_back(Time::time); });
    const double start = Time::time;
    fx->FadeIn();
    game.world().StepSeconds(0.2);
    fx->FadeIn();
    // The first fade ends at 0.8 s and the second would end at 1.0 s. Stepping to 1.4 s passes
    // both, so a second notice would show up in `told`.
    game.world().StepSeconds(kFade + 0.4);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NEAR(told[0] - start, kFade, 2 * frame) << "the first fade-in raised it";
    EXPECT_EQ(fx->fadeColor(), fx->m_fadeColors[1]);
}
