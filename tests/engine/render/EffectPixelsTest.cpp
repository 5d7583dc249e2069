/*
 * Renders an arrow, a line and a burst of particles in one picture and reads pixels back to see
 * that each shows up. TopDown supplies the world and its downward camera; the test places the
 * three effects in separate spots, renders, and samples one pixel on each effect and one between
 * them.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "game/presentation/AimArrowMesh.h"
#include "support/RenderWorld.h"

using namespace Corvel;
using Corvel::Testing::RenderWorld;

namespace
{
/// A camera high above the origin looking straight down (+z up the picture) on a black ground.
struct TopDown
{
    TopDown()
    {
        Camera& camera = world.AddCamera({0, 10, 0}, {0, 0, 0, 1});
        camera.gameObject().SetTag("MainCamera");
        camera.transform().SetEulerAngles({90, 0, 0});
    }
    // Wants more than 120 of 255 in red, green and blue alike, so a white effect passes even when
    // dimmed to about half, while the black ground fails.
    bool Bright(int x, int y) const
    {
        const glm::u8vec4 p = world.Pixel(x, y);
        return p.r > 120 && p.g > 120 && p.b > 120;
    }
    RenderWorld world{96, 96};
};
} // namespace

TEST(EffectPixelsTest, ArrowLineAndParticlesShowOnScreen)
{
    TopDown view;
    ASSERT_TRUE(view.world.ready());
    Runtime& runtime = view.world.runtime();

    GameObject& arrow = runtime.CreateObject("Arrow");
    arrow.transform().SetPosition({-2.0f, 0.0f, -2.0f});
    arrow.transform().SetLocalScale(glm::vec3(0.15f));
    arrow.AddComponent<MeshFilter>();
    arrow.AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Arrow", "Transparent"));
    auto* mesh = arrow.AddComponent<AimArrowMesh>();
    // White from tail to head, so that a sample anywhere on the arrow can pass Bright.
    mesh->m_tailColor = mesh->m_headColor = glm::vec4(1.0f);
    mesh->m_shaftWidth = 0.4f;

    GameObject& lineObject = runtime.CreateObject("Line");
    auto* line = lineObject.AddComponent<LineRenderer>();
    const glm::vec3 points[] = {{2, 0, -3}, {2, 0, 3}};
    line->SetPositions(points);
    line->startWidth = line->endWidth = 0.6f;
    line->material = std::make_shared<Material>("Line", "Transparent");

    GameObject& sparks = runtime.CreateObject("Sparks");
    sparks.transform().SetPosition({-2, 0, 3});
    auto* ps = sparks.AddComponent<ParticleSystem>();
    // Without speed, shape or a steady rate, the three particles of the burst at time 0 stay at
    // the object's position, which makes the pixel to sample known.
    ps->main.startSpeed = {0, 0};
    ps->main.startSize = {1.2f, 1.2f};
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0, 3}};
    ps->shape.enabled = false;
    sparks.AddComponent<ParticleSystemRenderer>()->material =
        std::make_shared<Material>("Sparks", "Additive");

    view.world.RenderFrame();
    view.world.RenderFrame();
    // 96 pixels cover about 11.5 units at 10 units' height (60 degrees): ~8.3 pixels a unit.
    const int cx = 48;
    const int cy = 48;
    // Turns world x and z into a pixel counted from the centre, with y growing up the picture. The
    // casts cut towards zero: x = 2 gives 48 + 16 = 64, and x = -2 gives 48 - 16 = 32.
    auto at = [&](float x, float z) { return std::pair<int, int>(cx + int(x * 8.3f), cy + int(z * 8.3f)); };
    // One unit ahead of the arrow's origin, at z = -1, which is pixel (32, 40).
    const auto [ax, ay] = at(-2.0f, -2.0f + 0.6f + 0.4f);
    EXPECT_TRUE(view.Bright(ax, ay)) << "the arrow's shaft";
    const auto [lx, ly] = at(2.0f, 0.0f);
    EXPECT_TRUE(view.Bright(lx, ly)) << "the line";
    const auto [px, py] = at(-2.0f, 3.0f);
    EXPECT_TRUE(view.Bright(px, py)) << "the particles";
    // Guards against an effect that spreads over the whole picture, which would satisfy the three
    // checks above.
    const auto [bx, by] = at(0.0f, 0.0f);
    EXPECT_FALSE(view.Bright(bx, by)) << "the ground between them";
}
