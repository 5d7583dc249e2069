#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PreferenceStore.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameContent.h"
#include "game/app/GameDatas.h"
#include "game/app/LocalSocialSdk.h"
#include "game/app/LocalStoreRatingPrompt.h"
#include "game/app/MemoryAnalyticsSink.h"
#include "support/HeadlessWorld.h"
#include "support/TempFolder.h"

namespace Corvel
{
class GlWindow;
class RenderSystem;
} // namespace Corvel

namespace Corvel::Testing
{

/// Writes a save into a data folder, as `edit` sets it, before a game boots on it.
void WriteSave(const std::filesystem::path& folder, const std::function<void(GameDatas&)>& edit);

/// The shipped content, loaded once per test binary.
const GameContent& ShippedContent();
const TemplateLibrary& ShippedTemplates();

/// The whole game booted headless on the shipped content, with its data in a fresh temporary
/// folder, a fixed wall clock and the analytics kept in memory.
class GameWorld
{
public:
    struct Setup
    {
        std::uint32_t utcNow = 1767225600; ///< 2026-01-01 00:00:00 UTC
        /// Adjusts the configuration or catalogue before booting.
        std::function<void(GameConfig&, GameAssets&)> editContent;
        /// Writes files into the data folder before booting (a prepared save).
        std::function<void(const std::filesystem::path&)> prepareData;
        bool boot = true;
        /// The ads agent the application manager is wired to. None by default, and ads are then off
        /// unless editContent turns them on (the boot then makes the configured agent).
        AAdsAgent* adsAgent = nullptr;
        /// Adds a physics world to the runtime (fixtures that bring their own turn it off).
        bool physics = true;
        /// Draws every frame with a real OpenGL context (the offscreen driver) and a RenderSystem
        /// made before booting, at this screen size in pixels; 0 x 0 stays headless.
        int renderWidth = 0;
        int renderHeight = 0;
        /// False takes the main scene's interface (menu, bars, popups, menu camera, scene manager)
        /// away before the first frame: for fixtures that play a level with nothing in front of it.
        bool mainMenu = true;
        /// Lets the main menu offer the daily gift (off by default: its popup covers the menu).
        bool dailyGift = false;
    };

    GameWorld() : GameWorld(Setup{}) {}
    explicit GameWorld(Setup setup);
    ~GameWorld();

    /// Creates the application and the main scene (done by the constructor unless boot is false).
    void Boot();

    HeadlessWorld& world() { return *m_world; }
    /// The touches the game sees (a script: tests and bots touch through it).
    ScriptedTouchSource& touches() { return m_touches; }

    GameConfig& config() { return m_config; }
    GameAssets& assets() { return m_assets; }
    GameDatas& datas() { return m_datas; }
    AudioMixer& mixer() { return m_mixer; }
    /// The sound system, without a device: it records every play.
    AudioSystem& audio() { return *m_audio; }
    MemoryAnalyticsSink& analytics() { return m_analytics; }
    LocalSocialSdk& socialSdk() { return m_socialSdk; }
    const std::filesystem::path& dataFolder() const { return m_folder.path(); }
    void SetUtcNow(std::uint32_t now) { m_utcNow = now; }
    std::uint32_t utcNow() const { return m_utcNow; }

    /// The render system of a drawn world (null headless, or when no GL context could be made).
    RenderSystem* render() { return m_render.get(); }

    /// Steps until the game manager has a level in place; false if it never came.
    bool StepUntilLevelLoaded(int maxFrames = 600);
    /// Re-reads the save file of the data folder with a fresh GameDatas.
    SavedDatas ReadSave();

private:
    TempFolder m_folder;
    std::uint32_t m_utcNow;
    GameConfig m_config;
    GameAssets m_assets;
    std::unique_ptr<PreferenceStore> m_preferences;
    AudioMixer m_mixer;
    GameDatas m_datas;
    MemoryAnalyticsSink m_analytics;
    LocalSocialSdk m_socialSdk;
    LocalStoreRatingPrompt m_ratingPrompt;
    AAdsAgent* m_adsAgent = nullptr;
    bool m_mainMenu = true;
    /// The shipped templates, current from before the world is made until after it is gone.
    ScopedTemplates m_templatesCurrent;
    std::unique_ptr<HeadlessWorld> m_world;
    bool m_drawn = false;
    int m_previousScreenWidth = 0;
    int m_previousScreenHeight = 0;
    std::unique_ptr<GlWindow> m_window;
    std::unique_ptr<RenderSystem> m_render;
    std::unique_ptr<PhysicsWorld> m_physics;
    std::unique_ptr<AudioSystem> m_audio;
    ScriptedTouchSource m_touches;
    std::unique_ptr<InputSystem> m_input;
};

} // namespace Corvel::Testing
