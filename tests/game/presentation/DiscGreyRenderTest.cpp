/*
 * Renders a real disc and reads pixels back to see it lose its colour once it becomes invalid. The
 * scene is built by hand with a disc, a light and a camera over a black background, and without
 * physics the disc stays in place. Five points on its top face are projected to pixels once and
 * then sampled before, during and after the fade. The skin goes on before the first frame, and
 * each sample is taken after stepping, so it shows the latest picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/type_precision.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/boot/GameBoot.h"
#include "game/match/Disc.h"
#include "game/presentation/DiscSkin.h"
#include "support/GameWorld.h"

using namespace Corvel;

namespace
{
// The gap between the strongest and the weakest channel, from 0 for pure grey up to 255. For
// example (200, 40, 60) gives 160.
int Chroma(const glm::u8vec4& p)
{
    return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
}

std::string Describe(const glm::u8vec4& p)
{
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}
} // namespace

TEST(DiscGreyOnScreen, AnInvalidShippedDiscTurnsFromItsSkinColoursToGrey)
{
    Testing::GameWorld::Setup setup;
    setup.boot = false;
    setup.physics = false; // the disc stays where it is put, with no board under it
    setup.renderWidth = 96;
    setup.renderHeight = 96;
    Testing::GameWorld game(setup);
    ASSERT_NE(game.render(), nullptr);
    Runtime& runtime = game.world().runtime();
    CreateRecordsOnlyApplication(runtime, game.config(), game.assets(), game.datas());

    // The discs' catalogue entry, on the player's disc template, as a match dresses it.
    const TemplateRef skin{"DiscSkin_Crimson"};
    GameObject& object = runtime.Instantiate(*TemplateLibrary::Current()->Find("PlayerDisc"));
    Disc& disc = *object.GetComponent<Disc>();
    ASSERT_NE(disc.discSkin.get(), nullptr);
    disc.discSkin->SetSkinModel(skin);
    ASSERT_FALSE(disc.discSkin->modelRenderers.empty());

    GameObject& sun = runtime.CreateObject("Sun");
    sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun.AddComponent<Light>();
    GameObject& eye = runtime.CreateObject("Camera");
    // At this height and distance a 45 degree downward tilt aims the camera at the world origin,
    // which is where the disc is sampled.
    eye.transform().SetPosition({0.0f, 1.6f, -1.6f});
    eye.transform().SetEulerAngles({45.0f, 0.0f, 0.0f});
    Camera* camera = eye.AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    // Against black, a channel above 40 at a sample point can only come from something drawn
    // there.
    camera->backgroundColor = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);

    // Points on the top face of the disc, inside its rim.
    std::vector<glm::ivec2> face;
    // The centre and four points 0.2 away from it along both axes, so a single odd spot in the
    // skin's picture does not decide the result.
    for (const glm::vec2 p : {glm::vec2(0.0f), glm::vec2(0.2f, 0.0f), glm::vec2(-0.2f, 0.0f),
                              glm::vec2(0.0f, 0.2f), glm::vec2(0.0f, -0.2f)})
    {
        // The height 0.11 places the points on the top face. A point lower down would project to
        // another pixel because the camera looks at a slant.
        const glm::vec3 screen = camera->WorldToScreenPoint({p.x, 0.11f, p.y});
        face.emplace_back(int(screen.x), int(screen.y));
    }
    const auto pixel = [&](const glm::ivec2& at) { return game.render()->ReadPixel(at.x, at.y); };

    game.world().Step(2);
    int coloured = 0;
    for (const glm::ivec2& at : face)
    {
        const glm::u8vec4 p = pixel(at);
        ASSERT_GT(std::max({p.r, p.g, p.b}), 40) << "the disc is drawn at " << at.x << "," << at.y;
        coloured += Chroma(p) > 60 ? 1 : 0;
    }
    // Three coloured points out of five are enough, so one or two may fall on a pale or dark part
    // of the skin.
    EXPECT_GE(coloured, 3) << "the crimson skin shows its colour before";
    EXPECT_GT(pixel(face[0]).r, pixel(face[0]).b + 60) << Describe(pixel(face[0]));

    disc.SetState(DiscState::Shot);
    disc.SetState(DiscState::Invalid);
    // Waits 40 percent of the fade. The next wait adds the other 60 percent and 0.1 seconds more,
    // so the last samples are surely past its end.
    game.world().StepSeconds(Disc::kGreyDuration * 0.4f);
    EXPECT_GT(Chroma(pixel(face[0])), 8) << "part way, still tinted: " << Describe(pixel(face[0]));
    game.world().StepSeconds(Disc::kGreyDuration * 0.6f + 0.1f);
    for (const Ref<MeshRenderer>& renderer : disc.discSkin->modelRenderers)
    {
        // The grey amount is read from each renderer's property block, which checks the cause
        // separately from the pixels below.
        EXPECT_FLOAT_EQ(renderer->propertyBlock().GetFloat("_Grayscale"), 1.0f);
    }
    for (const glm::ivec2& at : face)
    {
        const glm::u8vec4 p = pixel(at);
        EXPECT_GT(std::max({p.r, p.g, p.b}), 40) << "still drawn at " << at.x << "," << at.y;
        // A gap of up to 3 out of 255 is allowed for rounding, far below the 60 that counted as
        // coloured before.
        EXPECT_LE(Chroma(p), 3) << "grey at " << at.x << "," << at.y << ": " << Describe(p);
    }
}
