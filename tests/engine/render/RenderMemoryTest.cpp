#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "support/RenderWorld.h"

using namespace Corvel;
using Corvel::Testing::RenderWorld;

namespace
{
const glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1.0f};

void ExpectColour(const glm::u8vec4& pixel, int r, int g, int b, const char* what)
{
    EXPECT_NEAR(pixel.r, r, 2) << what;
    EXPECT_NEAR(pixel.g, g, 2) << what;
    EXPECT_NEAR(pixel.b, b, 2) << what;
}

/// A camera looking at a 2 x 2 quad at distance 1 that fills its 32 x 32 picture, textured.
MeshRenderer& TexturedScreen(RenderWorld& world, const TexturePtr& texture, const char* shader)
{
    Camera& camera = world.AddCamera({0, 0, -1}, kGrey);
    camera.fieldOfView = 90.0f;
    MeshRenderer& quad = world.AddMesh(MeshPrimitives::Quad(2, 2), shader, glm::vec4(1.0f), {0, 0, 0});
    quad.sharedMaterial()->SetTexture("_MainTex", texture);
    return quad;
}

/// Copies the camera's picture through a plain blit while enabled.
class PassThrough : public ImageEffect
{
    CORVEL_COMPONENT(PassThrough)
public:
    const Material* OnRenderImage(const ImageEffectContext&) override { return &m_material; }

private:
    Material m_material{"PassThrough", "Unlit"};
};

/// Takes `ms` of wall time in every Update, as heavy game logic would.
class SlowLogic : public Component
{
    CORVEL_COMPONENT(SlowLogic)
public:
    int ms = 0;

protected:
    void Update() override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};
} // namespace

// A painted texture costs nothing until it is drawn, is painted once for its first upload, keeps
// no CPU copy once on the GPU, and is painted again for a new context (or a read) when needed.
TEST(PaintedTexture, PaintsOnFirstUseDropsItsCopyOnceUploadedAndPaintsAgainWhenNeeded)
{
    int paints = 0;
    const TexturePtr texture = Texture::CreatePainted(8, 8, "Painted",
                                                      [&paints](Texture& t)
                                                      {
                                                          ++paints;
                                                          t.Fill({1.0f, 0.0f, 0.0f, 1.0f});
                                                      });
    texture->filter = TextureFilter::Point;
    EXPECT_EQ(paints, 0);
    EXPECT_FALSE(texture->hasPixels());
    EXPECT_EQ(texture->cpuBytes(), 0u);
    for (int context = 1; context <= 2; ++context)
    {
        SCOPED_TRACE(context == 1 ? "first context" : "a new context");
        RenderWorld world(32, 32);
        ASSERT_TRUE(world.ready());
        TexturedScreen(world, texture, "Unlit");
        world.RenderFrame();
        EXPECT_EQ(paints, context) << "painted once for its upload";
        EXPECT_FALSE(texture->hasPixels()) << "the CPU copy goes once the GPU has it";
        EXPECT_EQ(texture->cpuBytes(), 0u);
        ExpectColour(world.Pixel(16, 16), 255, 0, 0, "the painted colour on screen");
        world.RenderFrame();
        EXPECT_EQ(paints, context) << "nothing to paint while the GPU holds it";
    }
    const glm::vec4 read = texture->GetPixel(3, 3);
    EXPECT_EQ(paints, 3) << "a read paints it again";
    EXPECT_FLOAT_EQ(read.r, 1.0f);
    EXPECT_FLOAT_EQ(read.g, 0.0f);

    // Textures painted by hand (the dust layer, glyph atlases) keep their pixels for the next change.
    const auto handPainted = std::make_shared<Texture>(8, 8, "HandPainted");
    RenderWorld world(32, 32);
    ASSERT_TRUE(world.ready());
    TexturedScreen(world, handPainted, "Unlit");
    world.RenderFrame();
    EXPECT_TRUE(handPainted->hasPixels());
    EXPECT_EQ(handPainted->cpuBytes(), 8u * 8u * 4u);
}

// A one-channel texture holds a byte per pixel and is drawn as white with that coverage.
TEST(AlphaTexture, HoldsOneBytePerPixelAndDrawsAsWhiteWithItsCoverage)
{
    const auto texture = std::make_shared<Texture>(4, 4, "Coverage", TextureFormat::Alpha8);
    texture->filter = TextureFilter::Point;
    EXPECT_EQ(texture->pixels().size(), 16u);
    texture->Fill(glm::vec4(0.0f));
    for (int y = 0; y < 4; ++y)
    {
        texture->SetPixel(0, y, {0.2f, 0.3f, 0.4f, 1.0f}); // only the alpha is kept
        texture->SetPixel(1, y, {0.0f, 0.0f, 0.0f, 1.0f});
    }
    const glm::vec4 covered = texture->GetPixel(0, 0);
    EXPECT_EQ(covered, glm::vec4(1.0f));
    EXPECT_EQ(texture->GetPixel(3, 0), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));

    RenderWorld world(32, 32);
    ASSERT_TRUE(world.ready());
    TexturedScreen(world, texture, "Transparent");
    world.RenderFrame();
    // Texel column x of 4 covers screen columns 8x .. 8x + 7.
    ExpectColour(world.Pixel(4, 16), 255, 255, 255, "covered: white");
    ExpectColour(world.Pixel(12, 16), 255, 255, 255, "covered: white");
    ExpectColour(world.Pixel(28, 16), 128, 128, 128, "no coverage: the background");
}

// The two screen-sized pictures full-screen effects go through exist only while an effect runs.
TEST(RenderSystemMemory, EffectTargetsLiveOnlyWhileAnEffectRuns)
{
    RenderWorld world(32, 32);
    ASSERT_TRUE(world.ready());
    Camera& camera = world.AddCamera({0, 0, -1}, kGrey);
    world.AddMesh(MeshPrimitives::Quad(1, 1), "Unlit", {1.0f, 0.0f, 0.0f, 1.0f}, {0, 0, 0});
    world.RenderFrame();
    EXPECT_EQ(world.render().effectTargetCount(), 0);

    auto* effect = camera.gameObject().AddComponent<PassThrough>();
    world.RenderFrame();
    EXPECT_EQ(world.render().effectTargetCount(), 1) << "one effect: one target besides the screen";
    ExpectColour(world.Pixel(16, 16), 255, 0, 0, "the scene through the effect");

    effect->SetEnabled(false);
    world.RenderFrame();
    EXPECT_EQ(world.render().effectTargetCount(), 0) << "given back once no effect runs";
    ExpectColour(world.Pixel(16, 16), 255, 0, 0, "the scene without the effect");
}

// The frame time counts the whole frame (logic, drawing and the wait for the GPU), not only the
// time spent issuing draw commands.
TEST(RenderSystemMemory, FrameTimeCoversTheWholeFrameAndTheWaitForTheGpu)
{
    RenderWorld world(32, 32);
    ASSERT_TRUE(world.ready());
    world.AddCamera({0, 0, -1}, kGrey);
    world.runtime().CreateObject("Logic").AddComponent<SlowLogic>()->ms = 20;
    world.RenderFrame();
    EXPECT_EQ(world.render().stats().frames, 1);
    EXPECT_EQ(world.render().stats().frameMilliseconds, 0.0f) << "no whole frame before the second";
    for (int i = 0; i < 3; ++i)
    {
        const float issued = world.render().stats().cpuMilliseconds;
        world.RenderFrame();
        const RenderStats& stats = world.render().stats();
        EXPECT_GE(stats.frameMilliseconds, 20.0f) << "the logic's time is in the frame";
        EXPECT_GE(stats.frameMilliseconds, issued + stats.gpuWaitMilliseconds)
            << "the last frame's drawing and the wait for it are in the frame";
        EXPECT_GE(stats.gpuWaitMilliseconds, 0.0f);
        EXPECT_LT(stats.cpuMilliseconds, stats.frameMilliseconds);
    }
    EXPECT_EQ(world.render().stats().frames, 4);
}
