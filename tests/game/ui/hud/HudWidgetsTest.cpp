/*
 * Builds HUD widgets through HudBuilders on one screen canvas, calls their methods and compares
 * texts, colours, sizes and scales with what a player should see. Animations move only when the
 * scene's world is stepped, so most tests go call, step, check: a stop part-way proves the easing
 * or delay, and one just past the end proves the final value. Later steps in a test often start
 * from the state the earlier ones left, so their order matters. Expected values come from the
 * widgets' own constants and fields where they have them, and are written out as numbers
 * elsewhere.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <glm/mat4x4.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/NicknameGenerator.h"
#include "game/ui/UiIcons.h"
#include "game/ui/hud/BannerAnimator.h"
#include "game/ui/hud/HUDKey.h"
#include "game/ui/hud/HudBuilders.h"
#include "game/ui/hud/LevelGaugeProgression.h"
#include "game/ui/hud/LevelProgressionContainer.h"
#include "game/ui/hud/PlayerInfo.h"
#include "game/ui/hud/SmallScore.h"
#include "game/ui/hud/VsPlayerGauge.h"
#include "game/ui/hud/VsPlayerInfo.h"
#include "tests/engine/ui/UITestScene.h"

namespace Corvel
{
namespace
{

/// The canvas-space x of an element's pivot.
float CanvasX(const GameObject& object, const GameObject& canvas)
{
    // The element's own origin, with w = 1 so that translation counts, is carried up to the
    // canvas. Elements under different parents can then be compared directly.
    return (UI::RectTransform::MatrixTo(object, &canvas) * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)).x;
}

// Reads x alone, so a change of scale in y or z only would go unnoticed by the checks that use it.
float ScaleOf(const Component& component)
{
    return component.gameObject().transform().localScale().x;
}

/// Widgets on a screen canvas of the reference size, stepped by real frames.
class HudWidgetsTest : public ::testing::Test
{
protected:
    // The canvas belongs to the scene, so this reference is good only as long as the fixture
    // lives.
    GameObject& canvas() { return *scene.canvasObject; }
    // GoogleTest makes a new fixture for each test, so widgets and running animations do not carry
    // over. Static state, such as the nickname resource, is not part of the scene and does.
    UI::Testing::UITestScene scene;
};

TEST_F(HudWidgetsTest, SmallScoreShowsADashUntilScoredAndAMissAsZero)
{
    // Follows one slot through reset, scoring, focus and reset again. The dash stands for "not
    // thrown yet", which has to stay distinct from a throw that scored 0.
    SmallScore& slot = HudBuilders::BuildSmallScore(canvas(), {0.0f, 0.0f});
    slot.ResetInfo();
    EXPECT_EQ(slot.m_scoreTxt->text, "-");
    EXPECT_FALSE(slot.isScored);
    slot.SetScore(0);
    EXPECT_EQ(slot.m_scoreTxt->text, "0") << "a miss is a score of 0";
    EXPECT_TRUE(slot.isScored);
    // The slot already holds 0, so 3 and then 2 must give 5. A SetScore that replaced the value
    // would leave 2.
    slot.SetScore(3);
    slot.SetScore(2);
    EXPECT_EQ(slot.m_scoreTxt->text, "5") << "increments add up";
    EXPECT_EQ(slot.score, 5);
    // Two frames are enough to move the scale off 1. The 0.35 s after them must bring it back to
    // exactly 1, so repeated scores cannot leave the text slightly larger or smaller.
    scene.world.Step(2);
    EXPECT_NE(ScaleOf(*slot.m_scoreTxt), 1.0f) << "the score punches";
    scene.world.StepSeconds(0.35);
    EXPECT_FLOAT_EQ(ScaleOf(*slot.m_scoreTxt), 1.0f);

    slot.SetFocus(true);
    // Half of a 0.3 s fade: OutSine gives sin(45°), about 0.71, where a linear fade would give
    // only 0.5. The further 0.2 s ends at 0.35 s, past the end of the fade.
    scene.world.StepSeconds(0.15);
    const float half = slot.m_innerStrokeImg->color.a;
    EXPECT_GT(half, 0.5f) << "OutSine is past half way at half time";
    EXPECT_LT(half, 1.0f);
    scene.world.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(slot.m_innerStrokeImg->color.a, 1.0f);
    slot.ResetInfo();
    EXPECT_EQ(slot.m_scoreTxt->text, "-");
    EXPECT_EQ(slot.score, 0);
}

TEST_F(HudWidgetsTest, PlayerInfoFocusSlidesLightsAndPointsAtTheThrow)
{
    PlayerInfo& info = HudBuilders::BuildPlayerInfo(canvas(), {-250.0f, 700.0f}, 5, true);
    info.Init("Ann");
    EXPECT_EQ(info.m_nameTxt->text, "Ann");
    EXPECT_EQ(info.m_scoreTxt->text, "0");
    for (const auto& slot : info.m_smallScore)
    {
        EXPECT_EQ(slot->m_scoreTxt->text, "-");
    }
    // Without focus the shadow is visible and the arrow is hidden. Focus swaps the two, and losing
    // focus must bring the shadow back.
    EXPECT_FLOAT_EQ(info.m_outerShadow->color.a, PlayerInfo::kShadowAlpha);
    EXPECT_FLOAT_EQ(info.m_indicatorImg->color.a, 0.0f);

    // The second argument is a zero-based slot index: 2 lights m_smallScore[2] and leaves its
    // neighbour m_smallScore[1] dark.
    info.SetFocus(true, 2);
    scene.world.StepSeconds(0.55);
    // Entry 1 of m_containerXposes is the focused position and entry 0 the resting one, which is
    // checked after focus is lost.
    EXPECT_FLOAT_EQ(info.m_containerRect->anchoredPosition.x, info.m_containerXposes[1]);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(info.m_outerStrokeImg->color[i], PlayerInfo::kFocusColor[i], 1e-5f) << i;
    }
    EXPECT_FLOAT_EQ(info.m_biggerOuterStrokeImg->color.a, 1.0f);
    EXPECT_FLOAT_EQ(info.m_indicatorImg->color.a, 1.0f);
    EXPECT_FLOAT_EQ(info.m_outerShadow->color.a, 0.0f);
    EXPECT_FLOAT_EQ(info.m_smallScore[2]->m_innerStrokeImg->color.a, 1.0f);
    EXPECT_FLOAT_EQ(info.m_smallScore[1]->m_innerStrokeImg->color.a, 0.0f);
    // The arrow sits over slot 2 and keeps bobbing in y.
    GameObject& arrow = info.m_indicatorImg->gameObject();
    // Read once the slide has had time to end, then used again after the bob has moved on: the
    // arrow may change in y but has to keep this x.
    const float slotX = CanvasX(info.m_smallScore[2]->gameObject(), canvas());
    EXPECT_NEAR(CanvasX(arrow, canvas()), slotX, 1e-3f);
    const float y0 = arrow.GetComponent<UI::RectTransform>()->anchoredPosition.y;
    scene.world.StepSeconds(0.2);
    EXPECT_NE(arrow.GetComponent<UI::RectTransform>()->anchoredPosition.y, y0);
    EXPECT_NEAR(CanvasX(arrow, canvas()), slotX, 1e-3f);

    // Past the fourth throw nothing changes on the slots.
    info.SetFocus(true, 4);
    scene.world.StepSeconds(0.55);
    EXPECT_FLOAT_EQ(info.m_smallScore[2]->m_innerStrokeImg->color.a, 1.0f);
    EXPECT_FLOAT_EQ(info.m_smallScore[4]->m_innerStrokeImg->color.a, 0.0f);

    // The 0 must not light slot 0 when focus is taken away: the loop below expects every slot to
    // be dark, including slot 2, which was still lit.
    info.SetFocus(false, 0);
    scene.world.StepSeconds(0.55);
    EXPECT_FLOAT_EQ(info.m_containerRect->anchoredPosition.x, info.m_containerXposes[0]);
    EXPECT_EQ(info.m_outerStrokeImg->color, glm::vec4(1.0f));
    EXPECT_FLOAT_EQ(info.m_outerShadow->color.a, PlayerInfo::kShadowAlpha);
    for (const auto& slot : info.m_smallScore)
    {
        EXPECT_FLOAT_EQ(slot->m_innerStrokeImg->color.a, 0.0f);
    }

    info.SetScore(14);
    info.SetDiscScore(1, 0);
    EXPECT_EQ(info.m_scoreTxt->text, "14");
    EXPECT_EQ(info.m_smallScore[1]->m_scoreTxt->text, "0");
    // The capture has to exist before the call, because it collects only lines logged while it is
    // alive. It puts the previous sink back when the test ends.
    Testing::LogCapture log;
    info.SetDiscScore(7, 3);
    EXPECT_TRUE(log.Contains("no score slot 7"));

    // Opening again (even mid-swing) restarts the one bob from the arrow's rest height.
    info.Init("Ann");
    // Leaves the arrow part-way through its swing. If the second Init took that height as its
    // base, or added a second bob to the first, the range measured below would shift.
    scene.world.StepSeconds(0.2);
    info.Init("Ann");
    float lowest = 1e9f;
    float highest = -1e9f;
    // The 90 frames cover 1.5 s at 60 frames a second. The height is sampled on each of them
    // because the extremes can fall between two frames, hence also the tolerance of 0.5.
    for (int i = 0; i < 90; ++i)
    {
        scene.world.Step();
        const float y = arrow.GetComponent<UI::RectTransform>()->anchoredPosition.y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    EXPECT_NEAR(highest, PlayerInfo::kIndicatorBobY, 0.5f);
    EXPECT_NEAR(lowest, 40.0f, 0.5f) << "the builder's rest height";
}

TEST_F(HudWidgetsTest, VsPlayerInfoSlidesInAndBouncesScores)
{
    // With a single name in the list, the opponent's random nickname is known in advance. Lower
    // case in the resource shows that the widget does the capitalising.
    NicknameGenerator::SetResource({"ziggy"});
    VsPlayerInfo& vs = HudBuilders::BuildVsPlayerInfo(canvas(), {0.0f, 750.0f});
    vs.Init("Me");
    EXPECT_EQ(vs.m_playerNameTextArray[0]->text, "Me");
    EXPECT_EQ(vs.m_playerNameTextArray[1]->text, "ZIGGY") << "the nickname in capitals";
    EXPECT_EQ(vs.m_playerRankTextArray[0]->text, "Rank 1") << "no save: progression 0";
    EXPECT_EQ(vs.m_scoreTextArray[1]->text, "0");
    UI::RectTransform& plate = *vs.m_playerInfoRectTfmArray[1];
    // 0.25 s is still inside the 0.3 s delay, so the plate must not have moved. Each position pair
    // holds the start in x and the end in y, both of them horizontal positions.
    scene.world.StepSeconds(0.25);
    EXPECT_FLOAT_EQ(plate.anchoredPosition.x, vs.m_playerInfoPosArray[1].x) << "waits 0.3 s";
    scene.world.StepSeconds(0.7);
    EXPECT_FLOAT_EQ(plate.anchoredPosition.x, vs.m_playerInfoPosArray[1].y);

    vs.UpdateValues(1, 12);
    EXPECT_EQ(vs.m_scores[1], 12);
    EXPECT_EQ(vs.m_scoreTextArray[1]->text, "12");
    UI::RectTransform& sweep = *vs.m_gradientFXRctTfmArray[1];
    EXPECT_FLOAT_EQ(sweep.anchoredPosition.x, vs.m_gradientFXPosArray[1].x);
    // A linear sweep is at the middle of its path at half time, so 0.3 s points to a length of
    // about 0.6 s. The next 0.35 s brings the total to 0.65 s, past the end. The tolerance of 12
    // units allows for frames not landing exactly on the middle.
    scene.world.StepSeconds(0.3);
    EXPECT_NEAR(sweep.anchoredPosition.x,
                (vs.m_gradientFXPosArray[1].x + vs.m_gradientFXPosArray[1].y) / 2.0f, 12.0f)
        << "a linear sweep";
    scene.world.StepSeconds(0.35);
    EXPECT_FLOAT_EQ(sweep.anchoredPosition.x, vs.m_gradientFXPosArray[1].y);
    EXPECT_FLOAT_EQ(ScaleOf(*vs.m_scoreTextArray[1]), 1.0f);
    // Sides are 0 for the player and 1 for the opponent, so 2 is out of range.
    vs.UpdateValues(2, 5);
    EXPECT_EQ(vs.m_scores[0], 0) << "an unknown side changes nothing";
}

TEST_F(HudWidgetsTest, OpponentRankStaysNearThePlayersAndNeverBelowOne)
{
    // Progression 0: r in [-2, 5) gives 1 for r <= 1 (four of seven draws) and 2..4 otherwise.
    Random random(1234);
    // The map is sorted by rank, so its first and last keys are the lowest and highest rank drawn,
    // and its size is the number of different ranks.
    std::map<int, int> counts;
    constexpr int kDraws = 7000;
    for (int i = 0; i < kDraws; ++i)
    {
        ++counts[VsPlayerDisplay::OpponentRank(0, random)];
    }
    EXPECT_EQ(counts.size(), 4u);
    EXPECT_EQ(counts.begin()->first, 1);
    EXPECT_EQ(counts.rbegin()->first, 4);
    // 7000 draws give about 4000 ones and about 1000 of each other rank. The margins of 150 and
    // 100 are each more than three standard deviations, and the fixed seed makes the counts
    // repeatable.
    EXPECT_NEAR(counts[1], kDraws * 4 / 7, 150);
    for (int rank = 2; rank <= 4; ++rank)
    {
        EXPECT_NEAR(counts[rank], kDraws / 7, 100) << rank;
    }
    // Further on, the whole range shows: 10 gives 8..14.
    counts.clear();
    // Here 10 - 2 = 8 and 10 + 4 = 14, so the floor of 1 never applies and all seven results stay
    // distinct.
    for (int i = 0; i < kDraws; ++i)
    {
        ++counts[VsPlayerDisplay::OpponentRank(10, random)];
    }
    EXPECT_EQ(counts.size(), 7u);
    EXPECT_EQ(counts.begin()->first, 8);
    EXPECT_EQ(counts.rbegin()->first, 14);
    EXPECT_EQ(VsPlayerDisplay::RankText(3), "Rank 3");
}

TEST_F(HudWidgetsTest, VsPlayerGaugeBarFollowsThePlayersShare)
{
    VsPlayerGauge& gauge = HudBuilders::BuildVsPlayerGauge(canvas(), {0.0f, 650.0f});
    EXPECT_EQ(gauge.m_gaugeSizeDelta, glm::vec2(50.0f, 36.0f)) << "the bar's size when made";
    UI::RectTransform& bar = *gauge.m_playerGaugeRctTfm;
    // Moves the bar away from its built width, so that the check after Init proves a reset. Init
    // must go back to the stored m_gaugeSizeDelta, not to the current 80.
    bar.sizeDelta.x = 80.0f;
    gauge.Init("Me");
    EXPECT_FLOAT_EQ(bar.sizeDelta.x, 50.0f);
    struct Case
    {
        float value, max, width;
    };
    // The width is 100 * value / max, so 3 of 4 gives 75. Each case starts where the last one
    // ended (50, 75, 50, 0, then 100), so neighbouring widths have to differ or the half-time
    // check would fail.
    for (const Case c : {Case{3, 4, 75}, Case{1, 2, 50}, Case{0, 5, 0}, Case{2, 2, 100}})
    {
        gauge.UpdateValues(0, 7, c.value, c.max);
        scene.world.StepSeconds(0.5);
        EXPECT_NE(bar.sizeDelta.x, c.width) << "still moving at half time";
        scene.world.StepSeconds(0.55);
        EXPECT_FLOAT_EQ(bar.sizeDelta.x, c.width) << c.value << "/" << c.max;
        EXPECT_FLOAT_EQ(bar.sizeDelta.y, 36.0f);
    }
    // A share of a zero maximum cannot be computed, so the bar must keep the 100 of the last case.
    gauge.UpdateValues(0, 7, 1, 0);
    scene.world.StepSeconds(1.1);
    EXPECT_FLOAT_EQ(bar.sizeDelta.x, 100.0f) << "a zero maximum leaves the bar";
    EXPECT_EQ(gauge.m_scoreTextArray[0]->text, "7");
}

TEST_F(HudWidgetsTest, BannerPlaysItsClipOnceAtATimeAndHidesAtTheEndEvent)
{
    BannerAnimator& banner = HudBuilders::BuildBanner(canvas(), {0.0f, 300.0f});
    GameObject& object = banner.gameObject();
    Animator& animator = *banner.m_animator;
    Transform& slide = object.Find("Slide")->transform();
    EXPECT_FALSE(object.activeSelf());

    // Taken before the call, so the measured time includes the frames the animator needs to enter
    // the clip.
    const double shownAt = Time::time;
    banner.ShowBanner(true);
    EXPECT_TRUE(object.activeSelf());
    EXPECT_EQ(banner.m_text->text, "YOUR TURN");
    EXPECT_TRUE(animator.GetBool("player"));
    scene.world.Step();
    scene.world.Step();
    EXPECT_EQ(animator.currentStateName(), "PlayerTurn");
    EXPECT_LT(slide.localPosition().x, 0.0f) << "comes in from the left";
    scene.world.StepSeconds(0.5);
    EXPECT_NEAR(slide.localPosition().x, 0.0f, 1e-3f) << "held in the middle";

    // A second call while it shows changes nothing.
    banner.ShowBanner(false);
    EXPECT_EQ(banner.m_text->text, "YOUR TURN");
    EXPECT_TRUE(animator.GetBool("player"));
    EXPECT_EQ(animator.currentStateName(), "PlayerTurn");

    // 32 frames have passed by now and the banner should go after about 92, so 120 more leave
    // ample room. ASSERT stops the test here, since the second showing below needs the first to be
    // over.
    ASSERT_TRUE(scene.world.StepUntil([&] { return !object.activeSelf(); }, 120));
    EXPECT_NEAR(Time::time - shownAt, 1.5 + 2.0 / 60.0, 1.5 / 60.0) << "switched off by the clip's end event";
    EXPECT_EQ(animator.currentStateName(), "Idle");

    banner.ShowBanner(false);
    EXPECT_TRUE(object.activeSelf()) << "after the end event the next call plays again";
    EXPECT_EQ(banner.m_text->text, "'S TURN") << "no level: the opponent has no name";
    scene.world.Step(2);
    EXPECT_EQ(animator.currentStateName(), "OpponentTurn");
    EXPECT_GT(slide.localPosition().x, 0.0f) << "comes in from the right";
    ASSERT_TRUE(scene.world.StepUntil([&] { return !object.activeSelf(); }, 120));

    // The opponent's name is put in capitals before the ending is added, while the player's own
    // text ignores the name.
    EXPECT_EQ(BannerAnimator::BannerText(false, "Rex the Cat"), "REX THE CAT'S TURN");
    EXPECT_EQ(BannerAnimator::BannerText(true, "Rex"), "YOUR TURN");
}

TEST_F(HudWidgetsTest, HudKeyPopsInAlongItsCurveAndShrinksLinearly)
{
    HUDKey& key = HudBuilders::BuildHudKey(canvas(), {400.0f, 800.0f});
    Transform& icon = key.m_keyImg->gameObject().transform();
    key.ResetAll();
    EXPECT_FLOAT_EQ(icon.localScale().x, 0.0f);
    // The first argument is the target state and the second asks for it at once. With false,
    // frames have to be stepped; with true, as at the end of this test, the scale is right without
    // any step.
    key.SetVisible(true, false);
    scene.world.StepSeconds(0.6);
    EXPECT_GT(icon.localScale().x, 1.05f) << "the designer curve overshoots";
    scene.world.StepSeconds(0.45);
    EXPECT_FLOAT_EQ(icon.localScale().x, 1.0f);
    key.SetVisible(false, false);
    // Hiding takes about 1 s, so a linear shrink is near 0.5 here. The next 0.55 s runs past the
    // end.
    scene.world.StepSeconds(0.5);
    EXPECT_NEAR(icon.localScale().x, 0.5f, 0.02f) << "hiding is linear";
    scene.world.StepSeconds(0.55);
    EXPECT_FLOAT_EQ(icon.localScale().x, 0.0f);
    key.SetVisible(true, true);
    EXPECT_FLOAT_EQ(icon.localScale().x, 1.0f);
    key.SetVisible(false, true);
    EXPECT_FLOAT_EQ(icon.localScale().x, 0.0f);
}

TEST_F(HudWidgetsTest, LevelGaugeShowsItsTextsAndFill)
{
    LevelGaugeProgression& gauge = HudBuilders::BuildLevelGauge(canvas(), {0.0f, 850.0f});
    gauge.SetTexts("4", "5");
    // The fill is checked without stepping a frame, so UpdateGauge has to set it directly.
    gauge.UpdateGauge(0.4f);
    EXPECT_EQ(gauge.m_levelTextArray[0]->text, "4");
    EXPECT_EQ(gauge.m_levelTextArray[1]->text, "5");
    EXPECT_FLOAT_EQ(gauge.m_gaugeImg->fillAmount, 0.4f);
}

TEST_F(HudWidgetsTest, LevelProgressionMarksDoneCurrentAndFutureDots)
{
    LevelProgressionContainer& strip = HudBuilders::BuildLevelProgression(canvas(), {0.0f, 0.0f}, 4);
    // With 4 dots per world, level 5 is world 5 / 4 = 1 and dot 5 % 4 = 1. Dot 0 is therefore done
    // and dots 2 and 3 are still to come.
    strip.UpdateProgress(5);
    EXPECT_EQ(strip.worldIndex(), 1);
    const auto& colors = strip.m_fillColors;
    EXPECT_EQ(strip.m_fillImgArray[0]->color, colors[LevelProgressionContainer::Done]);
    EXPECT_EQ(strip.m_fillImgArray[1]->color, colors[LevelProgressionContainer::Current]);
    EXPECT_EQ(strip.m_fillImgArray[2]->color, colors[LevelProgressionContainer::Future]);
    EXPECT_EQ(strip.m_fillImgArray[3]->color, colors[LevelProgressionContainer::Future]);
    // Dot 1 is both the current and the bonus dot here. The width of 50 goes with the bonus: dot 1
    // still measures 50 at the end, when dot 0 is current.
    const float widths[] = {30.0f, 50.0f, 30.0f, 30.0f};
    for (std::size_t dot = 0; dot < 4; ++dot)
    {
        EXPECT_FLOAT_EQ(strip.m_levelLayoutElementArray[dot]->preferredWidth, widths[dot]) << dot;
        EXPECT_EQ(strip.m_bonusIconGOArray[dot]->activeSelf(), dot == 1) << dot;
    }
    // World 1 of two previews: this world shows the second sprite, the next one the first.
    EXPECT_EQ(strip.m_worldPreviewImgArray[0]->spriteName.name, UiIcons::TextureName("star"));
    EXPECT_EQ(strip.m_worldPreviewImgArray[1]->spriteName.name, UiIcons::TextureName("home"));
    EXPECT_EQ(strip.m_worldPreviewImgArray[0]->sprite, UiIcons::Get("star"));

    // The current dot blinks towards the blink colour and back, endlessly.
    const glm::vec4 current = colors[LevelProgressionContainer::Current];
    const glm::vec4 blink = colors[LevelProgressionContainer::CurrentBlink];
    // The blink takes 0.7 s each way: 0.35 s is half way, 0.7 s is the blink colour and 1.4 s is
    // back at the start. Blue alone is compared, with a margin for frame steps.
    scene.world.StepSeconds(0.35);
    EXPECT_NEAR(strip.m_fillImgArray[1]->color.b, (current.b + blink.b) / 2.0f, 0.03f);
    scene.world.StepSeconds(0.35);
    EXPECT_NEAR(strip.m_fillImgArray[1]->color.b, blink.b, 0.03f);
    scene.world.StepSeconds(0.7);
    EXPECT_NEAR(strip.m_fillImgArray[1]->color.b, current.b, 0.03f);
    EXPECT_EQ(strip.m_fillImgArray[0]->color, colors[LevelProgressionContainer::Done])
        << "only one dot blinks";

    // A new world starts on dot 0; the old blink stops.
    strip.UpdateProgress(8);
    EXPECT_EQ(strip.worldIndex(), 2);
    scene.world.StepSeconds(0.35);
    EXPECT_EQ(strip.m_fillImgArray[1]->color, colors[LevelProgressionContainer::Future]);
    EXPECT_NE(strip.m_fillImgArray[0]->color, current);
    EXPECT_EQ(strip.m_worldPreviewImgArray[0]->spriteName.name, UiIcons::TextureName("home"));

    // The layout (placed before each draw) gives the bonus dot its width.
    UI::LayoutRebuilder::Rebuild(canvas());
    EXPECT_FLOAT_EQ(strip.m_levelLayoutElementArray[1]->GetComponent<UI::RectTransform>()->rect().size.x,
                    50.0f);
}

} // namespace
} // namespace Corvel
