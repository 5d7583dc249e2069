#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshPrimitives.h"
#include "support/GameWorld.h"
#include "support/RenderWorld.h"

using namespace Corvel;

// The shipped arrow, drawn for real over a light wooden board, must stand out along its whole
// length: a faint tail or a thin shaft reads as no arrow at all on the lighter themes.
TEST(AimVisualRender, TheShippedArrowStandsOutOnALightBoardFromTailToTip)
{
    const ScopedTemplates templatesCurrent(&Testing::ShippedTemplates());
    {
        Testing::RenderWorld world(96, 96);
        ASSERT_TRUE(world.ready());
        Camera& camera = world.AddCamera({0.0f, 6.0f, 0.0f}, {0, 0, 1, 1});
        camera.transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
        const glm::vec4 wood{0.85f, 0.65f, 0.45f, 1.0f};
        world.AddMesh(MeshPrimitives::Plane(10.0f, 10.0f), "Unlit", wood, {0, 0, 0}, "Board");
        Runtime& runtime = world.runtime();
        GameObject& aim = runtime.CreateObject("Aim");
        aim.SetActive(false);
        GameObject& arrow = runtime.Instantiate(*TemplateLibrary::Current()->Find("AimArrow"), &aim);
        world.RenderFrame();
        // As the drag control leaves it once popped in: the head at 0.15, the rig stretched by the pull.
        aim.SetActive(true);
        aim.transform().SetLocalScale({1, 1, 2});
        arrow.transform().SetLocalScale(glm::vec3(0.15f));
        world.RenderFrame();
        world.RenderFrame();

        // Straight down at 6 units with a 60 degree view: 48 px is the centre, ~13.9 px per unit.
        const auto rowOf = [](float z) { return 48 + int(z * 48.0f / 3.464f); };
        const int tail = rowOf(0.75f);
        const int tip = rowOf(2.3f);
        int lit = 0;
        for (int y = tail; y <= tip; ++y)
        {
            const glm::u8vec4 p = world.Pixel(48, y);
            EXPECT_GT(int(p.b), int(wood.b * 255.0f) + 60) << "row " << y << " barely differs from the board";
            lit += p.b > 200 ? 1 : 0;
        }
        EXPECT_GT(lit, (tip - tail) / 2) << "most of the arrow is near white";
        // Wide enough to read: the shaft covers a few pixels across halfway along.
        const int mid = rowOf(1.5f);
        for (int dx : {-1, 1})
        {
            EXPECT_GT(int(world.Pixel(48 + dx, mid).b), int(wood.b * 255.0f) + 60) << dx;
        }
        EXPECT_LT(int(world.Pixel(48 + 8, mid).b), int(wood.b * 255.0f) + 10) << "the board beside it";
    }
}
