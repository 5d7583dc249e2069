/*
 * Runs the gauge inside a booted headless game and checks its bar, texts, objects, events and
 * saved progression as wins are counted. GaugeRig puts a save on disk, boots the game on it, waits
 * for the level and only then builds the gauge; its Win method opens the gauge, animates it and
 * steps the world until the finish event. The tests then compare three views of the same
 * progression: what the gauge shows, what the game's data holds and, in two tests, what reached
 * the save file. Opening the gauge must come before animating it, since opening sets the starting
 * look.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/ItemUnlockGauge.h"
#include "game/meta/ItemUnlockGaugeBuilder.h"
#include "game/ui/UiIcons.h"
#include "support/GameWorld.h"
#include "support/TempFolder.h"

using namespace Corvel;
using Corvel::Testing::GameWorld;

namespace
{
/// The game booted headless with nothing on screen, the gauge built by its own builder, and
/// `levelCountToUnlockBonus` wins to fill it.
struct GaugeRig
{
    explicit GaugeRig(int levelCountToUnlockBonus, float savedProgression = 0.0f)
        : GaugeRig(Setup(levelCountToUnlockBonus, savedProgression))
    {
    }

    /// The game booted on the save file of `saveFolder` (a game played earlier).
    GaugeRig(int levelCountToUnlockBonus, const std::filesystem::path& saveFolder)
        : GaugeRig(
              [&]
              {
                  GameWorld::Setup setup = Setup(levelCountToUnlockBonus, 0.0f);
                  // Replaces the hook that Setup installed, so the copied save is the one the game
                  // boots on and the 0.0f passed above has no effect. copy_file is given no
                  // overwrite option, so it fails if the folder already holds a save.
                  setup.prepareData = [saveFolder](const std::filesystem::path& folder)
                  { std::filesystem::copy_file(SavedDatas::Path(saveFolder), SavedDatas::Path(folder)); };
                  return setup;
              }())
    {
    }

    explicit GaugeRig(GameWorld::Setup setup) : game(std::move(setup))
    {
        // The boot reads the save during its first frames: the gauge opens on a loaded game.
        EXPECT_TRUE(game.StepUntilLevelLoaded());
        GameObject& screen = game.world().runtime().CreateObject("Screen");
        screen.AddComponent<UI::RectTransform>()->sizeDelta = glm::vec2(1080.0f, 1920.0f);
        // The rig only points at the gauge; the object belongs to the runtime inside `game` and
        // must not be used after it.
        gauge = &BuildItemUnlockGauge(screen, glm::vec2(0.0f));
    }

    // Static because the delegating constructors call it before the rig exists. The hooks capture
    // their numbers by value, as they run after this call has returned.
    static GameWorld::Setup Setup(int levelCountToUnlockBonus, float savedProgression)
    {
        GameWorld::Setup setup;
        setup.mainMenu = false;
        setup.physics = false;
        setup.editContent = [levelCountToUnlockBonus](GameConfig& config, GameAssets&)
        { config.meta.levelCountToUnlockBonus = levelCountToUnlockBonus; };
        setup.prepareData = [savedProgression](const std::filesystem::path& folder)
        { Testing::WriteSave(folder, [&](GameDatas& d) { d.SetLevelGiftProgression(savedProgression); }); };
        return setup;
    }

    // What one win showed and stored, gathered so that a test can compare several wins after the
    // gauge has moved on.
    struct Fill
    {
        std::string initialText;
        std::string finalText;
        bool completed = false;
        float saved = -1.0f;
        double seconds = 0.0; ///< from AnimateGauge to the event
    };

    /// One won level: the panel opens on the gauge, then fills it; steps until the event.
    Fill Win()
    {
        Fill fill;
        gauge->SetInstantInitValue(UiIcons::Get("star"));
        // Read between opening and animating: this is the resting text, which may carry decimals,
        // while the text read after the event is rounded.
        fill.initialText = Text();
        std::optional<bool> finished;
        // The event is static, not tied to one gauge, so the handler is subscribed for this win
        // only and writes to a local.
        Subscription subscription =
            ItemUnlockGauge::onAnimationFinishAction.Subscribe([&](bool completed) { finished = completed; });
        const double start = Time::time;
        gauge->AnimateGauge();
        // The cap of 600 keeps a gauge that never finishes from hanging the test. The failure is
        // recorded without leaving the method, which is why the result is read below with
        // value_or.
        EXPECT_TRUE(game.world().StepUntil([&] { return finished.has_value(); }, 600));
        fill.seconds = Time::time - start;
        fill.completed = finished.value_or(false);
        fill.finalText = Text();
        fill.saved = game.datas().levelGiftProgression();
        return fill;
    }

    std::string Text() const { return gauge->m_completionPercentTxt->text; }
    bool Active(const std::vector<Ref<GameObject>>& objects) const
    {
        // An empty list counts as not active, so a gauge built without these objects fails the
        // check instead of passing it. A null reference fails it too.
        bool all = !objects.empty();
        for (const Ref<GameObject>& o : objects)
        {
            all = all && o && o->activeSelf();
        }
        return all;
    }

    GameWorld game;
    ItemUnlockGauge* gauge = nullptr;
};
} // namespace

// Walks whole gauges of 4 and 12 wins. With 4, the first three wins save 0.25, 0.5 and 0.75, and
// the fourth completes and saves 0, ready for the next item.
TEST(ItemUnlockGauge, TheGaugeFillsOneStepPerWinAndCompletesOnTheLastOne)
{
    struct Case
    {
        int levelCountToUnlockBonus;
        std::vector<std::string> texts; ///< shown after each fill that does not complete
    };
    // Each list is one shorter than its step count, because the completing win is checked
    // separately. With 12 steps, 1/12 is 8.33 and shows as 8%, 2/12 is 16.67 and shows as 17%.
    const Case cases[] = {
        {4, {"25%", "50%", "75%"}},
        {12, {"8%", "17%", "25%", "33%", "42%", "50%", "58%", "67%", "75%", "83%", "92%"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.levelCountToUnlockBonus);
        GaugeRig rig(c.levelCountToUnlockBonus);
        ItemUnlockGauge& gauge = *rig.gauge;
        const float timer = gauge.m_gaugeTimer;
        for (std::size_t win = 0; win < c.texts.size(); ++win)
        {
            SCOPED_TRACE(win);
            const GaugeRig::Fill fill = rig.Win();
            EXPECT_FALSE(fill.completed);
            EXPECT_EQ(fill.finalText, c.texts[win]);
            EXPECT_FLOAT_EQ(fill.saved, float(win + 1) / float(c.levelCountToUnlockBonus));
            EXPECT_NEAR(fill.seconds, timer + ItemUnlockGauge::kNotCompletedHold, 0.05);
            EXPECT_FLOAT_EQ(gauge.m_gaugeRectTfm->sizeDelta.x, fill.saved * gauge.m_gaugeFullWidth);
            EXPECT_TRUE(rig.Active(gauge.m_notCompleteGOArray));
            // Checked on the object itself: a false result from Active could mean that just one
            // object of the list is hidden.
            EXPECT_FALSE(gauge.m_completedGOArray.front()->activeSelf());
        }
        const GaugeRig::Fill last = rig.Win();
        EXPECT_TRUE(last.completed);
        EXPECT_EQ(last.finalText, "100%");
        // Completion stores 0, not 1, although the text still reads 100%.
        EXPECT_EQ(last.saved, 0.0f);
        // A completing fill reports later than a plain one: it waits kCompleteDelay after the bar
        // is full, then holds for its own time.
        EXPECT_NEAR(last.seconds, timer + ItemUnlockGauge::kCompleteDelay + ItemUnlockGauge::kCompletedHold,
                    0.05);
        EXPECT_TRUE(rig.Active(gauge.m_completedGOArray));
        EXPECT_FALSE(gauge.m_notCompleteGOArray.front()->activeSelf());

        // The next win starts from an empty bar, with the not-complete look back.
        const GaugeRig::Fill next = rig.Win();
        EXPECT_EQ(next.initialText, "0%");
        EXPECT_FALSE(next.completed);
        EXPECT_EQ(next.finalText, c.texts.front());
        EXPECT_TRUE(rig.Active(gauge.m_notCompleteGOArray));

        // Every step reached the save file.
        ASSERT_TRUE(rig.game.datas().SaveDatas());
        // Read back from disk, not from memory. The extra win after completion is the first of a
        // new gauge, so the file holds one step, 0.25 with 4 steps.
        EXPECT_FLOAT_EQ(rig.game.ReadSave().levelGiftProgression, 1.0f / float(c.levelCountToUnlockBonus));
    }
}

// The same progression is written two ways: the fill ends on "33%", and the next opening shows it
// unrounded. In single precision a third times 100 comes to 33.333336, hence the odd digits.
TEST(ItemUnlockGauge, AThirdStepShowsItsDecimalsAtRestAndRoundsWhileFilling)
{
    GaugeRig rig(3);
    const GaugeRig::Fill first = rig.Win();
    EXPECT_EQ(first.initialText, "0%");
    EXPECT_EQ(first.finalText, "33%");
    const GaugeRig::Fill second = rig.Win();
    EXPECT_EQ(second.initialText, "33.333336%");
    EXPECT_EQ(second.finalText, "67%");
    const GaugeRig::Fill third = rig.Win();
    EXPECT_EQ(third.initialText, "66.66667%");
    EXPECT_TRUE(third.completed);
    EXPECT_EQ(third.saved, 0.0f);
}

TEST(ItemUnlockGauge, TheFillAnimatesTheBarTheTextAndTheGlowThenPunchesOnCompletion)
{
    // Half full with two wins needed, so the single fill below is the completing one.
    GaugeRig rig(2, 0.5f);
    ItemUnlockGauge& gauge = *rig.gauge;
    gauge.SetInstantInitValue(UiIcons::Get("star"));
    EXPECT_EQ(gauge.m_perviewImg->sprite, UiIcons::Get("star"));
    EXPECT_EQ(rig.Text(), "50%");
    EXPECT_EQ(gauge.m_innerGaugeRawImg->color.a, 0.0f);
    const float full = gauge.m_gaugeFullWidth;
    EXPECT_FLOAT_EQ(gauge.m_gaugeRectTfm->sizeDelta.x, 0.5f * full);

    // A list rather than one flag, so that a second event would be noticed.
    std::vector<bool> events;
    Subscription subscription = ItemUnlockGauge::onAnimationFinishAction.Subscribe(
        [&](bool completed) { events.push_back(completed); });
    gauge.AnimateGauge();
    // No step has run since AnimateGauge, so the data changes at once, not when the bar arrives. A
    // panel closed halfway therefore loses nothing.
    EXPECT_EQ(rig.game.datas().levelGiftProgression(), 0.0f) << "the win counts from the start of the fill";
    EXPECT_TRUE(rig.game.datas().dirty);

    rig.game.world().StepSeconds(0.5);
    const float midWidth = gauge.m_gaugeRectTfm->sizeDelta.x;
    EXPECT_GT(midWidth, 0.5f * full);
    EXPECT_LT(midWidth, full);
    EXPECT_EQ(gauge.m_innerGaugeRawImg->color.a, 1.0f) << "the glow is in";
    const std::string midText = rig.Text();
    EXPECT_NE(midText, "50%");
    EXPECT_EQ(midText.find('.'), std::string::npos) << "whole percents while filling: " << midText;

    // With the half second above, this looks at the gauge kCompleteDelay + 1.1 seconds after the
    // start: past the switch to the completed look, but early enough to catch the punch and the
    // fading glow.
    rig.game.world().StepSeconds(0.5 + ItemUnlockGauge::kCompleteDelay + 0.1);
    EXPECT_FLOAT_EQ(gauge.m_gaugeRectTfm->sizeDelta.x, full);
    EXPECT_EQ(rig.Text(), "100%");
    EXPECT_LT(gauge.m_innerGaugeRawImg->color.a, 1.0f) << "the glow fades out";
    EXPECT_TRUE(rig.Active(gauge.m_completedGOArray));
    const glm::vec3 punched = gauge.m_parentRectTfm->gameObject().transform().localScale();
    EXPECT_GT(punched.x, 1.0f) << "the punch swells the gauge";

    rig.game.world().StepSeconds(ItemUnlockGauge::kCompletedHold);
    EXPECT_EQ(events, std::vector<bool>{true}) << "raised once";
    EXPECT_EQ(gauge.m_innerGaugeRawImg->color.a, 0.0f);
    EXPECT_NEAR(gauge.m_parentRectTfm->gameObject().transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_FALSE(gauge.animating());
}

// Adding 1/steps repeatedly can miss 1 in floating point; ten times 0.1f gives slightly more than
// 1. The last win must complete regardless, and the one before it must not.
TEST(ItemUnlockGauge, TheLastOfAnyNumberOfStepsCompletesWhateverTheFloatSumsComeTo)
{
    bool someSumIsNotOne = false;
    for (const int steps : {1, 2, 3, 4, 7, 10, 12, 25, 49, 100})
    {
        SCOPED_TRACE(steps);
        float sum = 0.0f;
        for (int i = 0; i < steps; ++i)
        {
            sum += 1.0f / static_cast<float>(steps);
        }
        // The exact comparison is intended: the test needs at least one step count whose sum is
        // off by a rounding error.
        someSumIsNotOne = someSumIsNotOne || sum != 1.0f;

        GaugeRig rig(steps);
        // Two gauges in a row, so the second one starts from the value that completion left
        // behind.
        for (int win = 1; win <= 2 * steps; ++win)
        {
            // A panel closed while filling: the win is counted all the same.
            rig.gauge->SetInstantInitValue(nullptr);
            rig.gauge->AnimateGauge();
            rig.game.world().Step();
            // With 4 steps, wins 4 and 8 are last, and win 5 should leave 5 % 4 = 1 step, or 0.25.
            // With 1 step each win is last.
            const bool last = win % steps == 0;
            EXPECT_EQ(rig.gauge->completesOnThisFill(), last) << "win " << win;
            if (last)
            {
                EXPECT_EQ(rig.game.datas().levelGiftProgression(), 0.0f) << "win " << win;
            }
            else
            {
                EXPECT_NEAR(rig.game.datas().levelGiftProgression(), float(win % steps) / float(steps), 1e-5f)
                    << "win " << win;
            }
        }
    }
    EXPECT_TRUE(someSumIsNotOne) << "the table should hold a step count whose float sum misses 1";
}

// The gauge writes values from 0 up to but not including 1, as completing stores 0. A saved 1.0 is
// therefore out of range just like -0.5 and 3.0, and is read as an empty gauge.
TEST(ItemUnlockGauge, ASavedProgressionTheGaugeCouldNotHaveWrittenStartsAfresh)
{
    for (const float saved : {-0.5f, 1.0f, 3.0f})
    {
        SCOPED_TRACE(saved);
        GaugeRig rig(4, saved);
        rig.gauge->SetInstantInitValue(nullptr);
        EXPECT_EQ(rig.Text(), "0%");
        EXPECT_EQ(rig.gauge->m_gaugeRectTfm->sizeDelta.x, 0.0f);
        EXPECT_EQ(rig.Win().saved, 0.25f);
    }
}

TEST(ItemUnlockGauge, PercentTextsFollowTheGamesFormats)
{
    struct Case
    {
        float percent;
        const char* text;
        const char* rounded;
    };
    // Halves round to the even neighbour: 12.5 gives 12% but 37.5 gives 38%. Rounding halves up
    // would break the first of these.
    const Case cases[] = {
        {0.0f, "0%", "0%"},
        {25.0f, "25%", "25%"},
        {100.0f, "100%", "100%"},
        {12.5f, "12.5%", "12%"},
        {37.5f, "37.5%", "38%"},
        {33.333336f, "33.333336%", "33%"},
        {66.66667f, "66.66667%", "67%"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ItemUnlockGauge::PercentText(c.percent), c.text);
        EXPECT_EQ(ItemUnlockGauge::RoundedPercentText(c.percent), c.rounded) << c.percent;
    }
}

TEST(ItemUnlockGauge, TheProgressionSurvivesARestartThroughTheSaveFile)
{
    // Declared outside the inner block so that the save outlives the first game.
    Testing::TempFolder kept;
    {
        GaugeRig rig(4);
        rig.Win();
        EXPECT_EQ(rig.Win().saved, 0.5f);
        // The application's own debounced save writes it, as after any won level.
        ApplicationManager::SaveGameDatas();
        // SaveGameDatas does not write at once; the world has to run past the delay. The cleared
        // dirty flag shows that the write happened before the file is copied.
        rig.game.world().StepSeconds(ApplicationManager::kSaveDelaySeconds + 0.2);
        EXPECT_FALSE(rig.game.datas().dirty);
        std::filesystem::copy_file(SavedDatas::Path(rig.game.dataFolder()), SavedDatas::Path(kept.path()));
    }

    // Same step count as before the restart, so the stored 0.5 stands for two wins of four.
    GaugeRig restarted(4, kept.path());
    EXPECT_EQ(restarted.game.datas().levelGiftProgression(), 0.5f);
    ItemUnlockGauge& gauge = *restarted.gauge;
    gauge.SetInstantInitValue(UiIcons::Get("star"));
    EXPECT_EQ(restarted.Text(), "50%");
    EXPECT_FLOAT_EQ(gauge.m_gaugeRectTfm->sizeDelta.x, 0.5f * gauge.m_gaugeFullWidth);
    const GaugeRig::Fill third = restarted.Win();
    EXPECT_EQ(third.finalText, "75%");
    EXPECT_FALSE(third.completed);
    EXPECT_TRUE(restarted.Win().completed) << "the fourth win overall completes it, across the restart";
}
