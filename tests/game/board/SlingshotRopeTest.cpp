/*
 * Checks that both rope components keep the free end of each line on its pouch point in the very
 * frame that point moves. One templated check serves both, as the rig only asks them for the same
 * member names. It moves a middle point first from a component's Update and then by a tween, and
 * reads the line ends after stepping. A rope must therefore take its positions after both of those
 * have run.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/tween/TransformTweens.h"
#include "game/board/DrawSligshotRope.h"
#include "game/board/RopeGenerator.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
/// Moves an object in Update, as the drag control pulls the pouch.
class Puller : public Component
{
    CORVEL_COMPONENT(Puller)
public:
    Ref<GameObject> target;
    glm::vec3 to{0.0f};

protected:
    void Update() override
    {
        // An empty target leaves everything where it is, which is how the check lets go of the
        // pouch.
        if (GameObject* t = target.get())
        {
            t->transform().SetPosition(to);
        }
    }
};

template <class Rope> struct RopeRig
{
    explicit RopeRig(Runtime& runtime)
    {
        GameObject& root = runtime.CreateObject("Slingshot");
        // The lines are checked in world space, so this offset shows up there: the left point at
        // local {-1, 0.2, 0} is expected at {-1, 0.2, 1}.
        root.transform().SetPosition({0, 0, 1});
        auto point = [&](const char* name, glm::vec3 local) -> GameObject*
        {
            GameObject& o = runtime.CreateObject(name, &root);
            o.transform().SetLocalPosition(local);
            return &o;
        };
        left = point("Left", {-1, 0.2f, 0});
        right = point("Right", {1, 0.2f, 0});
        middleLeft = point("MiddleLeft", {-0.2f, 0.2f, 0});
        middleRight = point("MiddleRight", {0.2f, 0.2f, 0});
        leftLine = point("LeftLine", {})->template AddComponent<LineRenderer>();
        rightLine = point("RightLine", {})->template AddComponent<LineRenderer>();
        filter = root.template AddComponent<MeshFilter>();
        rope = root.template AddComponent<Rope>();
        rope->m_meshFilter = Ref<MeshFilter>(filter);
        rope->m_leftPoint = Ref<GameObject>(left);
        rope->m_rightPoint = Ref<GameObject>(right);
        rope->m_middlePointLeft = Ref<GameObject>(middleLeft);
        rope->m_middlePointRight = Ref<GameObject>(middleRight);
        rope->m_leftLine = Ref<LineRenderer>(leftLine);
        rope->m_rightLine = Ref<LineRenderer>(rightLine);
    }

    // These point at objects and components the runtime holds, so the rig is of use only while its
    // world lives. The check declares the world first for that reason.
    GameObject* left;
    GameObject* right;
    GameObject* middleLeft;
    GameObject* middleRight;
    LineRenderer* leftLine;
    LineRenderer* rightLine;
    MeshFilter* filter;
    Rope* rope;
};

template <class Rope> void CheckRopeFollowsItsPouch()
{
    HeadlessWorld world;
    RopeRig<Rope> rig(world.runtime());
    world.Step();
    // Stops the test here if there is no mesh, because the next line reads through the pointer.
    ASSERT_TRUE(rig.filter->sharedMesh) << "an empty mesh on the first frame";
    EXPECT_TRUE(rig.filter->sharedMesh->vertices.empty());
    ASSERT_EQ(rig.leftLine->positionCount(), 2);
    EXPECT_EQ(rig.leftLine->GetPosition(0), glm::vec3(-1, 0.2f, 1));
    EXPECT_EQ(rig.leftLine->GetPosition(1), glm::vec3(-0.2f, 0.2f, 1));
    EXPECT_EQ(rig.rightLine->GetPosition(0), glm::vec3(1, 0.2f, 1));

    // Pulled back during a frame's Update: the rope ends there in the same frame.
    auto* puller = world.runtime().CreateObject("Finger").template AddComponent<Puller>();
    puller->target = Ref<GameObject>(rig.middleLeft);
    // A world position: under a root at z 1 it becomes local z -1.5.
    puller->to = {-0.3f, 0.2f, -0.5f};
    world.Step();
    EXPECT_EQ(rig.leftLine->GetPosition(1), puller->to);
    EXPECT_EQ(rig.leftLine->GetPosition(0), glm::vec3(-1, 0.2f, 1)) << "the anchor stays";
    EXPECT_EQ(rig.rightLine->GetPosition(1), glm::vec3(0.2f, 0.2f, 1)) << "the other side is untouched";

    // Let go: the elastic return tween moves the pouch after Update; the rope still follows it.
    puller->target = nullptr;
    DOLocalMove(rig.middleLeft->transform(), glm::vec3(-0.2f, 0.2f, 0.0f), 0.5f);
    // Three frames let the tween carry the pouch away from where the finger held it. A rope that
    // stood still would then fail the last check.
    world.Step(3);
    EXPECT_EQ(rig.leftLine->GetPosition(1), rig.middleLeft->transform().position());
    EXPECT_NE(rig.leftLine->GetPosition(1), puller->to);
}
} // namespace

TEST(SlingshotRopeTest, EachRopeEndFollowsItsPouchInTheSameFrame)
{
    CheckRopeFollowsItsPouch<RopeGenerator>();
    CheckRopeFollowsItsPouch<DrawSligshotRope>();
}
