/*
 * Renders a world-space text label into a small image and judges it by counting pixels close to
 * the label's colour. The camera looks straight down at a label lying flat under a fade group. One
 * scene is changed in steps, from a number to a single letter, then a tinted material and finally
 * a group alpha of zero, with a new frame rendered after each change and before its pixels are
 * read.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "game/presentation/TextLabel.h"
#include "game/presentation/WorldFadeGroup.h"
#include "support/RenderWorld.h"

namespace Corvel
{
namespace
{

constexpr int kSize = 160;

/// Pixels of the label's colour in the image.
int CountColour(const Testing::RenderWorld& world, const glm::vec4& colour, glm::ivec2 lo, glm::ivec2 hi)
{
    int count = 0;
    // Both loops look at every second pixel and stop before hi, so a count is about a quarter of
    // the matching area. A box one or two pixels wide tests the single pixel at lo.
    for (int y = lo.y; y < hi.y; y += 2)
    {
        for (int x = lo.x; x < hi.x; x += 2)
        {
            const glm::vec4 p = glm::vec4(world.Pixel(x, y)) / 255.0f;
            // Red, green and blue must each lie within 0.06, about 15 of 255 levels, which drops
            // the blended edges of glyphs. Alpha is not compared.
            count +=
                glm::all(glm::lessThan(glm::abs(glm::vec3(p) - glm::vec3(colour)), glm::vec3(0.06f))) ? 1 : 0;
        }
    }
    return count;
}

TEST(TextLabelRender, AZoneNumberDrawsInTheWorldAndFadesWithItsGroup)
{
    Testing::RenderWorld world(kSize, kSize);
    ASSERT_TRUE(world.ready());
    ASSERT_NE(UI::Font::Get(), nullptr);
    {
        // A camera 6 units above the board looking down, its up along the board.
        Camera& camera = world.AddCamera(glm::vec3(0.0f, 6.0f, 0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        camera.transform().SetRotation(EulerToQuat({90.0f, 0.0f, 0.0f}));
        // A feedback group holding a zone number lying flat on the board, as the level templates place them.
        GameObject& feedback = world.runtime().CreateObject("Feedback");
        WorldFadeGroup* group = feedback.AddComponent<WorldFadeGroup>();
        GameObject& number = world.runtime().CreateObject("Number", &feedback);
        // Pitched by the same 90 degrees as the camera, so the text lies parallel to the image and
        // reads upright in it.
        number.transform().SetLocalEulerAngles(glm::vec3(90.0f, 0.0f, 0.0f));
        TextLabel* label = number.AddComponent<TextLabel>();
        label->text = "20";
        label->fontSize = 1.5f;
        label->color = glm::vec4(1.0f, 0.9f, 0.1f, 1.0f);
        const UI::Canvas* canvas = number.GetComponent<UI::Canvas>();
        ASSERT_NE(canvas, nullptr) << "a label without a canvas above makes its own";
        EXPECT_EQ(canvas->renderMode, UI::RenderMode::WorldSpace);

        world.RenderFrame();
        const int centre = CountColour(world, label->color, {50, 50}, {110, 110});
        const int edges = CountColour(world, label->color, {0, 0}, {kSize, 30});
        EXPECT_GT(centre, 20) << "the glyphs at the middle of the view";
        EXPECT_EQ(edges, 0);

        // The two digits read left to right: the "2" lies left of the centre, the "0" right of it.
        const int left = CountColour(world, label->color, {40, 50}, {80, 110});
        const int right = CountColour(world, label->color, {80, 50}, {120, 110});
        EXPECT_GT(left, 5);
        EXPECT_GT(right, 5);

        // Not mirrored or upside down: an "L" has its stem on the left and its foot at the bottom.
        label->text = "L";
        label->fontSize = 3.0f;
        world.RenderFrame();
        // The bounds start inside out, so the first match sets all four. With no match the widths
        // come out as -160 and the assertions below fail.
        int lowX = kSize, highX = 0, lowY = kSize, highY = 0;
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                // A one-pixel box gets round the step of two in CountColour, so no column or row
                // is missed.
                if (CountColour(world, label->color, {x, y}, {x + 1, y + 1}) > 0)
                {
                    lowX = std::min(lowX, x);
                    highX = std::max(highX, x);
                    lowY = std::min(lowY, y);
                    highY = std::max(highY, y);
                }
            }
        }
        ASSERT_GT(highX - lowX, 10);
        ASSERT_GT(highY - lowY, 10);
        // Larger y is higher up in the image. For a letter spanning x 60 to 100 and y 50 to 110,
        // the probes are (90, 95), (61, 95) and (99, 51).
        const glm::ivec2 topRight(highX - (highX - lowX) / 4, highY - (highY - lowY) / 4);
        const glm::ivec2 topLeft(lowX + 1, highY - (highY - lowY) / 4);
        const glm::ivec2 bottomRight(highX - 1, lowY + 1);
        EXPECT_EQ(CountColour(world, label->color, topRight, topRight + glm::ivec2(2)), 0)
            << "no bar at the top right";
        EXPECT_GT(CountColour(world, label->color, topLeft, topLeft + glm::ivec2(2)), 0)
            << "the stem at the left";
        EXPECT_GT(CountColour(world, label->color, bottomRight, bottomRight + glm::ivec2(2)), 0)
            << "the foot's end";

        // A text material of the library tints the label.
        auto material = std::make_shared<Material>("TestText_Red", "Text");
        material->SetColor("_Color", glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
        MaterialLibrary::Register(material);
        label->fontMaterial = AssetRef{"TestText_Red"};
        world.RenderFrame();
        // The label's yellow has 0.9 green and the material's red has none, far outside the
        // tolerance, so no pixel can count as both.
        EXPECT_EQ(CountColour(world, label->color, {0, 0}, {kSize, kSize}), 0);
        EXPECT_GT(CountColour(world, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), {0, 0}, {kSize, kSize}), 10);
        // The tint has to go before the fade check. While the label is red, a count of its own
        // colour is zero whether or not it fades.
        label->fontMaterial = AssetRef{};

        group->alpha = 0.0f;
        world.RenderFrame();
        EXPECT_EQ(CountColour(world, label->color, {0, 0}, {kSize, kSize}), 0) << "faded out with its group";
    }
}

} // namespace
} // namespace Corvel
