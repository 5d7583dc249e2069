/*
 * Checks the path from a level's theme to the rendered scene. Loading a level writes the theme's
 * fog and sky into the global render settings and raises onSetupTheme, on which the scene camera
 * takes its own copy of the sky material. The camera then scrolls that copy as it turns, leaving
 * the shared material unchanged. A last test checks that the post-processing components follow the
 * configuration flag. Render settings and the material library are shared between tests, so the
 * fixture restores both afterwards.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/RenderSettings.h"
#include "game/presentation/CorvelCamera.h"
#include "game/presentation/ThemeManager.h"
#include "support/GameWorld.h"

using namespace Corvel;
using Corvel::Testing::GameWorld;
using Corvel::Testing::HeadlessWorld;
using Corvel::Testing::LogCapture;

namespace
{
// Only the x and y of _Tiling carry the tiling; the camera reads them back as its factors for yaw
// and pitch.
MaterialPtr MakeSky(const std::string& name, glm::vec2 tiling)
{
    auto sky = std::make_shared<Material>(name, "Sky");
    sky->SetColor("_TopColor", {0.2f, 0.4f, 0.9f, 1.0f});
    sky->SetVector("_Tiling", {tiling.x, tiling.y, 0.0f, 0.0f});
    return sky;
}

struct ThemeFixture : ::testing::Test
{
    // The render settings are static, so a sky or fog left here would carry over into later tests.
    ~ThemeFixture() override
    {
        RenderSettings::Reset();
        // Later tests build levels that name the shipped materials.
        Testing::ShippedContent().RegisterMaterials();
    }
};
} // namespace

TEST_F(ThemeFixture, ALoadedLevelSetsTheThemesSkyAndFogAndTellsItsListeners)
{
    struct Case
    {
        std::string skybox;
        bool enableFog;
        bool skyReplaced;
    };
    // The first row names a sky that gets registered, the second one that does not exist. Fog
    // differs too, so both of its values are covered.
    const Case cases[] = {{"TestSky", true, true}, {"NoSuchSky", false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.skybox);
        GameWorld::Setup setup;
        setup.editContent = [&](GameConfig&, GameAssets& assets)
        {
            // All themes get the same values, so the result does not depend on which theme the
            // loaded level uses.
            for (ThemeProfile& theme : assets.themes)
            {
                theme.skybox = AssetRef{c.skybox};
                theme.enableFog = c.enableFog;
                theme.fogColor = {0.1f, 0.2f, 0.3f, 1.0f};
            }
        };
        GameWorld game(setup);
        // Registered before the level loads, because the theme names its sky and the material has
        // to be found by that name.
        MaterialLibrary::Register(MakeSky("TestSky", {1, 1}));
        const MaterialPtr before = MakeSky("Before", {1, 1});
        RenderSettings::skybox = before;
        // Starts as the opposite of the expected value, so a theme that never wrote the fog flag
        // would fail the check.
        RenderSettings::fog = !c.enableFog;
        std::vector<std::string> applied;
        Subscription listener = ThemeManager::onSetupTheme.Subscribe([&](const ThemeProfile& theme)
                                                                     { applied.push_back(theme.name); });
        LogCapture log;

        ASSERT_TRUE(game.StepUntilLevelLoaded());
        // One more step gives a repeated notification the chance to show up in the count below.
        game.world().Step();
        ASSERT_EQ(applied.size(), 1u) << "once per loaded level";
        EXPECT_FALSE(applied[0].empty());
        EXPECT_EQ(RenderSettings::fog, c.enableFog);
        if (c.enableFog)
        {
            EXPECT_EQ(RenderSettings::fogColor, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
        }
        if (c.skyReplaced)
        {
            // The scene camera scrolls its own copy of the sky material.
            ASSERT_TRUE(RenderSettings::skybox);
            EXPECT_EQ(RenderSettings::skybox->name, "TestSky");
        }
        else
        {
            ASSERT_TRUE(RenderSettings::skybox);
            EXPECT_EQ(RenderSettings::skybox->name, "Before") << "an unknown sky leaves the sky as it was";
            EXPECT_TRUE(log.Contains("NoSuchSky"));
        }
        RenderSettings::Reset();
    }
}

TEST_F(ThemeFixture, TheCameraScrollsItsOwnCopyOfTheSkyWithItsYawAndPitch)
{
    HeadlessWorld world;
    GameObject& object = world.runtime().CreateObject("Main Camera");
    auto* camera = object.AddComponent<Camera>();
    camera->fieldOfView = 60.0f;
    auto* corvel = object.AddComponent<CorvelCamera>();
    corvel->m_offsetSkyboxTexture = true;
    corvel->m_waterfall = true;
    corvel->m_waterfallSpeed = 0.5f;
    const MaterialPtr shared = MakeSky("Sky_Test", {2, 3});
    // The sky must be in place before the event is raised, since the camera copies whatever sky is
    // current at that moment.
    RenderSettings::skybox = shared;
    ThemeManager::onSetupTheme.Raise(ThemeProfile{});

    ASSERT_NE(corvel->skyboxMaterial(), nullptr);
    EXPECT_NE(corvel->skyboxMaterial(), shared) << "a copy";
    EXPECT_EQ(RenderSettings::skybox, corvel->skyboxMaterial()) << "the copy is the scene's sky";
    EXPECT_EQ(corvel->skyboxTextureTiling(), glm::vec2(2, 3));
    EXPECT_NE(camera->depthTextureMode & DepthTextureDepth, 0u);

    const float aspect = camera->aspect();
    // The horizontal field of view in degrees, from the vertical one of 60. Multiplying the half
    // angle in radians by 360 over pi converts it and doubles it; an aspect of 1 would give 60
    // again.
    const float horizontal = std::atan(aspect * std::tan(glm::radians(30.0f))) * 360.0f / 3.14159265f;
    struct Case
    {
        glm::vec3 euler; ///< pitch, yaw, roll in degrees
        float x;
        float y;
    };
    // The offset is the angle times the tiling, divided by the field of view, with the sign turned
    // for pitch. A pitch of 20 gives -(20 * 3) / 60 = -1, and 350 counts as -10 and gives 0.5.
    const Case cases[] = {
        {{0, 0, 0}, 0.0f, 0.0f},
        {{350, 0, 0}, 0.0f, -(-10.0f * 3.0f) / 60.0f}, // 350 degrees is a pitch of -10
        {{20, 0, 0}, 0.0f, -(20.0f * 3.0f) / 60.0f},
        {{0, 90, 0}, 90.0f * 2.0f / horizontal, 0.0f},
    };
    for (const Case& c : cases)
    {
        object.transform().SetLocalEulerAngles(c.euler);
        world.Step();
        EXPECT_NEAR(corvel->XOffset(), c.x, 1e-4f) << c.euler.x << " " << c.euler.y;
        EXPECT_NEAR(corvel->YOffset(), c.y, 1e-4f) << c.euler.x << " " << c.euler.y;
        const glm::vec4 offset = corvel->skyboxMaterial()->GetVector("_Offset");
        EXPECT_NEAR(offset.x, c.x, 1e-4f);
        EXPECT_NEAR(offset.y, c.y, 1e-4f);
    }
    EXPECT_FALSE(shared->HasVector("_Offset")) << "the designer's material is left alone";
    // The waterfall scroll goes into a vector of its own and grows with time: at 0.5 per second it
    // reaches 1 after two seconds. It therefore adds nothing to the offsets checked above.
    EXPECT_NEAR(corvel->skyboxMaterial()->GetVector("_PreOffset").y, static_cast<float>(Time::time) * 0.5f,
                1e-5f);

    // No step follows, so the setter itself has to write the material.
    corvel->SetXOffset(0.25f);
    EXPECT_FLOAT_EQ(corvel->skyboxMaterial()->GetVector("_Offset").x, 0.25f)
        << "setting the property applies it";

    // The flag is read when a theme is set up, so the event is raised again; the depth bit from
    // the first time must then be cleared.
    corvel->m_renderDepth = false;
    ThemeManager::onSetupTheme.Raise(ThemeProfile{});
    EXPECT_EQ(camera->depthTextureMode & DepthTextureDepth, 0u);
    RenderSettings::Reset();
}

TEST_F(ThemeFixture, PostProcessingFollowsTheConfiguration)
{
    for (const bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled);
        GameWorld::Setup setup;
        setup.editContent = [&](GameConfig& config, GameAssets&)
        { config.application.enablePostProcessing = enabled; };
        GameWorld game(setup);
        game.world().Step();
        GameObject& object = game.world().runtime().CreateObject("PostCamera");
        object.AddComponent<Camera>();
        auto* volume = object.AddComponent<PostProcessVolume>();
        auto* layer = object.AddComponent<PostProcessLayer>();
        // Both components start in the wrong state, so the checks pass only if the camera really
        // switches them.
        volume->SetEnabled(!enabled);
        layer->SetEnabled(!enabled);
        auto* corvel = object.AddComponent<CorvelCamera>();
        // The references are filled in after the camera component is added, so the configuration
        // has to be applied during the step that follows.
        corvel->m_postProcessingVolume = volume->ref<PostProcessVolume>();
        corvel->m_postProcessingLayer = layer->ref<PostProcessLayer>();
        game.world().Step();
        EXPECT_EQ(volume->enabled(), enabled);
        EXPECT_EQ(layer->enabled(), enabled);
    }
}
