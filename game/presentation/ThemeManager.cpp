/*
 * Applies a theme's sky and fog to the global RenderSettings each time a level has loaded. Awake
 * subscribes, SetupTheme picks the theme from the configuration and the count of finished levels,
 * and ApplyTheme writes the settings.
 */
#include "game/presentation/ThemeManager.h"

#include "engine/core/Log.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/RenderSettings.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/match/GameManager.h"

namespace Corvel
{

void ThemeManager::Awake()
{
    m_levelLoaded = GameManager::onLevelLoaded.Subscribe([this] { SetupTheme(); });
}

void ThemeManager::OnDestroy()
{
    // The callback holds `this`, so the subscription must end before the component does.
    m_levelLoaded.Reset();
}

void ThemeManager::SetupTheme()
{
    if (!ApplicationManager::hasRecords())
    {
        Log::Warning("ThemeManager", "SetupTheme(): no application records, so no active theme");
        return;
    }
    const ThemeProfile& theme = ApplicationManager::assets().theme(
        ApplicationManager::config().theme, ApplicationManager::datas().totalLevelDoneCount());
    ApplyTheme(theme);
    // Raised last, so listeners already find the new sky and fog in RenderSettings.
    onSetupTheme.Raise(theme);
}

void ThemeManager::ApplyTheme(const ThemeProfile& theme)
{
    // An empty name means no sky, unlike an unknown name, which keeps the old one.
    if (theme.skybox.empty())
    {
        RenderSettings::skybox.reset();
    }
    else if (MaterialPtr sky = MaterialLibrary::Find(theme.skybox.name))
    {
        RenderSettings::skybox = std::move(sky);
    }
    else
    {
        Log::Error("ThemeManager", "theme " + theme.name + ": no material named \"" + theme.skybox.name +
                                       "\" for the sky; the sky is left as it was");
    }
    RenderSettings::fog = theme.enableFog;
    if (theme.enableFog)
    {
        RenderSettings::fogColor = theme.fogColor;
    }
}

} // namespace Corvel
