/*
 * Turns the command line into one run of the game and its exit code. ParseGameOptions checks the
 * text of the options and fills GameOptions; RunGame loads the content, applies the overrides and
 * then either ends early with a report, a content check or a save edit, or builds the runtime and
 * its systems and picks who drives the frames. Headless runs, the single throw and the bot's
 * headless session are driven from RunGame, while drawn runs go through RunRendered. The locals of
 * RunGame own the content, save data and sinks that the runtime's objects and the static services
 * point to, so their order of declaration matters.
 */
#include "game/app/GameApp.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>

#include <CLI/CLI.hpp>
#include <SDL.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "engine/app/AppLoop.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Time.h"
#include "engine/debug/DevOverlay.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"
#include "engine/platform/GlWindow.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UIRenderer.h"
#include "game/app/AnalyticsManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/AutoplayBot.h"
#include "game/app/AutoplaySession.h"
#include "game/app/BenchProbe.h"
#include "game/app/BenchReport.h"
#include "game/app/GameBoot.h"
#include "game/app/GameComponents.h"
#include "game/app/GameContent.h"
#include "game/app/GameDatas.h"
#include "game/app/JsonLinesAnalyticsSink.h"
#include "game/app/LevelCheck.h"
#include "game/app/LocalSocialSdk.h"
#include "game/app/LocalStoreRatingPrompt.h"
#include "game/app/MainCameraFallback.h"
#include "game/app/MatchCycler.h"
#include "game/app/SaveEditor.h"
#include "game/app/SaveKillSwitch.h"
#include "game/app/ScreenshotTrigger.h"
#include "game/app/SingleShot.h"
#include "game/app/StdoutAnalyticsSink.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/NicknameGenerator.h"
#include "game/presentation/SkinTextures.h"

namespace Corvel
{

namespace
{
// Used when --frames is absent, for plain headless runs and for offscreen runs without a
// screenshot. At 1/60 s a frame, 600 frames are 10 seconds of game time.
constexpr long kDefaultHeadlessFrames = 600;
constexpr const char* kAnalyticsFile = "analytics.jsonl";

void PrintContentError(const ContentError& error)
{
    std::cerr << "discduel: bad content: " << error.what() << "\n";
}

/// How a refused value is shown: quoted, so that an empty one is seen.
std::string ShownValue(const std::string& input)
{
    return input.empty() ? std::string("an empty value") : "\"" + input + "\"";
}

/// A decimal whole number from `min` to `max`; anything else is refused with what the option expects.
CLI::Validator WholeNumber(long long min, long long max, const std::string& expected)
{
    // CLI11 takes an empty returned string as success and any other text as the error message.
    return CLI::Validator(
        [min, max, expected](std::string& input)
        {
            long long value = 0;
            const char* end = input.data() + input.size();
            // from_chars reports where it stopped, so "12x" reads 12 but is refused because stop
            // is not the end of the text. A number too large for long long comes back in error and
            // is refused before the range is compared.
            const auto [stop, error] = std::from_chars(input.data(), end, value);
            if (input.empty() || error != std::errc() || stop != end || value < min || value > max)
            {
                return "expected " + expected + ", got " + ShownValue(input);
            }
            return std::string();
        },
        "");
}

/// A finite number of seconds, 0 or more (strtod would take "nan" and "inf").
CLI::Validator Seconds()
{
    return CLI::Validator(
        [](std::string& input)
        {
            double value = 0.0;
            const char* end = input.data() + input.size();
            const auto [stop, error] = std::from_chars(input.data(), end, value);
            // from_chars can also yield infinity or NaN from text, so a successful parse is not
            // enough and isfinite has to decide.
            if (input.empty() || error != std::errc() || stop != end || !std::isfinite(value) || value < 0.0)
            {
                return "expected a finite number of seconds of at least 0, got " + ShownValue(input);
            }
            return std::string();
        },
        "");
}

/// Loads the designer records and the templates; nullopt (after printing why) on bad content.
struct LoadedContent
{
    LoadedContent(GameContent c, TemplateLibrary t) : content(std::move(c)), templates(std::move(t)) {}

    GameContent content;
    TemplateLibrary templates;
};

// Both loads must succeed before components and materials are registered, so a load error leaves
// those registries untouched by this call.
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

/// The developer overlay's game panel: the match state and the live virtual camera.
void AddGamePanel()
{
    // The panel captures nothing and looks everything up on each draw, because the manager and the
    // live camera can change or be absent between frames.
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
                // The %s format needs a null-terminated string, which this copy guarantees.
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

/// A window (or, with --offscreen, a display-less GL context) drawing the game.
int RunRendered(Runtime& runtime, const GameOptions& options, ScriptedTouchSource& scriptedTouches)
{
    // The last argument of setenv makes it replace a driver already chosen in the environment.
    if (options.offscreen)
    {
        // Must be set before SDL starts its video subsystem.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    // One frame stands for 1/60 s here as in RunGame, so a frame count means the same game time in
    // both.
    AppLoop::Settings settings;
    settings.frameTime = 1.0f / 60.0f;
    AppLoop::RenderedSettings rendered;
    rendered.title = "Disc Duel";
    rendered.width = 540;
    rendered.height = 960;
    rendered.virtualClock = options.offscreen;
    MainCameraFallback cameraFallback(runtime);
    // The open callback fills these and close empties them, on the bot's path as well as under
    // AppLoop. They are declared out here so that both lambdas can reach them by reference.
    std::unique_ptr<DevOverlay> overlay;
    std::unique_ptr<ScreenshotTrigger> screenshot;
    std::unique_ptr<UI::UIRenderer> interface;
    Subscription worldInterface;
    Subscription screenInterface;
    // Offscreen, the screenshot ends the run unless frames, autoplay or matches say how long it lasts.
    const bool quitAfterShot = options.offscreen && !options.frames && !options.autoplay && !options.matches;
    // Set in close, which reads the trigger before destroying it. It becomes true only when the
    // trigger reports that it is done without having succeeded.
    bool screenshotFailed = false;
    // Needs a live window and render system. The interface is created first because both hooks
    // call through it.
    auto open = [&](GlWindow& window, RenderSystem& render)
    {
        // The interface draws world canvases into each screen camera's picture and screen
        // canvases over everything, with the scene renderer's textures.
        interface = std::make_unique<UI::UIRenderer>();
        // The binder keeps a reference to render, so close has to clear it while render still
        // exists.
        UI::UIRenderer::textureBinder = [&render](Texture& texture) { return render.TextureName(texture); };
        worldInterface = render.AddPostSceneHook([&](const Camera& camera) { interface->DrawWorld(camera); });
        screenInterface =
            render.AddOverlayHook([&](int width, int height) { interface->DrawScreen(width, height); });
        AddGamePanel();
        overlay = std::make_unique<DevOverlay>(window, render, options.devOverlay);
        if (options.screenshot)
        {
            // With quitAfterShot true the trigger itself ends the run, which is why no frame limit
            // is set further down for an offscreen screenshot.
            screenshot = std::make_unique<ScreenshotTrigger>(runtime, render, options.screenshot->string(),
                                                             options.screenshotAt, quitAfterShot);
        }
    };
    // Undoes open while the render system is still alive. The screenshot result is read before the
    // trigger goes, and the two hooks are removed before the interface they dereference is
    // destroyed.
    auto close = [&]
    {
        screenshotFailed = screenshot && screenshot->done() && !screenshot->succeeded();
        screenshot.reset();
        overlay.reset();
        worldInterface.Reset();
        screenInterface.Reset();
        UI::UIRenderer::textureBinder = nullptr;
        interface.reset();
        DevOverlay::ClearPanels();
    };
    // Reports an event as handled only when an overlay exists and takes it, so events that arrive
    // before open or after close pass through to the game.
    rendered.onEvent = [&](const SDL_Event& event) { return overlay && overlay->ProcessEvent(event); };

    if (options.offscreen && options.autoplay)
    {
        // The bot's session drives the frames; the render system draws each one.
        GlWindow::Settings windowSettings;
        // Nobody watches an offscreen window, so frames need not wait for a display refresh.
        windowSettings.vsync = false;
        // This path does not use AppLoop::RunRendered, so it takes the steps itself: open the
        // window, publish its drawable size, build the render system, call open, play, then call
        // close.
        std::unique_ptr<GlWindow> window = GlWindow::Open(windowSettings);
        if (!window)
        {
            std::cerr << "discduel: no OpenGL context for --offscreen\n";
            return kExitBadArguments;
        }
        Device::SetScreenSize(window->drawableWidth(), window->drawableHeight());
        {
            // The inner scope ends the render system while the window, and with it the GL context,
            // still exists.
            RenderSystem render(runtime);
            render.SetPresentToWindow(false);
            open(*window, render);
            // Without --matches the bot plays one match, and without --seed it uses seed 1, so
            // repeated runs start the bot from the same seed.
            RunAutoplaySession(runtime, scriptedTouches, options.matches.value_or(1),
                               options.seed.value_or(1), std::cout);
            close();
        }
        return screenshotFailed ? kExitBadArguments : kExitOk;
    }

    // Until the menus exist, matches start and follow each other by themselves.
    GameObject& player = runtime.CreateObject("Player");
    // Loading a scene resets the active one, so the object that carries the cycler and the bot is
    // marked to survive that.
    runtime.DontDestroyOnLoad(player);
    player.AddComponent<MatchCycler>();
    if (options.autoplay)
    {
        auto* bot = player.AddComponent<AutoplayBot>();
        // The bot writes its touches to the same source that InputSystem reads, since RunGame
        // hands that source over whenever --autoplay is set.
        bot->touches = &scriptedTouches;
        bot->Seed(options.seed.value_or(1));
    }
    if (options.frames)
    {
        // The cast cannot overflow for a parsed value, because --frames is checked against the
        // largest int. If neither this branch nor the next one applies, no limit is set here, and
        // the run ends by closing the window or by the screenshot.
        settings.maxFrames = static_cast<int>(*options.frames);
    }
    else if (options.offscreen && !options.screenshot)
    {
        settings.maxFrames = static_cast<int>(kDefaultHeadlessFrames);
    }
    rendered.onOpened = open;
    rendered.onClosing = close;
    // Returns false when no window or GL context could be had; the message depends on which of the
    // two was asked for.
    if (!AppLoop::RunRendered(runtime, settings, rendered))
    {
        std::cerr << (options.offscreen ? "discduel: no OpenGL context for --offscreen\n"
                                        : "discduel: no display; use --headless\n");
        return kExitBadArguments;
    }
    return screenshotFailed ? kExitBadArguments : kExitOk;
}
} // namespace

// The option wins over the DISCDUEL_CONTENT variable, and both are returned unchecked, so a wrong
// folder there is reported by the loader instead of being replaced by a search. Otherwise the
// folders around the executable are tried, then the working directory.
std::filesystem::path FindContentFolder(const std::optional<std::filesystem::path>& option, const char* argv0)
{
    if (option)
    {
        return *option;
    }
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("DISCDUEL_CONTENT"); env != nullptr && *env != '\0')
    {
        return env;
    }
    // Passing an error code keeps the filesystem calls from throwing; a folder that cannot be read
    // simply counts as no match.
    std::error_code ec;
    std::vector<std::filesystem::path> candidates;
    if (argv0 != nullptr)
    {
        // For /opt/game/build/bin/discduel the candidates are /opt/game/build/bin/content,
        // /opt/game/build/content and /opt/game/content, in that order.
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
    // No candidate held the config file, so the working directory's folder is returned anyway. The
    // caller gets a path in every case, and the failure shows when content is loaded from it.
    return candidates.back();
}

// An empty result means the process should end with exitCode. That includes --help and --version,
// which end with kExitOk.
std::optional<GameOptions> ParseGameOptions(int argc, char** argv, int& exitCode)
{
    CLI::App app{"Disc Duel: fling discs at ranked target zones against a computer opponent."};
    app.set_version_flag("--version", "Disc Duel 0.1");
    GameOptions options;
    // Plain targets for the parser. They are copied into the optional fields only when their
    // option was given, so that --seed 0 stays distinct from no seed at all.
    long frames = 0;
    std::uint32_t seed = 0;
    std::string dataDir;
    std::string contentDir;
    int theme = 0;
    int level = 0;
    std::uint32_t utcNow = 0;
    // Held as long long so that the validator compares in a wider type: 4294967296 is seen as too
    // large instead of wrapping to 0.
    constexpr long long kMaxUint32 = std::numeric_limits<std::uint32_t>::max();
    const std::string kAtLeastOne = "a whole number of at least 1";
    const std::string kAtLeastZero = "a whole number of at least 0";
    app.add_flag("--headless", options.headless, "No window and no GPU; frames run on a virtual clock");
    // The upper limit is that of int, although frames is a long, because the frame limit ends up
    // as an int in RunRendered.
    auto* framesOption = app.add_option("--frames", frames, "Frames to run, then quit (headless default 600)")
                             ->check(WholeNumber(1, std::numeric_limits<int>::max(), kAtLeastOne));
    auto* seedOption = app.add_option("--seed", seed, "Seed for a deterministic run")
                           ->check(WholeNumber(0, kMaxUint32, "a whole number from 0 to 4294967295"));
    auto* dataOption =
        app.add_option("--data-dir", dataDir, "Folder of the save file, preferences and analytics");
    auto* contentOption = app.add_option("--content", contentDir, "Content folder (designer data)");
    auto* themeOption = app.add_option("--theme", theme, "Play this theme instead of the configured one")
                            ->check(WholeNumber(0, std::numeric_limits<int>::max(), kAtLeastZero));
    auto* levelOption =
        app.add_option("--level", level, "Load this level index instead of the one progress chooses")
            ->check(WholeNumber(0, std::numeric_limits<int>::max(), kAtLeastZero));
    app.add_flag("--check-content", options.checkContent,
                 "Load and check all content, then exit (3 when bad)");
    app.add_flag("--dump-save", options.dumpSave, "Print the JSON of the save in the data folder, then exit");
    app.add_option("--set-save", options.setSave,
                   "Set one member of the save (KEY=VALUE) and write it, then exit");
    app.add_flag("--log-json", options.logJson, "Print a JSON line for every analytics event and level load");
    auto* utcOption =
        app.add_option("--utc-now", utcNow, "Fix the wall clock at these Unix seconds (UTC)")
            ->check(WholeNumber(0, kMaxUint32, "a whole number of Unix seconds from 0 to 4294967295"));
    int matches = 0;
    app.add_flag("--autoplay", options.autoplay,
                 "A bot plays the player's side through the same touches as a finger");
    auto* matchesOption =
        app.add_option("--matches", matches, "With --autoplay: matches to play in a row, then quit")
            ->check(WholeNumber(1, std::numeric_limits<int>::max(), kAtLeastOne));
    app.add_flag("--offscreen", options.offscreen,
                 "Real rendering without a display (SDL offscreen driver); frames run on a virtual clock");
    std::string screenshot;
    auto* screenshotOption =
        app.add_option("--screenshot", screenshot,
                       "Write a PNG of the frame at --screenshot-at to this file (not headless)");
    // Written straight into options, whose own initial value stays in place when the option is
    // absent.
    app.add_option("--screenshot-at", options.screenshotAt,
                   "Game time of the screenshot in seconds (default 3)")
        ->check(Seconds());
    app.add_flag("--dev-overlay", options.devOverlay,
                 "Start with the developer overlay shown (F1 toggles it)");
    app.add_flag("--bench", options.bench,
                 "Print the speed report (match speed, physics, opponent plans, frames, boot, memory), "
                 "then exit; with --log-json as one JSON line");
    // The report's child runs measure themselves with these.
    app.add_flag("--report-frames", options.reportFrames)->group("");
    // An empty group name keeps an option out of the --help text while it still parses.
    app.add_flag("--report-boot", options.reportBoot)->group("");
    app.add_flag("--report-memory", options.reportMemory)->group("");
    std::string shoot;
    auto* shootOption =
        app.add_option("--shoot", shoot,
                       "Headless: throw one player disc planned for D units, A degrees off straight (D,A)");
    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        // exit prints the help, the version or the error and returns 0 for the first two. Every
        // other code is mapped to kExitBadArguments.
        exitCode = app.exit(e) == 0 ? kExitOk : kExitBadArguments;
        return std::nullopt;
    }
    // Options that would be silently ignored in this combination are refused instead.
    auto refuse = [&](const std::string& option, const std::string& why)
    {
        // Going through CLI11 prints the refusal in the same form as its own parse errors. The
        // nullopt returned below converts to the function's result type.
        app.exit(CLI::ValidationError(option, why));
        exitCode = kExitBadArguments;
        return std::nullopt;
    };
    if (*matchesOption && !options.autoplay)
    {
        return refuse("--matches", "needs --autoplay: only the bot plays matches in a row");
    }
    // --shoot has to be tested by its own option, because it switches headless on only further
    // down.
    if (*screenshotOption && (options.headless || *shootOption))
    {
        return refuse("--screenshot", std::string("needs a drawn run (a window or --offscreen); ") +
                                          (options.headless ? "--headless" : "--shoot runs headless and") +
                                          " draws nothing");
    }
    if (*framesOption)
        options.frames = frames;
    if (*seedOption)
        options.seed = seed;
    if (*dataOption)
        options.dataDir = dataDir;
    if (*contentOption)
        options.contentDir = contentDir;
    if (*themeOption)
        options.theme = theme;
    if (*levelOption)
        options.level = level;
    if (*utcOption)
        options.utcNow = utcNow;
    if (*screenshotOption)
    {
        options.screenshot = screenshot;
    }
    if (*matchesOption)
    {
        options.matches = matches;
    }
    if (*shootOption)
    {
        float distance = 0.0f;
        float angle = 0.0f;
        char comma = 0;
        std::istringstream in(shoot);
        // "12.5,-8" gives distance 12.5 and angle -8 and reaches the end of the text. "12.5" fails
        // for lack of a comma, "0,5" for its distance, and "12.5,-8x" because the x is left
        // unread.
        if (!(in >> distance >> comma >> angle) || comma != ',' || !(distance > 0.0f) || !in.eof())
        {
            std::cerr << "--shoot " << shoot
                      << ": expected D,A (a distance above 0 and an angle in degrees)\n";
            exitCode = kExitBadArguments;
            return std::nullopt;
        }
        options.shoot = std::make_pair(distance, angle);
        // The throw is run without a window, so RunGame sees the same flag as for --headless and
        // feeds input from the script.
        options.headless = true;
    }
    exitCode = kExitOk;
    return options;
}

int RunGame(const GameOptions& options, const char* argv0)
{
    const std::filesystem::path contentFolder = FindContentFolder(options.contentDir, argv0);
    // The report gets only the options and the folder, so it comes before any content is loaded
    // here.
    if (options.bench)
    {
        return RunBenchReport(options, contentFolder);
    }
    // Must outlive the runtime: the template library, the config and the assets are handed out
    // below by pointer or reference, not by copy.
    std::optional<LoadedContent> loaded = LoadContent(contentFolder);
    if (!loaded)
    {
        return kExitBadContent;
    }
    GameContent& content = loaded->content;
    if (options.checkContent)
    {
        // Collects the problems of the levels first, so one run prints them all. It comes before
        // --theme and --level are applied, so those have no effect on the check.
        const std::vector<std::string> problems = CheckLevels(content, loaded->templates);
        for (const auto& problem : problems)
        {
            std::cerr << "discduel: bad level: " << problem << "\n";
        }
        if (!problems.empty())
        {
            return kExitBadContent;
        }
        std::cout << "content OK: " << contentFolder.string() << ": " << content.assets.themes.size()
                  << " themes, " << loaded->templates.size() << " templates, " << content.nicknames.size()
                  << " nicknames\n";
        return kExitOk;
    }
    if (options.theme)
    {
        // The parser already refused negative numbers, so only the upper end is tested. With 3
        // themes, 0 to 2 are taken and 3 is refused.
        if (*options.theme >= static_cast<int>(content.assets.themes.size()))
        {
            std::cerr << "discduel: --theme " << *options.theme << ": there are "
                      << content.assets.themes.size() << " themes (0 to " << content.assets.themes.size() - 1
                      << ")\n";
            return kExitBadArguments;
        }
        // Changes the loaded record itself, so everything that later refers to config sees the
        // chosen theme.
        content.config.theme.selectedTheme = *options.theme;
    }
    if (options.level)
    {
        // Comes after --theme, so the index is checked against the levels of the theme that will
        // be played.
        const auto& levels = content.assets.levels(content.config.theme);
        if (*options.level >= static_cast<int>(levels.size()))
        {
            std::cerr << "discduel: --level " << *options.level << ": the theme has " << levels.size()
                      << " levels\n";
            return kExitBadArguments;
        }
        // Set before the application boots, so that it is in place for the first level load.
        GameManager::levelOverride = *options.level;
    }
    if (options.seed)
    {
        // Seeds the shared generator before the runtime and its objects exist. The tween manager
        // has a seed of its own, set once the runtime is there.
        Random::SeedShared(*options.seed);
    }
    NicknameGenerator::SetResource(content.nicknames);
    // LoadContent registered the materials once already, before --theme could change the
    // selection; this call runs with the final one.
    content.RegisterMaterials();
    if (options.utcNow)
    {
        // Copied into the lambda, so the source keeps returning the same second and wall-clock
        // time stands still for the whole run.
        const std::uint32_t fixed = *options.utcNow;
        Clock::SetUtcSource([fixed] { return fixed; });
    }

    std::string folderError;
    // An empty path means failure, with the reason in folderError.
    const std::filesystem::path dataFolder = DataFolder::Resolve(options.dataDir, &folderError);
    if (dataFolder.empty())
    {
        std::cerr << "discduel: no data folder: " << folderError << "\n";
        return kExitBadArguments;
    }
    std::string killSwitchError;
    // Comes before the save data is set up, so the switch is armed, or its error reported, ahead
    // of the save access below.
    if (!SaveKillSwitch::ArmFromEnvironment(&killSwitchError))
    {
        std::cerr << "discduel: " << killSwitchError << "\n";
        return kExitBadArguments;
    }

    // These stand outside the runtime's scope because the application manager still saves while
    // that scope is being left.
    PreferenceStore preferences(dataFolder / PreferenceStore::kFileName);
    AudioMixer mixer;
    GameDatas datas;
    GameConfig& config = content.config;
    GameAssets& assets = content.assets;
    // The count is worked out on each call from the current theme settings, not fixed here. Both
    // lambdas capture by reference or not at all, so config and assets must live as long as datas.
    datas.Configure(
        dataFolder, &preferences, &mixer,
        [&] { return assets.unlockableContentInfoArray(config.theme).size(); },
        [] { return ApplicationManager::utcTime(); });

    if (options.dumpSave || !options.setSave.empty())
    {
        if (!options.setSave.empty())
        {
            // The existing save is loaded first, so that the edit changes one member and keeps the
            // rest.
            datas.LoadDatas();
            const SaveEditorResult result = SaveEditor::Set(datas, options.setSave);
            if (!result)
            {
                std::cerr << "discduel: --set-save " << result.assignment
                          << (result.assignment.empty() ? "" : ": ") << result.error << "\n";
                return kExitBadArguments;
            }
        }
        if (options.dumpSave)
        {
            // Runs after the edit and reads from the data folder, so giving both options prints
            // the save with the new value in it.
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

    // Analytics: a JSON-lines file in the data folder, and on stdout with --log-json.
    JsonLinesAnalyticsSink analyticsFile(dataFolder / kAnalyticsFile);
    StdoutAnalyticsSink analyticsPrinter;
    // The sinks are passed by address, so they must stay alive until ClearServices at the end of
    // the run.
    AnalyticsManager::SetServices(nullptr, &analyticsFile);
    AnalyticsManager::SetMirror(options.logJson ? &analyticsPrinter : nullptr);
    AnalyticsManager::SetClock([] { return ApplicationManager::utcTime(); });

    LocalSocialSdk socialSdk;
    LocalStoreRatingPrompt ratingPrompt;
    int exitCode = kExitOk;
    // Declared outside the runtime's scope because its report is printed after the runtime is
    // gone.
    BenchProbe probe({options.reportFrames, options.reportBoot, options.reportMemory});
    if (!options.headless)
    {
        // Skin materials name their painted patterns: they exist before the first model is drawn.
        SkinTextures::RegisterAll();
    }
    {
        // Declared first in this scope and therefore destroyed last, after the physics, audio and
        // input systems that were built on it.
        Runtime runtime;
        runtime.SetPresentationHidden(options.headless && options.skipUnseenPresentation);
        PhysicsWorld physics(runtime);
        // Sound plays in the window. Headless and offscreen runs have nobody listening: they open
        // no sound device and only record what was asked.
        AudioSystem audio(runtime, mixer, !options.headless && !options.offscreen);
        // Touches come from the window, or from a script when nobody is at the screen.
        ScriptedTouchSource scriptedTouches;
        // A null source leaves the touches to the window; otherwise the script replaces them, even
        // when autoplay runs in a visible window.
        InputSystem input(runtime, options.headless || options.autoplay ? &scriptedTouches : nullptr);
        std::optional<BenchProbe::Attachment> probed;
        if (probe.settings().any())
        {
            // The attachment is made only when a report flag is set, and it ends before the
            // runtime it watches.
            probed.emplace(probe, runtime);
        }
        if (options.seed)
        {
            runtime.OwnedSystem<TweenManager>().SetRandomSeed(*options.seed);
        }
        TemplateLibrary::SetCurrent(&loaded->templates);
        ApplicationManager::References references;
        references.gameConfig = &config;
        references.gameAssets = &assets;
        references.gameDatas = &datas;
        references.ratingPrompt = &ratingPrompt;
        references.socialSdk = &socialSdk;
        references.audioMixer = &mixer;

        // Subscribed before booting, so that a level loaded during the boot is reported too.
        Subscription levelLoaded = GameManager::onLevelLoaded.Subscribe(
            [&]
            {
                if (options.logJson)
                {
                    // ordered_json keeps the keys in the order written here, and endl flushes each
                    // line so that a program reading the pipe gets it at once.
                    const nlohmann::ordered_json line = {
                        {"event", "level_loaded"},
                        {"index", GameManager::Instance()->currentLevelIndex()},
                        {"theme", config.theme.selectedTheme}};
                    std::cout << line.dump() << std::endl;
                }
            });

        // Fails only when the InitScene template is missing, which makes it a content error and
        // not a bad argument.
        if (!BootApplication(runtime, loaded->templates, references))
        {
            std::cerr << "discduel: bad content: " << (contentFolder / "templates").string()
                      << ": no template named InitScene\n";
            return kExitBadContent;
        }

        AppLoop::Settings settings;
        settings.frameTime = 1.0f / 60.0f;
        if (options.shoot)
        {
            // Wait for the level and its opponent search, then throw once.
            settings.maxFrames = 600;
            // Stops as soon as a level is loaded and its opponent found, and the 600 frames cap
            // the wait at 10 seconds of game time. The manager and its level may not exist in the
            // first frames, so the null tests come first.
            settings.shouldStop = []
            {
                GameManager* manager = GameManager::Instance();
                return manager != nullptr && manager->level() != nullptr && !manager->inLoading() &&
                       !manager->level()->searchingForOpponent();
            };
            AppLoop::RunHeadless(runtime, settings);
            // No result means that the throw could not be carried out, which ends the run with
            // kExitBadContent.
            std::optional<nlohmann::ordered_json> result =
                ShootOnce(runtime, options.shoot->first, options.shoot->second);
            if (!result)
            {
                exitCode = kExitBadContent;
            }
            else
            {
                std::cout << result->dump() << std::endl;
            }
        }
        else if (options.autoplay && options.headless)
        {
            // The session drives the frames itself and prints to stdout, so the loop settings
            // above are not passed on.
            RunAutoplaySession(runtime, scriptedTouches, options.matches.value_or(1),
                               options.seed.value_or(1), std::cout);
        }
        else if (options.headless)
        {
            // RunHeadless returns the number of frames, which the log line turns into game time:
            // 600 frames make about 10 s.
            settings.maxFrames = options.frames.value_or(kDefaultHeadlessFrames);
            const long frames = AppLoop::RunHeadless(runtime, settings);
            Log::Info("GameApp", "ran " + std::to_string(frames) + " frames headless (" +
                                     std::to_string(frames * settings.frameTime) + " s of game time)");
        }
        else
        {
            exitCode = RunRendered(runtime, options, scriptedTouches);
        }
        // Sent while the scene's objects still exist, so they can react to the end before they are
        // destroyed.
        runtime.NotifyApplicationQuit();
        // Leaving this scope destroys every object; the application manager saves on its way out.
    }
    // The library and the sinks are locals of this function, so the static pointers to them are
    // dropped here, after the runtime's objects are gone and before the locals are.
    TemplateLibrary::SetCurrent(nullptr);
    AnalyticsManager::ClearServices();
    if (probe.settings().any())
    {
        std::cout << probe.Report().dump() << std::endl;
    }
    return exitCode;
}

} // namespace Corvel
