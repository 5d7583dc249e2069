/*
 * Boots the game on a test world and checks what the application manager does with it: boot order,
 * launch and pause bookkeeping, currencies, culture choice, polling, counters and access to its
 * records. A GameWorld is built from a Setup that can write a save, edit the content or set the
 * clock; with no ads agent to wait for, the first step runs the boot and the second the launch
 * check. Results are then read from the manager's static functions, from the records in memory and
 * from the save on disk.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "engine/core/Scene.h"
#include "engine/platform/Clock.h"
#include "game/app/GameDatas.h"
#include "game/match/GameManager.h"
#include "support/GameWorld.h"
#include "support/ScriptedAdsAgent.h"

using namespace Corvel;
using Corvel::Testing::GameWorld;
using Corvel::Testing::LogCapture;

namespace
{
// Returns a function for Setup::prepareData that writes these times into a save for the game to
// start from. The values are captured by copy because it runs after this call has returned. Four
// numbers of the same type follow each other, so a swapped pair would still compile.
std::function<void(const std::filesystem::path&)> SaveTimes(std::uint32_t lastLaunch, std::uint32_t lastQuit,
                                                            std::uint32_t consecutive,
                                                            std::uint32_t firstLaunch)
{
    return [=](const std::filesystem::path& folder)
    {
        Testing::WriteSave(folder,
                           [&](GameDatas& datas)
                           {
                               datas.SetLastApplicationLaunchTime(lastLaunch);
                               datas.SetLastApplicationQuitTime(lastQuit);
                               datas.SetConsecutiveDaysLaunches(consecutive);
                               datas.SetFirstApplicationLaunchTime(firstLaunch);
                           });
    };
}

} // namespace

TEST(ApplicationBoot, RunsInOrderAndLetsTheGameManagerLoadALevel)
{
    LogCapture log;
    GameWorld game;
    EXPECT_EQ(ApplicationManager::currentScene(), kMainScene);
    EXPECT_FALSE(game.config().isInitialized()) << "nothing boots before the first frame";
    game.world().Step();
    EXPECT_TRUE(game.config().isInitialized());
    EXPECT_TRUE(game.socialSdk().IsInitialized());
    EXPECT_FALSE(ApplicationManager::utcInitialized()) << "the launch check comes one frame later";
    game.world().Step();
    EXPECT_TRUE(ApplicationManager::utcInitialized());
    EXPECT_EQ(game.datas().sessionCount(), 1u);
    EXPECT_TRUE(game.StepUntilLevelLoaded());

    // Index of the first captured log line containing the text, or -1 when there is none.
    const auto at = [&](const std::string& text)
    {
        for (std::size_t i = 0; i < log.lines.size(); ++i)
            if (log.lines[i].find(text) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    };
    const int publisher = at("APublisherInterface - Initialize()");
    const int social = at("LocalSocialSdk - Init()");
    const int config = at("GameConfig - OnRemoteSettingsUpdate()");
    const int menu = at("GameManager - state None -> InMenu");
    // Only the first index needs a check against -1: each later one must be greater than the one
    // before, so a missing line breaks the chain.
    ASSERT_GE(publisher, 0);
    EXPECT_LT(publisher, social);
    EXPECT_LT(social, config);
    EXPECT_LT(config, menu);
    // This setup switches no ads on, so the three questions answer no.
    EXPECT_FALSE(ApplicationManager::CanWatchInterstitial("I_end_game"));
    EXPECT_FALSE(ApplicationManager::CanWatchRewardedVideo("RV_WinPanel_GaugeMultiplyReward"));
    EXPECT_FALSE(ApplicationManager::ShouldShowBannerAd());
}

TEST(ApplicationBoot, ASocialSdkThatFailsToInitialiseIsLoggedAndTheBootGoesOn)
{
    LogCapture log;
    GameWorld::Setup setup;
    // Constructed without booting, so that the failure can be set before the boot reaches the SDK.
    setup.boot = false;
    GameWorld game(setup);
    game.socialSdk().SetFailInitialisation(true);
    game.Boot();
    game.world().Step(2);
    EXPECT_FALSE(game.socialSdk().IsInitialized());
    EXPECT_TRUE(log.Contains("ApplicationManager - Failed to Initialize the social SDK"));
    EXPECT_TRUE(game.config().isInitialized());
    EXPECT_TRUE(ApplicationManager::utcInitialized());
    EXPECT_TRUE(game.StepUntilLevelLoaded());
}

TEST(ApplicationBoot, WaitsForTheAdsAgentAndPollsRewardedVideos)
{
    // Declared before the game, so the agent outlives the world that is given a pointer to it.
    Testing::ScriptedAdsAgent agent;
    GameWorld::Setup setup;
    setup.adsAgent = &agent;
    setup.editContent = [](GameConfig& config, GameAssets&)
    {
        config.application.enableAds = true;
        config.ads.useInterstitial = true;
        config.ads.useBanner = true;
    };
    GameWorld game(setup);
    std::vector<bool> changes;
    auto sub = ApplicationManager::onRewardedVideoAvailabilityChange.Subscribe([&](bool v)
                                                                               { changes.push_back(v); });

    game.world().Step(3);
    EXPECT_EQ(agent.initializeCalls, 1);
    EXPECT_FALSE(game.config().isInitialized()) << "the boot waits for the ads agent";
    EXPECT_TRUE(agent.Release(false)); // its result is not what the boot waits for
    // No step follows the release: the boot finishes inside that call.
    EXPECT_TRUE(game.config().isInitialized());
    EXPECT_TRUE(ApplicationManager::ShouldShowBannerAd());

    agent.rewardedReady = true;
    game.world().StepSeconds(1.05);
    EXPECT_EQ(changes, std::vector<bool>{true}) << "two polls share one memory: one report";
    EXPECT_EQ(agent.rewardedAsked.front(), "RV_WinPanel_GaugeMultiplyReward");
    agent.rewardedReady = false;
    game.world().StepSeconds(1.0);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    // Asked directly and not through the poll, so no step is needed; clearing the configuration
    // flag below takes effect at once as well.
    agent.interstitialReady = true;
    EXPECT_TRUE(ApplicationManager::CanWatchInterstitial("I_end_game"));
    game.config().ads.useInterstitial = false;
    EXPECT_FALSE(ApplicationManager::CanWatchInterstitial("I_end_game"));
}

TEST(ApplicationLaunch, ConsecutiveDaysNewDayAndTimeSinceQuit)
{
    const std::uint32_t dec20 = Clock::FromUtc(2026, 12, 20, 9);
    // 20:00 and 9:00 the next morning are 13 hours apart, so a new day is counted by the date and
    // not by 24 hours passed.
    const std::uint32_t dec30 = Clock::FromUtc(2026, 12, 30, 20);
    const std::uint32_t dec31 = Clock::FromUtc(2026, 12, 31, 9);
    const std::uint32_t jan1 = Clock::FromUtc(2027, 1, 1, 9);
    const std::uint32_t jan5 = Clock::FromUtc(2027, 1, 5, 9);
    struct Case
    {
        const char* what;
        std::uint32_t lastLaunch, lastQuit, consecutive, now;
        std::uint32_t expectedConsecutive;
        bool expectedNewDay;
        std::int64_t expectedSinceQuit;
    };
    // In the next-day row the quit is 60 s after the launch, so 46800 - 60 = 46740 s have passed
    // and the count goes from 4 to 5. From 20 to 30 December the run of days is broken and the
    // count starts again at 1.
    const Case cases[] = {
        {"first launch", 0, 0, 0, dec31, 1, true, 0},
        {"first launch on 1 January", 0, 0, 0, Clock::FromUtc(2027, 1, 1, 9), 0, false, 0},
        {"the next day", dec30, dec30 + 60, 4, dec31, 5, true, static_cast<std::int64_t>(dec31 - dec30 - 60)},
        {"the same day", dec31 - 3600, dec31 - 60, 4, dec31, 4, false, 60},
        {"days later", dec20, dec20, 4, dec30, 1, true, static_cast<std::int64_t>(dec30 - dec20)},
        {"a few days into the new year", dec30, dec30, 4, jan5, 4, true,
         static_cast<std::int64_t>(jan5 - dec30)},
        {"1 January after 31 December", dec31, dec31, 4, jan1, 4, true,
         static_cast<std::int64_t>(jan1 - dec31)},
    };
    for (const auto& c : cases)
    {
        GameWorld::Setup setup;
        setup.utcNow = c.now;
        // The last launch also serves as the first launch time, so a 0 means a save that has not
        // been launched at all.
        setup.prepareData = SaveTimes(c.lastLaunch, c.lastQuit, c.consecutive, c.lastLaunch);
        GameWorld game(setup);
        game.world().Step(2);
        ASSERT_TRUE(ApplicationManager::utcInitialized()) << c.what;
        EXPECT_EQ(game.datas().consecutiveDaysLaunches(), c.expectedConsecutive) << c.what;
        EXPECT_EQ(ApplicationManager::newDay(), c.expectedNewDay) << c.what;
        EXPECT_EQ(ApplicationManager::timeSinceLastAppQuit(), c.expectedSinceQuit) << c.what;
        EXPECT_EQ(ApplicationManager::utcLaunchTime(), c.now) << c.what;
        if (c.lastLaunch == 0)
        {
            EXPECT_EQ(game.datas().firstApplicationLaunchTime(), c.now) << c.what;
            EXPECT_EQ(ApplicationManager::timeSinceFirstLaunch(), 0) << c.what;
        }
        EXPECT_EQ(game.datas().lastApplicationLaunchTime(), c.lastLaunch)
            << "the launch check does not write it";
    }
}

TEST(ApplicationLaunch, PauseResumeAndQuitBookkeeping)
{
    const std::uint32_t start = Clock::FromUtc(2026, 6, 1, 12);
    GameWorld::Setup setup;
    setup.utcNow = start;
    setup.boot = false;
    GameWorld game(setup);
    game.Boot();

    // A resume before the launch check runs the launch check instead.
    game.world().Step(1);
    // false is a resume. The launch time staying 0 below shows that the launch check ran in its
    // place, since an ordinary resume writes it, as the later one does.
    game.world().runtime().NotifyApplicationPause(false);
    EXPECT_TRUE(ApplicationManager::utcInitialized());
    EXPECT_EQ(game.datas().lastApplicationLaunchTime(), 0u);

    game.world().StepSeconds(10.0);
    EXPECT_EQ(ApplicationManager::utcTime(), start + 10);
    game.world().runtime().NotifyApplicationPause(true);
    EXPECT_EQ(game.datas().lastApplicationQuitTime(), start + 10);
    EXPECT_EQ(game.ReadSave().lastApplicationQuitTime, start + 10) << "pausing writes the save";

    game.SetUtcNow(start + 3600);
    game.world().runtime().NotifyApplicationPause(false);
    EXPECT_EQ(game.datas().lastApplicationLaunchTime(), start + 3600);
    // The quit was noted at start + 10 and the resume comes at start + 3600, which leaves 3590 s.
    EXPECT_EQ(ApplicationManager::timeSinceLastAppQuit(), 3590);

    game.world().StepSeconds(5.0);
    game.world().runtime().NotifyApplicationQuit();
    EXPECT_EQ(game.ReadSave().lastApplicationQuitTime, ApplicationManager::utcTime());
}

TEST(ApplicationCurrencies, ChangesWithinASecondWriteOneSave)
{
    GameWorld game;
    ASSERT_TRUE(game.StepUntilLevelLoaded());
    game.world().StepSeconds(1.5); // let any start-up save settle
    std::vector<std::uint64_t> seen;
    auto sub =
        ApplicationManager::onSoftChange.Subscribe([&](std::uint64_t total) { seen.push_back(total); });

    // Read from the save on disk each time, as the record in memory already holds the new total.
    const auto savedCoins = [&] { return game.ReadSave().softCurrency; };
    // Changes come at 0, 0.5 and 0.9 s. Each restarts a one second countdown, so the save is due
    // at 1.9 s: the look at 1.8 s finds nothing and the one at 2.0 s finds 120.
    ApplicationManager::AddSoftCurrency(100);
    game.world().StepSeconds(0.5);
    ApplicationManager::AddSoftCurrency(50);
    game.world().StepSeconds(0.4);
    ApplicationManager::RemoveSoftCurrency(30);
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{100, 150, 120}));
    EXPECT_EQ(savedCoins(), 0u) << "no write before the countdown ends";
    game.world().StepSeconds(0.9);
    EXPECT_EQ(savedCoins(), 0u) << "each change restarts the countdown";
    game.world().StepSeconds(0.2);
    EXPECT_EQ(savedCoins(), 120u);
    EXPECT_FALSE(game.datas().dirty);

    ApplicationManager::AddHardCurrency(3);
    game.world().StepSeconds(1.1);
    EXPECT_EQ(game.ReadSave().hardCurrency, 3u);
}

TEST(ApplicationSingleton, ASecondManagerDestroysItself)
{
    GameWorld game;
    game.world().Step(2);
    ApplicationManager* first = ApplicationManager::singleton();
    GameObject& second = game.world().runtime().Instantiate(*Testing::ShippedTemplates().Find(kInitScene));
    // The plain reference dangles once the duplicate is destroyed; the Ref turns false instead and
    // can be tested.
    Ref<GameObject> secondRef(&second);
    game.world().Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(ApplicationManager::singleton(), first);
    EXPECT_EQ(game.datas().sessionCount(), 1u) << "the duplicate ran no boot";
}

TEST(ApplicationCulture, PicksTheSystemLanguageOrEnglish)
{
    struct Case
    {
        const char* language;
        const char* culture;
    };
    // "English" and the fallback give the same name, so the rows with other results are needed to
    // show that the lookup works at all.
    const Case cases[] = {
        {"French", "fr-FR"}, {"German", "de-DE"}, {"English", "en-US"}, {"Klingon", "en-US"}, {"", "en-US"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(ApplicationManager::FindCulture(c.language).name, c.culture) << c.language;
    }
}

TEST(ApplicationServices, NetworkPollMuteAndTheClockConversion)
{
    GameWorld game;
    game.world().Step(2);
    std::vector<bool> reachability;
    auto sub =
        ApplicationManager::onNetworkReachabilityChange.Subscribe([&](bool v) { reachability.push_back(v); });
    ApplicationManager::singleton()->StartNetworkPoll();
    game.world().StepSeconds(1.05);
    EXPECT_EQ(reachability, std::vector<bool>{true}) << "the poll starts from 'not reachable'";
    Device::SetInternetReachable(false);
    game.world().StepSeconds(1.0);
    // Put back at once because the device state is static; no step runs before the check, so the
    // poll cannot report it.
    Device::SetInternetReachable(true);
    EXPECT_EQ(reachability, (std::vector<bool>{true, false}));

    float master = 0.0f;
    ApplicationManager::MuteSound();
    game.mixer().GetFloat("Master", master);
    EXPECT_FLOAT_EQ(master, -80.0f);
    ApplicationManager::UnMuteSound();
    game.mixer().GetFloat("Master", master);
    EXPECT_FLOAT_EQ(master, 0.0f);
    game.datas().SetIsSoundActive(false);
    ApplicationManager::UnMuteSound();
    game.mixer().GetFloat("Master", master);
    EXPECT_FLOAT_EQ(master, -80.0f) << "sound switched off in the settings stays off";

    // Flooring to whole days drops the 5 hours, so only the date is compared.
    EXPECT_EQ(std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(
                  ApplicationManager::ConvertTimeStampToDateTime(Clock::FromUtc(2027, 1, 1, 5)))},
              std::chrono::year{2027} / 1 / 1);
}

TEST(ApplicationCounters, CountsAtTheTopOfTheirRangeStayThereInsteadOfWrapping)
{
    constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();
    constexpr std::uint64_t kCoinsTop = std::numeric_limits<std::uint64_t>::max();
    GameWorld::Setup setup;
    setup.prepareData = [](const std::filesystem::path& folder)
    {
        Testing::WriteSave(folder,
                           [](GameDatas& datas)
                           {
                               // The boot itself counts a session, so this one is raised without a
                               // call in the test. An unsigned wrap would give 0.
                               datas.SetSessionCount(std::numeric_limits<std::uint32_t>::max());
                               datas.SetCurrentLevelAttemps(kTop);
                               datas.SetTotalLevelDoneCount(kTop);
                               datas.SetLevelProgression(kTop);
                               datas.SetPostGameLevelDoneCount(kTop);
                               // Five below the top: adding 100 would wrap round to 94, while the
                               // expected total is the top itself.
                               datas.SetSoftCurrency(kCoinsTop - 5);
                               // Removing 3 from 2 must stop at 0; an unsigned subtraction would
                               // jump to the largest value.
                               datas.SetHardCurrency(2);
                           });
    };
    GameWorld game(setup);
    ASSERT_TRUE(game.StepUntilLevelLoaded());
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);

    // These two calls are the ones that would push the signed counts past their maximum, where
    // plain addition is undefined in C++.
    manager->StartGame();
    manager->IncreaseLevelDoneCount();
    ApplicationManager::AddSoftCurrency(100);
    ApplicationManager::RemoveHardCurrency(3);

    const GameDatas& d = game.datas();
    EXPECT_EQ(d.sessionCount(), std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(d.currentLevelAttemps(), kTop);
    EXPECT_EQ(d.totalLevelDoneCount(), kTop);
    EXPECT_EQ(d.postGameLevelDoneCount(), kTop);
    EXPECT_EQ(d.levelProgression(), kTop);
    EXPECT_EQ(d.softCurrency(), kCoinsTop);
    EXPECT_EQ(d.hardCurrency(), 0u);
}

// The DeathTest suffix makes GoogleTest run this suite ahead of the others. EXPECT_DEATH runs its
// statement in a child process, so the parent goes on with its state unchanged.
TEST(ApplicationRecordsDeathTest, AnUnboundRecordStopsWithItsNameAndTheQueryFormsAnswerNull)
{
    struct Case
    {
        const char* accessor;
        std::function<void()> ask;
        std::function<const void*()> askOrNull;
    };
    const Case cases[] = {
        {"config", [] { ApplicationManager::config(); }, [] { return ApplicationManager::configOrNull(); }},
        {"assets", [] { ApplicationManager::assets(); }, [] { return ApplicationManager::assetsOrNull(); }},
        {"datas", [] { ApplicationManager::datas(); }, [] { return ApplicationManager::datasOrNull(); }},
    };
    ASSERT_EQ(ApplicationManager::singleton(), nullptr);
    EXPECT_FALSE(ApplicationManager::hasRecords());
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.askOrNull(), nullptr) << c.accessor;
        // The pattern is a regular expression, so the parentheses of the accessor name are
        // escaped.
        EXPECT_DEATH(c.ask(),
                     std::string("ApplicationManager - ") + c.accessor + "\\(\\) before the game was booted")
            << c.accessor;
    }

    // A manager woken with its catalogue left unbound: the other two records are there, and the
    // boot itself stops at its first use of the catalogue, naming it.
    GameWorld::Setup setup;
    setup.boot = false;
    GameWorld game(setup);
    ApplicationReferences references;
    references.gameConfig = &game.config();
    references.gameDatas = &game.datas();
    ApplicationManager::Bind(references);
    game.world().runtime().CreateObject("ApplicationManager").AddComponent<ApplicationManager>();
    // The manager takes the bound references when it wakes, so emptying the binding right after
    // leaves it the two records it has and nothing for a later manager to pick up.
    ApplicationManager::Bind({});
    EXPECT_EQ(ApplicationManager::configOrNull(), &game.config());
    EXPECT_EQ(&ApplicationManager::datas(), &game.datas());
    EXPECT_EQ(ApplicationManager::assetsOrNull(), nullptr);
    EXPECT_FALSE(ApplicationManager::hasRecords());
    EXPECT_DEATH(ApplicationManager::assets(), "ApplicationManager - assets\\(\\) with no GameAssets bound");
    // The steps run in the child process only, so this world is not taken through the failing
    // boot.
    EXPECT_DEATH(game.world().Step(10), "ApplicationManager - assets\\(\\) with no GameAssets bound");
}

TEST(ApplicationRecords, ABootedGameHandsOutItsOwnRecords)
{
    GameWorld game;
    EXPECT_TRUE(ApplicationManager::hasRecords());
    // Addresses are compared: the manager has to hand out the game's own objects and not copies of
    // them.
    EXPECT_EQ(ApplicationManager::configOrNull(), &game.config());
    EXPECT_EQ(ApplicationManager::assetsOrNull(), &game.assets());
    EXPECT_EQ(ApplicationManager::datasOrNull(), &game.datas());
    EXPECT_EQ(&ApplicationManager::assets(), &game.assets());
}
