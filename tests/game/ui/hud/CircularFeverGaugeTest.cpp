/*
 * Runs the fever gauge and the turn banner inside a headless game and checks them as simulated
 * time is stepped. The gauge tests share a fixture that enters the match with an empty gauge and
 * records each fever change. They then feed the gauge through UpdateGaugeFill and read its fill,
 * colours and events at chosen moments. The banner test boots its own game, because it needs a
 * loaded level and a named opponent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/presentation/Character.h"
#include "game/presentation/IconRenderer.h"
#include "game/ui/hud/BannerAnimator.h"
#include "game/ui/hud/CircularFeverGauge.h"
#include "game/ui/hud/HudBuilders.h"
#include "support/GameWorld.h"

namespace Corvel
{
namespace
{

/// The game booted headless with a fever gauge on a canvas of its own, the match under way.
class CircularFeverGaugeTest : public ::testing::Test
{
protected:
    CircularFeverGaugeTest()
    {
        GameObject& canvas = game.world().runtime().CreateObject("Canvas");
        canvas.AddComponent<UI::Canvas>();
        canvas.AddComponent<UI::RectTransform>();
        gauge = &HudBuilders::BuildFeverGauge(canvas, {380.0f, 700.0f});
        // The action belongs to the class rather than to this gauge, and the handler writes to
        // events through this fixture, so the subscription is kept as a member.
        feverSub = CircularFeverGauge::OnFeverStatusChangeAction.Subscribe([this](bool on)
                                                                           { events.push_back(on); });
        // After the manager's first frame, which puts the game in the menu.
        game.world().Step();
        GameManager::Instance()->SetGameState(GameState::InGame);
        // Each test starts from zero fill.
        gauge->ResetAll();
    }

    // Declared first, so it is destroyed last, after the subscription.
    Testing::GameWorld game;
    CircularFeverGauge* gauge = nullptr;
    Subscription feverSub;
    std::vector<bool> events;
};

TEST_F(CircularFeverGaugeTest, FiveStepsStartAFiveSecondFeverThatIgnoresSteps)
{
    // A fifth of the gauge per step, hence five steps to fill it.
    EXPECT_FLOAT_EQ(gauge->feverIncreaseValue(), 0.2f);
    for (int step = 1; step <= 4; ++step)
    {
        // An amount of -1 adds feverIncreaseValue. The false asks for a tween, where true sets the
        // fill at once.
        gauge->UpdateGaugeFill(-1.0f, false, true);
        // Long enough for the fill tween to end, so the value can be compared almost exactly.
        game.world().StepSeconds(0.6);
        EXPECT_NEAR(gauge->fillAmount(), 0.2f * static_cast<float>(step), 1e-5f) << step;
        EXPECT_FALSE(gauge->feverModeActive());
    }
    EXPECT_TRUE(events.empty());
    gauge->UpdateGaugeFill(-1.0f, false, true);
    ASSERT_TRUE(game.world().StepUntil([&] { return gauge->feverModeActive(); }, 40));
    EXPECT_EQ(events, std::vector<bool>{true});
    // A 5 s drain at 60 frames per second loses 1/300 per frame.
    EXPECT_NEAR(gauge->fillAmount(), 1.0f, 1.0f / 300.0f + 1e-5f) << "full, one frame of drain at most";

    // Steps during the fever are ignored; the fill drains linearly over 5 s.
    game.world().StepSeconds(1.0);
    gauge->UpdateGaugeFill(-1.0f, false, true);
    gauge->UpdateGaugeFill(0.5f, true, false);
    // The target is already 0 because the fever drains towards it; an accepted step would have
    // raised it.
    EXPECT_FLOAT_EQ(gauge->targetFillAmount(), 0.0f);
    game.world().StepSeconds(1.5);
    // 2.5 s of the 5 have passed, so half is left.
    EXPECT_NEAR(gauge->fillAmount(), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(gauge->m_feverfillImg->color.a, 1.0f) << "the fever's own fill shows";
    game.world().StepSeconds(2.4);
    // The end is bracketed: 4.9 s in the fever still runs, and 5.05 s in it is over.
    EXPECT_TRUE(gauge->feverModeActive());
    game.world().StepSeconds(0.15);
    EXPECT_FALSE(gauge->feverModeActive());
    // Comparing the whole list also catches a repeated or misplaced event.
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(gauge->m_feverfillImg->color.a, 0.0f) << "decorations off at once";

    // Filling again after the fever.
    gauge->UpdateGaugeFill(-1.0f, true, false);
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.2f);
}

TEST_F(CircularFeverGaugeTest, AFullGaugeStartsNoFeverOutsideTheMatch)
{
    GameManager::Instance()->SetGameState(GameState::InMenu);
    gauge->UpdateGaugeFill(3.0f, true, false);
    EXPECT_FLOAT_EQ(gauge->targetFillAmount(), 1.0f) << "clamped to full";
    // The check is repeated over ten frames, as the fever is started by the frame update and not
    // by the fill call.
    game.world().Step(10);
    EXPECT_FALSE(gauge->feverModeActive());
    EXPECT_TRUE(events.empty());
    GameManager::Instance()->SetGameState(GameState::InGame);
    // One frame after the state changes is enough; the gauge needs no further fill.
    game.world().Step();
    EXPECT_TRUE(gauge->feverModeActive()) << "full and in the match: the fever starts";
}

TEST_F(CircularFeverGaugeTest, TheDrainWaitsWhileAFillTweenRuns)
{
    gauge->m_gaugeDecreaseOnTime = true;
    gauge->m_gaugeDecreaseSpeed = 0.5f;
    // Stays below full, so no fever starts and the drain seen below is the gauge's own.
    gauge->UpdateGaugeFill(0.6f, false, false);
    float previous = gauge->fillAmount();
    while (gauge->fillTweenActive())
    {
        game.world().Step();
        EXPECT_GE(gauge->fillAmount(), previous) << "no drain during the tween";
        previous = gauge->fillAmount();
    }
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.6f);
    game.world().StepSeconds(0.4);
    // 0.4 s at 0.5 per second takes 0.2 off 0.6. The tolerance covers about one frame of drain,
    // 0.0083.
    EXPECT_NEAR(gauge->fillAmount(), 0.4f, 0.01f) << "0.5 per second once the tween is done";
    game.world().StepSeconds(1.0);
    // Another second would take 0.5 from the 0.4 left, so this also checks that the fill stops at
    // zero.
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(gauge->targetFillAmount(), 0.0f);
}

TEST_F(CircularFeverGaugeTest, ColoursFollowTheFillAndTheCancelFlashesAndReturns)
{
    // Set at once, so the colours can be read without stepping.
    gauge->UpdateGaugeFill(0.5f, true, false);
    const glm::vec4 expected = gauge->m_fillColorGradient.Evaluate(0.5f);
    EXPECT_EQ(gauge->m_fillBackColorImg->color, expected);
    EXPECT_EQ(gauge->m_iconBackImg->color, expected);

    gauge->CancelGaugeFX();
    EXPECT_TRUE(gauge->inCancelAnimation());
    game.world().StepSeconds(0.35);
    const glm::vec4 flashed = gauge->m_fillBackColorImg->color;
    // The flash is sampled on its way out and back, hence a tolerance rather than an exact match.
    EXPECT_NEAR(flashed.r, gauge->m_badColor.r, 0.03f) << "out to the bad colour";
    EXPECT_NEAR(gauge->m_iconBackImg->color.g, gauge->m_badColor.g, 0.03f);
    game.world().StepSeconds(0.4);
    EXPECT_FALSE(gauge->inCancelAnimation());
    // One more frame passes before the colour is compared exactly.
    game.world().Step();
    EXPECT_EQ(gauge->m_fillBackColorImg->color, expected) << "and back to the fill colour";

    // The step effect: the sweep turns 370 degrees back and fades.
    gauge->OnFillFx();
    Transform& sweep = gauge->m_fillFXImg->gameObject().transform();
    game.world().StepSeconds(0.5);
    EXPECT_GT(gauge->m_fillFXImg->color.a, 0.0f);
    game.world().StepSeconds(0.55);
    // A turn of -370 degrees ends at -10. Adding 360 and taking the remainder gives 350 whether
    // the angle is reported as -10 or as 350.
    EXPECT_NEAR(std::fmod(sweep.localEulerAngles().z + 360.0f, 360.0f), 350.0f, 0.1f);
    EXPECT_FLOAT_EQ(gauge->m_fillFXImg->color.a, 0.0f);
    EXPECT_FLOAT_EQ(gauge->m_iconAddImg->color.a, 0.0f);
    // The icon ends invisible but still enlarged; ResetAll below must bring its scale back to 1.
    EXPECT_NEAR(gauge->m_iconAddImg->gameObject().transform().localScale().x, 1.3f, 1e-4f);

    gauge->ResetAll();
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(gauge->m_iconAddImg->gameObject().transform().localScale().x, 1.0f);
    // After a reset the icon's back has its own resting colour, not the gradient's.
    EXPECT_EQ(gauge->m_iconBackImg->color, gauge->m_iconBackColor);
}

TEST(BannerCharacterTest, ShowsTheActingCharactersIconAndTheOpponentsName)
{
    Testing::GameWorld game;
    ASSERT_TRUE(game.StepUntilLevelLoaded());
    GameObject& canvas = game.world().runtime().CreateObject("Canvas");
    canvas.AddComponent<UI::Canvas>();
    canvas.AddComponent<UI::RectTransform>();
    BannerAnimator& banner = HudBuilders::BuildBanner(canvas, {0.0f, 300.0f});

    // The opponent is dressed once the search for one is over.
    const Character& opponent = *GameManager::Instance()->level()->opponent;
    ASSERT_TRUE(game.world().StepUntil([&] { return !opponent.characterName.empty(); }, 1200));
    const auto& characters =
        ApplicationManager::assets().unlockableContentInfoArray(ApplicationManager::config().theme).front();
    // The first content group and the first saved data entry belong together: the saved ID is used
    // as an index into that group's array.
    const UnlockableContent& playerSkin = characters.unlockableContentArray[static_cast<std::size_t>(
        ApplicationManager::datas().unlockableContentDataArray().front().currentUnlockableContentID)];
    // Headless runs draw no icons: stand-ins under the icon renderer's names.
    const TexturePtr playerIcon = std::make_shared<Texture>(4, 4, "player");
    const TexturePtr opponentIcon = std::make_shared<Texture>(4, 4, "opponent");
    TextureLibrary::Register(IconRenderer::IconName(playerSkin.contentToLoad), playerIcon);
    TextureLibrary::Register(IconRenderer::IconName(opponent.characterSkin().contentToLoad), opponentIcon);

    banner.ShowBanner(false);
    std::string name = opponent.characterName;
    for (char& c : name)
    {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(banner.m_text->text, name + "'S TURN");
    EXPECT_EQ(banner.m_characterImgs[0]->sprite, opponentIcon);
    // The banner switches itself off when its show is over; the second show starts from that
    // state.
    ASSERT_TRUE(game.world().StepUntil([&] { return !banner.gameObject().activeSelf(); }, 200));
    banner.ShowBanner(true);
    EXPECT_EQ(banner.m_text->text, "YOUR TURN");
    EXPECT_EQ(banner.m_characterImgs[0]->sprite, playerIcon);
}

} // namespace
} // namespace Corvel
