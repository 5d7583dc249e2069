/*
 * Checks how GameAssets picks a theme from the settings and how a theme finds its enemy disc
 * model. AssetsWithThemes builds small catalogues in memory whose names carry the theme's index,
 * so a wrong pick shows in the name.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/app/GameAssets.h"

using namespace Corvel;

namespace
{

// The disc group sits at index 1, after a default group, and only its last entry, index 2, names a
// template.
GameAssets AssetsWithThemes(int count)
{
    GameAssets assets;
    for (int i = 0; i < count; ++i)
    {
        ThemeProfile theme;
        theme.name = "Theme" + std::to_string(i);
        theme.levels.push_back(TemplateRef{"Level_T" + std::to_string(i)});
        UnlockableContentInfo discs;
        discs.unlockableContentType = UnlockableContentType::DISC;
        discs.unlockableContentArray.resize(3);
        discs.unlockableContentArray[2].contentToLoad = TemplateRef{"Skin_T" + std::to_string(i)};
        theme.unlockableContentInfoArray = {UnlockableContentInfo{}, discs};
        assets.themes.push_back(theme);
    }
    return assets;
}

} // namespace

TEST(GameAssets, RotatingThemeStepsEveryFewLevelsAndWraps)
{
    const GameAssets assets = AssetsWithThemes(4);
    const ThemeSettings rotating{-1, 3};
    struct Case
    {
        int levelsDone;
        const char* theme;
    };
    // The index is levels done / 3, then mod 4: 11 / 3 gives 3, 12 / 3 gives 4 and wraps to 0, and
    // 300 / 3 = 100 is again a multiple of 4.
    const Case cases[] = {{0, "Theme0"},  {1, "Theme0"},  {2, "Theme0"},  {3, "Theme1"},
                          {5, "Theme1"},  {6, "Theme2"},  {9, "Theme3"},  {11, "Theme3"},
                          {12, "Theme0"}, {14, "Theme0"}, {15, "Theme1"}, {300, "Theme0"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(assets.theme(rotating, c.levelsDone).name, c.theme) << "levels done " << c.levelsDone;
    }
}

TEST(GameAssets, RotationWithZeroLevelsPerThemeStaysOnTheFirst)
{
    const GameAssets assets = AssetsWithThemes(4);
    for (int done : {0, 1, 5, 1000})
    {
        // Zero cannot serve as a divisor, so this setting needs a result of its own.
        EXPECT_EQ(assets.theme(ThemeSettings{-1, 0}, done).name, "Theme0") << done;
    }
}

TEST(GameAssets, SelectedThemeWinsOverRotationAndDrivesTheLists)
{
    const GameAssets assets = AssetsWithThemes(4);
    const ThemeSettings fixed{2, 1};
    EXPECT_EQ(assets.theme(fixed, 0).name, "Theme2");
    EXPECT_EQ(assets.theme(fixed, 7).name, "Theme2");
    ASSERT_EQ(assets.levels(fixed).size(), 1u);
    EXPECT_EQ(assets.levels(fixed)[0].name, "Level_T2");
    // Comparing addresses shows that the theme's own list is returned, not a copy.
    EXPECT_EQ(&assets.unlockableContentInfoArray(fixed), &assets.themes[2].unlockableContentInfoArray);
}

TEST(GameAssets, EnemyDiscModelResolvesInItsOwnProfileAfterCopies)
{
    GameAssets assets = AssetsWithThemes(2);
    EXPECT_EQ(assets.themes[0].enemyDiscModel(), nullptr);
    assets.themes[1].enemyDiscModelRef = UnlockableContentRef{UnlockableContentType::DISC, 2};

    const GameAssets copy = assets;
    const UnlockableContent* model = copy.themes[1].enemyDiscModel();
    ASSERT_NE(model, nullptr);
    // The model must lie in the copy's array; a pointer carried over from the original would fail
    // here.
    EXPECT_EQ(model, &copy.themes[1].unlockableContentInfoArray[1].unlockableContentArray[2]);
    EXPECT_EQ(model->contentToLoad.name, "Skin_T1");

    // A reference outside the catalogue resolves to nothing rather than past the end.
    assets.themes[1].enemyDiscModelRef.index = 3;
    // The group holds three discs, so 3 is the first index past them.
    EXPECT_EQ(assets.themes[1].enemyDiscModel(), nullptr);
}
