#include "game/boot/GameSession.h"

#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenManager.h"
#include "game/app/AnalyticsManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameContent.h"
#include "game/boot/GameBoot.h"
#include "game/boot/GameOptions.h"
#include "game/devtools/BenchProbe.h"
#include "game/match/GameManager.h"
#include "game/presentation/SkinTextures.h"
#include "game/ui/UiIcons.h"

namespace Corvel
{

namespace
{
constexpr const char* kAnalyticsFile = "analytics.jsonl";
} // namespace

PlayerData::PlayerData(const std::filesystem::path& dataFolder, GameContent& content)
    : preferences(dataFolder / PreferenceStore::kFileName)
{
    datas.Configure(
        dataFolder, &preferences, &mixer,
        [&content] { return content.assets.unlockableContentInfoArray(content.config.theme).size(); },
        [] { return ApplicationManager::utcTime(); });
    datas.ConfigureCatalogue(
        [&content]() -> const std::vector<UnlockableContentInfo>& {
            return content.assets.unlockableContentInfoArray(content.config.theme);
        },
        [&content]() -> const UISettings& { return content.config.ui; });
}

/// The runtime and its systems, in the order they are made (and destroyed the other way round).
struct GameSession::World
{
    World(const GameOptions& options, AudioMixer& mixer, BenchProbe& probe, const GameConfig& config)
        // Sound plays in the window. Headless and offscreen runs have nobody listening: they open
        // no sound device and only record what was asked.
        : audio(runtime, mixer, !options.headless && !options.offscreen),
          // Touches come from the window, or from a script when nobody is at the screen.
          input(runtime, options.headless || options.autoplay ? &scriptedTouches : nullptr)
    {
        runtime.SetPresentationHidden(options.headless && options.skipUnseenPresentation);
        if (probe.settings().any())
        {
            probed.emplace(probe, runtime);
        }
        if (options.seed)
        {
            runtime.OwnedSystem<TweenManager>().SetRandomSeed(*options.seed);
        }
        if (options.logJson)
        {
            levelLoaded = GameManager::onLevelLoaded.Subscribe(
                [&config]
                {
                    const nlohmann::ordered_json line = {
                        {"event", "level_loaded"},
                        {"index", GameManager::Instance()->currentLevelIndex()},
                        {"theme", config.theme.selectedTheme}};
                    std::cout << line.dump() << std::endl;
                });
        }
    }

    Runtime runtime;
    PhysicsWorld physics{runtime};
    AudioSystem audio;
    ScriptedTouchSource scriptedTouches;
    InputSystem input;
    std::optional<BenchProbe::Attachment> probed;
    Subscription levelLoaded;
};

GameSession::GameSession(const GameOptions& options, GameContent& content, const TemplateLibrary& templates,
                         const std::filesystem::path& dataFolder, BenchProbe& probe)
    : m_templates(templates), m_templatesCurrent(&templates), m_content(content),
      m_player(dataFolder, content), m_analyticsFile(dataFolder / kAnalyticsFile)
{
    // Analytics: a JSON-lines file in the data folder, and on stdout with --log-json.
    AnalyticsManager::SetServices(nullptr, &m_analyticsFile);
    AnalyticsManager::SetMirror(options.logJson ? &m_analyticsPrinter : nullptr);
    AnalyticsManager::SetClock([] { return ApplicationManager::utcTime(); });
    if (!options.headless)
    {
        // Skin materials and interface images name their painted textures: they exist before the first draw.
        SkinTextures::RegisterAll();
        UiIcons::RegisterAll();
    }
    m_world = std::make_unique<World>(options, m_player.mixer, probe, content.config);
}

GameSession::~GameSession()
{
    // Destroying the runtime destroys every object; the application manager saves on its way out.
    m_world.reset();
    ApplicationManager::Bind({});
    AnalyticsManager::ClearServices();
}

bool GameSession::Boot()
{
    ApplicationManager::References references;
    references.gameConfig = &m_content.config;
    references.gameAssets = &m_content.assets;
    references.gameDatas = &m_player.datas;
    references.ratingPrompt = &m_ratingPrompt;
    references.socialSdk = &m_socialSdk;
    references.audioMixer = &m_player.mixer;
    return BootApplication(m_world->runtime, m_templates, std::move(references));
}

Runtime& GameSession::runtime()
{
    return m_world->runtime;
}

ScriptedTouchSource& GameSession::scriptedTouches()
{
    return m_world->scriptedTouches;
}

} // namespace Corvel
