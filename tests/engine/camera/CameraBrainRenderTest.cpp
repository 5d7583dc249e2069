/*
 * Draws two coloured quads through a screen camera placed by a CameraBrain, and reads the centre
 * pixel to tell where that camera is looking. The fixture gives each quad its own virtual camera.
 * The test then changes priorities and the blend time, and each change is judged after the next
 * rendered frame by the brain's state, the camera's x and the colour.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include <glm/gtc/type_precision.hpp>
#include <glm/vec4.hpp>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshPrimitives.h"
#include "support/RenderWorld.h"

using namespace Corvel;
using Corvel::Testing::RenderWorld;

namespace
{
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};
// The background colour, so a grey centre means that neither quad is in the middle of the view.
const glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// Compares red, green and blue in steps of 1/255 and ignores alpha. A channel of 0.5 becomes 128,
// and the default tolerance accepts 125 to 131.
bool Near(const glm::u8vec4& pixel, const glm::vec4& colour, int tolerance = 3)
{
    for (int i = 0; i < 3; ++i)
    {
        if (std::abs(int(pixel[i]) - int(colour[i] * 255.0f + 0.5f)) > tolerance)
        {
            return false;
        }
    }
    return true;
}

std::string Describe(const glm::u8vec4& p)
{
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

/// Two unlit quads ten units apart, each framed by a virtual camera three units in front of it;
/// the screen's camera is placed by a brain.
struct BrainOnScreen : ::testing::Test
{
    BrainOnScreen()
    {
        // Starts away from both virtual cameras, so a red or blue centre shows that the brain has
        // moved it.
        Camera& camera = world.AddCamera({0.0f, 20.0f, -20.0f}, kGrey, "Main Camera");
        camera.gameObject().SetTag("MainCamera");
        brain = camera.gameObject().AddComponent<CameraBrain>();
        brain->defaultBlend = 0.5f;
        world.AddMesh(MeshPrimitives::Quad(1.0f, 1.0f), "Unlit", kRed, {0.0f, 0.0f, 0.0f}, "RedQuad");
        world.AddMesh(MeshPrimitives::Quad(1.0f, 1.0f), "Unlit", kBlue, {10.0f, 0.0f, 0.0f}, "BlueQuad");
        // Priority 10 against 5 makes the red view the live one at first.
        red = &MakeCamera("OnRed", 10, {0.0f, 0.0f, -3.0f});
        blue = &MakeCamera("OnBlue", 5, {10.0f, 0.0f, -3.0f});
    }

    VirtualCamera& MakeCamera(const char* name, int priority, const glm::vec3& position)
    {
        GameObject& object = world.runtime().CreateObject(name);
        object.transform().SetPosition(position);
        auto* virtualCamera = object.AddComponent<VirtualCamera>();
        virtualCamera->priority = priority;
        return *virtualCamera;
    }

    glm::u8vec4 Centre() const { return world.Pixel(world.width() / 2, world.height() / 2); }
    // The x of the real camera, which runs from 0 at the red view to 10 at the blue one.
    float CameraX() { return brain->transform().position().x; }

    RenderWorld world;
    CameraBrain* brain = nullptr;
    VirtualCamera* red = nullptr;
    VirtualCamera* blue = nullptr;
};
} // namespace

TEST_F(BrainOnScreen, RaisingAPriorityBlendsTheScreenToTheOtherQuadAndACutSwitchesInOneFrame)
{
    ASSERT_TRUE(world.ready());
    world.RenderFrame();
    ASSERT_EQ(brain->activeVirtualCamera(), red);
    EXPECT_TRUE(Near(Centre(), kRed)) << "the first live camera is taken at once: " << Describe(Centre());

    // A blend of 0.5 s: part way the camera is between the two poses and its centre sees neither quad.
    blue->priority = 20;
    world.RenderFrame();
    EXPECT_EQ(brain->activeVirtualCamera(), blue);
    EXPECT_TRUE(brain->isBlending());
    // With the switch frame this makes 15 frames of the blend. The position is checked only
    // loosely, between 2 and 8, while the exact curve is left to the headless tests.
    for (int frame = 0; frame < 14; ++frame)
    {
        world.RenderFrame();
    }
    EXPECT_TRUE(brain->isBlending());
    EXPECT_GT(CameraX(), 2.0f);
    EXPECT_LT(CameraX(), 8.0f);
    EXPECT_TRUE(Near(Centre(), kGrey)) << "between the quads: " << Describe(Centre());

    // Now 35 frames after the switch, enough for the 0.5 s blend to be over.
    for (int frame = 0; frame < 20; ++frame)
    {
        world.RenderFrame();
    }
    EXPECT_FALSE(brain->isBlending());
    EXPECT_TRUE(Near(Centre(), kBlue)) << "after the blend: " << Describe(Centre());

    // Without a blend the next frame already shows the other quad.
    brain->defaultBlend = 0.0f;
    // Has to exceed the 20 that the blue camera was raised to.
    red->priority = 30;
    world.RenderFrame();
    EXPECT_EQ(brain->activeVirtualCamera(), red);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_NEAR(CameraX(), 0.0f, 1e-4f);
    EXPECT_TRUE(Near(Centre(), kRed)) << "cut: " << Describe(Centre());
}
