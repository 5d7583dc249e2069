/*
 * Builds the whole game for tests and takes it apart again. Content and templates are loaded once
 * and shared, while each world works on its own copy of the configuration and catalogue. The
 * constructor applies the setup, connects data, clock and analytics, creates the runtime and the
 * systems that run on it, and boots last. Clock, analytics and nicknames are process-wide, and the
 * destructor clears the first two, so two worlds should not be alive at once. The save helpers at
 * the end use separate GameDatas objects and touch only the files in the folder.
 */
#include "support/GameWorld.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "game/app/AnalyticsManager.h"
#include "game/boot/GameBoot.h"
#include "game/boot/GameComponents.h"
#include "game/match/GameManager.h"
#include "game/match/NicknameGenerator.h"
#include "game/presentation/SkinTextures.h"
#include "game/presentation/ThemeTextures.h"

namespace Corvel::Testing
{

const GameContent& ShippedContent()
{
    // Loaded on first use. If the lambda throws, the static stays uninitialised and the next call
    // tries again, so a failed load shows up in every test that asks for the content.
    static const GameContent content = []
    {
        auto loaded = GameContent::Load(std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content");
        if (!loaded)
        {
            throw std::runtime_error(loaded.error().what());
        }
        return std::move(loaded.value());
    }();
    return content;
}

const TemplateLibrary& ShippedTemplates()
{
    static const TemplateLibrary library = []
    {
        // Component types are registered before the templates are read, so the order of these two
        // calls matters.
        RegisterGameComponents();
        auto loaded =
            TemplateLibrary::LoadFolder(std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content" / "templates");
        if (!loaded)
        {
            throw std::runtime_error(loaded.error().what());
        }
        return std::move(loaded.value());
    }();
    return library;
}

GameWorld::GameWorld(Setup setup)
    : m_utcNow(setup.utcNow), m_adsAgent(setup.adsAgent), m_mainMenu(setup.mainMenu),
      m_templatesCurrent(&ShippedTemplates())
{
    // Runs for every world as well as for the first template load, so registration has to accept
    // being repeated.
    RegisterGameComponents();
    // These are copies, so editContent and tests can change them without touching what the next
    // world receives.
    m_config = ShippedContent().config;
    m_assets = ShippedContent().assets;
    if (m_adsAgent == nullptr)
    {
        // The shipped game runs the local mediation service; a fixture has ads only when it brings an
        // agent or turns them on itself.
        m_config.application.enableAds = false;
    }
    // The main menu's daily gift popup would cover every menu the fixtures drive; tests of the
    // gift turn it back on.
    m_config.application.enableDailyGift = setup.dailyGift;
    // Runs after the defaults for ads and the daily gift, so the test's edit has the last word on
    // both.
    if (setup.editContent)
    {
        setup.editContent(m_config, m_assets);
    }
    // Has to come before the preference store and the game data are set up on this folder, so that
    // they find the prepared files.
    if (setup.prepareData)
    {
        setup.prepareData(m_folder.path());
    }
    // The clock reads m_utcNow at each call, so SetUtcNow takes effect at once. The lambda holds
    // this, which is why the destructor has to remove it.
    Clock::SetUtcSource([this] { return m_utcNow; });
    m_preferences = std::make_unique<PreferenceStore>(m_folder.path() / PreferenceStore::kFileName);
    m_datas.Configure(
        m_folder.path(), m_preferences.get(), &m_mixer,
        [this] { return m_assets.unlockableContentInfoArray(m_config.theme).size(); },
        [] { return ApplicationManager::utcTime(); });
    // The explicit reference return types matter: without them the lambdas would return copies.
    // The theme is looked up at each call, so a later change of theme is followed.
    m_datas.ConfigureCatalogue(
        [this]() -> const std::vector<UnlockableContentInfo>& {
            return m_assets.unlockableContentInfoArray(m_config.theme);
        },
        [this]() -> const UISettings& { return m_config.ui; });
    AnalyticsManager::SetServices(nullptr, &m_analytics);
    AnalyticsManager::SetClock([] { return ApplicationManager::utcTime(); });
    NicknameGenerator::SetResource(ShippedContent().nicknames);
    ShippedContent().RegisterMaterials();
    // Input, physics, audio and rendering are all given this runtime, so it has to exist before
    // them and outlive them.
    m_world = std::make_unique<HeadlessWorld>();
    m_input = std::make_unique<InputSystem>(m_world->runtime(), &m_touches);
    if (setup.physics)
    {
        m_physics = std::make_unique<PhysicsWorld>(m_world->runtime());
    }
    m_audio = std::make_unique<AudioSystem>(m_world->runtime(), m_mixer, false);
    if (setup.renderWidth > 0 && setup.renderHeight > 0)
    {
        // As a drawn run boots: the painted skin and theme patterns (a test may have cleared the
        // texture library since the content loaded), then the window.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Set before the window is tried, so the destructor restores the render settings and
        // screen size even if no window could be opened.
        m_drawn = true;
        RenderSettings::Reset();
        SkinTextures::RegisterAll();
        ThemeTextures::Generate();
        m_previousScreenWidth = Device::screenWidth();
        m_previousScreenHeight = Device::screenHeight();
        GlWindow::Settings settings;
        settings.title = "GameWorld";
        settings.width = setup.renderWidth;
        settings.height = setup.renderHeight;
        settings.resizable = false;
        settings.vsync = false;
        m_window = GlWindow::Open(settings);
        Device::SetScreenSize(setup.renderWidth, setup.renderHeight);
        // Without a window m_render stays null, and the world still boots and steps.
        if (m_window)
        {
            m_render = std::make_unique<RenderSystem>(m_world->runtime());
            m_render->SetPresentToWindow(false);
        }
    }
    // Booting comes last because it hands out pointers to the members prepared above. With boot
    // off, a test can adjust them first and then call Boot itself.
    if (setup.boot)
    {
        Boot();
    }
}

void GameWorld::Boot()
{
    ApplicationReferences references;
    references.gameConfig = &m_config;
    references.gameAssets = &m_assets;
    references.gameDatas = &m_datas;
    references.ratingPrompt = &m_ratingPrompt;
    references.socialSdk = &m_socialSdk;
    references.audioMixer = &m_mixer;
    references.adsAgent = m_adsAgent;
    BootApplication(m_world->runtime(), ShippedTemplates(), std::move(references));
    // When the menu is wanted, the pointer is null and the search is skipped. Otherwise the object
    // is switched off and destroyed here, before any frame is stepped.
    if (GameObject* menu = m_mainMenu ? nullptr : m_world->runtime().FindObject("MainSceneUI"))
    {
        menu->SetActive(false);
        m_world->runtime().Destroy(*menu);
    }
}

// Systems that refer to the runtime go before the world, and the window goes after both the render
// system and the world. Leaving this to the reverse order of the members would close the window
// while the world still existed. The process-wide hooks are cleared at the end, so that none keeps
// pointing into this object and no level override reaches the next test.
GameWorld::~GameWorld()
{
    m_physics.reset();
    m_audio.reset();
    m_input.reset();
    m_render.reset();
    m_world.reset();
    if (m_drawn)
    {
        m_window.reset();
        RenderSettings::Reset();
        Device::SetScreenSize(m_previousScreenWidth, m_previousScreenHeight);
    }
    AnalyticsManager::ClearServices();
    AnalyticsManager::SetClock(nullptr);
    Clock::SetUtcSource(nullptr);
    GameManager::levelOverride.reset();
}

// The condition is checked before the first step, so a level already in place costs no frame. A
// level that exists but is still loading does not count.
bool GameWorld::StepUntilLevelLoaded(int maxFrames)
{
    return m_world->StepUntil(
        []
        {
            GameManager* manager = GameManager::Instance();
            return manager != nullptr && manager->level() != nullptr && !manager->inLoading();
        },
        maxFrames);
}

// Shows only what has reached the disk: changes in datas() that were not saved are missing. The
// result is a copy, so it outlives the temporary reader.
SavedDatas GameWorld::ReadSave()
{
    GameDatas fresh;
    fresh.Configure(
        m_folder.path(), nullptr, nullptr, [] { return std::size_t{0}; }, [this] { return m_utcNow; });
    fresh.LoadDatas();
    return fresh.savedDatas();
}

} // namespace Corvel::Testing

namespace Corvel::Testing
{

// Loads what the folder holds before editing, so edit changes only the fields it cares about. It
// runs with a clock fixed at 0, two unlockable items and no preferences or mixer.
void WriteSave(const std::filesystem::path& folder, const std::function<void(GameDatas&)>& edit)
{
    GameDatas datas;
    datas.Configure(
        folder, nullptr, nullptr, [] { return std::size_t{2}; }, [] { return 0u; });
    datas.LoadDatas();
    edit(datas);
    // Throws instead of returning, so a test cannot go on and boot without the save it prepared.
    if (!datas.SaveDatas())
    {
        throw std::runtime_error("cannot write the prepared save in " + folder.string());
    }
}

} // namespace Corvel::Testing
