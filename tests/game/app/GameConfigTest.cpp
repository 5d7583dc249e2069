/*
 * Checks the settings record: its defaults and their order when written, the reading of a partial
 * JSON document, and what initialisation does. Inititialize sets the initialised flag, seeds the
 * pacing values through a static hook, logs a line and raises onInitialized, which drops the
 * subscribers it has called. The hook and the log sink are shared by the whole process, so the
 * GameConfigInit fixture and LogCapture install their own and undo that afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"
#include "game/app/GameConfig.h"

using namespace Corvel;

namespace
{

/// Compares a written record with the expected document: same members in the same order, numbers
/// within float precision.
void ExpectSameRecord(const nlohmann::ordered_json& actual, const nlohmann::ordered_json& expected,
                      const std::string& path)
{
    // The expected document steers the walk: its type at each node chooses the branch, and path
    // grows with it, as in ui.chestSmallCoinsGainArray, so a failure names the field.
    if (expected.is_object())
    {
        ASSERT_TRUE(actual.is_object()) << path;
        std::vector<std::string> actualKeys;
        std::vector<std::string> expectedKeys;
        for (auto it = actual.begin(); it != actual.end(); ++it)
            actualKeys.push_back(it.key());
        for (auto it = expected.begin(); it != expected.end(); ++it)
            expectedKeys.push_back(it.key());
        // An ordered_json keeps insertion order, so equal key lists prove both membership and
        // order. They also make the lookups below valid, since reading a missing key from a const
        // object is not allowed. A failed ASSERT leaves only this call, so the other groups are
        // still compared.
        ASSERT_EQ(actualKeys, expectedKeys) << "members of " << (path.empty() ? "(root)" : path);
        for (auto it = expected.begin(); it != expected.end(); ++it)
            ExpectSameRecord(actual[it.key()], it.value(), path.empty() ? it.key() : path + "." + it.key());
    }
    else if (expected.is_array())
    {
        ASSERT_TRUE(actual.is_array()) << path;
        // Sizes have to agree before the loop, because indexing a const array past its end is not
        // checked.
        ASSERT_EQ(actual.size(), expected.size()) << path;
        for (std::size_t i = 0; i < expected.size(); ++i)
            ExpectSameRecord(actual[i], expected[i], path + "[" + std::to_string(i) + "]");
    }
    else if (expected.is_number_float())
    {
        // Any number type is accepted here. The tolerance is needed because a float widened to
        // double is slightly off: 1.1 comes back as about 1.10000002.
        ASSERT_TRUE(actual.is_number()) << path;
        EXPECT_NEAR(actual.get<double>(), expected.get<double>(), 1e-6) << path;
    }
    else
    {
        // Strings, booleans and whole numbers must match exactly. The library compares an integer
        // and a float by value, so a field written as 0.0 would still equal an expected 0.
        EXPECT_EQ(actual, expected) << path;
    }
}

/// Captures the log lines written while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        // SetSink returns the sink it replaces, kept here for the destructor. The new sink holds
        // this, so the object must stay at its address for as long as the sink is installed.
        m_previous = Log::SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    }
    // Puts the earlier sink back before the captured this goes out of use. Nested captures must
    // end in reverse order, or a sink of a destroyed capture would be installed again.
    ~LogCapture() { Log::SetSink(std::move(m_previous)); }
    std::vector<std::string> lines;

private:
    Log::Sink m_previous;
};

/// Installs a pacing hook that records every seeding, and removes it afterwards.
class GameConfigInit : public ::testing::Test
{
protected:
    // The arguments of one hook call, in the order in which the hook receives them.
    struct Seed
    {
        float timeSinceLastInterstitial;
        int interstitialCounter;
    };

    void SetUp() override
    {
        // Recording each call, not just the last, lets the tests tell one seeding from two.
        GameConfig::seedInterstitialPacing = [this](float time, int counter) {
            seeds.push_back({time, counter});
        };
    }
    // The hook captures this fixture. Left in place, it would be called on a destroyed object by
    // the plain GameConfig tests that initialise a config.
    void TearDown() override { GameConfig::seedInterstitialPacing = nullptr; }

    std::vector<Seed> seeds;
};

} // namespace

TEST(GameConfig, FreshRecordCarriesEveryDefaultInOrder)
{
    // Fields without a designer default start at zero, false or empty.
    const auto expected = nlohmann::ordered_json::parse(R"({
        "application": {
            "version": "1.0", "targetFrameRate": 60, "splashScreenDuration": 0, "enableShop": true,
            "enableSettings": true, "enableRemoteSettings": false, "enableAds": false, "enableFakeRV": false,
            "enableWinPanelUnlockItemGauge": true, "enableBonusCardPanel": false, "enableDailyGift": true,
            "enableOfflineEarning": false, "enablePostProcessing": false, "showFullLevelName": false,
            "analyticsAPIKey": "", "vibrationOnUpdateTick": 0.5, "vibrationOnUpdateResetTimer": 1.0,
            "cohortGameplayVersion": 0, "levelArrayUse": 0, "skipRV": false},
        "ads": {
            "delayBetweenInterstitials": 0, "intervalBetweenInterstitials": 0, "gamesBeforeFirstInterstitial": 2,
            "useBanner": false, "useInterstitial": false, "rewardedResetsInterTimers": false,
            "useTimeAndInterval": false, "reviewMode": false},
        "game": {
            "throwCount": 0, "minMaxMagnitude": [0.0, 0.0], "percentOfScreenWidthUseToAim": 0,
            "percentOfScreenHeightUseToAim": 0, "scoreExponantial": 1.5, "terrainLength": 10.0,
            "activateSlingshot": false, "shakeOnMaxPower": false, "showcaseSpeed": 5.0, "showcaseAcceleration": 1.1},
        "ui": {
            "softGainWithFreeRV": 250, "interstitialBeforeWinPanel": true, "fadeTransitionDuration": 0.5,
            "defaultCounterGainTimer": 1.5, "defaultCounterLooseTimer": 1.0, "noThankBtnApparitionDelay": 3.5,
            "gaugeMultiplierRVLoopDuration": 0.9, "bonusCardAppearOnlyAfterSimpleCollect": false,
            "bonusCardItemDropRate": 0.2, "bonusCardGemBestGemDropRate": 0.4,
            "bonusCardGemSmallRewardAvailableArray": [], "bonusCardGemBigRewardAvailableArray": [],
            "keyRemainsInGamePanelOnGet": true, "hideKeyInHudDelay": 2.0, "firstChestItemTypeIndex": -1,
            "firstChestItemIndex": -1, "chestSmallCoinsGainArray": [],
            "losePopupReviveNotRetry": true, "losePopupShowOnlyNextBtn": false},
        "meta": {
            "onBoardingGameLevelToSkipCount": 0, "onBoardingCaptureLevelToSkipCount": 0,
            "levelCountToUnlockBonus": 4, "levelEarning": 100, "dailySoftCurrencyGiftValue": 500,
            "softGainPerCollectible": 1},
        "theme": {"selectedTheme": -1, "levelCountBeforeNewTheme": 1},
        "adsAgent": {
            "agent": "mediation", "delayBetweenInterstitials": 30, "timeBeforeFirstInterstitial": 30,
            "intervalBetweenInterstitials": 0, "numEventsBeforeFirstInterstitial": 2,
            "rewardedResetsInterTimers": false, "useTimeAndInterval": false, "showTimeout": 60.0,
            "localService": {
                "fillRate": 1.0, "loadFailureRate": 0.0, "displayFailureRate": 0.0, "initializationLatency": 0.2,
                "loadLatency": 0.5, "interstitialLength": 3.0, "videoLength": 6.0, "dismissEarly": 0.0, "seed": 1}}
    })");
    GameConfig config;
    // The empty path marks the root, so the first level of names is joined without a leading dot.
    ExpectSameRecord(WriteFields(config), expected, "");
    EXPECT_FALSE(config.isInitialized());

    // The two coin amounts are unsigned 64-bit and the pull range a 2-vector.
    static_assert(std::is_same_v<decltype(UISettings::softGainWithFreeRV), std::uint64_t>);
    static_assert(std::is_same_v<decltype(ProgressionSettings::dailySoftCurrencyGiftValue), std::uint64_t>);
    static_assert(std::is_same_v<decltype(GameSettings::minMaxMagnitude), glm::vec2>);
}

TEST(GameConfig, FieldsLeftOutKeepTheirDefaults)
{
    GameConfig config;
    // Reading goes into an existing record. Each group here names only some of its fields and two
    // groups are absent, so the checks below cover left-out fields both beside given ones and in
    // groups not mentioned.
    ReadFields(nlohmann::json::parse(R"({
        "application": {"enableAds": true, "version": "2.3"},
        "game": {"throwCount": 5, "minMaxMagnitude": [0.2, 1.5]},
        "ui": {"chestSmallCoinsGainArray": [10, 20]},
        "meta": {"onBoardingGameLevelToSkipCount": 4}
    })"),
               "config/GameConfig.json", config);
    EXPECT_TRUE(config.application.enableAds);
    EXPECT_EQ(config.application.version, "2.3");
    EXPECT_EQ(config.application.targetFrameRate, 60);
    EXPECT_TRUE(config.application.enableShop);
    EXPECT_EQ(config.game.throwCount, 5);
    EXPECT_EQ(config.game.minMaxMagnitude, glm::vec2(0.2f, 1.5f));
    EXPECT_FLOAT_EQ(config.game.scoreExponantial, 1.5f);
    EXPECT_FLOAT_EQ(config.game.showcaseAcceleration, 1.1f);
    EXPECT_EQ(config.ui.chestSmallCoinsGainArray, (std::vector<int>{10, 20}));
    EXPECT_EQ(config.ui.softGainWithFreeRV, 250u);
    EXPECT_EQ(config.ui.firstChestItemIndex, -1);
    // The document gives 4 game levels and leaves the capture count at its default of 0; the
    // combined getter yields 4.
    EXPECT_EQ(config.meta.onBoardingLevelToSkipCount(), 4);
    EXPECT_EQ(config.meta.levelEarning, 100);
    EXPECT_EQ(config.ads.gamesBeforeFirstInterstitial, 2);
    EXPECT_EQ(config.theme.selectedTheme, -1);
    EXPECT_EQ(config.theme.levelCountBeforeNewTheme, 1);
}

TEST_F(GameConfigInit, InitialisationSeedsPacingLogsAndRaisesOnce)
{
    GameConfig config;
    // Both values differ from their default of 0, so the seeding can only match if it reads the
    // config's current settings.
    config.ads.delayBetweenInterstitials = 45;
    config.ads.intervalBetweenInterstitials = 3;
    int raised = 0;
    const auto early = config.onInitialized.Subscribe(
        [&]
        {
            // Runs inside the event, which shows that the flag is set before subscribers are
            // called; a handler may rely on it.
            EXPECT_TRUE(config.isInitialized());
            ++raised;
        });

    LogCapture log;
    config.Inititialize();
    EXPECT_TRUE(config.isInitialized());
    EXPECT_EQ(raised, 1);
    // The size is asserted first because seeds[0] is read next.
    ASSERT_EQ(seeds.size(), 1u);
    EXPECT_FLOAT_EQ(seeds[0].timeSinceLastInterstitial, 45.0f);
    EXPECT_EQ(seeds[0].interstitialCounter, 3);
    EXPECT_EQ(log.lines, std::vector<std::string>{"GameConfig - OnRemoteSettingsUpdate()"});
    // Raising the event also removes the subscribers it called, so this handle is no longer
    // connected although it is still in scope.
    EXPECT_FALSE(early.connected());

    // Already initialised: nothing happens again, and a late subscriber is not called.
    int late = 0;
    const auto lateSubscription = config.onInitialized.Subscribe([&] { ++late; });
    // On an initialised config this call does nothing, whereas Inititialize below runs the whole
    // sequence again.
    config.OnRemoteSettingsUpdate();
    EXPECT_EQ(seeds.size(), 1u);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(raised, 1);

    // Initialising again re-seeds with the current values and raises for the late subscriber only.
    config.ads.delayBetweenInterstitials = 10;
    config.Inititialize();
    ASSERT_EQ(seeds.size(), 2u);
    EXPECT_FLOAT_EQ(seeds[1].timeSinceLastInterstitial, 10.0f);
    EXPECT_EQ(late, 1);
    // The first handler was dropped after its one call, so a second raise does not reach it.
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(config.onInitialized.hasSubscribers());
}

// The event is not replayed for latecomers. Code that may start after initialisation has to check
// isInitialized as well as subscribe.
TEST_F(GameConfigInit, SubscriberAddedAfterInitialisationIsNeverCalled)
{
    GameConfig config;
    config.Inititialize();
    int calls = 0;
    const auto subscription = config.onInitialized.Subscribe([&] { ++calls; });
    config.OnRemoteSettingsUpdate();
    config.OnRemoteSettingsUpdate();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(config.isInitialized());
}

TEST_F(GameConfigInit, WorksWithoutAPacingHook)
{
    // Takes away the hook that SetUp installed. An empty hook cannot be called, so initialisation
    // has to test for it and carry on.
    GameConfig::seedInterstitialPacing = nullptr;
    GameConfig config;
    config.Inititialize();
    EXPECT_TRUE(config.isInitialized());
}

// Only cohort 1 of the tried values selects array 1; zero, two and a negative cohort fall back to
// 0.
TEST(GameConfig, LevelArrayUseFollowsTheCohort)
{
    struct Case
    {
        int cohort;
        int levelArrayUse;
    };
    const Case cases[] = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}};
    for (const auto& c : cases)
    {
        GameConfig config;
        config.application.cohortGameplayVersion = c.cohort;
        // 7 is neither of the results, so a match proves that Inititialize overwrote the field,
        // even where the answer equals the default 0.
        config.application.levelArrayUse = 7;
        config.Inititialize();
        EXPECT_EQ(config.application.levelArrayUse, c.levelArrayUse) << "cohort " << c.cohort;
    }
}

TEST(GameConfig, CopyTakesTheValuesButNotTheStateOrSubscribers)
{
    GameConfig original;
    original.game.throwCount = 4;
    int calls = 0;
    const auto subscription = original.onInitialized.Subscribe([&] { ++calls; });

    // The copy starts uninitialised with an empty subscriber list, so each config raises its event
    // to its own listeners only.
    GameConfig copy(original);
    EXPECT_EQ(copy.game.throwCount, 4);
    EXPECT_FALSE(copy.onInitialized.hasSubscribers());
    copy.Inititialize();
    EXPECT_EQ(calls, 0);
    // Initialising the copy must not reach back: the original's flag stays clear and its handler
    // is still waiting for the call made next.
    EXPECT_FALSE(original.isInitialized());

    original.Inititialize();
    EXPECT_EQ(calls, 1);
    GameConfig fresh;
    // Assignment follows the same rule as copy construction. The source is initialised by now, so
    // the check below shows that the flag is left behind while throwCount comes over.
    fresh = original;
    EXPECT_FALSE(fresh.isInitialized());
    EXPECT_EQ(fresh.game.throwCount, 4);
}
