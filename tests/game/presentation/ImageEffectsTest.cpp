/*
 * Checks three camera effects by drawing tiny scenes of flat, unlit quads and reading pixels back.
 * Each effect is added as a component to the camera's object and shows in the next rendered frame.
 * Expected values come from the quads' colours, and marker colours are chosen that the scene
 * itself does not contain, so that counting them along the middle row measures the effect alone.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "game/presentation/Camera_ContrastDebug.h"
#include "game/presentation/Camera_GrayscaleDebug.h"
#include "game/presentation/OutlineEffect.h"
#include "support/RenderWorld.h"

using namespace Corvel;
using Corvel::Testing::RenderWorld;

namespace
{
const glm::vec4 kBackground{0.3f, 0.5f, 0.7f, 1.0f};

/// Pixels of the middle row whose colour is within 3 of `color`.
int CountInRow(RenderWorld& world, const glm::vec4& color)
{
    int count = 0;
    for (int x = 0; x < world.width(); ++x)
    {
        const glm::u8vec4 p = world.Pixel(x, world.height() / 2);
        // Adding 0.5 rounds to the nearest step: 0.5 becomes 128, where plain truncation would
        // give 127.
        const glm::ivec3 want(glm::vec3(color) * 255.0f + 0.5f);
        if (std::abs(p.r - want.r) <= 3 && std::abs(p.g - want.g) <= 3 && std::abs(p.b - want.b) <= 3)
        {
            ++count;
        }
    }
    return count;
}
} // namespace

TEST(ImageEffects, GrayscaleDebugShowsThePictureInGreyAndFlagsDarkGreysWhenDebugging)
{
    RenderWorld world;
    ASSERT_TRUE(world.ready());
    Camera& camera = world.AddCamera({0, 0, -1}, kBackground);
    // At distance 1, a 90 degree view spans 2 units, the size of the quad.
    camera.fieldOfView = 90.0f;
    world.AddMesh(MeshPrimitives::Quad(2, 2), "Unlit", {0.8f, 0.2f, 0.1f, 1.0f}, {0, 0, 0});
    auto* effect = camera.gameObject().AddComponent<Camera_GrayscaleDebug>();
    ASSERT_EQ(effect->material->shader, "Hidden/GrayscaleDebugger");
    world.RenderFrame();
    glm::u8vec4 p = world.Pixel(48, 48);
    EXPECT_EQ(p.r, p.g);
    EXPECT_EQ(p.g, p.b);
    // The weighted sum is 0.2392 + 0.1174 + 0.0114 = 0.368, which is 93 after scaling and
    // truncation.
    EXPECT_NEAR(p.r, int((0.8f * 0.299f + 0.2f * 0.587f + 0.1f * 0.114f) * 255.0f), 2);

    // The grey of 0.368 from above is now well under the threshold, so this pixel has to be
    // flagged.
    effect->m_threshold = 0.9f;
    effect->m_debug = 1.0f;
    world.RenderFrame();
    p = world.Pixel(48, 48);
    EXPECT_GT(int(p.r), int(p.g) + 60) << "a grey below the threshold is flagged";

    effect->SetEnabled(false);
    world.RenderFrame();
    p = world.Pixel(48, 48);
    // The quad's own red is 0.8 * 255 = 204 and its green 0.2 * 255 = 51, so these limits tell its
    // colour from both the grey and the flagged picture.
    EXPECT_GT(int(p.r), 190) << "disabled: the colour is back";
    EXPECT_LT(int(p.g), 70);
}

TEST(ImageEffects, OutlineDrawsItsColourWhereDepthJumpsAndAsksTheCameraForDepth)
{
    RenderWorld world;
    ASSERT_TRUE(world.ready());
    Camera& camera = world.AddCamera({0, 0, -3}, kBackground);
    const glm::vec4 quadColor{0.9f, 0.8f, 0.2f, 1.0f};
    world.AddMesh(MeshPrimitives::Quad(1, 1), "Unlit", quadColor, {0, 0, 0});
    world.RenderFrame();
    const glm::vec4 magenta{1.0f, 0.0f, 1.0f, 1.0f};
    ASSERT_EQ(CountInRow(world, magenta), 0) << "no outline without the effect";

    auto* outline = camera.gameObject().AddComponent<OutlineEffect>();
    outline->m_color = magenta;
    outline->m_camera = Ref<Camera>(&camera);
    // The effect was added before it had this camera. Switching it off and on enables it again
    // with the camera in place, and the depth request is checked after that.
    outline->SetEnabled(false);
    outline->SetEnabled(true);
    EXPECT_NE(camera.depthTextureMode & DepthTextureDepthNormals, 0u);
    world.RenderFrame();
    const int edges = CountInRow(world, outline->m_color);
    // The row crosses the quad's left and right sides, so two pixels are the least for a full
    // outline, and eight allow four for each side.
    EXPECT_GE(edges, 2) << "both sides of the quad";
    EXPECT_LE(edges, 8) << "thin lines";
    const glm::u8vec4 centre = world.Pixel(world.width() / 2, world.height() / 2);
    // The quad's red of 0.9 is 229.5 on the 0 to 255 scale, hence 230.
    EXPECT_NEAR(centre.r, 230, 2) << "the inside keeps its colour";
}

TEST(ImageEffects, ContrastDebugMarksWeakEdgesOnly)
{
    struct Case
    {
        float left;
        float right;
        bool marked;
    };
    // A step of 0.06 between the greys is weak and gets marked; a step of 0.8 is strong and must
    // stay unmarked.
    for (const Case& c : {Case{0.5f, 0.56f, true}, Case{0.1f, 0.9f, false}})
    {
        RenderWorld world;
        ASSERT_TRUE(world.ready());
        Camera& camera = world.AddCamera({0, 0, -1}, kBackground);
        camera.fieldOfView = 90.0f;
        // Each quad is 1 wide and centred half a unit from the middle, so the two meet at x = 0
        // and the middle row crosses their shared edge.
        world.AddMesh(MeshPrimitives::Quad(1, 2), "Unlit", glm::vec4(glm::vec3(c.left), 1), {-0.5f, 0, 0});
        world.AddMesh(MeshPrimitives::Quad(1, 2), "Unlit", glm::vec4(glm::vec3(c.right), 1), {0.5f, 0, 0});
        auto* debug = camera.gameObject().AddComponent<Camera_ContrastDebug>();
        debug->m_color = {1.0f, 0.0f, 0.0f, 1.0f};
        world.RenderFrame();
        const int marked = CountInRow(world, debug->m_color);
        if (c.marked)
        {
            EXPECT_GE(marked, 1) << c.left << " against " << c.right;
        }
        else
        {
            EXPECT_EQ(marked, 0) << c.left << " against " << c.right;
        }
    }
}
