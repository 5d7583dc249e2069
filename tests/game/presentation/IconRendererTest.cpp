/*
 * Checks how IconRenderer turns models into icon textures. Render returns the texture at once and
 * leaves a stage, holding the model and a camera, as a child of the renderer's object; the
 * following frame fills the texture and the stage is then taken down. The fixture tests look at
 * stages, names and lifetimes without reading pixels, and the last test draws a real frame and
 * reads the icons back from the GPU. Textures are looked up through the static TextureLibrary,
 * which is why the tests clear it before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <epoxy/gl.h>
#include <glm/gtc/type_precision.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlTexture.h"
#include "game/presentation/IconRenderer.h"
#include "game/presentation/SkinTextures.h"
#include "support/GameWorld.h"
#include "support/RenderWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
// Clears the texture library on both sides of each test, because an icon left by an earlier test
// would let a lookup by name succeed without anything having been rendered.
struct IconWorld : ::testing::Test
{
    IconWorld()
    {
        TextureLibrary::Clear();
        icons = world.runtime().CreateObject("Icons").AddComponent<IconRenderer>();
    }
    ~IconWorld() override { TextureLibrary::Clear(); }

    /// True when every mesh vertex under `root` projects inside the camera's picture.
    static bool InView(const Camera& camera, const GameObject& root)
    {
        std::vector<MeshRenderer*> renderers;
        root.GetComponentsInChildren<MeshRenderer>(renderers);
        // A single vertex outside is enough for false. A root without any mesh gives true.
        for (MeshRenderer* renderer : renderers)
        {
            const glm::mat4 model = renderer->transform().localToWorldMatrix();
            // Vertices are in the mesh's own space, so each goes through the renderer's matrix to
            // the world before being projected. The projected z is a depth along the view, which
            // is why it can be compared with the clip planes.
            for (const glm::vec3& v : renderer->GetComponent<MeshFilter>()->sharedMesh->vertices)
            {
                const glm::vec3 p = camera.WorldToScreenPoint(glm::vec3(model * glm::vec4(v, 1.0f)));
                if (p.x < 0.0f || p.y < 0.0f || p.x > float(camera.pixelWidth()) ||
                    p.y > float(camera.pixelHeight()) || p.z < camera.nearClipPlane ||
                    p.z > camera.farClipPlane)
                {
                    return false;
                }
            }
        }
        return true;
    }

    HeadlessWorld world;
    // Makes the shipped templates current for as long as the fixture lives, so that a TemplateRef
    // can be found by name. As a member it is set up before the constructor body adds the
    // renderer.
    ScopedTemplates templatesCurrent{&Testing::ShippedTemplates()};
    IconRenderer* icons = nullptr;
};
} // namespace

TEST_F(IconWorld, EachModelIsStagedOnItsOwnLayerFramedWholeAndTakenDownAfterAFrame)
{
    struct Case
    {
        const char* model;
        const char* alias;
        bool fromAbove;
    };
    // The cases cover a figure with an alias, one with an empty alias, and a disc whose alias
    // differs from its default name: Icon_Disc_Galaxy beside Icon_DiscSkin_Galaxy.
    const Case cases[] = {
        {"Character_Wizard", "Icon_Character_Wizard", false},
        {"Character_Robot", "", false},
        {"DiscSkin_Galaxy", "Icon_Disc_Galaxy", true},
    };
    std::vector<TexturePtr> textures;
    for (const Case& c : cases)
    {
        TexturePtr icon = icons->Render(TemplateRef{c.model}, c.alias);
        ASSERT_NE(icon, nullptr) << c.model;
        EXPECT_TRUE(icon->isRenderTarget());
        EXPECT_EQ(icon->width(), icons->iconSize);
        EXPECT_EQ(TextureLibrary::Find(std::string("Icon_") + c.model), icon);
        if (*c.alias != '\0')
        {
            EXPECT_EQ(TextureLibrary::Find(c.alias), icon);
        }
        textures.push_back(icon);
    }
    ASSERT_EQ(icons->stagedCount(), 3);
    const auto& stages = icons->gameObject().children();
    ASSERT_EQ(stages.size(), 3u);
    // Stages are children in the order of the Render calls, so one index serves for the stage, its
    // case and its texture.
    for (std::size_t i = 0; i < stages.size(); ++i)
    {
        const GameObject& stage = *stages[i];
        const GameObject& model = *stage.Find(cases[i].model);
        const Camera* camera = stage.Find("IconCamera")->GetComponent<Camera>();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->targetTexture, textures[i]);
        // The mask holds the icon layer's bit alone, so the stage's camera draws nothing from the
        // other layers.
        EXPECT_EQ(camera->cullingMask, 1u << IconRenderer::kIconLayer);
        // Zero alpha leaves the icon transparent around the model.
        EXPECT_EQ(camera->backgroundColor.a, 0.0f);
        std::vector<MeshRenderer*> renderers;
        model.GetComponentsInChildren<MeshRenderer>(renderers);
        for (MeshRenderer* renderer : renderers)
        {
            EXPECT_EQ(renderer->gameObject().layer(), IconRenderer::kIconLayer);
        }
        EXPECT_TRUE(InView(*camera, model)) << cases[i].model;
        // Figures are seen from the front (-z), discs from high above.
        const glm::vec3 look = camera->transform().forward();
        EXPECT_GT(look.z, 0.0f);
        // `look` has length 1, so a downward part above 0.7 means a view steeper than about 44
        // degrees. The disc has to pass that mark and the figures have to stay under it.
        EXPECT_EQ(-look.y > 0.7f, cases[i].fromAbove) << cases[i].model;
        // Out of sight of the game: far below the board.
        EXPECT_LT(stage.transform().position().y, -100.0f);
    }
    world.Step();
    // The count falls to zero after one step, but the child objects are only expected to be gone
    // after a second one.
    EXPECT_EQ(icons->stagedCount(), 0);
    world.Step();
    EXPECT_TRUE(icons->gameObject().children().empty());
    EXPECT_NE(TextureLibrary::Find("Icon_DiscSkin_Galaxy"), nullptr) << "the icon outlives its stage";
}

TEST_F(IconWorld, TheCatalogueGetsAnIconPerItemUnderBothNames)
{
    const auto& categories = Testing::ShippedContent().assets.themes[0].unlockableContentInfoArray;
    icons->RenderCatalogue(categories);
    for (const UnlockableContentInfo& category : categories)
    {
        for (const UnlockableContent& item : category.unlockableContentArray)
        {
            const TexturePtr icon = TextureLibrary::Find(IconRenderer::IconName(item.contentToLoad));
            ASSERT_NE(icon, nullptr) << item.contentToLoad.name;
            EXPECT_EQ(TextureLibrary::Find(item.icon.name), icon) << item.icon.name;
        }
    }
    // Capturing starts before the call, because the message naming the unknown model is written
    // during Render.
    Testing::LogCapture log;
    EXPECT_EQ(icons->Render(TemplateRef{"NoSuchModel"}), nullptr);
    EXPECT_TRUE(log.Contains("NoSuchModel"));
}

namespace
{
/// The pixels of a render target, read back from the GPU (rows bottom to top).
std::vector<glm::u8vec4> ReadTarget(Texture& texture)
{
    Gl::GlTexture& gpu = Gl::GlTexture::Resolve(texture);
    std::vector<glm::u8vec4> pixels(std::size_t(texture.width()) * std::size_t(texture.height()));
    // A texture without a render target yields an empty list. Callers have to check the size
    // before they index into it.
    if (gpu.renderTarget() == nullptr)
    {
        return {};
    }
    // glReadPixels reads from the bound framebuffer, so the icon's is bound for the read and the
    // default one is put back afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.renderTarget()->framebuffer());
    glReadPixels(0, 0, texture.width(), texture.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return pixels;
}
} // namespace

TEST(IconPicture, TheModelIsDrawnIntoItsIconOnAClearBackground)
{
    const ScopedTemplates templatesCurrent(&Testing::ShippedTemplates());
    TextureLibrary::Clear();
    SkinTextures::RegisterAll();
    {
        // The block ends the world and releases the two icon pointers before the library is
        // cleared.
        Testing::RenderWorld world(64, 64);
        ASSERT_TRUE(world.ready());
        GameObject& sun = world.runtime().CreateObject("Sun");
        sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
        sun.AddComponent<Light>();
        // The game's own camera sees none of the staged models.
        world.AddCamera({0.0f, 1.0f, -6.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
        auto* icons = world.runtime().CreateObject("Icons").AddComponent<IconRenderer>();
        // Set before the Render calls, as the textures take their size from it; the index
        // arithmetic below relies on 96.
        icons->iconSize = 96;
        TexturePtr chef = icons->Render(TemplateRef{"Character_Chef"});
        TexturePtr gold = icons->Render(TemplateRef{"DiscSkin_Gold"});
        world.RenderFrame();
        EXPECT_EQ(icons->stagedCount(), 0);
        // Samples every eighth pixel in both directions, 64 in all. Each must be the pure blue of
        // the main camera's background, since a staged model in view would change some of them.
        for (int y = 0; y < world.height(); y += 8)
        {
            for (int x = 0; x < world.width(); x += 8)
            {
                EXPECT_EQ(world.Pixel(x, y), glm::u8vec4(0, 0, 255, 255)) << x << "," << y;
            }
        }
        const std::vector<glm::u8vec4> chefPixels = ReadTarget(*chef);
        const std::vector<glm::u8vec4> goldPixels = ReadTarget(*gold);
        ASSERT_EQ(chefPixels.size(), 96u * 96u);
        ASSERT_EQ(goldPixels.size(), 96u * 96u);
        const auto at = [](const std::vector<glm::u8vec4>& p, int x, int y)
        { return p[std::size_t(y * 96 + x)]; };
        // Corners stay clear; the middle shows the model: the chef's white coat, the gold face.
        for (const auto* pixels : {&chefPixels, &goldPixels})
        {
            // Positions run from 0 to 95, so these two points lie one pixel in from opposite
            // corners.
            EXPECT_EQ(at(*pixels, 1, 1).a, 0);
            EXPECT_EQ(at(*pixels, 94, 94).a, 0);
        }
        int covered = 0;
        for (const glm::u8vec4& p : chefPixels)
        {
            covered += p.a > 0 ? 1 : 0;
        }
        // Of 9216 pixels, more than 1152 and fewer than 6912 must be covered. That rules out both
        // a tiny figure and one that fills the frame.
        EXPECT_GT(covered, 96 * 96 / 8) << "the figure fills a good part of its icon";
        EXPECT_LT(covered, 96 * 96 * 3 / 4);
        // Rows count from the bottom, so y = 40 lies a little below the middle.
        const glm::u8vec4 coat = at(chefPixels, 48, 40);
        EXPECT_GT(coat.a, 200);
        // Taking the smallest channel asks for all three to be bright, which a strongly coloured
        // surface would fail.
        EXPECT_GT(std::min({coat.r, coat.g, coat.b}), 150) << "white coat";
        const glm::u8vec4 face = at(goldPixels, 48, 48);
        EXPECT_GT(face.a, 200);
        EXPECT_GT(face.r, face.b + 60) << "gold";
    }
    TextureLibrary::Clear();
}
