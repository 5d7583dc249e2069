/*
 * Draws small scenes and reads the finished picture back to check what the renderer shows. Each
 * drawing test makes a RenderWorld, asserts that it is ready, adds cameras and meshes and calls
 * RenderFrame; ScreenOf then turns a world point into the pixel to sample, and ExpectNear compares
 * the colour. Pixels belong to the last frame drawn, so a test that changes the scene must render
 * again before it looks. Upload counts, the screenshot file and the hook calls are checked
 * alongside the pixels.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "support/RenderWorld.h"
#include "support/TempFolder.h"

using namespace Corvel;
using Corvel::Testing::RenderWorld;

namespace
{
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};
// Used as the background in most scenes, so finding it at a pixel means nothing was drawn there.
const glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// Widening the bytes to int lets them be compared and printed as numbers, not characters. Alpha is
// left out.
glm::ivec3 Rgb(const glm::u8vec4& p)
{
    return {p.r, p.g, p.b};
}

// Adding 0.5 before the cast rounds to the nearest step: 0.5 becomes 128 and 0.6 becomes 153.
// Values are not clamped, so they should lie in 0 to 1.
glm::ivec3 Rgb(const glm::vec4& c)
{
    return {int(c.r * 255.0f + 0.5f), int(c.g * 255.0f + 0.5f), int(c.b * 255.0f + 0.5f)};
}

// The tolerance is in steps of 255 and applies to red, green and blue separately.
void ExpectNear(const glm::u8vec4& pixel, const glm::vec4& expected, int tolerance, const char* what)
{
    const glm::ivec3 got = Rgb(pixel);
    const glm::ivec3 want = Rgb(expected);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(got[i], want[i], tolerance)
            << what << ": channel " << i << " of (" << got.r << ", " << got.g << ", " << got.b << ")";
    }
}

// The casts cut the point down to whole pixels, and the depth is dropped. The point should be in
// front of the camera and inside the picture, since nothing here checks it.
glm::ivec2 ScreenOf(const Camera& camera, const glm::vec3& world)
{
    const glm::vec3 p = camera.WorldToScreenPoint(world);
    return {int(p.x), int(p.y)};
}
} // namespace

TEST(RenderSystem, UnlitQuadShowsItsColourAndTheSkyFillsTheRest)
{
    RenderWorld world;
    ASSERT_TRUE(world.ready());
    const glm::vec4 sky{0.2f, 0.6f, 0.9f, 1.0f};
    RenderSettings::skybox = std::make_shared<Material>("Sky", "Sky");
    // Giving all three bands one colour makes the sky the same at any height, so the samples above
    // and below need no gradient arithmetic.
    for (const char* band : {"_TopColor", "_HorizonColor", "_BottomColor"})
    {
        RenderSettings::skybox->SetColor(band, sky);
    }
    Camera& camera = world.AddCamera({0, 0, -3}, kGrey);
    camera.clearFlags = CameraClearFlags::Skybox;
    world.AddMesh(MeshPrimitives::Quad(1, 1), "Unlit", kRed, {0, 0, 0});
    world.RenderFrame();

    ExpectNear(world.Pixel(world.width() / 2, world.height() / 2), kRed, 1, "quad");
    ExpectNear(world.Pixel(world.width() / 2, world.height() - 2), sky, 2, "sky above");
    ExpectNear(world.Pixel(1, 1), sky, 2, "sky below");

    // The skybox stays set, so only the camera's flag decides between sky and background colour.
    camera.clearFlags = CameraClearFlags::SolidColor;
    world.RenderFrame();
    ExpectNear(world.Pixel(world.width() / 2, world.height() - 2), kGrey, 1, "background colour");
}

TEST(RenderSystem, ClockwiseFrontFacesShowABoxFromOutsideAndCullItFromInside)
{
    RenderWorld world;
    ASSERT_TRUE(world.ready());
    Camera& camera = world.AddCamera({0, 0, -4}, kGrey);
    world.AddMesh(MeshPrimitives::Box({1, 1, 1}), "Unlit", kGreen, {0, 0, 0});
    world.RenderFrame();
    ExpectNear(world.Pixel(world.width() / 2, world.height() / 2), kGreen, 1, "outside of the box");

    // Seen from inside, every face is a back face.
    camera.transform().SetPosition({0, 0, 0});
    world.RenderFrame();
    ExpectNear(world.Pixel(world.width() / 2, world.height() / 2), kGrey, 1, "inside of the box");
}

TEST(RenderSystem, TargetZoneDrawsFillInsideAndBorderAlongTheEdgeSwappedByInvert)
{
    struct Case
    {
        float invert;
        glm::vec4 centre;
        glm::vec4 edge;
    };
    // The same zone is drawn twice with fill and border expected to trade places, each time in a
    // new world so that nothing carries over.
    for (const Case& c : {Case{0.0f, kRed, kBlue}, Case{1.0f, kBlue, kRed}})
    {
        RenderWorld world;
        ASSERT_TRUE(world.ready());
        Camera& camera = world.AddCamera({0, 0, -2.5f}, kGrey);
        MeshRenderer& zone = world.AddMesh(MeshPrimitives::Quad(2, 2), "TargetZone", kRed, {0, 0, 0});
        Material& material = *zone.sharedMaterial();
        material.SetColor("_BorderColor", kBlue);
        material.SetFloat("_PreThickness", 0.3f);
        material.SetFloat("_Invert", c.invert);
        world.RenderFrame();

        // The quad is 2 wide, so its edge is at x = 1: the samples lie at the middle, 0.15 inside
        // the edge and 0.2 beyond it.
        const glm::ivec2 centre = ScreenOf(camera, {0, 0, 0});
        const glm::ivec2 border = ScreenOf(camera, {0.85f, 0, 0}); // 0.15 half sizes in from the edge
        const glm::ivec2 outside = ScreenOf(camera, {1.2f, 0, 0});
        ExpectNear(world.Pixel(centre.x, centre.y), c.centre, 2, "centre");
        ExpectNear(world.Pixel(border.x, border.y), c.edge, 2, "border");
        ExpectNear(world.Pixel(outside.x, outside.y), kGrey, 1, "outside the zone");
    }
}

TEST(RenderSystem, LitGrayscaleTurnsADiscGreyWhileZeroKeepsItsHue)
{
    for (float grayscale : {0.0f, 1.0f})
    {
        RenderWorld world;
        ASSERT_TRUE(world.ready());
        Camera& camera = world.AddCamera({0, 3, -3}, kGrey);
        camera.transform().SetEulerAngles({45, 0, 0});
        GameObject& sun = world.runtime().CreateObject("Sun");
        sun.transform().SetEulerAngles({50, -30, 0});
        sun.AddComponent<Light>();
        MeshRenderer& disc =
            world.AddMesh(MeshPrimitives::Cylinder(1.0f, 0.2f), "Lit", {0.9f, 0.3f, 0.1f, 1}, {0, 0, 0});
        MaterialPropertyBlock block;
        // The grey level comes from the renderer's property block; the material itself is not
        // changed.
        block.SetFloat("_Grayscale", grayscale);
        disc.SetPropertyBlock(block);
        world.RenderFrame();

        // The cylinder is 0.2 high and centred on the origin, so y = 0.1 is the middle of its top
        // face.
        const glm::ivec2 top = ScreenOf(camera, {0, 0.1f, 0});
        const glm::u8vec4 p = world.Pixel(top.x, top.y);
        // The background is itself a pure grey and would pass the check for equal channels, so it
        // has to be ruled out first.
        ASSERT_NE(Rgb(p), Rgb(kGrey)) << "the disc is drawn";
        if (grayscale == 1.0f)
        {
            EXPECT_EQ(p.r, p.g);
            EXPECT_EQ(p.g, p.b);
        }
        else
        {
            // Lighting changes the brightness, so the order and spacing of the channels are
            // checked, not exact values.
            EXPECT_GT(int(p.r), int(p.g) + 60) << "keeps its orange";
            EXPECT_GT(int(p.g), int(p.b));
        }
    }
}

TEST(RenderSystem, CullingMaskHidesTheLayersItLeavesOut)
{
    RenderWorld world;
    ASSERT_TRUE(world.ready());
    Camera& camera = world.AddCamera({0, 0, -4}, kGrey);
    world.AddMesh(MeshPrimitives::Quad(1, 1), "Unlit", kRed, {-1, 0, 0}, "Shown");
    MeshRenderer& hidden = world.AddMesh(MeshPrimitives::Quad(1, 1), "Unlit", kBlue, {1, 0, 0}, "Hidden");
    hidden.gameObject().SetLayer(3);
    // Each layer has one bit. Clearing bit 3 hides layer 3 and leaves the others, including the
    // first quad's layer 0.
    camera.cullingMask = ~(1u << 3);
    world.RenderFrame();

    const glm::ivec2 left = ScreenOf(camera, {-1, 0, 0});
    const glm::ivec2 right = ScreenOf(camera, {1, 0, 0});
    ExpectNear(world.Pixel(left.x, left.y), kRed, 1, "layer 0");
    ExpectNear(world.Pixel(right.x, right.y), kGrey, 1, "layer 3 left out");

    // Seeing blue at the same pixel proves that the mask hid the quad before, and not a wrong
    // sample position.
    camera.cullingMask = 0xffffffffu;
    world.RenderFrame();
    ExpectNear(world.Pixel(right.x, right.y), kBlue, 1, "layer 3 let in");
}

TEST(RenderSystem, ACameraDrawsIntoATextureThatAnotherQuadShows)
{
    RenderWorld world;
    ASSERT_TRUE(world.ready());
    const glm::vec4 yellow{1.0f, 1.0f, 0.0f, 1.0f};
    TexturePtr target = Texture::CreateRenderTarget(32, 32, "Picture");
    Camera& pictureCamera = world.AddCamera({10, 0, -2}, yellow, "PictureCamera");
    pictureCamera.targetTexture = target;
    // The two cameras split the scene by layer: this one sees only layer 5, the screen camera all
    // but layer 5. The subject can therefore reach the screen only through the texture.
    pictureCamera.cullingMask = 1u << 5;
    pictureCamera.depth = 1; // drawn after the screen camera by depth: textures still come first
    MeshRenderer& subject =
        world.AddMesh(MeshPrimitives::Quad(0.5f, 0.5f), "Unlit", kRed, {10, 0, 0}, "Subject");
    subject.gameObject().SetLayer(5);

    Camera& camera = world.AddCamera({0, 0, -1.5f}, kGrey);
    camera.cullingMask = ~(1u << 5);
    MeshRenderer& screen =
        world.AddMesh(MeshPrimitives::Quad(1, 1), "Unlit", glm::vec4(1.0f), {0, 0, 0}, "Screen");
    screen.sharedMaterial()->SetTexture("_MainTex", target);
    world.RenderFrame();

    const glm::ivec2 centre = ScreenOf(camera, {0, 0, 0});
    // The quad's half size is 0.5, so 0.45 lies near the corner of the picture, outside the small
    // subject.
    const glm::ivec2 corner = ScreenOf(camera, {0.45f, 0.45f, 0});
    ExpectNear(world.Pixel(centre.x, centre.y), kRed, 2, "the picture camera's subject");
    ExpectNear(world.Pixel(corner.x, corner.y), yellow, 2, "the picture camera's background");
}

TEST(RenderSystem, TextureUploadsOnlyTheAppliedRegionAndMeshesRefreshOnChange)
{
    RenderWorld world(64, 64);
    ASSERT_TRUE(world.ready());
    Camera& camera = world.AddCamera({0, 0, -1}, kGrey);
    camera.fieldOfView = 90.0f; // the 2 x 2 quad at distance 1 fills the view
    auto texture = std::make_shared<Texture>(16, 16, "Paint");
    // Point filtering keeps neighbouring texels from blending, so each block of screen pixels has
    // one exact colour.
    texture->filter = TextureFilter::Point;
    texture->Fill(glm::vec4(1.0f));
    MeshRenderer& canvas = world.AddMesh(MeshPrimitives::Quad(2, 2), "Unlit", glm::vec4(1.0f), {0, 0, 0});
    canvas.sharedMaterial()->SetTexture("_MainTex", texture);
    world.RenderFrame();
    EXPECT_EQ(texture->uploadedPixelCount(), 256u) << "the whole texture on first use";

    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texture->SetPixel(x, y, kRed);
    texture->SetPixel(12, 12, kBlue); // painted but not applied: stays white on screen
    texture->ApplyRegion({0, 0, 4, 4});
    world.RenderFrame();
    // Sixteen pixels had changed inside the region and one outside. The count grows by the
    // region's area, so the blue pixel is not sent along.
    EXPECT_EQ(texture->uploadedPixelCount(), 256u + 16u) << "only the 4 x 4 region";
    world.RenderFrame();
    EXPECT_EQ(texture->uploadedPixelCount(), 256u + 16u) << "nothing pending, nothing uploaded";

    // Texel (x, y) of 16 covers screen pixels x * 4 .. x * 4 + 3 of 64.
    ExpectNear(world.Pixel(6, 6), kRed, 1, "inside the region");
    // 30 / 4 falls in texel 7, past the region's 0 to 3. 50 / 4 falls in texel 12, the one painted
    // blue but not applied.
    ExpectNear(world.Pixel(30, 30), glm::vec4(1.0f), 1, "outside the region");
    ExpectNear(world.Pixel(50, 50), glm::vec4(1.0f), 1, "painted, not applied");

    // A changed mesh (new version) is uploaded again.
    Mesh& mesh = *canvas.GetComponent<MeshFilter>()->sharedMesh;
    // The mesh is changed in place and the filter still points to the same object, so the renderer
    // has to notice the new content by itself. The texture is white here, so the green shows
    // unaltered.
    MeshPrimitives::Paint(mesh, kGreen);
    world.RenderFrame();
    ExpectNear(world.Pixel(30, 30), kGreen, 1, "vertex colours after the change");
}

TEST(RenderSystem, ScreenshotWritesAPngOfTheFrameSize)
{
    // Unequal sides make the test fail if width and height are swapped in the file.
    RenderWorld world(80, 120);
    ASSERT_TRUE(world.ready());
    world.AddCamera({0, 0, -3}, kBlue);
    world.RenderFrame();
    Testing::TempFolder folder;
    const std::filesystem::path file = folder.path() / "shot.png";
    ASSERT_TRUE(world.render().SaveScreenshot(file.string()));

    std::ifstream in(file, std::ios::binary);
    // A PNG starts with 8 signature bytes, then the header chunk's 4-byte length and 4-byte type.
    // Width and height follow at 16 and 20, so 24 bytes are enough.
    std::vector<unsigned char> header(24);
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(header.data()), 24));
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(header.begin(), header.begin() + 8, signature));
    // PNG numbers have their highest byte first: 0, 0, 0, 80 reads as 80.
    auto be32 = [&](int at)
    { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
    EXPECT_EQ(be32(16), 80);
    EXPECT_EQ(be32(20), 120);
    // A folder that does not exist must give false, not a file or an exception.
    EXPECT_FALSE(world.render().SaveScreenshot((folder.path() / "missing" / "shot.png").string()));
}

TEST(RenderSystem, TransparentDrawsBlendBackToFrontAndLowOpacityLitJoinsThem)
{
    RenderWorld world;
    ASSERT_TRUE(world.ready());
    Camera& camera = world.AddCamera({0, 0, -3}, glm::vec4(0, 0, 0, 1));
    // The nearer quad is made first: sorting, not creation order, puts it on top.
    MeshRenderer& nearQuad =
        world.AddMesh(MeshPrimitives::Quad(1, 1), "Transparent", {1, 0, 0, 0.5f}, {0, 0, 0});
    // From the camera at z = -3 this quad is 4 away and the red one 3, so blue has to be drawn
    // first.
    world.AddMesh(MeshPrimitives::Quad(1, 1), "Transparent", {0, 0, 1, 1.0f}, {0, 0, 1});
    world.RenderFrame();
    const glm::ivec2 centre = ScreenOf(camera, {0, 0, 0});
    // Red at alpha 0.5 over blue gives 0.5 * 1 red and (1 - 0.5) * 1 blue.
    ExpectNear(world.Pixel(centre.x, centre.y), {0.5f, 0, 0.5f, 1}, 2, "half red over blue");

    // The shader is switched on the live material and takes effect with the next frame. Drawn as a
    // solid surface, the quad would hide the blue even at zero opacity.
    nearQuad.sharedMaterial()->shader = "Lit";
    nearQuad.sharedMaterial()->SetFloat("_Opacity", 0.0f);
    world.RenderFrame();
    ExpectNear(world.Pixel(centre.x, centre.y), kBlue, 2, "an invisible lit quad leaves the blue behind it");
}

TEST(RenderSystem, HooksRunForScreenCamerasAndOverlaysUntilTheirHandlesGo)
{
    RenderWorld world;
    ASSERT_TRUE(world.ready());
    world.AddCamera({0, 0, -3}, kGrey, "Screen");
    Camera& picture = world.AddCamera({0, 0, -3}, kGrey, "Picture");
    // Drawing into a texture takes this camera out of the post-scene hook's calls, so only
    // "Screen" is listed.
    picture.targetTexture = Texture::CreateRenderTarget(8, 8);
    std::vector<std::string> scenes;
    std::vector<glm::ivec2> overlays;
    // The hook stays registered while its handle lives. The callbacks write to the local lists, so
    // the handles are declared after them and go first when the test ends.
    Subscription scene = world.render().AddPostSceneHook([&](const Camera& camera)
                                                         { scenes.push_back(camera.gameObject().name()); });
    Subscription overlay =
        world.render().AddOverlayHook([&](int width, int height) { overlays.emplace_back(width, height); });
    world.RenderFrame();
    EXPECT_EQ(scenes, std::vector<std::string>{"Screen"});
    // There are two cameras but only one overlay call in the frame, with the size of the screen
    // and not the 8 x 8 target.
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0], glm::ivec2(world.width(), world.height()));

    scene.Reset();
    overlay.Reset();
    world.RenderFrame();
    // The lists still hold the first frame's entries, so a count of 1 means neither hook ran
    // again.
    EXPECT_EQ(scenes.size(), 1u);
    EXPECT_EQ(overlays.size(), 1u);
}
