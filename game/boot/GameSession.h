#pragma once

#include <filesystem>
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/platform/PreferenceStore.h"
#include "game/app/GameDatas.h"
#include "game/app/JsonLinesAnalyticsSink.h"
#include "game/app/LocalSocialSdk.h"
#include "game/app/LocalStoreRatingPrompt.h"
#include "game/app/StdoutAnalyticsSink.h"

namespace Corvel
{

class BenchProbe;
class Runtime;
class ScriptedTouchSource;
struct GameContent;
struct GameOptions;

/// The player's data in the data folder: the preferences, the mixer whose volumes they keep, and
/// the save, configured over the content's records (not loaded yet).
struct PlayerData
{
    PlayerData(const std::filesystem::path& dataFolder, GameContent& content);
    PlayerData(const PlayerData&) = delete;
    PlayerData& operator=(const PlayerData&) = delete;

    PreferenceStore preferences;
    AudioMixer mixer;
    GameDatas datas;
};

/// One played run of the game: the player's data, the analytics sinks, the local services, and a
/// runtime with its physics, audio and input systems. The constructor installs the globals that
/// point at them (the analytics services, the template library Instantiate reads from, the
/// application manager's references); the destructor destroys the runtime's objects first (the
/// application manager saves, and may still send analytics, on its way out), then removes every
/// one of them, so no command that returns early leaves a global pointing at a destroyed local.
class GameSession
{
public:
    /// `content`, `templates` and `probe` outlive the session; the probe is attached to the runtime
    /// when its settings ask for any figure.
    GameSession(const GameOptions& options, GameContent& content, const TemplateLibrary& templates,
                const std::filesystem::path& dataFolder, BenchProbe& probe);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Creates the "InitScene" and loads the "MainScene"; false when the templates lack the
    /// "InitScene".
    bool Boot();

    Runtime& runtime();
    /// The touches of the bot or the script, for runs nobody plays at the screen.
    ScriptedTouchSource& scriptedTouches();

private:
    struct World;

    const TemplateLibrary& m_templates;
    /// Instantiate builds nested templates from the session's library until the runtime is gone.
    ScopedTemplates m_templatesCurrent;
    GameContent& m_content;
    PlayerData m_player;
    JsonLinesAnalyticsSink m_analyticsFile;
    StdoutAnalyticsSink m_analyticsPrinter;
    LocalSocialSdk m_socialSdk;
    LocalStoreRatingPrompt m_ratingPrompt;
    std::unique_ptr<World> m_world;
};

} // namespace Corvel
