/*
 * Renders real frames and reads pixels back to check the colour grade and the vignette. Most tests
 * use a camera that clears to one flat colour, so the expected result can be worked out by hand
 * from that colour and the settings on the volume. The layer draws the effect with the values of
 * the volume it refers to, and one test breaks that chain in three places to see the plain picture
 * return. The last test boots the game and follows the configuration switch to the same two
 * components on the main camera.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/type_precision.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/RenderSystem.h"
#include "game/app/GameConfig.h"
#include "game/presentation/CorvelCamera.h"
#include "game/presentation/PostProcessLayer.h"
#include "game/presentation/PostProcessVolume.h"
#include "game/presentation/ScreenShakeHelper.h"
#include "support/GameWorld.h"
#include "support/RenderWorld.h"

using namespace Corvel;
using Corvel::Testing::RenderWorld;

namespace
{
// Turns byte channels into the 0 to 1 range the expectations are written in, so 51 becomes 0.2.
// Alpha is dropped.
glm::vec3 Rgb(const glm::u8vec4& p)
{
    return glm::vec3(p.r, p.g, p.b) / 255.0f;
}

std::string Describe(const glm::vec3& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

float Brightness(const glm::vec3& c)
{
    // A plain sum from 0 to 3, not weighted as the eye sees it, which is enough for comparing two
    // versions of the same colour. Mid grey gives 1.5.
    return c.r + c.g + c.b;
}

/// A camera that clears to `background`, so the whole picture is one colour, with a grade on it.
struct GradedPicture
{
    explicit GradedPicture(const glm::vec4& background)
    {
        camera = &world.AddCamera({0, 0, -1}, background);
        volume = camera->gameObject().AddComponent<PostProcessVolume>();
        layer = camera->gameObject().AddComponent<PostProcessLayer>();
        // The layer finds its settings through this reference. Without it the frame is left
        // ungraded, as the Unlinked case further down shows.
        layer->m_volume = volume->ref<PostProcessVolume>();
    }
    /// A grade that changes nothing, to change one setting at a time.
    void Neutral()
    {
        // Exposure counts in stops, a power of two, so its neutral value is 0. Filter, contrast
        // and saturation are factors and are neutral at 1.
        volume->m_exposure = 0.0f;
        volume->m_colorFilter = {1.0f, 1.0f, 1.0f, 1.0f};
        volume->m_contrast = 1.0f;
        volume->m_saturation = 1.0f;
        volume->m_vignetteIntensity = 0.0f;
    }
    glm::vec3 Centre() { return Rgb(world.Pixel(world.width() / 2, world.height() / 2)); }
    glm::vec3 Corner() { return Rgb(world.Pixel(0, 0)); }

    RenderWorld world;
    // The three pointers are borrowed: the objects belong to the world above and are valid as long
    // as it lives.
    Camera* camera = nullptr;
    PostProcessVolume* volume = nullptr;
    PostProcessLayer* layer = nullptr;
};
} // namespace

TEST(PostProcessing, TheGradeMovesTheCentresColourAsEachSettingSays)
{
    struct Case
    {
        const char* name;
        glm::vec3 input;
        // A plain function pointer, so the lambdas in the table cannot capture anything and have
        // to work on the volume they are handed.
        void (*set)(PostProcessVolume&);
        glm::vec3 expected;
    };
    // The numbers follow from simple formulas. One stop doubles the channels. Contrast scales the
    // distance from 0.5, so 0.6 at contrast 2 gives 0.5 + 2 x 0.1 = 0.7. Saturation scales the
    // distance from the luminance, weighted 0.2126, 0.7152 and 0.0722: for (0.6, 0.4, 0.5) that is
    // 0.44974, so doubled red is 2 x 0.6 - 0.44974 = 0.75026. Overbright 0.9 x 2 = 1.8 is cut to
    // 1.
    const Case cases[] = {
        {"neutral", {0.6f, 0.4f, 0.2f}, [](PostProcessVolume&) {}, {0.6f, 0.4f, 0.2f}},
        {"one stop brighter",
         {0.3f, 0.2f, 0.1f},
         [](PostProcessVolume& v) { v.m_exposure = 1.0f; },
         {0.6f, 0.4f, 0.2f}},
        {"filter halves green",
         {0.6f, 0.6f, 0.6f},
         [](PostProcessVolume& v) {
             v.m_colorFilter = {1.0f, 0.5f, 1.0f, 1.0f};
         },
         {0.6f, 0.3f, 0.6f}},
        {"contrast doubles the step from mid grey",
         {0.6f, 0.4f, 0.5f},
         [](PostProcessVolume& v) { v.m_contrast = 2.0f; },
         {0.7f, 0.3f, 0.5f}},
        {"no saturation is the luminance grey",
         {0.8f, 0.2f, 0.1f},
         [](PostProcessVolume& v) { v.m_saturation = 0.0f; },
         glm::vec3(0.32034f)},
        {"double saturation doubles the step from that grey",
         {0.6f, 0.4f, 0.5f},
         [](PostProcessVolume& v) { v.m_saturation = 2.0f; },
         {0.75026f, 0.35026f, 0.55026f}},
        {"clamped to the displayable",
         {0.9f, 0.9f, 0.9f},
         [](PostProcessVolume& v) { v.m_exposure = 1.0f; },
         glm::vec3(1.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new picture per case, so a setting changed by one row cannot reach the next.
        GradedPicture picture(glm::vec4(c.input, 1.0f));
        ASSERT_TRUE(picture.world.ready());
        picture.Neutral();
        c.set(*picture.volume);
        picture.world.RenderFrame();
        const glm::vec3 centre = picture.Centre();
        for (int i = 0; i < 3; ++i)
        {
            // The 8-bit input and output each round by half a step.
            EXPECT_NEAR(centre[i], c.expected[i], 2.5f / 255.0f) << Describe(centre);
        }
        EXPECT_NEAR(picture.Corner()[0], centre[0], 1.5f / 255.0f) << "no vignette: the corners alike";
    }
}

TEST(PostProcessing, TheVignetteDarkensTowardsTheCornersOnlyAndLeavesTheMiddleAlone)
{
    GradedPicture picture({0.8f, 0.8f, 0.8f, 1.0f});
    ASSERT_TRUE(picture.world.ready());
    picture.Neutral();
    picture.volume->m_vignetteColor = {0.0f, 0.0f, 0.0f, 1.0f};
    picture.volume->m_vignetteIntensity = 1.0f;
    // With a smoothness of 0.5 the darkening begins halfway between the centre and a corner and is
    // complete at the corner. The sample points below are chosen around that.
    picture.volume->m_vignetteSmoothness = 0.5f;
    picture.world.RenderFrame();
    RenderWorld& world = picture.world;
    const int w = world.width();
    const int h = world.height();
    EXPECT_NEAR(picture.Centre().r, 0.8f, 1.5f / 255.0f);
    // Halfway from the centre to a corner lies inside the untouched half of the way.
    EXPECT_NEAR(Rgb(world.Pixel(w * 3 / 4 - 2, h * 3 / 4 - 2)).r, 0.8f, 1.5f / 255.0f);
    // Distances are relative to the corner: the middle of a side is 1 / sqrt(2), about 0.71, of
    // the way out, on the ramp between untouched and black.
    const float edge = Rgb(world.Pixel(0, h / 2)).r;
    EXPECT_GT(edge, 0.3f) << "the middle of a side, 0.71 of the way, is partly darkened";
    EXPECT_LT(edge, 0.7f);
    for (const glm::ivec2 corner :
         {glm::ivec2(0, 0), glm::ivec2(w - 1, 0), glm::ivec2(0, h - 1), glm::ivec2(w - 1, h - 1)})
    {
        // The limit is on the sum of three channels, so each may keep only a few of its 255 steps.
        EXPECT_LT(Brightness(Rgb(world.Pixel(corner.x, corner.y))), 0.05f) << corner.x << ", " << corner.y;
    }
}

TEST(PostProcessing, TheDefaultsAreASubtleWarmGradeAndASoftVignette)
{
    GradedPicture picture({0.5f, 0.5f, 0.5f, 1.0f});
    ASSERT_TRUE(picture.world.ready());
    // Neutral() is left out on purpose: the values under test are the ones a volume has when
    // nobody sets them.
    picture.world.RenderFrame();
    const glm::vec3 centre = picture.Centre();
    SCOPED_TRACE(Describe(centre));
    EXPECT_GT(centre.r, centre.b + 0.01f) << "warmer";
    EXPECT_GE(centre.r, centre.g);
    EXPECT_LT(glm::length(centre - glm::vec3(0.5f)), 0.06f) << "but only a touch";
    // The share of light lost at the corner: a brightness of 1.05 against 1.5 in the centre would
    // be 0.3. Dividing by the graded centre keeps the colour grade itself out of the measure.
    const float darkening = 1.0f - Brightness(picture.Corner()) / Brightness(centre);
    EXPECT_GT(darkening, 0.15f) << "the corners are darker";
    EXPECT_LT(darkening, 0.45f) << "and still show the picture";
}

TEST(PostProcessing, WithoutAnEnabledLayerAndVolumeThePictureIsUntouched)
{
    const glm::vec4 background{0.3f, 0.5f, 0.7f, 1.0f};
    const glm::vec4 quad{0.9f, 0.6f, 0.2f, 1.0f};
    // The reference is a frame from a camera that never had the components. The quad gives it a
    // second colour and edges, which a flat background would not have.
    std::vector<glm::u8vec4> plain;
    {
        RenderWorld world;
        ASSERT_TRUE(world.ready());
        world.AddCamera({0, 0, -3}, background);
        world.AddMesh(MeshPrimitives::Quad(1, 1), "Unlit", quad, {0, 0, 0});
        world.RenderFrame();
        for (int y = 0; y < world.height(); y += 5)
            for (int x = 0; x < world.width(); x += 5)
                plain.push_back(world.Pixel(x, y));
    }
    // The three ways to break the chain: the layer off, the volume off, or both on but with no
    // reference between them.
    enum class Off
    {
        Layer,
        Volume,
        Unlinked
    };
    for (const Off off : {Off::Layer, Off::Volume, Off::Unlinked})
    {
        SCOPED_TRACE(int(off));
        RenderWorld world;
        ASSERT_TRUE(world.ready());
        Camera& camera = world.AddCamera({0, 0, -3}, background);
        world.AddMesh(MeshPrimitives::Quad(1, 1), "Unlit", quad, {0, 0, 0});
        auto* volume = camera.gameObject().AddComponent<PostProcessVolume>();
        auto* layer = camera.gameObject().AddComponent<PostProcessLayer>();
        layer->m_volume = volume->ref<PostProcessVolume>();
        world.RenderFrame();
        // Proves the effect was working first. Otherwise an effect that never drew would pass the
        // comparison below.
        ASSERT_NE(world.Pixel(0, 0), plain.front()) << "on, the grade shows";
        switch (off)
        {
        case Off::Layer:
            layer->SetEnabled(false);
            break;
        case Off::Volume:
            volume->SetEnabled(false);
            break;
        case Off::Unlinked:
            layer->m_volume = Ref<PostProcessVolume>();
            break;
        }
        world.RenderFrame();
        // i runs through the reference in the order it was filled, rows first and every fifth
        // pixel. Both loops must keep the same step, or pixels from different places would be
        // compared.
        std::size_t i = 0;
        for (int y = 0; y < world.height(); y += 5)
            for (int x = 0; x < world.width(); x += 5, ++i)
                ASSERT_EQ(world.Pixel(x, y), plain[i]) << "at " << x << ", " << y;
    }
}

// The booted game: the configuration switch reaches the main camera's effect through CorvelCamera,
// and the level as the player sees it gets darker corners and a warmer, richer centre.
TEST(PostProcessing, TheConfigurationSwitchGradesTheGamesPictureOrLeavesItAlone)
{
    for (const bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled);
        Testing::GameWorld::Setup setup;
        setup.renderWidth = 108;
        setup.renderHeight = 192;
        // Edits the configuration through the setup before the game starts, because the switch is
        // meant to act during start-up and not on a running camera.
        setup.editContent = [enabled](GameConfig& config, GameAssets&)
        { config.application.enablePostProcessing = enabled; };
        Testing::GameWorld game(setup);
        ASSERT_NE(game.render(), nullptr);
        ASSERT_TRUE(game.StepUntilLevelLoaded());
        game.world().StepSeconds(1.0);
        ASSERT_NE(ScreenShakeHelper::Instance(), nullptr);
        GameObject& mainCamera = ScreenShakeHelper::Instance()->gameObject();
        auto* corvel = mainCamera.GetComponent<CorvelCamera>();
        ASSERT_NE(corvel, nullptr);
        PostProcessLayer* layer = corvel->m_postProcessingLayer.get();
        PostProcessVolume* volume = corvel->m_postProcessingVolume.get();
        ASSERT_NE(layer, nullptr) << "the main scene's camera names its effect";
        ASSERT_NE(volume, nullptr);
        // Compares addresses, so the layer has to sit on this very object and not on a similar
        // camera elsewhere.
        ASSERT_EQ(&layer->gameObject(), &mainCamera) << "drawn by the main camera";
        EXPECT_EQ(layer->m_volume.get(), volume);
        EXPECT_EQ(layer->enabled(), enabled);
        EXPECT_EQ(volume->enabled(), enabled);

        RenderSystem& render = *game.render();
        const int w = render.frameWidth();
        const int h = render.frameHeight();
        // One pixel in from each edge, still deep in the darkest part of the vignette.
        const std::vector<glm::ivec2> corners{{1, 1}, {w - 2, 1}, {1, h - 2}, {w - 2, h - 2}};
        const glm::ivec2 centre{w / 2, h / 2};
        auto read = [&render](glm::ivec2 p) { return Rgb(render.ReadPixel(p.x, p.y)); };
        std::vector<glm::vec3> seen;
        // Read and stored now, because the next step draws a new frame over these pixels.
        for (const glm::ivec2 p : corners)
            seen.push_back(read(p));
        const glm::vec3 seenCentre = read(centre);

        // The same view with the effect off, one frame later.
        layer->SetEnabled(false);
        // With the switch off the layer was already disabled, so this step gives a second plain
        // frame, and the comparison shows how little the game itself changes in one frame.
        game.world().Step();
        const glm::vec3 plainCentre = read(centre);
        for (std::size_t i = 0; i < corners.size(); ++i)
        {
            const glm::vec3 plain = read(corners[i]);
            SCOPED_TRACE("corner " + std::to_string(i) + " " + Describe(seen[i]) + " against " +
                         Describe(plain));
            if (enabled)
            {
                // At least 15 percent darker, well beyond what one frame of play changes by
                // itself.
                EXPECT_LT(Brightness(seen[i]), Brightness(plain) * 0.85f) << "darker";
            }
            else
            {
                // Six steps over the sum of three channels, or two per channel, leave room for
                // movement between the two frames.
                EXPECT_NEAR(Brightness(seen[i]), Brightness(plain), 6.0f / 255.0f) << "untouched";
            }
        }
        SCOPED_TRACE("centre " + Describe(seenCentre) + " against " + Describe(plainCentre));
        if (enabled)
        {
            // The gap between the strongest and the weakest channel stands for how colourful a
            // pixel is: (0.5, 0.4, 0.2) gives 0.3, and any grey gives 0.
            const auto spread = [](const glm::vec3& c) {
                return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
            };
            EXPECT_GT(glm::length(seenCentre - plainCentre), 4.0f / 255.0f) << "graded";
            EXPECT_GE(spread(seenCentre), spread(plainCentre)) << "richer colour";
            // Blue minus red must fall. Using the difference makes the check hold for a bluish
            // centre as well, where red stays below blue even after warming.
            EXPECT_LT(seenCentre.b - seenCentre.r, plainCentre.b - plainCentre.r) << "warmer";
        }
        else
        {
            EXPECT_LT(glm::length(seenCentre - plainCentre), 3.0f / 255.0f) << "untouched";
        }
    }
}
