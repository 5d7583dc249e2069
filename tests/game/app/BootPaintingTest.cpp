#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/presentation/SkinTextures.h"
#include "game/presentation/ThemeTextures.h"
#include "support/GameWorld.h"

using namespace Corvel;

namespace
{
/// True when the texture of that name has had its painter run (for a read or an upload).
bool Painted(std::string_view name)
{
    const TexturePtr texture = TextureLibrary::Find(name);
    return texture && (texture->hasPixels() || texture->uploadedPixelCount() > 0);
}
} // namespace

// The theme and skin pictures cost nothing at boot: a headless run paints none of them, a drawn
// run paints those its theme shows as it first draws them (the board of its theme, not the
// surfaces only other themes use), and keeps no CPU copy of them once they are on the GPU.
TEST(BootPainting, HeadlessPaintsNothingAndADrawnRunPaintsOnlyWhatItsThemeShows)
{
    struct Case
    {
        bool drawn;
        int theme;
        std::string_view board;
        std::vector<std::string_view> othersOnly; ///< surfaces of other themes that this one never shows
    };
    const Case cases[] = {
        {false, 0, "Wood", {"Ice", "Marble"}},
        {true, 0, "Wood", {"Ice", "IceEdge", "Marble", "MarbleEdge"}},
        // The frozen theme's deck is wooden, so only the marble theme's surfaces stay unpainted.
        {true, 1, "Ice", {"Marble", "MarbleEdge", "WoodEdge"}},
        {true, 2, "Marble", {"Wood", "WoodEdge", "Ice", "IceEdge"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.drawn ? "drawn" : "headless") + ", theme " + std::to_string(c.theme));
        TextureLibrary::Clear();
        ThemeTextures::Generate();
        SkinTextures::RegisterAll();
        {
            Testing::GameWorld::Setup setup;
            setup.editContent = [&c](GameConfig& config, GameAssets&)
            { config.theme.selectedTheme = c.theme; };
            if (c.drawn)
            {
                setup.renderWidth = 54;
                setup.renderHeight = 96;
            }
            Testing::GameWorld game(setup);
            ASSERT_TRUE(game.StepUntilLevelLoaded());
            game.world().Step(3);
            if (!c.drawn)
            {
                for (std::string_view name : ThemeTextures::Names())
                {
                    EXPECT_FALSE(Painted(name)) << name;
                }
                for (std::string_view name : SkinTextures::Names())
                {
                    EXPECT_FALSE(Painted(name)) << name;
                }
                continue;
            }
            EXPECT_GT(TextureLibrary::Find(c.board)->uploadedPixelCount(), 0u)
                << "the theme's board is drawn";
            for (std::string_view other : c.othersOnly)
            {
                EXPECT_FALSE(Painted(other)) << other << " belongs to another theme";
            }
            int painted = 0;
            for (std::string_view name : ThemeTextures::Names())
            {
                const TexturePtr texture = TextureLibrary::Find(name);
                painted += Painted(name) ? 1 : 0;
                EXPECT_FALSE(texture->hasPixels()) << name << ": no CPU copy once on the GPU";
            }
            EXPECT_LT(painted, static_cast<int>(ThemeTextures::Names().size()));
        }
    }
    // Later tests find the patterns the content loader registered.
    TextureLibrary::Clear();
    ThemeTextures::Generate();
    SkinTextures::RegisterAll();
}
