/*
 * Boots the game in a chain of callbacks and then keeps its clock, currencies, saves and ad checks
 * running. Bind must come before Awake, which copies the bound references; Start loads the player
 * data, then the publisher and, if enabled, the ads agent initialise in turn, and LoadCR finishes
 * the set-up. Most run state is static, so Awake resets it for each new manager. Currency changes
 * and scene loads arm a countdown that Update turns into a save, while pause, quit and destruction
 * save at once.
 */
#include "game/app/ApplicationManager.h"

#include <cstdlib>

#include "engine/audio/AudioMixer.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Haptics.h"
#include "game/ads/AAdsAgent.h"
#include "game/app/APublisherInterface.h"
#include "game/app/ASocialSdk.h"
#include "game/app/AStoreRatingPrompt.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"

namespace Corvel
{

namespace
{
// As an amplitude factor this is 10^(-80/20) = 0.0001, which is practically silent.
constexpr float kMutedDecibels = -80.0f;
} // namespace

// Constructor and destructor are defaulted here because the header only forward-declares
// APublisherInterface, and the unique_ptr needs the complete type to delete it.
ApplicationManager::ApplicationManager() = default;
ApplicationManager::~ApplicationManager() = default;

// Fills the static copy only. A manager that is already awake keeps the references it took in
// Awake.
void ApplicationManager::Bind(References references)
{
    s_bound = std::move(references);
}

namespace
{
// Does not return, which is what lets Checked dereference the record after its null test. The
// message tells a call made too early from a record left unbound.
[[noreturn]] void StopOnMissingRecord(const char* accessor, const char* record)
{
    // A stop is always printed, even while a tool has the log's echo off.
    Log::SetEcho(true);
    if (ApplicationManager::Instance() == nullptr)
    {
        Log::Error("ApplicationManager", std::string(accessor) + " before the game was booted");
    }
    else
    {
        Log::Error("ApplicationManager", std::string(accessor) + " with no " + record + " bound");
    }
    std::abort();
}

template <class T> T& Checked(T* record, const char* accessor, const char* name)
{
    if (record == nullptr)
    {
        StopOnMissingRecord(accessor, name);
    }
    return *record;
}
} // namespace

GameConfig* ApplicationManager::configOrNull()
{
    return Instance() != nullptr ? Instance()->m_references.gameConfig : nullptr;
}

GameAssets* ApplicationManager::assetsOrNull()
{
    return Instance() != nullptr ? Instance()->m_references.gameAssets : nullptr;
}

GameDatas* ApplicationManager::datasOrNull()
{
    return Instance() != nullptr ? Instance()->m_references.gameDatas : nullptr;
}

bool ApplicationManager::hasRecords()
{
    return configOrNull() != nullptr && assetsOrNull() != nullptr && datasOrNull() != nullptr;
}

GameConfig& ApplicationManager::config()
{
    return Checked(configOrNull(), "config()", "GameConfig");
}

GameAssets& ApplicationManager::assets()
{
    return Checked(assetsOrNull(), "assets()", "GameAssets");
}

GameDatas& ApplicationManager::datas()
{
    return Checked(datasOrNull(), "datas()", "GameDatas");
}

AAdsAgent* ApplicationManager::adsAgent()
{
    return Instance() != nullptr ? Instance()->m_references.adsAgent : nullptr;
}

AStoreRatingPrompt* ApplicationManager::ratingPrompt()
{
    return Instance() != nullptr ? Instance()->m_references.ratingPrompt : nullptr;
}

GameObject* ApplicationManager::mainCamera()
{
    if (Instance() == nullptr)
    {
        return nullptr;
    }
    // A camera supplied through Bind wins over the one held in the m_mainCamera field; the result
    // can still be null if neither is set.
    GameObject* bound = Instance()->m_references.mainCamera;
    return bound != nullptr ? bound : Instance()->m_mainCamera.get();
}

void ApplicationManager::Fields(FieldVisitor& v)
{
    v("m_mainCamera", m_mainCamera);
}

const std::string& ApplicationManager::applicationVersion()
{
    return config().application.version;
}

std::string ApplicationManager::currentScene()
{
    Runtime* runtime = Runtime::TryCurrent();
    return runtime != nullptr ? runtime->activeScene().name() : std::string();
}

bool ApplicationManager::isAdsEnabled()
{
    return config().application.enableAds;
}

// The fraction of a second is dropped: a launch time of 1000 and 12.9 seconds of real time give
// 1012. Until CheckAppLaunchTimes runs, the launch time is 0 and the result is just the seconds
// since start-up.
std::uint32_t ApplicationManager::utcTime()
{
    return s_utcLaunchTime + static_cast<std::uint32_t>(Time::realtimeSinceStartup);
}

// Static values outlive the object, so without this a second manager in the same process would
// inherit the previous run's clock, counters and pending save.
void ApplicationManager::ResetRunState()
{
    s_currentSceneManager = nullptr;
    s_utcInitialized = false;
    s_utcLaunchTime = 0;
    s_newDay = false;
    s_timeSinceFirstLaunch = 0;
    s_timeSinceLastAppQuit = 0;
    canTakeOfflineEarning = true;
    oeNeedToBeClaimed = false;
    s_timeBeforeSave = 0.0f;
    interstitialCounter = 0;
    timeSinceLastInterstitial = 0.0f;
}

const CultureInfo& ApplicationManager::FindCulture(const std::string& languageName)
{
    const auto& cultures = Device::SpecificCultures();
    for (const auto& culture : cultures)
    {
        // An empty name would be found at position 0 of every string and pick whichever culture
        // comes first, so it is skipped and falls through to English.
        if (!languageName.empty() && culture.englishName.find(languageName) != std::string::npos)
        {
            return culture;
        }
    }
    for (const auto& culture : cultures)
    {
        if (culture.englishName.find("English") != std::string::npos)
        {
            return culture;
        }
    }
    // The last resort needs a list with at least one culture in it.
    return cultures.front();
}

void ApplicationManager::Awake()
{
    Singleton::Awake();
    // A duplicate must leave before ResetRunState, which would wipe the static state of the
    // manager already running.
    if (isDuplicate())
    {
        return;
    }
    ResetRunState();
    m_references = s_bound;
    if (gameObject().parent() == nullptr)
    {
        runtime().DontDestroyOnLoad(gameObject());
    }
    s_currentCulture = FindCulture(Device::SystemLanguage());
    // Seeding the interstitial pacing is the configuration's first initialisation step.
    GameConfig::seedInterstitialPacing = [](float seconds, int counter)
    {
        timeSinceLastInterstitial = seconds;
        interstitialCounter = counter;
    };
}

void ApplicationManager::Start()
{
    if (isDuplicate())
    {
        return;
    }
    // Subscribing comes before LoadDatas so that a load finishing inside the call still reaches
    // the handler.
    m_loadComplete = GameDatas::onLoadComplete.Subscribe([this] { OnDatasLoaded(); });
    datas().LoadDatas();
}

void ApplicationManager::OnDatasLoaded()
{
    // Dropping the subscription keeps a later data load from running the boot chain again.
    m_loadComplete.Reset();
    m_publisher = std::make_unique<APublisherInterface>();
    m_publisherInitialised = m_publisher->onInitialised.Subscribe([this] { OnPublisherInitialised(); });
    m_publisher->Initialize();
}

void ApplicationManager::OnPublisherInitialised()
{
    m_publisherInitialised.Reset();
    if (config().application.enableAds && m_references.adsAgent != nullptr)
    {
        // The agent may answer after this manager is gone. The Ref then yields null and the boot
        // simply stops; a captured raw this would dangle.
        Ref<ApplicationManager> self(this);
        // The bool result is ignored, so the boot continues whether or not the ads came up.
        m_references.adsAgent->Initialize(
            [self](bool)
            {
                if (ApplicationManager* manager = self.get())
                {
                    manager->OnAdsInitialised();
                }
            });
        return;
    }
    OnAdsInitialised();
}

// The boot does not wait for the social SDK: both coroutines start even while its Init is still
// pending.
void ApplicationManager::OnAdsInitialised()
{
    if (ASocialSdk* social = m_references.socialSdk)
    {
        if (social->IsInitialized())
        {
            social->ActivateApp();
        }
        else
        {
            social->Init(
                [social]
                {
                    if (social->IsInitialized())
                    {
                        social->ActivateApp();
                    }
                    else
                    {
                        Log::Error("ApplicationManager", "Failed to Initialize the social SDK");
                    }
                });
        }
    }
    StartCoroutine(LoadCR());
    StartCoroutine(RewardedVideoPollCR());
}

Coroutine ApplicationManager::LoadCR()
{
    // Awake must already have set seedInterstitialPacing, since the configuration uses it during
    // this call.
    config().Inititialize();
    StartCoroutine(RewardedVideoPollCR());
    Haptics::Device().SetActive(datas().isVibrationActive());
    co_await NextFrame();

    if (AStoreRatingPrompt* prompt = m_references.ratingPrompt)
    {
        prompt->minimumCustomEvents = 0;
        // In hours: 0.0333 is 120 seconds.
        prompt->delayAfterLaunchHours = 0.033333335f;
        prompt->postponeCooldownHours = 8.0f;
        prompt->Initialize();
    }
    GameAssets& gameAssets = assets();
    const int selected = config().theme.selectedTheme;
    // An index outside the theme list skips the tagging instead of reading past the end.
    if (selected >= 0 && selected < static_cast<int>(gameAssets.themes.size()))
    {
        for (auto& category :
             gameAssets.themes[static_cast<std::size_t>(selected)].unlockableContentInfoArray)
        {
            for (auto& item : category.unlockableContentArray)
            {
                // Each item receives its category's type, so code holding just the item can still
                // tell what it is.
                item.unlockableContentType = category.unlockableContentType;
            }
        }
    }
    datas().SetSessionCount(SaturatingAdd(datas().sessionCount(), 1u));
    datas().LoadSettings();
    // Zero or a negative rate falls back to 60, which also keeps the division below valid; 60
    // gives a step of about 0.0167 seconds.
    const int frameRate =
        config().application.targetFrameRate > 0 ? config().application.targetFrameRate : 60;
    Time::fixedDeltaTime = 1.0f / static_cast<float>(frameRate);
    CheckAppLaunchTimes();
}

// Loops for as long as the coroutine lives and raises the event on a change only. The remembered
// state starts false, so listeners hear nothing until a video first becomes available.
Coroutine ApplicationManager::RewardedVideoPollCR()
{
    while (true)
    {
        co_await WaitForSeconds(1.0f);
        const bool available = CanWatchRewardedVideo(kRewardedPollPlacement);
        if (available != lastRewardedVideoAvailable)
        {
            lastRewardedVideoAvailable = available;
            onRewardedVideoAvailabilityChange.Raise(available);
        }
    }
}

void ApplicationManager::StartNetworkPoll()
{
    StartCoroutine(NetworkPollCR());
}

// Works like the rewarded video poll. Starting offline raises nothing, while starting online
// raises true after the first second.
Coroutine ApplicationManager::NetworkPollCR()
{
    while (true)
    {
        co_await WaitForSeconds(1.0f);
        const bool reachable = networkReachable();
        if (reachable != lastNetworkReachable)
        {
            lastNetworkReachable = reachable;
            onNetworkReachabilityChange.Raise(reachable);
        }
    }
}

void ApplicationManager::Update()
{
    // Zero means no save is pending. Unscaled time keeps the countdown moving when the game's time
    // scale is zero. With 0.3 seconds left, a 0.5 second frame gives -0.2, which is set back to 0
    // and saved once.
    if (s_timeBeforeSave > 0.0f)
    {
        s_timeBeforeSave -= Time::unscaledDeltaTime;
        if (s_timeBeforeSave <= 0.0f)
        {
            s_timeBeforeSave = 0.0f;
            datas().SaveDatas();
        }
    }
    timeSinceLastInterstitial += Time::unscaledDeltaTime;
}

void ApplicationManager::OnDestroy()
{
    // The save comes before the base class teardown because datas() looks the record up through
    // Instance(). A duplicate must neither save nor clear the running manager's seeding hook.
    if (!isDuplicate() && Instance() == this)
    {
        datas().SaveDatas();
        GameConfig::seedInterstitialPacing = nullptr;
    }
    Singleton::OnDestroy();
}

void ApplicationManager::CheckAppLaunchTimes()
{
    GameDatas& d = datas();
    const std::uint32_t now = Clock::UtcNow();
    if (d.firstApplicationLaunchTime() == 0)
    {
        d.SetFirstApplicationLaunchTime(now);
    }
    // Widening to signed 64 bits lets a device clock that was set back give a negative span: 1000
    // - 1600 is -600.
    s_timeSinceFirstLaunch = static_cast<std::int64_t>(now) - d.firstApplicationLaunchTime();
    s_utcLaunchTime = now;
    if (Clock::DayOfYear(d.lastApplicationQuitTime()) != Clock::DayOfYear(now))
    {
        s_newDay = true;
    }
    // With a last launch on day 41, today being day 42 gives 1 and extends the streak, day 45
    // gives 4 and restarts it at 1, and the same day gives 0 and leaves it alone.
    const int dayDelta = Clock::DayOfYear(now) - Clock::DayOfYear(d.lastApplicationLaunchTime());
    if (dayDelta == 1)
    {
        d.SetConsecutiveDaysLaunches(SaturatingAdd(d.consecutiveDaysLaunches(), 1u));
    }
    else if (dayDelta >= 2)
    {
        d.SetConsecutiveDaysLaunches(1);
    }
    // A quit time of 0 means none was recorded; subtracting it would report the whole time since
    // 1970.
    if (d.lastApplicationQuitTime() != 0)
    {
        s_timeSinceLastAppQuit = static_cast<std::int64_t>(now) - d.lastApplicationQuitTime();
    }
    // The flag is set before the event so that listeners already see an initialised clock.
    s_utcInitialized = true;
    onUTCTimeUpdated.Raise();
}

// Runs on resume once the clock is initialised. It moves the last launch time, which the next
// CheckAppLaunchTimes compares for the streak, but leaves the streak and s_utcLaunchTime alone.
// The new-day flag is only ever raised here, not cleared.
void ApplicationManager::CheckAppFocusTimes()
{
    GameDatas& d = datas();
    const std::uint32_t now = Clock::UtcNow();
    d.SetLastApplicationLaunchTime(now);
    if (Clock::DayOfYear(d.lastApplicationQuitTime()) != Clock::DayOfYear(now))
    {
        s_newDay = true;
    }
    s_timeSinceLastAppQuit = static_cast<std::int64_t>(now) - d.lastApplicationQuitTime();
    onUTCTimeUpdated.Raise();
}

void ApplicationManager::SetupOffineEarningValues()
{
    // Before the clock is initialised, utcTime() counts from 0, and saving it would replace the
    // real quit time with a few seconds.
    if (!s_utcInitialized)
    {
        return;
    }
    canTakeOfflineEarning = true;
    datas().SetLastApplicationQuitTime(utcTime());
    datas().SaveDatas();
}

void ApplicationManager::OnApplicationPause(bool paused)
{
    if (isDuplicate())
    {
        return;
    }
    Log::Info("ApplicationManager", std::string("OnApplicationPause(") + (paused ? "true" : "false") + ")");
    if (paused)
    {
        // While an offline earning waits to be claimed, the old quit time is kept so that the
        // waiting period is not cut short.
        if (!oeNeedToBeClaimed)
        {
            SetupOffineEarningValues();
        }
        datas().SaveDatas();
    }
    else if (s_utcInitialized)
    {
        // A resume that arrives before the boot has set the clock takes the launch path below
        // instead.
        CheckAppFocusTimes();
    }
    else
    {
        CheckAppLaunchTimes();
    }
}

void ApplicationManager::OnApplicationQuit()
{
    if (isDuplicate())
    {
        return;
    }
    // Follows the same rule as a pause: an unclaimed earning keeps its quit time.
    if (!oeNeedToBeClaimed)
    {
        SetupOffineEarningValues();
    }
    datas().SaveDatas();
}

// The balance is stored first, then the save is armed, and listeners receive the stored balance
// rather than the amount added.
void ApplicationManager::AddSoftCurrency(std::uint64_t value)
{
    datas().SetSoftCurrency(SaturatingAdd(datas().softCurrency(), value));
    SaveGameDatas();
    onSoftChange.Raise(datas().softCurrency());
}

void ApplicationManager::RemoveSoftCurrency(std::uint64_t value)
{
    // Plain unsigned subtraction would wrap, turning 50 - 80 into a huge balance, hence the
    // saturating helper.
    datas().SetSoftCurrency(SaturatingSubtract(datas().softCurrency(), value));
    SaveGameDatas();
    onSoftChange.Raise(datas().softCurrency());
}

void ApplicationManager::AddHardCurrency(std::uint64_t value)
{
    datas().SetHardCurrency(SaturatingAdd(datas().hardCurrency(), value));
    SaveGameDatas();
    onHardChange.Raise(datas().hardCurrency());
}

void ApplicationManager::RemoveHardCurrency(std::uint64_t value)
{
    datas().SetHardCurrency(SaturatingSubtract(datas().hardCurrency(), value));
    SaveGameDatas();
    onHardChange.Raise(datas().hardCurrency());
}

// Only arms the countdown that Update runs down, so a burst of changes costs one write.
void ApplicationManager::SaveGameDatas()
{
    s_timeBeforeSave = kSaveDelaySeconds;
}

bool ApplicationManager::CanWatchInterstitial(const std::string& placement)
{
    AAdsAgent* agent = adsAgent();
    // isAdsEnabled() comes first and goes through config(), so this needs a bound GameConfig even
    // when there is no ads agent.
    if (!isAdsEnabled() || agent == nullptr || !config().ads.useInterstitial)
    {
        return false;
    }
    return agent->IsInterstitialReady(placement, 0);
}

bool ApplicationManager::CanWatchRewardedVideo(const std::string& placement)
{
    // Without an ads agent there is nothing to show, whether or not the records are bound.
    AAdsAgent* agent = adsAgent();
    if (agent == nullptr || !isAdsEnabled())
    {
        return false;
    }
    return agent->IsRewardedAdReady(placement);
}

bool ApplicationManager::ShouldShowBannerAd()
{
    const GameConfig& c = config();
    return c.application.enableAds && c.ads.useBanner && !c.ads.reviewMode;
}

void ApplicationManager::ResetInterstitialTimers()
{
    interstitialCounter = 0;
    timeSinceLastInterstitial = 0.0f;
}

void ApplicationManager::LoadScene(SceneName scene)
{
    // The save is armed even if no loader is bound.
    SaveGameDatas();
    const std::string name = scene == SceneName::InitScene ? kInitScene : kMainScene;
    if (Instance() != nullptr && Instance()->m_references.sceneLoader)
    {
        Instance()->m_references.sceneLoader(name);
    }
    else
    {
        Log::Error("ApplicationManager", "LoadScene(): no scene loader for " + name);
    }
}

// The player's sound setting is not touched, so UnMuteSound can go back to it.
void ApplicationManager::MuteSound()
{
    if (AudioMixer* mixer = Instance() != nullptr ? Instance()->m_references.audioMixer : nullptr)
    {
        mixer->SetFloat("Master", kMutedDecibels);
    }
}

void ApplicationManager::UnMuteSound()
{
    if (AudioMixer* mixer = Instance() != nullptr ? Instance()->m_references.audioMixer : nullptr)
    {
        // 0 dB is full level; a player who turned the sound off stays muted.
        mixer->SetFloat("Master", datas().isSoundActive() ? 0.0f : kMutedDecibels);
    }
}

// Uses the lookups that may return null, so quitting also works without a manager, a data record
// or a runtime.
void ApplicationManager::Quit()
{
    // The save is written now: a platform may end the process before the loop's quit notice.
    if (GameDatas* d = datasOrNull())
    {
        d->SaveDatas();
    }
    if (Runtime* runtime = Runtime::TryCurrent())
    {
        runtime->RequestQuit();
    }
}

} // namespace Corvel
