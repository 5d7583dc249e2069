#include <gtest/gtest.h>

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
    Gl::GlTexture& gpu = Gl::GlTexture::Resolve(texture);
    if (gpu.renderTarget() == nullptr)
    {
        return 0;
    }
    std::vector<glm::u8vec4> pixels(std::size_t(texture.width()) * std::size_t(texture.height()));
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.renderTarget()->framebuffer());
    glReadPixels(0, 0, texture.width(), texture.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    int covered = 0;
    for (const glm::u8vec4& p : pixels)
    {
        covered += p.a > 0 ? 1 : 0;
    }
    return covered;
}
} // namespace

// The boot of a drawn run stages every catalogue item of every theme once, on its first frame,
// and the icons are drawn by that frame's render; a headless boot draws nothing.
TEST(CatalogueIconsAtBoot, ADrawnBootHasAnIconForEveryCatalogueItemAndAHeadlessBootNone)
{
    for (const bool drawn : {false, true})
    {
        SCOPED_TRACE(drawn ? "drawn" : "headless");
        TextureLibrary::Clear();
        {
            Testing::GameWorld::Setup setup;
            if (drawn)
            {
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
            EXPECT_EQ(component->rendered(), drawn);
            EXPECT_TRUE(stager->children().empty()) << "the stages are taken down after their frame";

            int items = 0;
            for (const ThemeProfile& theme : game.assets().themes)
            {
                for (const UnlockableContentInfo& category : theme.unlockableContentInfoArray)
                {
                    for (const UnlockableContent& item : category.unlockableContentArray)
                    {
                        ++items;
                        SCOPED_TRACE(item.contentToLoad.name);
                        const TexturePtr icon =
                            TextureLibrary::Find(IconRenderer::IconName(item.contentToLoad));
                        EXPECT_EQ(TextureLibrary::Find(item.icon.name), icon) << item.icon.name;
                        if (!drawn)
                        {
                            EXPECT_EQ(icon, nullptr);
                            continue;
                        }
                        ASSERT_NE(icon, nullptr);
                        EXPECT_TRUE(icon->isRenderTarget());
                        EXPECT_GT(CoveredPixels(*icon), icon->width() * icon->height() / 20)
                            << "the model is drawn into its icon";
                    }
                }
            }
            EXPECT_GE(items, 20) << "characters and discs of every theme";
        }
    }
    // Later tests find the painted patterns the content loader made.
    TextureLibrary::Clear();
    ThemeTextures::Generate();
    SkinTextures::RegisterAll();
}
