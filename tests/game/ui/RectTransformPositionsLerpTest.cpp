#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "game/ui/RectTransformPositionsLerp.h"
#include "tests/engine/ui/UITestScene.h"

namespace Corvel
{
namespace
{

/// A bar on a screen canvas gliding between a hidden (index 0) and a shown (index 1) position.
class RectTransformPositionsLerpTest : public ::testing::Test
{
protected:
    RectTransformPositionsLerpTest()
    {
        GameObject& bar = scene.Element("OptionsBar", nullptr, kHidden, {400.0f, 120.0f});
        rect = bar.GetComponent<UI::RectTransform>();
        lerp = bar.AddComponent<RectTransformPositionsLerp>();
        lerp->m_rect = Ref<UI::RectTransform>(rect);
        lerp->m_poses = {kHidden, kShown};
        scene.world.Step();
    }

    float Distance() const { return glm::distance(rect->anchoredPosition, kShown); }

    static constexpr glm::vec2 kHidden{0.0f, 300.0f};
    static constexpr glm::vec2 kShown{0.0f, -60.0f};
    UI::Testing::UITestScene scene;
    UI::RectTransform* rect = nullptr;
    RectTransformPositionsLerp* lerp = nullptr;
};

TEST_F(RectTransformPositionsLerpTest, ClosesAConstantSharePerFrameAndSnapsWithinTheThreshold)
{
    EXPECT_FLOAT_EQ(lerp->m_damp, 3.0f);
    EXPECT_FLOAT_EQ(lerp->m_minOffsetToValidate, 0.05f);
    lerp->SetPos(1, false);
    EXPECT_EQ(lerp->m_currentIndex, 1);
    // The move takes its first step at once, measuring the whole distance.
    EXPECT_FLOAT_EQ(lerp->m_currentOffset, 360.0f);
    // Each frame keeps 1 - damp * dt of the distance left.
    const float keep = 1.0f - 3.0f * scene.world.frameTime();
    float expected = Distance();
    for (int frame = 0; frame < 30; ++frame)
    {
        scene.world.Step();
        expected *= keep;
        ASSERT_TRUE(lerp->m_isInLerp) << frame;
        ASSERT_NEAR(Distance(), expected, 1e-3f * 360.0f) << frame;
    }
    // Thirty-one steps (about one second): near e^-3 of the way is left, whatever the start distance.
    EXPECT_NEAR(Distance() / 360.0f, std::pow(keep, 31.0f), 1e-4f);

    ASSERT_TRUE(scene.world.StepUntil([&] { return !lerp->m_isInLerp; }, 600));
    EXPECT_EQ(rect->anchoredPosition, kShown) << "snapped exactly onto the target";
    EXPECT_LE(lerp->m_currentOffset, 0.05f);
    EXPECT_GT(lerp->m_currentOffset, 0.0f) << "the last step measured a small offset, not zero";
}

TEST_F(RectTransformPositionsLerpTest, InstantSameIndexInactiveAndDisableCases)
{
    lerp->SetPos(1, true);
    EXPECT_EQ(rect->anchoredPosition, kShown);
    EXPECT_FALSE(lerp->m_isInLerp);
    EXPECT_FLOAT_EQ(lerp->m_currentOffset, RectTransformPositionsLerp::kNoOffset);

    // The index it already has: nothing moves.
    lerp->SetPos(1, false);
    EXPECT_FALSE(lerp->m_isInLerp);

    // Not active in the scene: ignored.
    lerp->gameObject().SetActive(false);
    lerp->SetPos(0, false);
    EXPECT_EQ(lerp->m_currentIndex, 1);
    lerp->gameObject().SetActive(true);

    // Disabled mid-move: put on the target at once.
    lerp->SetPos(0, false);
    scene.world.Step(5);
    ASSERT_TRUE(lerp->m_isInLerp);
    EXPECT_NE(rect->anchoredPosition, kHidden);
    lerp->SetEnabled(false);
    EXPECT_FALSE(lerp->m_isInLerp);
    EXPECT_EQ(rect->anchoredPosition, kHidden);
    lerp->SetEnabled(true);

    // A new target while moving retargets the same move.
    lerp->SetPos(1, false);
    scene.world.Step(3);
    lerp->SetPos(0, false);
    ASSERT_TRUE(scene.world.StepUntil([&] { return !lerp->m_isInLerp; }, 600));
    EXPECT_EQ(rect->anchoredPosition, kHidden);

    // An index with no position is refused.
    Testing::LogCapture log;
    lerp->SetPos(5, true);
    EXPECT_EQ(lerp->m_currentIndex, 0);
    EXPECT_TRUE(log.Contains("no position 5"));
}

} // namespace
} // namespace Corvel
