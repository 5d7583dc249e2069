/*
 * Holds the copying, initialisation and field mapping of the tuning record. Initialisation runs in
 * a fixed order: pacing seeds, flag, derived level choice, then subscribers, who therefore see
 * finished values.
 */
#include "game/app/GameConfig.h"

#include "engine/core/Log.h"

namespace Corvel
{

GameConfig::PacingSeedHook GameConfig::seedInterstitialPacing;

GameConfig::GameConfig(const GameConfig& other)
    : application(other.application), ads(other.ads), game(other.game), ui(other.ui), meta(other.meta),
      theme(other.theme), adsAgent(other.adsAgent)
{
}

GameConfig& GameConfig::operator=(const GameConfig& other)
{
    application = other.application;
    ads = other.ads;
    game = other.game;
    ui = other.ui;
    meta = other.meta;
    theme = other.theme;
    adsAgent = other.adsAgent;
    return *this;
}

void GameConfig::Inititialize()
{
    m_isInitialized = false;
    OnRemoteSettingsUpdate();
}

void GameConfig::OnRemoteSettingsUpdate()
{
    if (m_isInitialized)
    {
        return;
    }
    if (seedInterstitialPacing)
    {
        seedInterstitialPacing(static_cast<float>(ads.delayBetweenInterstitials),
                               ads.intervalBetweenInterstitials);
    }
    // Set before the event is raised, so a subscriber that calls back into this method returns at
    // the guard.
    m_isInitialized = true;
    // Overwrites whatever the file gave for levelArrayUse: cohort version 1 gives 1, while 0, 2 or
    // another value gives 0.
    application.levelArrayUse = application.cohortGameplayVersion == 1 ? 1 : 0;
    Log::Info("GameConfig", "OnRemoteSettingsUpdate()");
    if (onInitialized.hasSubscribers())
    {
        onInitialized.Raise();
    }
    onInitialized.Clear();
}

void GameConfig::Fields(FieldVisitor& v)
{
    v("application", application);
    v("ads", ads);
    v("game", game);
    v("ui", ui);
    v("meta", meta);
    v("theme", theme);
    v("adsAgent", adsAgent);
}

} // namespace Corvel
