#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "engine/core/FieldVisitor.h"
#include "game/ads/AdsAgentSettings.h"
#include "game/app/AdsSettings.h"
#include "game/app/ApplicationConfig.h"
#include "game/app/GameSettings.h"
#include "game/app/ProgressionSettings.h"
#include "game/app/ThemeSettings.h"
#include "game/app/UISettings.h"

namespace Corvel
{

/// The designer's tuning record, in seven groups that the game cites as `<group>.<field>`.
/// It becomes initialised once per run, early in the boot sequence; `onInitialized` tells the
/// menu and the game manager. Copying carries the designer values only: the initialised flag and
/// the subscribers stay with each record, so a new copy starts not initialised and with none.
class GameConfig
{
public:
    /// Receives the interstitial pacing seeds at initialisation. The application manager owns
    /// those values and installs this hook; while it is empty the seeds go nowhere.
    using PacingSeedHook = std::function<void(float timeSinceLastInterstitial, int interstitialCounter)>;
    static PacingSeedHook seedInterstitialPacing;

    ApplicationConfig application;
    AdsSettings ads;
    GameSettings game;
    UISettings ui;
    ProgressionSettings meta;
    ThemeSettings theme;
    /// The ads agent's own settings (which agent, its pacing, the local service).
    AdsAgentSettings adsAgent;

    /// Raised once when the record becomes initialised; its subscribers are dropped after that, so a
    /// caller tests isInitialized() first and subscribes only when it is still false.
    Event<> onInitialized{true};

    GameConfig() = default;
    GameConfig(const GameConfig& other);
    GameConfig& operator=(const GameConfig& other);

    bool isInitialized() const { return m_isInitialized; }

    /// Clears the initialised flag and initialises again at once.
    void Inititialize();
    /// Seeds the pacing values, marks the record initialised and raises onInitialized.
    /// Does nothing when the record is already initialised.
    void OnRemoteSettingsUpdate();

    void Fields(FieldVisitor& v);

private:
    bool m_isInitialized = false;
};

} // namespace Corvel
