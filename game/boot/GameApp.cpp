#include "game/boot/GameApp.h"

#include <cstdlib>
#include <iostream>

#include <SDL.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "engine/app/AppLoop.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Time.h"
#include "engine/debug/DevOverlay.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/RenderSystem.h"
#include "game/app/GameContent.h"
#include "game/boot/GameComponents.h"
#include "game/boot/GameSession.h"
#include "game/boot/MainCameraFallback.h"
#include "game/devtools/AdPreview.h"
#include "game/devtools/AutoplayBot.h"
#include "game/devtools/AutoplaySession.h"
#include "game/devtools/BalanceRun.h"
#include "game/devtools/BenchProbe.h"
#include "game/devtools/BenchReport.h"
#include "game/devtools/LevelCheck.h"
#include "game/devtools/PracticeOpener.h"
#include "game/devtools/MonkeySession.h"
#include "game/devtools/SaveEditor.h"
#include "game/devtools/SaveKillSwitch.h"
#include "game/devtools/ScreenshotTrigger.h"
#include "game/devtools/SingleShot.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/NicknameGenerator.h"

namespace Corvel
{

namespace
{
constexpr long kDefaultHeadlessFrames = 600;
constexpr float kFrameTime = 1.0f / 60.0f;

void PrintContentError(const ContentError& error)
{
    std::cerr << "discduel: bad content: " << error.what() << "\n";
}

/// Loads the designer records and the templates; nullopt (after printing why) on bad content.
struct LoadedContent
{
    LoadedContent(GameContent c, TemplateLibrary t) : content(std::move(c)), templates(std::move(t)) {}

    GameContent content;
    TemplateLibrary templates;
};

std::optional<LoadedContent> LoadContent(const std::filesystem::path& folder)
{
    auto content = GameContent::Load(folder);
    if (!content)
    {
        PrintContentError(content.error());
        return std::nullopt;
    }
    auto templates = TemplateLibrary::LoadFolder(folder / "templates");
    if (!templates)
    {
        PrintContentError(templates.error());
        return std::nullopt;
    }
    RegisterGameComponents();
    // Templates name library materials, so the library is filled before they are built.
    content->RegisterMaterials();
    if (auto error = templates->Validate())
    {
        PrintContentError(*error);
        return std::nullopt;
    }
    return LoadedContent(std::move(content.value()), std::move(templates.value()));
}

/// --check-content: every level is checked on top of the loading's own checks.
int RunContentCheck(const LoadedContent& loaded, const std::filesystem::path& contentFolder)
{
    const std::vector<std::string> problems = CheckLevels(loaded.content, loaded.templates);
    for (const auto& problem : problems)
    {
        std::cerr << "discduel: bad level: " << problem << "\n";
    }
    if (!problems.empty())
    {
        return kExitBadContent;
    }
    std::cout << "content OK: " << contentFolder.string() << ": " << loaded.content.assets.themes.size()
              << " themes, " << loaded.templates.size() << " templates, " << loaded.content.nicknames.size()
              << " nicknames\n";
    return kExitOk;
}

/// --theme, on the loaded configuration; kExitOk, or kExitBadArguments after saying why.
int ChooseTheme(const GameOptions& options, GameContent& content)
{
    if (!options.theme)
    {
        return kExitOk;
    }
    const std::size_t themes = content.assets.themes.size();
    if (*options.theme >= static_cast<int>(themes))
    {
        std::cerr << "discduel: --theme " << *options.theme << ": there are " << themes << " themes (0 to "
                  << themes - 1 << ")\n";
        return kExitBadArguments;
    }
    content.config.theme.selectedTheme = *options.theme;
    return kExitOk;
}

/// --no-ads and the local mediation service's rates, on the loaded configuration. The service draws
/// from --seed, so a seeded run meets the same ads.
void ChooseAds(const GameOptions& options, GameContent& content)
{
    GameConfig& config = content.config;
    if (options.noAds)
    {
        config.application.enableAds = false;
    }
    LocalMediationSettings& local = config.adsAgent.localService;
    if (options.adsFill)
        local.fillRate = *options.adsFill;
    if (options.adsLoadFail)
        local.loadFailureRate = *options.adsLoadFail;
    if (options.adsDisplayFail)
        local.displayFailureRate = *options.adsDisplayFail;
    if (options.adsDismissEarly)
        local.dismissEarly = *options.adsDismissEarly;
    if (options.adsAgent)
        config.adsAgent.agent = *options.adsAgent == "editor" ? AdsAgentKind::Editor : AdsAgentKind::Mediation;
    if (options.seed)
        local.seed = *options.seed;
}

/// The command line's choices that the game reads from globals (the level to load, the fixed
/// wall clock), for as long as a command runs; removed again when it returns.
class CommandLineOverrides
{
public:
    explicit CommandLineOverrides(const GameOptions& options)
    {
        if (options.level)
        {
            m_previousLevel = GameManager::levelOverride;
            m_level = true;
            GameManager::levelOverride = *options.level;
        }
        if (options.utcNow)
        {
            const std::uint32_t fixed = *options.utcNow;
            Clock::SetUtcSource([fixed] { return fixed; });
            m_utc = true;
        }
    }
    ~CommandLineOverrides()
    {
        if (m_level)
        {
            GameManager::levelOverride = m_previousLevel;
        }
        if (m_utc)
        {
            Clock::SetUtcSource(nullptr);
        }
    }
    CommandLineOverrides(const CommandLineOverrides&) = delete;
    CommandLineOverrides& operator=(const CommandLineOverrides&) = delete;

private:
    std::optional<int> m_previousLevel;
    bool m_level = false;
    bool m_utc = false;
};

/// --level: an index of the selected theme's levels; kExitOk, or kExitBadArguments after saying why.
int CheckLevelChoice(const GameOptions& options, const GameContent& content)
{
    if (!options.level)
    {
        return kExitOk;
    }
    const auto& levels = content.assets.levels(content.config.theme);
    if (*options.level >= static_cast<int>(levels.size()))
    {
        std::cerr << "discduel: --level " << *options.level << ": the theme has " << levels.size()
                  << " levels\n";
        return kExitBadArguments;
    }
    return kExitOk;
}

/// --set-save (each assignment in turn, then written) and --dump-save, without booting the game.
int RunSaveCommand(const GameOptions& options, GameContent& content, const std::filesystem::path& dataFolder)
{
    PlayerData player(dataFolder, content);
    if (!options.setSave.empty())
    {
        player.datas.LoadDatas();
        const SaveEditorResult result = SaveEditor::Set(player.datas, options.setSave);
        if (!result)
        {
            std::cerr << "discduel: --set-save " << result.assignment
                      << (result.assignment.empty() ? "" : ": ") << result.error << "\n";
            return kExitBadArguments;
        }
    }
    if (options.dumpSave)
    {
        SaveEditorResult dump = SaveEditor::Dump(dataFolder);
        if (!dump)
        {
            std::cerr << "discduel: --dump-save: " << dump.error << "\n";
            return kExitBadArguments;
        }
        std::cout << dump.json << "\n";
    }
    return kExitOk;
}

/// --shoot D,A: waits for the level and its opponent search, throws once and prints where the disc
/// came to rest.
int RunSingleShot(GameSession& session, const GameOptions& options)
{
    AppLoop::Settings settings;
    settings.frameTime = kFrameTime;
    settings.maxFrames = 600;
    settings.shouldStop = []
    {
        GameManager* manager = GameManager::Instance();
        return manager != nullptr && manager->level() != nullptr && !manager->inLoading() &&
               !manager->level()->searchingForOpponent();
    };
    AppLoop::RunHeadless(session.runtime(), settings);
    std::optional<nlohmann::ordered_json> result =
        ShootOnce(session.runtime(), options.shoot->first, options.shoot->second);
    if (!result)
    {
        return kExitBadContent;
    }
    std::cout << result->dump() << std::endl;
    return kExitOk;
}

/// --autoplay: the bot plays the matches asked for; the session drives the frames.
int RunAutoplay(GameSession& session, const GameOptions& options)
{
    // The bot looks into the settings popup once on its way, so a session sees every screen.
    RunAutoplaySession(session.runtime(), session.scriptedTouches(), options.matches.value_or(1),
                       options.seed.value_or(1), std::cout, true, options.utcStep);
    return kExitOk;
}

/// --headless: the frames asked for on the virtual clock, nothing drawn.
int RunHeadlessFrames(GameSession& session, const GameOptions& options)
{
    AppLoop::Settings settings;
    settings.frameTime = kFrameTime;
    settings.maxFrames = options.frames.value_or(kDefaultHeadlessFrames);
    const long frames = AppLoop::RunHeadless(session.runtime(), settings);
    Log::Info("GameApp", "ran " + std::to_string(frames) + " frames headless (" +
                             std::to_string(frames * settings.frameTime) + " s of game time)");
    return kExitOk;
}

/// The developer overlay's game panel: the match state and the live virtual camera.
void AddGamePanel()
{
    DevOverlay::AddPanel(
        "Game",
        []
        {
            GameManager* manager = GameManager::Instance();
            if (manager == nullptr)
            {
                ImGui::TextUnformatted("no game manager");
            }
            else
            {
                const std::string state(ToString(manager->gameState()));
                ImGui::Text("state %s, level %d%s", state.c_str(), manager->currentLevelIndex(),
                            manager->inLoading() ? " (loading)" : "");
            }
            VirtualCamera* live = VirtualCamera::Live();
            const std::string camera = live != nullptr ? live->gameObject().name() : "none";
            ImGui::Text("live camera %s", camera.c_str());
            ImGui::Text("time %.2f s, frame %lld", Time::time, static_cast<long long>(Time::frameCount));
        });
}

/// What a drawn run adds to the render system while its window is open: the developer overlay and
/// the screenshot. The interface needs nothing: the render system draws every canvas.
class DrawnRunExtras
{
public:
    DrawnRunExtras(Runtime& runtime, const GameOptions& options) : m_runtime(runtime), m_options(options) {}
    ~DrawnRunExtras() { Close(); }
    DrawnRunExtras(const DrawnRunExtras&) = delete;
    DrawnRunExtras& operator=(const DrawnRunExtras&) = delete;

    void Open(GlWindow& window, RenderSystem& render)
    {
        AddGamePanel();
        m_overlay = std::make_unique<DevOverlay>(window, render, m_options.devOverlay);
        if (m_options.screenshot)
        {
            // Offscreen, the screenshot ends the run unless frames, autoplay or matches say how long it
            // lasts.
            const bool quitAfterShot =
                m_options.offscreen && !m_options.frames && !m_options.autoplay && !m_options.matches;
            m_screenshot = std::make_unique<ScreenshotTrigger>(
                m_runtime, render, m_options.screenshot->string(), m_options.screenshotAt, quitAfterShot);
        }
        if (m_options.shots)
        {
            m_shots =
                std::make_unique<ScreenshotTrigger>(m_runtime, render, *m_options.shots, m_options.shotEvery);
        }
        m_open = true;
    }

    void Close()
    {
        if (!m_open)
        {
            return;
        }
        m_open = false;
        for (const auto* trigger : {m_screenshot.get(), m_shots.get()})
        {
            m_screenshotFailed =
                m_screenshotFailed || (trigger != nullptr && trigger->done() && !trigger->succeeded());
        }
        m_screenshot.reset();
        m_shots.reset();
        m_overlay.reset();
        DevOverlay::ClearPanels();
    }

    bool ProcessEvent(const SDL_Event& event) { return m_overlay && m_overlay->ProcessEvent(event); }

    /// The exit code of the run: a screenshot (or one of the series) that could not be written fails it.
    int exitCode() const { return m_screenshotFailed ? kExitBadArguments : kExitOk; }

private:
    Runtime& m_runtime;
    const GameOptions& m_options;
    std::unique_ptr<DevOverlay> m_overlay;
    std::unique_ptr<ScreenshotTrigger> m_screenshot;
    std::unique_ptr<ScreenshotTrigger> m_shots;
    bool m_open = false;
    bool m_screenshotFailed = false;
};

/// --offscreen --autoplay: the bot's session drives the frames; the render system draws each one.
int RunDrawnAutoplay(GameSession& session, const GameOptions& options, DrawnRunExtras& extras)
{
    GlWindow::Settings windowSettings;
    windowSettings.vsync = false;
    std::unique_ptr<GlWindow> window = GlWindow::Open(windowSettings);
    if (!window)
    {
        std::cerr << "discduel: no OpenGL context for --offscreen\n";
        return kExitBadArguments;
    }
    Device::SetScreenSize(window->drawableWidth(), window->drawableHeight());
    {
        RenderSystem render(session.runtime());
        render.SetPresentToWindow(false);
        extras.Open(*window, render);
        RunAutoplay(session, options);
        extras.Close();
    }
    return extras.exitCode();
}

/// A window (or, with --offscreen, a display-less GL context) drawing the game.
int RunDrawn(GameSession& session, const GameOptions& options)
{
    if (options.offscreen)
    {
        // Must be set before SDL starts its video subsystem.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    Runtime& runtime = session.runtime();
    MainCameraFallback cameraFallback(runtime);
    DrawnRunExtras extras(runtime, options);
    if (options.offscreen && options.autoplay)
    {
        return RunDrawnAutoplay(session, options, extras);
    }

    // The game opens on the main menu; the player presses start.
    if (options.autoplay)
    {
        GameObject& player = runtime.CreateObject("Player");
        runtime.DontDestroyOnLoad(player);
        auto* bot = player.AddComponent<AutoplayBot>();
        bot->touches = &session.scriptedTouches();
        bot->Seed(options.seed.value_or(1));
    }
    AppLoop::Settings settings;
    settings.frameTime = kFrameTime;
    if (options.frames)
    {
        settings.maxFrames = static_cast<int>(*options.frames);
    }
    else if (options.offscreen && !options.screenshot)
    {
        settings.maxFrames = static_cast<int>(kDefaultHeadlessFrames);
    }
    AppLoop::RenderedSettings rendered;
    rendered.title = "Disc Duel";
    rendered.width = 540;
    rendered.height = 960;
    rendered.virtualClock = options.offscreen;
    rendered.onEvent = [&extras](const SDL_Event& event) { return extras.ProcessEvent(event); };
    rendered.onOpened = [&extras](GlWindow& window, RenderSystem& render) { extras.Open(window, render); };
    rendered.onClosing = [&extras] { extras.Close(); };
    if (!AppLoop::RunRendered(runtime, settings, rendered))
    {
        std::cerr << (options.offscreen ? "discduel: no OpenGL context for --offscreen\n"
                                        : "discduel: no display; use --headless\n");
        return kExitBadArguments;
    }
    return extras.exitCode();
}

/// --monkey N: the touch monkey on the game, launched again on the same data folder each time the
/// monkey quits it, until all its gestures are sent; then the summary line.
int RunMonkey(const GameOptions& options, LoadedContent& loaded, const std::filesystem::path& contentFolder,
              const std::filesystem::path& dataFolder)
{
    MonkeySession monkey(*options.monkey, options.seed.value_or(1), dataFolder, std::cout);
    for (bool done = false; !done;)
    {
        BenchProbe probe({options.reportFrames, options.reportBoot, options.reportMemory});
        GameSession session(options, loaded.content, loaded.templates, dataFolder, probe);
        if (!session.Boot())
        {
            std::cerr << "discduel: bad content: " << (contentFolder / "templates").string()
                      << ": no template named InitScene\n";
            return kExitBadContent;
        }
        done = monkey.Run(session.runtime(), session.scriptedTouches());
        session.runtime().NotifyApplicationQuit();
    }
    monkey.WriteSummary();
    return kExitOk;
}

/// Boots the game in a session of its own and runs the one command the options ask for: a single
/// shot, the bot's matches, headless frames or a drawn run.
int RunSession(const GameOptions& options, LoadedContent& loaded, const std::filesystem::path& contentFolder,
               const std::filesystem::path& dataFolder)
{
    if (options.monkey)
    {
        return RunMonkey(options, loaded, contentFolder, dataFolder);
    }
    BenchProbe probe({options.reportFrames, options.reportBoot, options.reportMemory});
    int exitCode = kExitOk;
    {
        GameSession session(options, loaded.content, loaded.templates, dataFolder, probe);
        if (!session.Boot())
        {
            std::cerr << "discduel: bad content: " << (contentFolder / "templates").string()
                      << ": no template named InitScene\n";
            return kExitBadContent;
        }
        if (options.adsPreview)
        {
            GameObject& preview = session.runtime().CreateObject("AdPreview");
            session.runtime().DontDestroyOnLoad(preview);
            preview.AddComponent<AdPreview>()->rewarded = *options.adsPreview == "rewarded";
        }
        if (options.practice)
        {
            GameObject& opener = session.runtime().CreateObject("PracticeOpener");
            session.runtime().DontDestroyOnLoad(opener);
            opener.AddComponent<PracticeOpener>();
        }
        if (options.shoot)
        {
            exitCode = RunSingleShot(session, options);
        }
        else if (options.balanceLevel)
        {
            exitCode = RunBalanceLevel(session.runtime(), session.scriptedTouches(), options);
        }
        else if (options.autoplay && options.headless)
        {
            exitCode = RunAutoplay(session, options);
        }
        else if (options.headless)
        {
            exitCode = RunHeadlessFrames(session, options);
        }
        else
        {
            exitCode = RunDrawn(session, options);
        }
        session.runtime().NotifyApplicationQuit();
    }
    if (probe.settings().any())
    {
        std::cout << probe.Report().dump() << std::endl;
    }
    return exitCode;
}
} // namespace

std::filesystem::path FindContentFolder(const std::optional<std::filesystem::path>& option, const char* argv0)
{
    if (option)
    {
        return *option;
    }
    if (const char* env = std::getenv("DISCDUEL_CONTENT"); env != nullptr && *env != '\0')
    {
        return env;
    }
    std::error_code ec;
    std::vector<std::filesystem::path> candidates;
    if (argv0 != nullptr)
    {
        const auto exe = std::filesystem::weakly_canonical(argv0, ec).parent_path();
        candidates = {exe / "content", exe.parent_path() / "content",
                      exe.parent_path().parent_path() / "content"};
    }
    candidates.push_back(std::filesystem::current_path(ec) / "content");
    for (const auto& candidate : candidates)
    {
        if (std::filesystem::is_regular_file(candidate / "config" / "GameConfig.json", ec))
        {
            return candidate;
        }
    }
    return candidates.back();
}

int RunGame(const GameOptions& options, const char* argv0)
{
    const std::filesystem::path contentFolder = FindContentFolder(options.contentDir, argv0);
    if (options.bench)
    {
        return RunBenchReport(options, contentFolder);
    }
    std::optional<LoadedContent> loaded = LoadContent(contentFolder);
    if (!loaded)
    {
        return kExitBadContent;
    }
    if (options.checkContent)
    {
        return RunContentCheck(*loaded, contentFolder);
    }
    ChooseAds(options, loaded->content);
    if (const int code = ChooseTheme(options, loaded->content); code != kExitOk)
    {
        return code;
    }
    if (const int code = CheckLevelChoice(options, loaded->content); code != kExitOk)
    {
        return code;
    }
    if (options.balance)
    {
        return RunBalanceReport(options, loaded->content, contentFolder);
    }
    const CommandLineOverrides overrides(options);
    if (options.seed)
    {
        Random::SeedShared(*options.seed);
    }
    NicknameGenerator::SetResource(loaded->content.nicknames);

    std::string folderError;
    const std::filesystem::path dataFolder = DataFolder::Resolve(options.dataDir, &folderError);
    if (dataFolder.empty())
    {
        std::cerr << "discduel: no data folder: " << folderError << "\n";
        return kExitBadArguments;
    }
    std::string killSwitchError;
    if (!SaveKillSwitch::ArmFromEnvironment(&killSwitchError))
    {
        std::cerr << "discduel: " << killSwitchError << "\n";
        return kExitBadArguments;
    }
    if (options.dumpSave || !options.setSave.empty())
    {
        return RunSaveCommand(options, loaded->content, dataFolder);
    }
    return RunSession(options, *loaded, contentFolder, dataFolder);
}

} // namespace Corvel
