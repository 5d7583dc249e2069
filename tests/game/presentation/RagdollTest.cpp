/*
 * Builds a two-limb figure in a physics scene and checks how the ragdoll switch drives its
 * colliders, bodies and animator. Switching the state on disables the colliders and makes the
 * bodies kinematic; switching it off hands the limbs back to physics. The default state is
 * recorded without touching the limbs, and they change when SetRagdollState receives a value
 * different from the current one. The tests read the flags first, then step the scene to see
 * whether the limbs fall or hang.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "game/presentation/Ragdoll.h"
#include "support/PhysicsScene.h"

using namespace Corvel;
using Corvel::Testing::PhysicsScene;

namespace
{
/// A figure of two limbs (dynamic spheres held up in the air) with their ragdoll switch.
struct RagdollFigure
{
    explicit RagdollFigure(bool enabledByDefault)
    {
        // The box is one unit high and centred at -0.5, so its top lies at y = 0 and a sphere of
        // radius 0.2 comes to rest with its centre at 0.2.
        scene.StaticBox("Floor", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
        GameObject& root = scene.Object("Figure", {0.0f, 0.0f, 0.0f});
        // The root stays inactive while the components, the default flag and the limb lists are
        // filled in, so activation at the end meets a complete figure.
        root.SetActive(false);
        animator = root.AddComponent<Animator>();
        ragdoll = root.AddComponent<Ragdoll>();
        ragdoll->m_enabledByDefault = enabledByDefault;
        for (int i = 0; i < 2; ++i)
        {
            GameObject& limb = scene.Object("Limb" + std::to_string(i), {float(i), 2.0f, 0.0f}, &root);
            auto* body = limb.AddComponent<Rigidbody>();
            auto* collider = limb.AddComponent<SphereCollider>();
            collider->radius = 0.2f;
            ragdoll->m_ragdollRbs.emplace_back(body);
            ragdoll->m_ragdollCols.emplace_back(collider);
            limbs.push_back(&limb);
        }
        root.SetActive(true);
    }

    // True when each collider matches; a mixed set fails for both values of expected, so a false
    // result does not mean that all are in the opposite state.
    bool CollidersEnabled(bool expected) const
    {
        for (const Ref<Collider>& c : ragdoll->m_ragdollCols)
        {
            if (c->enabled() != expected)
            {
                return false;
            }
        }
        return true;
    }
    bool Kinematic(bool expected) const
    {
        for (const Ref<Rigidbody>& b : ragdoll->m_ragdollRbs)
        {
            if (b->isKinematic != expected)
            {
                return false;
            }
        }
        return true;
    }

    PhysicsScene scene;
    Animator* animator = nullptr;
    Ragdoll* ragdoll = nullptr;
    std::vector<GameObject*> limbs;
};
} // namespace

TEST(Ragdoll, TheDefaultStateIsOnAndSettingItAgainChangesNothing)
{
    RagdollFigure figure(true);
    EXPECT_TRUE(figure.ragdoll->m_enabled);
    // The state is already on, so this call must return before the step that would disable the
    // colliders and freeze the bodies.
    figure.ragdoll->SetRagdollState(true);
    EXPECT_TRUE(figure.CollidersEnabled(true)) << "the designer's colliders are left as they are";
    EXPECT_TRUE(figure.Kinematic(false));
    figure.scene.Step(30);
    EXPECT_LT(figure.limbs[0]->transform().position().y, 1.9f) << "the untouched bodies still fall";
}

TEST(Ragdoll, OffGivesTheLimbsToPhysicsAndOnHoldsThemForTheAnimation)
{
    RagdollFigure figure(true);
    figure.ragdoll->SetRagdollState(true);
    figure.ragdoll->SetRagdollState(false); // the current value: nothing
    EXPECT_TRUE(figure.CollidersEnabled(true));

    // On (from off) turns the colliders off and makes the bodies kinematic: they hang still.
    RagdollFigure held(false);
    EXPECT_FALSE(held.ragdoll->m_enabled) << "off by default, on creation";
    EXPECT_TRUE(held.CollidersEnabled(true));
    EXPECT_TRUE(held.Kinematic(false));
    held.ragdoll->SetRagdollState(true);
    EXPECT_TRUE(held.ragdoll->m_enabled);
    EXPECT_TRUE(held.CollidersEnabled(false));
    EXPECT_TRUE(held.Kinematic(true));
    held.scene.Step(30);
    EXPECT_FLOAT_EQ(held.limbs[0]->transform().position().y, 2.0f);

    // Off again: physics takes them down onto the floor.
    held.ragdoll->SetRagdollState(false);
    EXPECT_TRUE(held.CollidersEnabled(true));
    EXPECT_TRUE(held.Kinematic(false));
    held.scene.Step(120);
    EXPECT_NEAR(held.limbs[1]->transform().position().y, 0.2f, 0.05f) << "resting on the floor";
}

TEST(Ragdoll, TheAnimatorRunsExactlyWhenTheRagdollIsOff)
{
    RagdollFigure figure(false);
    // True means ragdoll on, which stops the animator and leaves the bodies kinematic; false
    // reverses both.
    figure.ragdoll->RagdollAnimatorSwitch(figure.animator, true);
    EXPECT_FALSE(figure.animator->enabled());
    EXPECT_TRUE(figure.ragdoll->m_enabled);
    EXPECT_TRUE(figure.Kinematic(true));
    figure.ragdoll->RagdollAnimatorSwitch(figure.animator, false);
    EXPECT_TRUE(figure.animator->enabled());
    EXPECT_TRUE(figure.Kinematic(false));
    figure.ragdoll->RagdollAnimatorSwitch(nullptr, true); // no animator: the state still switches
    EXPECT_TRUE(figure.ragdoll->m_enabled);
}
