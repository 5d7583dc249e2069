#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "engine/platform/Device.h"

namespace Corvel
{

class AAdsAgent;
class APublisherInterface;
class ASceneManager;
class ASocialSdk;
class AStoreRatingPrompt;
class AudioMixer;
class GameConfig;
class GameDatas;
struct GameAssets;

enum class SceneName
{
    InitScene,
    MainScene,
};

/// What the designer wires into the application manager; bound before its object is created.
struct ApplicationReferences
{
    GameConfig* gameConfig = nullptr;
    GameAssets* gameAssets = nullptr;
    GameDatas* gameDatas = nullptr;
    AStoreRatingPrompt* ratingPrompt = nullptr;
    AAdsAgent* adsAgent = nullptr;
    ASocialSdk* socialSdk = nullptr;
    AudioMixer* audioMixer = nullptr;
    GameObject* mainCamera = nullptr;
    /// Loads a scene by name ("InitScene", "MainScene").
    std::function<void(const std::string&)> sceneLoader;
};

/// The one object that lives for the whole run. It holds the configuration, the asset catalogue,
/// the player data and the ads agent and hands them out statically; it runs the boot sequence,
/// keeps the application clock and the launch bookkeeping, moves the currencies with a debounced
/// save, and decides whether ads may show.
class ApplicationManager : public Singleton<ApplicationManager>
{
    CORVEL_COMPONENT(ApplicationManager)
public:
    using References = ApplicationReferences;
    static void Bind(References references);

    ApplicationManager();
    ~ApplicationManager() override;

    static inline Event<std::uint64_t> onSoftChange;
    static inline Event<std::uint64_t> onHardChange;
    static inline Event<bool> onRewardedVideoAvailabilityChange;
    static inline Event<bool> onNetworkReachabilityChange;
    static inline Event<> onUTCTimeUpdated;

    static constexpr const char* kRewardedPollPlacement = "RV_WinPanel_GaugeMultiplyReward";
    static constexpr float kSaveDelaySeconds = 1.0f;

    // Static facade.
    static ApplicationManager* singleton() { return Instance(); }
    static bool isInitialized() { return Instance() != nullptr; }
    /// The three records. Asking before a manager is awake, or for a record nothing was bound to,
    /// is a wiring fault: the game stops with an error naming the accessor
    /// ("ApplicationManager - config() before the game was booted") rather than run on a null record.
    static GameConfig& config();
    static GameAssets& assets();
    static GameDatas& datas();
    /// The same records, or null when no manager is awake or the record was not bound: for code
    /// that also runs without the application (a bare scene in a test, a developer tool).
    static GameConfig* configOrNull();
    static GameAssets* assetsOrNull();
    static GameDatas* datasOrNull();
    /// True when a manager is awake with all three records bound.
    static bool hasRecords();
    static AAdsAgent* adsAgent();
    /// The store-rating prompt, or null.
    static AStoreRatingPrompt* ratingPrompt();
    static GameObject* mainCamera();
    static ASceneManager* currentSceneManager() { return s_currentSceneManager; }
    static void SetCurrentSceneManager(ASceneManager* manager) { s_currentSceneManager = manager; }
    static const std::string& applicationVersion();
    static bool networkReachable() { return Device::internetReachable(); }
    static std::string currentScene();
    static bool isAdsEnabled();

    static bool utcInitialized() { return s_utcInitialized; }
    static std::uint32_t utcLaunchTime() { return s_utcLaunchTime; }
    /// The application clock: the launch time plus whole seconds of real time since start-up.
    static std::uint32_t utcTime();
    static bool newDay() { return s_newDay; }
    static std::int64_t timeSinceFirstLaunch() { return s_timeSinceFirstLaunch; } ///< seconds
    static std::int64_t timeSinceLastAppQuit() { return s_timeSinceLastAppQuit; } ///< seconds
    static const CultureInfo& currentCulture() { return s_currentCulture; }

    static inline bool canTakeOfflineEarning = true;
    static inline bool oeNeedToBeClaimed = false;
    static inline std::int32_t interstitialCounter = 0;
    static inline float timeSinceLastInterstitial = 0.0f;

    static void AddSoftCurrency(std::uint64_t value);
    /// The caller checks the balance first.
    static void RemoveSoftCurrency(std::uint64_t value);
    static void AddHardCurrency(std::uint64_t value);
    static void RemoveHardCurrency(std::uint64_t value);
    /// Saves one second of real time from now; a new call restarts the countdown.
    static void SaveGameDatas();
    static float timeBeforeSave() { return s_timeBeforeSave; }
    static bool CanWatchInterstitial(const std::string& placement);
    static bool CanWatchRewardedVideo(const std::string& placement);
    static bool ShouldShowBannerAd();
    static void ResetInterstitialTimers();
    static void LoadScene(SceneName scene);
    /// The UTC date-time of a Unix time stamp.
    static std::chrono::sys_seconds ConvertTimeStampToDateTime(std::uint32_t seconds)
    {
        return std::chrono::sys_seconds{std::chrono::seconds{seconds}};
    }
    static void MuteSound();
    static void UnMuteSound();
    static void Quit();

    /// Starts the network poll (the boot sequence does not).
    void StartNetworkPoll();

    // The launch and resume bookkeeping and the quit-time stamp (called by the lifecycle hooks).
    void CheckAppLaunchTimes();
    void CheckAppFocusTimes();
    void SetupOffineEarningValues();

    void Fields(FieldVisitor& v) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    /// The culture for a system language: the first specific culture whose English name contains
    /// it, else the first English one.
    static const CultureInfo& FindCulture(const std::string& languageName);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnDatasLoaded();
    void OnPublisherInitialised();
    void OnAdsInitialised();
    Coroutine LoadCR();
    Coroutine RewardedVideoPollCR();
    Coroutine NetworkPollCR();
    static void ResetRunState();

    static inline References s_bound;
    static inline ASceneManager* s_currentSceneManager = nullptr;
    static inline bool s_utcInitialized = false;
    static inline std::uint32_t s_utcLaunchTime = 0;
    static inline bool s_newDay = false;
    static inline std::int64_t s_timeSinceFirstLaunch = 0;
    static inline std::int64_t s_timeSinceLastAppQuit = 0;
    static inline CultureInfo s_currentCulture;
    static inline float s_timeBeforeSave = 0.0f;

    References m_references;
    Ref<GameObject> m_mainCamera;
    std::unique_ptr<APublisherInterface> m_publisher;
    bool lastRewardedVideoAvailable = false;
    bool lastNetworkReachable = false;
    Subscription m_loadComplete;
    Subscription m_publisherInitialised;
};

} // namespace Corvel
