#pragma once

#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/FieldVisitor.h"
#include "game/app/ThemeProfile.h"
#include "game/app/ThemeSettings.h"
#include "game/app/UnlockableContentInfo.h"
#include "game/match/TargetInfo.h"

namespace Corvel
{

/// The asset catalogue: audio mixer, feedback and effect templates, target looks and the themes.
/// The lookups take the theme settings (and the saved count of finished levels) as arguments, so
/// the catalogue depends on no save data. They do not guard their indices: a theme index outside
/// `themes` is a fault of the designer's data, which the content loader rejects.
struct GameAssets
{
    AssetRef audioMixer; ///< exposes "Master", "Music" and "Sfx" in decibels
    std::vector<TemplateRef> gameLevels;
    std::vector<TemplateRef> captureLevels;
    TemplateRef waterSplashFx;
    std::vector<TargetInfo> targetsInfo; ///< indexed by TargetRank
    TemplateRef scoreFeedback;
    TemplateRef feedbackBad;
    TemplateRef feedbackGood;
    TemplateRef feedbackPerfect;
    std::vector<TemplateRef> impactEffects;
    std::vector<ThemeProfile> themes;

    /// The level list of themes[settings.selectedTheme].
    const std::vector<TemplateRef>& levels(const ThemeSettings& settings) const;
    /// The skin catalogue of themes[settings.selectedTheme], indexed by UnlockableContentType.
    const std::vector<UnlockableContentInfo>& unlockableContentInfoArray(const ThemeSettings& settings) const;
    /// The active theme: themes[selectedTheme], or, when selectedTheme is -1, a rotation that moves
    /// one theme on every levelCountBeforeNewTheme finished levels (0 keeps theme 0).
    const ThemeProfile& theme(const ThemeSettings& settings, int totalLevelDoneCount) const;

    /// Visits the members held in the catalogue's own file, except `themes`, which the file lists by
    /// record name and the content loader resolves.
    void Fields(FieldVisitor& v);
};

} // namespace Corvel
