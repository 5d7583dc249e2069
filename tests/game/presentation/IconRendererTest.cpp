#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/presentation/IconRenderer.h"
#include "support/GameWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
struct IconWorld : ::testing::Test
{
    IconWorld()
    {
        TemplateLibrary::SetCurrent(&Testing::ShippedTemplates());
        TextureLibrary::Clear();
        icons = world.runtime().CreateObject("Icons").AddComponent<IconRenderer>();
    }
    ~IconWorld() override
    {
        TemplateLibrary::SetCurrent(nullptr);
        TextureLibrary::Clear();
    }

    /// True when every mesh vertex under `root` projects inside the camera's picture.
    static bool InView(const Camera& camera, const GameObject& root)
    {
        std::vector<MeshRenderer*> renderers;
        root.GetComponentsInChildren<MeshRenderer>(renderers);
        for (MeshRenderer* renderer : renderers)
        {
            const glm::mat4 model = renderer->transform().localToWorldMatrix();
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
    for (std::size_t i = 0; i < stages.size(); ++i)
    {
        const GameObject& stage = *stages[i];
        const GameObject& model = *stage.Find(cases[i].model);
        const Camera* camera = stage.Find("IconCamera")->GetComponent<Camera>();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->targetTexture, textures[i]);
        EXPECT_EQ(camera->cullingMask, 1u << IconRenderer::kIconLayer);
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
        EXPECT_EQ(-look.y > 0.7f, cases[i].fromAbove) << cases[i].model;
        // Out of sight of the game: far below the board.
        EXPECT_LT(stage.transform().position().y, -100.0f);
    }
    world.Step();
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
    Testing::LogCapture log;
    EXPECT_EQ(icons->Render(TemplateRef{"NoSuchModel"}), nullptr);
    EXPECT_TRUE(log.Contains("NoSuchModel"));
}
