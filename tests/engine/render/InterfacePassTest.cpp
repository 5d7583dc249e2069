/*
 * Checks how a rendered frame draws the meshes that interface sources supply, by comparing pixels
 * at known places. During RenderFrame each FixedSource is asked for screen and world draws, and it
 * notes the picture size or camera name it was given. The test never passes a source to the
 * renderer: constructing one is enough for it to take part. Of the two cameras one draws to the
 * screen and the other into a texture, which shows which cameras get an interface.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/InterfaceSource.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "support/RenderWorld.h"

using namespace Corvel;
using Corvel::Testing::RenderWorld;

namespace
{
const glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1.0f};

/// Two triangles covering lo..hi at depth z.
void AddQuad(InterfaceMesh& mesh, glm::vec2 lo, glm::vec2 hi, float z, const glm::vec4& color)
{
    // Both triangles, ll-ul-ur and ll-ur-lr, run clockwise with x to the right and y up. Each call
    // appends six vertices, the number the batches below count in.
    const InterfaceVertex ll{{lo.x, lo.y, z}, {0, 0}, color};
    const InterfaceVertex ul{{lo.x, hi.y, z}, {0, 1}, color};
    const InterfaceVertex ur{{hi.x, hi.y, z}, {1, 1}, color};
    const InterfaceVertex lr{{hi.x, lo.y, z}, {1, 0}, color};
    mesh.vertices.insert(mesh.vertices.end(), {ll, ul, ur, ll, ur, lr});
}

/// Hands over fixed meshes: one in screen pixels, one in world units; records what it is asked.
class FixedSource final : public InterfaceSource
{
public:
    void CollectScreen(int width, int height, std::vector<InterfaceDraw>& out) override
    {
        screens.emplace_back(width, height);
        // Maps pixel units straight onto the picture with (0, 0) at the bottom left. The draw
        // points at the member mesh, so the source has to outlive the frame.
        out.push_back({&screen, glm::ortho(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f)});
    }
    void CollectWorld(const Camera& camera, std::vector<InterfaceDraw>& out) override
    {
        cameras.push_back(camera.gameObject().name());
        out.push_back({&world, camera.viewProjectionMatrix()});
    }

    InterfaceMesh screen;
    InterfaceMesh world;
    std::vector<glm::ivec2> screens;
    std::vector<std::string> cameras;
};

// Widens the bytes to signed ints, so that subtracting an expected colour can go below zero
// instead of wrapping.
glm::ivec3 Rgb(const glm::u8vec4& p)
{
    return {p.r, p.g, p.b};
}

TEST(InterfacePass, DrawsEachSourcesBatchesWithTheirTexturesAndClips)
{
    RenderWorld world(64, 64);
    ASSERT_TRUE(world.ready());
    world.AddCamera({0, 0, -3}, kGrey, "Screen");
    world.AddCamera({0, 0, -3}, kGrey, "Picture").targetTexture = Texture::CreateRenderTarget(8, 8);

    FixedSource first;
    // Screen pixels: a blue quad x 0..16 without texture; a textured quad x 16..48 clipped at 32.
    AddQuad(first.screen, {0, 0}, {16, 16}, 0.0f, {0, 0, 1, 1});
    AddQuad(first.screen, {16, 0}, {48, 16}, 0.0f, {1, 1, 1, 1});
    auto red = std::make_shared<Texture>(1, 1, "Red");
    red->SetPixel(0, 0, {1, 0, 0, 1});
    red->Apply();
    // The last two numbers are the first vertex and the vertex count, so the second quad starts at
    // 6. Its clip ends at x = 32: pixel (24, 8) is red, while (40, 8) lies in the quad but keeps
    // the grey ground.
    first.screen.batches = {{nullptr, std::nullopt, 0, 6}, {red, InterfaceClip{{0, 0}, {32, 64}}, 6, 6}};
    // World units: a green square around the view's centre.
    AddQuad(first.world, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, {0, 1, 0, 1});
    first.world.batches = {{nullptr, std::nullopt, 0, 6}};
    // A later source draws over an earlier one: a white quad over the blue one's right half.
    FixedSource second;
    AddQuad(second.screen, {8, 0}, {16, 16}, 0.0f, {1, 1, 1, 1});
    second.screen.batches = {{nullptr, std::nullopt, 0, 6}};

    world.RenderFrame();
    EXPECT_EQ(first.screens, std::vector<glm::ivec2>{glm::ivec2(64, 64)});
    EXPECT_EQ(first.cameras, std::vector<std::string>{"Screen"}) << "cameras drawing into textures get none";
    EXPECT_EQ(second.cameras, std::vector<std::string>{"Screen"});
    struct Case
    {
        const char* what;
        glm::ivec2 at;
        glm::ivec3 expected;
    };
    // From 3 units away, with a 60 degree view, 64 pixels cover about 3.5 units. The green square
    // thus reaches some 9 pixels from the centre, and (32, 56) is well outside it.
    const Case cases[] = {
        {"untextured batch in its vertex colour", {4, 8}, {0, 0, 255}},
        {"the later source on top", {12, 8}, {255, 255, 255}},
        {"textured batch", {24, 8}, {255, 0, 0}},
        {"textured batch past its clip", {40, 8}, {128, 128, 128}},
        {"world interface at the centre", {32, 32}, {0, 255, 0}},
        {"beyond the world interface", {32, 56}, {128, 128, 128}},
    };
    for (const Case& c : cases)
    {
        // Judges the worst channel and lets it be off by 2, since a grey of 0.5 is 127.5 in bytes
        // and may round either way.
        const glm::ivec3 off = glm::abs(Rgb(world.Pixel(c.at.x, c.at.y)) - c.expected);
        EXPECT_LE(std::max({off.r, off.g, off.b}), 2) << c.what;
    }
}

} // namespace
