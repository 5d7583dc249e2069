/*
 * Boots the game once without a renderer and once with one, and follows the catalogue icons from
 * promise to finished picture. The texture library knows each icon by two names, and the first
 * Find for either is what stages a model under the CatalogueIcons object. The test therefore
 * checks in a fixed order: nothing made, icon asked for, stage present, frames stepped, stage
 * gone, pixels covered. The library is shared state that outlives each game world, so it is
 * cleared before each boot and filled again at the end.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/type_precision.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlTexture.h"
#include "game/app/GameAssets.h"
#include "game/presentation/CatalogueIcons.h"
#include "game/presentation/IconRenderer.h"
#include "game/presentation/SkinTextures.h"
#include "game/presentation/ThemeTextures.h"
#include "support/GameWorld.h"

using namespace Corvel;

namespace
{
/// Pixels of a render target with some coverage, read back from the GPU.
int CoveredPixels(Texture& texture)
{
    // Looks up the GPU side of the texture, which holds the framebuffer that can be read.
    Gl::GlTexture& gpu = Gl::GlTexture::Resolve(texture);
    // A texture that was never given a render target counts as empty, so the caller's comparison
    // fails with a message.
    if (gpu.renderTarget() == nullptr)
    {
        return 0;
    }
    // One four-byte pixel per texel. Rows of such pixels fit OpenGL's default four-byte row
    // alignment at any width, so the buffer needs no padding.
    std::vector<glm::u8vec4> pixels(std::size_t(texture.width()) * std::size_t(texture.height()));
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.renderTarget()->framebuffer());
    glReadPixels(0, 0, texture.width(), texture.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Binds the default framebuffer again, so that later drawing does not land in the icon.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    int covered = 0;
    for (const glm::u8vec4& p : pixels)
    {
        covered += p.a > 0 ? 1 : 0;
    }
    return covered;
}
} // namespace

// A drawn boot offers every catalogue item of every theme under both its names and draws none of
// them yet; the first ask for either name stages the model, that frame draws it and the stage is
// taken down. A headless boot offers nothing.
TEST(CatalogueIconsAtBoot, ADrawnBootDrawsEachIconOnItsFirstUseAndAHeadlessBootOffersNone)
{
    for (const bool drawn : {false, true})
    {
        SCOPED_TRACE(drawn ? "drawn" : "headless");
        // Names left by an earlier boot or another test would make the Contains checks pass or
        // fail for the wrong reason.
        TextureLibrary::Clear();
        {
            // The inner block ends the game world before the library is cleared for the next round
            // or refilled after the loop.
            Testing::GameWorld::Setup setup;
            if (drawn)
            {
                // A render size is what gives this world a renderer. The headless round leaves it
                // unset, and the assertion on render() below confirms the difference.
                setup.renderWidth = 54;
                setup.renderHeight = 96;
            }
            Testing::GameWorld game(setup);
            ASSERT_EQ(game.render() != nullptr, drawn);
            game.world().Step(3);
            GameObject* stager = game.world().runtime().FindObject("CatalogueIcons");
            ASSERT_NE(stager, nullptr) << "kept across the main scene's load";
            const CatalogueIcons* component = stager->GetComponent<CatalogueIcons>();
            ASSERT_NE(component, nullptr);
            EXPECT_EQ(component->promised(), drawn);
            EXPECT_TRUE(stager->children().empty()) << "nothing is staged before it is asked for";

            // The item pointers refer into the game's assets and stay valid while `game` lives.
            // Only the first ask for each icon is recorded, so shared items are measured once.
            std::vector<std::pair<const UnlockableContent*, TexturePtr>> asked;
            std::set<std::string> seen;
            for (const ThemeProfile& theme : game.assets().themes)
            {
                for (const UnlockableContentInfo& category : theme.unlockableContentInfoArray)
                {
                    for (const UnlockableContent& item : category.unlockableContentArray)
                    {
                        SCOPED_TRACE(item.contentToLoad.name);
                        const std::string name = IconRenderer::IconName(item.contentToLoad);
                        EXPECT_EQ(TextureLibrary::Contains(name), drawn);
                        EXPECT_EQ(TextureLibrary::Contains(item.icon.name), drawn);
                        // Items shared by several themes' catalogues are asked for once more.
                        const bool firstAsk = seen.insert(name).second;
                        if (firstAsk)
                        {
                            EXPECT_FALSE(TextureLibrary::IsMade(name))
                                << "no icon is drawn before it is used";
                        }
                        // Asked for by either name: the other name finds the same picture.
                        const bool byAlias = asked.size() % 2 == 0;
                        const TexturePtr icon = TextureLibrary::Find(byAlias ? item.icon.name : name);
                        EXPECT_EQ(TextureLibrary::Find(byAlias ? name : item.icon.name), icon);
                        if (!drawn)
                        {
                            EXPECT_EQ(icon, nullptr);
                            continue;
                        }
                        ASSERT_NE(icon, nullptr);
                        EXPECT_TRUE(icon->isRenderTarget());
                        if (firstAsk)
                        {
                            asked.emplace_back(&item, icon);
                        }
                    }
                }
            }
            if (drawn)
            {
                EXPECT_GE(asked.size(), 20u) << "characters and discs of every theme";
                // No frame has run since the lookups, so the stages they set up must still be
                // standing here.
                EXPECT_FALSE(stager->children().empty()) << "the asked-for models are staged";
                game.world().Step(2);
                EXPECT_TRUE(stager->children().empty()) << "the stages are taken down after their frame";
                for (const auto& [item, icon] : asked)
                {
                    // More than a twentieth of the icon must be covered. For a 100 by 100 icon
                    // that means over 500 pixels.
                    EXPECT_GT(CoveredPixels(*icon), icon->width() * icon->height() / 20)
                        << item->contentToLoad.name << ": the model is drawn into its icon";
                }
            }
        }
    }
    // Later tests find the painted patterns the content loader made.
    TextureLibrary::Clear();
    ThemeTextures::Generate();
    SkinTextures::RegisterAll();
}
