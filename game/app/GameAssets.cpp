/*
 * Answers which theme, levels and skins are active from the settings passed in, and lists the
 * catalogue's own fields for a visitor.
 */
#include "game/app/GameAssets.h"

namespace Corvel
{

// The rotation for -1 exists only in theme(), so selectedTheme must be a real index here.
const std::vector<TemplateRef>& GameAssets::levels(const ThemeSettings& settings) const
{
    return themes[static_cast<std::size_t>(settings.selectedTheme)].levels;
}

const std::vector<UnlockableContentInfo>&
GameAssets::unlockableContentInfoArray(const ThemeSettings& settings) const
{
    return themes[static_cast<std::size_t>(settings.selectedTheme)].unlockableContentInfoArray;
}

const ThemeProfile& GameAssets::theme(const ThemeSettings& settings, int totalLevelDoneCount) const
{
    if (settings.selectedTheme != -1)
    {
        return themes[static_cast<std::size_t>(settings.selectedTheme)];
    }
    const int perTheme = settings.levelCountBeforeNewTheme;
    // A count of 0 skips the division. With 5 levels per theme, 4 themes and 23 finished levels,
    // step is 4 and the index wraps to 0.
    const int step = perTheme == 0 ? 0 : totalLevelDoneCount / perTheme;
    const int index = step % static_cast<int>(themes.size());
    return themes[static_cast<std::size_t>(index)];
}

void GameAssets::Fields(FieldVisitor& v)
{
    v("audioMixer", audioMixer);
    v("gameLevels", gameLevels);
    v("captureLevels", captureLevels);
    v("waterSplashFx", waterSplashFx);
    v("targetsInfo", targetsInfo);
    v("scoreFeedback", scoreFeedback);
    v("feedbackBad", feedbackBad);
    v("feedbackGood", feedbackGood);
    v("feedbackPerfect", feedbackPerfect);
    v("impactEffects", impactEffects);
}

} // namespace Corvel
