/*
 * Checks the painted icons and two HUD widgets by their colours. The icon test reads texels
 * straight from the textures and needs no renderer. The fixture tests put elements on a small
 * canvas, draw a frame through the scene's runtime and read screen pixels back. Sample points are
 * worked out from element sizes, so a change of layout in the builders moves what these tests must
 * read.
 */
#include <gtest/gtest.h>

#include <memory>

#include <glm/geometric.hpp>

#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "game/ui/UiIcons.h"
#include "game/ui/hud/HudBuilders.h"
#include "game/ui/hud/LevelGaugeProgression.h"
#include "game/ui/hud/SmallScore.h"
#include "support/RenderWorld.h"
#include "tests/engine/ui/UITestScene.h"

namespace Corvel
{
namespace
{

TEST(UiIconsTest, EveryIconIsRegisteredPaintedWithSoftEdgesAndEmptyCorners)
{
    UiIcons::RegisterAll();
    EXPECT_EQ(UiIcons::Names().size(), 13u);
    EXPECT_EQ(UiIcons::Get("nothing"), nullptr);
    // Pixels of the icons already visited. Each icon is compared with those before it, so 13 icons
    // give 78 pairs, and none meets itself because it is added last.
    std::vector<std::vector<std::uint8_t>> seen;
    for (std::string_view name : UiIcons::Names())
    {
        const TexturePtr icon = UiIcons::Get(name);
        ASSERT_NE(icon, nullptr) << name;
        // Compares pointers: the library must hold this very texture, not an equal copy.
        EXPECT_EQ(icon, TextureLibrary::Find(UiIcons::TextureName(name)))
            << "an Image's sprite name finds it";
        EXPECT_EQ(icon->width(), UiIcons::kSize);
        EXPECT_TRUE(icon->mipmaps) << "stays smooth when drawn small";
        const int n = icon->width();
        int covered = 0;
        int edge = 0;
        for (int y = 0; y < n; ++y)
        {
            for (int x = 0; x < n; ++x)
            {
                const float a = icon->GetPixel(x, y).a;
                // Alpha above 0.99 counts as solid and the range between 0.01 and 0.99 as edge, so
                // rounding near either end does not inflate the edge count.
                covered += a > 0.99f ? 1 : 0;
                edge += a > 0.01f && a < 0.99f ? 1 : 0;
            }
        }
        for (const glm::ivec2 corner :
             {glm::ivec2(0, 0), glm::ivec2(n - 1, 0), glm::ivec2(0, n - 1), glm::ivec2(n - 1, n - 1)})
        {
            EXPECT_EQ(icon->GetPixel(corner.x, corner.y).a, 0.0f) << name;
        }
        // The limits grow with the icon: an area for the solid part, a length for the edge. At n =
        // 256 they would be over 8192 solid texels and over 256 edge texels.
        EXPECT_GT(covered, n * n / 8) << name << ": a solid shape";
        EXPECT_GT(edge, n) << name << ": antialiased edges";
        EXPECT_LT(edge, covered / 3) << name << ": edges one texel wide, not a blur";
        for (const auto& other : seen)
        {
            EXPECT_NE(other, icon->pixels()) << name << " looks like another icon";
        }
        seen.push_back(icon->pixels());
    }
    // The coin's middle is gold, the tick's stroke green, the void's rim purple.
    const auto at = [](std::string_view name, float u, float v)
    {
        // Turns fractions of the size into a texel by truncation: 0.3 of 256 is 76.8, so column
        // 76. Fractions must stay below 1, as 1 would land one past the last texel.
        const TexturePtr t = UiIcons::Get(name);
        return t->GetPixel(static_cast<int>(u * static_cast<float>(t->width())),
                           static_cast<int>(v * static_cast<float>(t->height())));
    };
    const glm::vec4 coin = at("coin", 0.3f, 0.5f);
    EXPECT_GT(coin.r, 0.9f);
    EXPECT_GT(coin.g, 0.6f);
    EXPECT_LT(coin.b, 0.4f);
    const glm::vec4 tick = at("tick", 0.41f, 0.29f);
    EXPECT_GT(tick.g, tick.r);
    EXPECT_GT(tick.g, tick.b);
    const glm::vec4 hole = at("void", 0.4f, 0.54f);
    EXPECT_GT(hole.b, hole.g) << "the skull's eye shows the void";
    // A bigger copy for a big button: the same drawing, finer.
    const TexturePtr big = UiIcons::Make("star", 512);
    EXPECT_EQ(big->width(), 512);
    EXPECT_NEAR(big->GetPixel(256, 300).a, at("star", 0.5f, 300.0f / 512.0f).a, 1e-3f);
}

/// A 200 x 200 screen canvas whose units are pixels.
class HudPixelsTest : public ::testing::Test
{
protected:
    static constexpr int kSize = 200;
    // With the reference resolution equal to the screen size, an offset from the centre converts
    // directly: (0, 40) is pixel (100, 140).
    HudPixelsTest() { scene.canvas->referenceResolution = glm::vec2(kSize, kSize); }
    /// One frame drawn by the scene's render system, which clears to black with no camera.
    void Draw() { gl.RenderFrame(); }
    glm::vec4 ReadPixel(int x, int y) const { return glm::vec4(gl.Pixel(x, y)) / 255.0f; }

    // Must be declared before gl, whose initialiser takes this scene's runtime.
    UI::Testing::UITestScene scene{kSize, kSize};
    Testing::RenderWorld gl{kSize, kSize, &scene.runtime()};
};

TEST_F(HudPixelsTest, IconsDrawCrispAtBigAndSmallSizes)
{
    ASSERT_TRUE(gl.ready());
    for (const float size : {160.0f, 24.0f})
    {
        UI::Image& image = scene.ImageElement("Coin", nullptr, {0.0f, 0.0f}, {size, size});
        image.sprite = UiIcons::Get("coin");
        Draw();
        // Gold across the middle, black outside the coin, and few in-between pixels on the way.
        const glm::vec4 middle = ReadPixel(100 - static_cast<int>(size * 0.2f), 100);
        EXPECT_GT(middle.r, 0.8f) << size;
        EXPECT_GT(middle.g, 0.5f) << size;
        EXPECT_LT(ReadPixel(100 + static_cast<int>(size * 0.5f) + 2, 100).r, 0.02f) << size;
        int between = 0;
        // Walks from the centre to just past the rim, up to x = 113 for size 24. The limit of 3 is
        // the same for both sizes, so a blur that grows with the coin fails.
        for (int x = 100; x < 100 + static_cast<int>(size * 0.5f) + 2; ++x)
        {
            const float r = ReadPixel(x, 100).r;
            between += r > 0.15f && r < 0.5f ? 1 : 0;
        }
        EXPECT_LE(between, 3) << size << ": a sharp rim, not a smear";
        // Otherwise the 160 pixel coin would still cover x = 114, where the 24 pixel pass expects
        // black.
        image.gameObject().SetActive(false);
    }
}

TEST_F(HudPixelsTest, ScoreSlotRingLightsWhenFocusedAndTheGaugeFillsFromTheLeft)
{
    ASSERT_TRUE(gl.ready());
    SmallScore& slot = HudBuilders::BuildSmallScore(*scene.canvasObject, {0.0f, 40.0f});
    slot.ResetInfo();
    // The ring is 104 wide around a 90 wide slot: pixel x = 100 + 49 is on the ring only.
    const glm::ivec2 ring(149, 140);
    // 30 above the centre stays within the slot's half width of 45; the ring point at 49 lies
    // between 45 and the ring's 52.
    const glm::ivec2 inside(100, 140 + 30);
    Draw();
    EXPECT_LT(ReadPixel(ring.x, ring.y).r, 0.05f) << "no ring without focus";
    // Taken before focus, so the later comparison shows whether lighting the ring altered the
    // slot.
    const glm::vec4 back = ReadPixel(inside.x, inside.y);
    slot.SetFocus(true);
    scene.world.StepSeconds(0.35);
    Draw();
    const glm::vec4 lit = ReadPixel(ring.x, ring.y);
    EXPECT_GT(lit.r, 0.9f);
    EXPECT_GT(lit.g, 0.7f);
    EXPECT_LT(lit.b, 0.3f) << "the accent yellow";
    EXPECT_LT(glm::distance(ReadPixel(inside.x, inside.y), back), 0.02f) << "the slot itself is unchanged";

    LevelGaugeProgression& gauge = HudBuilders::BuildLevelGauge(*scene.canvasObject, {0.0f, -60.0f});
    // Unscaled, a 548 unit bar would not fit the 200 pixel screen.
    gauge.gameObject().transform().SetLocalScale(glm::vec3(0.3f));
    gauge.UpdateGauge(0.3f);
    Draw();
    // The fill is 548 x 0.3 = 164 units wide: at scale 0.3, x from 100 - 82 to 100 + 82.
    const glm::vec4 filled = ReadPixel(100 - 60, 40);
    const glm::vec4 empty = ReadPixel(100 + 30, 40);
    EXPECT_GT(filled.r, 0.9f);
    EXPECT_LT(empty.r, 0.3f) << "past the fill the track shows";
}

} // namespace
} // namespace Corvel
