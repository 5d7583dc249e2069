/*
 * Renders small UI scenes into a 200 x 200 picture and reads pixels back, to check that fills,
 * rounded shapes, fades, masks, the focus ring, text and world canvases land where the layout puts
 * them. The fixture's tests build elements through scene, draw them with gl, which renders the
 * runtime that scene owns, and compare pixels through Near. A changed component shows only in the
 * next frame drawn, so a draw stands between each change and its check. Pixel rows count upward
 * from the bottom, as canvas y does. The last test does without the fixture and sets up its
 * canvases by hand.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Font.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "support/RenderWorld.h"
#include "tests/engine/ui/UITestScene.h"

namespace Corvel::UI
{
namespace
{

// Serves as both the screen side and the reference resolution, which keeps one canvas unit equal
// to one pixel. The pixel positions written out in the tests hold for 200 only.
constexpr int kSize = 200;
const glm::vec4 kBackground{0.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

// Compares red, green and blue and drops alpha; each channel must lie within the tolerance by
// itself. The default 0.02 is about 5 steps of an 8-bit channel: 250 passes for 255, 249 does not.
bool Near(const glm::vec4& a, const glm::vec4& b, float tolerance = 0.02f)
{
    return glm::all(glm::lessThanEqual(glm::abs(glm::vec3(a) - glm::vec3(b)), glm::vec3(tolerance)));
}

/// One screen canvas of 200 x 200 units on a 200 x 200 screen: canvas units are pixels, the
/// canvas origin at pixel (100, 100). The scene's runtime draws with a plain RenderSystem, which
/// clears to black when no camera draws.
class UIRenderTest : public ::testing::Test
{
protected:
    // The scene sets only the screen size; the canvas needs the same reference size before its
    // units match pixels.
    UIRenderTest() { scene.canvas->referenceResolution = glm::vec2(kSize, kSize); }
    void Draw() { gl.RenderFrame(); }
    // Turns channels of 0..255 into 0..1. Converting to floats before the division keeps the
    // fraction.
    glm::vec4 Pixel(int x, int y) const { return glm::vec4(gl.Pixel(x, y)) / 255.0f; }

    // Must stay declared above gl: gl's initialiser takes the address of this scene's runtime, and
    // members are destroyed in reverse order, so gl goes before the runtime it draws.
    Testing::UITestScene scene{kSize, kSize};
    Corvel::Testing::RenderWorld gl{kSize, kSize, &scene.runtime()};
};

TEST_F(UIRenderTest, FillAmountDecidesWhichPixelsAreDrawn)
{
    ASSERT_TRUE(gl.ready());
    // A 100 x 50 red image centred: pixels x 50..150, y 75..125.
    Image& image = scene.ImageElement("Gauge", nullptr, {0, 0}, {100, 50});
    image.color = kRed;
    image.type = ImageType::Filled;
    struct Case
    {
        const char* what;
        FillMethod method;
        // Its meaning depends on the method: the cases use 0 for left and 1 for right when
        // horizontal, 0 for bottom when vertical, and 0 for bottom and 2 for top when radial.
        int origin;
        float amount;
        // A pixel that must be red; a negative x means the case has none.
        glm::ivec2 filled;
        glm::ivec2 empty;
    };
    // Half of the 100 pixel width from the left fills x 50..100, so 97 is red and 103 is not. A
    // fifth of the 50 pixel height fills y 75..85, so 80 is red and 90 is not. Three quarters
    // clockwise from the bottom pass lower left, upper left and upper right, which leaves the
    // lower right empty.
    const Case cases[] = {
        {"half from the left", FillMethod::Horizontal, 0, 0.5f, {60, 100}, {140, 100}},
        {"half from the left, near the edge", FillMethod::Horizontal, 0, 0.5f, {97, 100}, {103, 100}},
        {"half from the right", FillMethod::Horizontal, 1, 0.5f, {140, 100}, {60, 100}},
        {"a fifth from the bottom", FillMethod::Vertical, 0, 0.2f, {100, 80}, {100, 90}},
        {"a quarter turn from the top, clockwise", FillMethod::Radial360, 2, 0.25f, {130, 115}, {70, 115}},
        {"a quarter turn, lower right stays empty", FillMethod::Radial360, 2, 0.25f, {130, 115}, {130, 85}},
        {"three quarters from the bottom", FillMethod::Radial360, 0, 0.75f, {70, 115}, {130, 85}},
        {"nothing", FillMethod::Horizontal, 0, 0.0f, {-1, -1}, {100, 100}},
    };
    for (const Case& c : cases)
    {
        // One image serves all the cases, so each sets all three fill fields and inherits nothing
        // from the case before.
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillAmount = c.amount;
        Draw();
        if (c.filled.x >= 0)
        {
            EXPECT_TRUE(Near(Pixel(c.filled.x, c.filled.y), kRed)) << c.what;
        }
        EXPECT_TRUE(Near(Pixel(c.empty.x, c.empty.y), kBackground)) << c.what;
    }
    // The whole image outside the rectangle stays clear.
    image.fillAmount = 1.0f;
    Draw();
    // The full image ends at x 150 and y 125: this pixel lies two inside both edges, the next one
    // two beyond the right edge.
    EXPECT_TRUE(Near(Pixel(148, 123), kRed));
    EXPECT_TRUE(Near(Pixel(152, 100), kBackground));
}

TEST_F(UIRenderTest, ShapesFadeGroupsAndMasksShowInThePixels)
{
    ASSERT_TRUE(gl.ready());
    // A rounded rectangle with a white outline: the corner is cut, the edge is outline, the body red.
    Image& rounded = scene.ImageElement("Rounded", nullptr, {0, 0}, {120, 120});
    rounded.color = kRed;
    // The square covers 40..160 on both axes, so the lower left arc is centred at (70, 70). Pixel
    // (42, 42) is about 39.6 from there, beyond the radius of 30, and must be empty.
    rounded.cornerRadius = 30.0f;
    // The outline lies inside the rectangle: at the left edge it covers x 40..46, which holds the
    // pixel checked at x 42.
    rounded.outlineWidth = 6.0f;
    rounded.outlineColor = glm::vec4(1.0f);
    Draw();
    EXPECT_TRUE(Near(Pixel(42, 42), kBackground)) << "corner cut";
    EXPECT_TRUE(Near(Pixel(42, 100), glm::vec4(1.0f))) << "outline";
    EXPECT_TRUE(Near(Pixel(100, 100), kRed)) << "body";

    // Half alpha through a fade group over black: half red, with no outline showing through the body.
    FadeGroup* group = rounded.gameObject().AddComponent<FadeGroup>();
    group->alpha = 0.5f;
    Draw();
    EXPECT_TRUE(Near(Pixel(100, 100), glm::vec4(0.5f, 0.0f, 0.0f, 1.0f), 0.03f));
    EXPECT_TRUE(Near(Pixel(42, 100), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f), 0.03f)) << "half the outline";
    group->alpha = 0.0f;
    Draw();
    EXPECT_TRUE(Near(Pixel(100, 100), kBackground));
    group->alpha = 1.0f;

    // A mask that only clips: the child shows inside its rectangle only.
    rounded.gameObject().SetActive(false);
    GameObject& viewport = scene.Element("Viewport", nullptr, {0, 0}, {40, 40});
    viewport.AddComponent<Image>();
    // The mask covers 80..120 on both axes. Hiding its graphic must not stop it from clipping.
    viewport.AddComponent<Mask>()->showMaskGraphic = false;
    // Centred at x 130, the content covers x 80..180 and y 90..110. Pixel 110 lies in both
    // rectangles, 130 in the content alone, and (85, 110) just above the content, where only the
    // mask's own image could show.
    Image& content = scene.ImageElement("Content", &viewport, {30, 0}, {100, 20});
    content.color = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    Draw();
    EXPECT_TRUE(Near(Pixel(110, 100), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f))) << "inside the mask";
    EXPECT_TRUE(Near(Pixel(130, 100), kBackground)) << "outside the mask";
    EXPECT_TRUE(Near(Pixel(85, 110), kBackground)) << "the mask's own image is hidden";
}

TEST_F(UIRenderTest, TheFocusRingDrawsOnTopAroundTheFocusedButtonUntilATouch)
{
    ASSERT_TRUE(gl.ready());
    // A 60 x 40 red button centred: pixels x 70..130, y 80..120.
    Image& image = scene.ImageElement("Button", nullptr, {0, 0}, {60, 40});
    image.color = kRed;
    // With no transition, the button's states do not alter the red that the checks compare with.
    image.gameObject().AddComponent<Button>()->transition = ButtonTransition::None;
    // The ring's band lies between padding and padding + width outside the button, its padding
    // breathing by kPulseGrow: some of it is band at every pulse.
    const float nearEdge = FocusNavigator::kRingPadding + FocusNavigator::kPulseGrow;
    const float farEdge = FocusNavigator::kRingPadding + FocusNavigator::kRingWidth;
    // Holds while the pulse grows by less than the ring's width. Otherwise no pixel would be
    // inside the band at every pulse, and the checks below would depend on timing.
    ASSERT_LT(nearEdge, farEdge);
    // Starts at the button's right edge, x 130, and takes the middle of the stretch that is always
    // band. With a padding of 6, a growth of 2 and a width of 4, that stretch is 8..10 outside the
    // button and the pixel is 139.
    const int band = 130 + static_cast<int>(0.5f * (nearEdge + farEdge));
    // Half the padding lies nearer to the button than the ring ever comes; a padding of 6 gives
    // pixel 133.
    const int gap = 130 + static_cast<int>(0.5f * FocusNavigator::kRingPadding);
    // A loose range, for a ring whose exact shade does not matter here. The button's red fails on
    // green and the black background on red.
    const auto isRing = [](const glm::vec4& c) { return c.r > 0.5f && c.g > 0.4f && c.b < 0.35f; };

    scene.world.Step();
    Draw();
    EXPECT_TRUE(Near(Pixel(band, 100), kBackground)) << "no ring before a step";
    // The command is given before the loop, whose first step lets the navigator act on it before
    // the first draw.
    scene.touches.Navigate(NavigationCommand::Down);
    for (int frame = 0; frame < 4; ++frame)
    {
        // Steps of 0.3 of a period catch the ring at four different points of its pulse, 1.2
        // periods in all.
        scene.world.StepSeconds(FocusNavigator::kPulsePeriod * 0.3);
        Draw();
        EXPECT_TRUE(isRing(Pixel(band, 100))) << "right of the button, frame " << frame;
        // Mirrors the pixel about the centre at x 100: 139 becomes 61, left of the button's edge
        // at 70.
        EXPECT_TRUE(isRing(Pixel(200 - band, 100))) << "left of the button, frame " << frame;
        EXPECT_TRUE(Near(Pixel(gap, 100), kBackground)) << "a gap between button and ring";
        EXPECT_TRUE(Near(Pixel(100, 100), kRed)) << "the ring leaves the button seen";
    }
    // Touches well away from the button, so hiding the ring cannot depend on hitting it. Tap steps
    // the world itself, so a draw is enough afterwards.
    scene.Tap({20.0f, 20.0f});
    Draw();
    EXPECT_TRUE(Near(Pixel(band, 100), kBackground)) << "a touch hides the ring";
}

TEST_F(UIRenderTest, TextDrawsGlyphsInItsColourWhereItIsAligned)
{
    ASSERT_TRUE(gl.ready());
    ASSERT_NE(Font::Get(), nullptr) << "Comfortaa or DejaVu Sans must be installed";
    // A 160 x 80 label centred; its text at the left or right.
    GameObject& object = scene.Element("Label", nullptr, {0, 0}, {160, 80});
    Text* text = object.AddComponent<Text>();
    // The two escaped bytes form one UTF-8 character, so the label also needs a glyph outside
    // ASCII.
    text->text = "H\xC3\xA9";
    text->fontSize = 40.0f;
    text->color = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
    // Read after the text and font size are set, since the expected edges below are worked out
    // from it.
    const float width = text->preferredWidth();
    // A width between 30 and 80 keeps the three alignments apart: the text then starts at 20 on
    // the left, between 60 and 85 in the centre, and beyond 100 on the right.
    ASSERT_GT(width, 30.0f);
    ASSERT_LT(width, 80.0f);

    struct Case
    {
        const char* what;
        TextAnchor alignment;
        float expectedLeft; ///< pixels where the text's advance box starts
    };
    // The label spans x 20..180. A width of 50 would start the text at 20, 75 and 130.
    const Case cases[] = {
        {"left", TextAnchor::MiddleLeft, 20.0f},
        {"centre", TextAnchor::MiddleCenter, 100.0f - width * 0.5f},
        {"right", TextAnchor::MiddleRight, 180.0f - width},
    };
    for (const Case& c : cases)
    {
        text->alignment = c.alignment;
        Draw();
        int green = 0;
        int other = 0;
        // Starts beyond any pixel, so a frame without green fails the edge check as well as the
        // count.
        float minX = 1e9f;
        float maxX = -1e9f;
        for (int y = 0; y < kSize; y += 1)
        {
            for (int x = 0; x < kSize; x += 1)
            {
                const glm::vec4 p = Pixel(x, y);
                // Counts pixels the glyph covers almost fully; its softer edges blend with black
                // and are left out of the extent.
                if (Near(p, text->color, 0.05f))
                {
                    ++green;
                    minX = std::min(minX, static_cast<float>(x));
                    maxX = std::max(maxX, static_cast<float>(x));
                    // The label's rectangle covers y 60..140, and no glyph may leave it.
                    EXPECT_GE(y, 60) << c.what;
                    EXPECT_LT(y, 140) << c.what;
                }
                else if (!Near(p, kBackground, 0.05f) && p.r > 0.05f)
                {
                    ++other; // nothing but green and its blend with black
                }
            }
        }
        EXPECT_GT(green, 100) << c.what;
        EXPECT_EQ(other, 0) << c.what;
        // The ink may begin a little inside the advance box, hence the 6 pixels of slack.
        EXPECT_NEAR(minX, c.expectedLeft, 6.0f) << c.what;
        EXPECT_LE(maxX, c.expectedLeft + width + 1.0f) << c.what;
    }

    // An outline draws its colour around the glyphs.
    text->alignment = TextAnchor::MiddleCenter;
    text->effect = TextEffect::Outline;
    text->effectColor = kRed;
    Draw();
    int red = 0;
    // Scans one row through the middle of the label. Centred text narrower than 80 fits into x
    // 60..140, and the row crosses the outline at the letters' sides.
    for (int x = 60; x < 140; ++x)
    {
        red += Near(Pixel(x, 100), kRed, 0.05f) ? 1 : 0;
    }
    EXPECT_GT(red, 2);
}

TEST_F(UIRenderTest, AWorldCanvasDrawsThroughTheCamera)
{
    ASSERT_TRUE(gl.ready());
    Camera* camera = &gl.AddCamera(glm::vec3(0.0f, 0.0f, -10.0f), kBackground);
    GameObject& board = scene.runtime().CreateObject("Board");
    Canvas* canvas = board.AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    board.AddComponent<RectTransform>()->sizeDelta = glm::vec2(200.0f, 200.0f);
    board.transform().SetLocalScale(glm::vec3(0.01f)); // 2 x 2 world units
    // At a scale of 0.01 the panel is 1 x 1 world unit around the origin, so it covers the centre
    // pixel but not the corner checked at (5, 5).
    Image& image = scene.ImageElement("Panel", &board, {0, 0}, {100, 100});
    image.color = kRed;
    // With no camera drawing, a screen canvas would still show; a world canvas must not.
    camera->SetEnabled(false);
    Draw();
    EXPECT_TRUE(Near(Pixel(100, 100), kBackground)) << "not a screen canvas";
    camera->SetEnabled(true);
    Draw();
    EXPECT_TRUE(Near(Pixel(100, 100), kRed));
    EXPECT_TRUE(Near(Pixel(5, 5), kBackground));
    // An empty mask matches no layer, so the camera still clears the picture but draws nothing
    // into it.
    camera->cullingMask = 0;
    Draw();
    EXPECT_TRUE(Near(Pixel(100, 100), kBackground)) << "culled by layer";
}

TEST(InterfacePass, APlainRenderSystemDrawsScreenAndWorldCanvases)
{
    // Nothing but a runtime with a RenderSystem: the canvases draw with no wiring.
    Corvel::Testing::RenderWorld world(kSize, kSize);
    ASSERT_TRUE(world.ready());
    ASSERT_NE(Font::Get(), nullptr) << "Comfortaa or DejaVu Sans must be installed";
    // The camera clears to grey, which tells its background apart from the black of a frame no
    // camera draws.
    const glm::vec4 grey{0.2f, 0.2f, 0.2f, 1.0f};
    const glm::vec4 green{0.0f, 1.0f, 0.0f, 1.0f};
    const glm::vec4 blue{0.0f, 0.0f, 1.0f, 1.0f};
    const glm::vec4 cyan{0.0f, 1.0f, 1.0f, 1.0f};
    const glm::vec4 yellow{1.0f, 1.0f, 0.0f, 1.0f};
    Camera& camera = world.AddCamera(glm::vec3(0.0f, 0.0f, -10.0f), grey);
    Runtime& runtime = world.runtime();

    // A screen canvas whose units are pixels, origin at pixel (100, 100).
    GameObject& screen = runtime.CreateObject("Screen");
    screen.AddComponent<Canvas>()->referenceResolution = glm::vec2(kSize, kSize);
    screen.AddComponent<RectTransform>();
    // Places a child by its offset from the parent's centre: (-60, 60) with a side of 40 is
    // centred at pixel (40, 160) and covers x 20..60, y 140..180.
    const auto element = [&](const char* name, GameObject& parent, glm::vec2 position,
                             glm::vec2 size) -> GameObject&
    {
        GameObject& object = runtime.CreateObject(name, &parent);
        RectTransform* rt = object.AddComponent<RectTransform>();
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return object;
    };
    // A picture of two texels, green then blue, over pixels x 20..60, y 140..180.
    auto texture = std::make_shared<Texture>(2, 1, "TwoTexels");
    // Point sampling changes from green to blue at x 40 without a blend.
    texture->filter = TextureFilter::Point;
    texture->SetPixel(0, 0, green);
    texture->SetPixel(1, 0, blue);
    texture->Apply();
    element("Picture", screen, {-60, 60}, {40, 40}).AddComponent<RawImage>()->texture = texture;
    // A yellow label over pixels x 130..190, y 130..190.
    Text* label = element("Label", screen, {60, 60}, {60, 60}).AddComponent<Text>();
    label->text = "H";
    label->fontSize = 40.0f;
    label->color = yellow;
    // A mask over pixels x 20..60, y 20..60 clipping a wider cyan bar.
    GameObject& viewport = element("Viewport", screen, {-60, -60}, {40, 40});
    viewport.AddComponent<Image>();
    viewport.AddComponent<Mask>()->showMaskGraphic = false;
    // The bar alone would cover x -20..100, y 30..50. Pixel (66, 40) is therefore in the bar but
    // past the mask's edge at 60, and (40, 55) in the mask but above the bar.
    element("Bar", viewport, {0, 0}, {120, 20}).AddComponent<Image>()->color = cyan;

    // A red world panel of 2 x 2 units at z = 0 on a layer of its own, and a green cube between it
    // and the camera.
    GameObject& board = runtime.CreateObject("Board");
    // Only the board is given the layer here, yet its panel must disappear with it when the camera
    // leaves layer 5 out.
    board.SetLayer(5);
    board.AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    board.AddComponent<RectTransform>()->sizeDelta = glm::vec2(200.0f, 200.0f);
    board.transform().SetLocalScale(glm::vec3(0.01f));
    element("Panel", board, {0, 0}, {200, 200}).AddComponent<Image>()->color = kRed;
    // A side of 0.8 around z = -1 puts the front face at -1.4, the depth sampled below, and x
    // 0.1..0.9 leaves the panel visible at x -0.6.
    world.AddMesh(MeshPrimitives::Box(glm::vec3(0.8f)), "Unlit", green, {0.5f, 0.0f, -1.0f}, "Cube");

    world.RenderFrame();
    const auto pixel = [&](glm::vec2 at) { return glm::vec4(world.Pixel(int(at.x), int(at.y))) / 255.0f; };
    // Projects a world point through the camera, so the checks need no perspective worked out by
    // hand.
    const auto seen = [&](glm::vec3 at) { return pixel(glm::vec2(camera.WorldToScreenPoint(at))); };
    struct Case
    {
        const char* what;
        glm::vec4 actual;
        glm::vec4 expected;
    };
    // The pixels are read while this array is built, so it has to come after RenderFrame.
    const Case cases[] = {
        {"the picture's first texel", pixel({28, 160}), green},
        {"the picture's second texel", pixel({52, 160}), blue},
        {"beside the picture", pixel({70, 160}), grey},
        {"the bar inside the mask", pixel({40, 40}), cyan},
        {"the bar clipped at the mask's edge", pixel({66, 40}), grey},
        {"the mask's own image hidden", pixel({40, 55}), grey},
        {"the world panel", seen({-0.6f, 0.0f, 0.0f}), kRed},
        {"the panel behind the cube", seen({0.5f, 0.0f, -1.4f}), green},
        {"beside the panel", seen({-1.4f, 0.0f, 0.0f}), grey},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(Near(c.actual, c.expected, 0.03f))
            << c.what << ": " << c.actual.r << " " << c.actual.g << " " << c.actual.b;
    }
    int glyphPixels = 0;
    for (int y = 130; y < 190; ++y)
    {
        for (int x = 130; x < 190; ++x)
        {
            glyphPixels += Near(pixel({x, y}), yellow, 0.05f) ? 1 : 0;
        }
    }
    EXPECT_GT(glyphPixels, 40) << "the label's glyph";

    // A camera that does not see the panel's layer draws the cube alone.
    camera.cullingMask = ~(1u << 5u);
    world.RenderFrame();
    EXPECT_TRUE(Near(seen({-0.6f, 0.0f, 0.0f}), grey, 0.03f)) << "culled by layer";
    EXPECT_TRUE(Near(seen({0.5f, 0.0f, -1.4f}), green, 0.03f));
}

} // namespace
} // namespace Corvel::UI
