/*
 * Checks how the interface manager moves between panels, popups and top bars, using a rig of small
 * test screens and simulated time. Opening a panel records the previous one in a history that Back
 * walks down, while popups show one at a time and later ones wait in a queue. Shows and hides are
 * animated, so the tests check twice: directly after the call for the manager's decision, and
 * after a wait for what becomes active or inactive. Refusals are checked through the captured log,
 * and the history's stack is also tested alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/KeyCode.h"
#include "tests/engine/ui/UITestScene.h"
#include "tests/game/ui/UIRig.h"

namespace Corvel::UI
{
namespace
{

using Testing::UIRig;

constexpr float kAnimated = 0.45f; ///< s: past the default 0.4 s show and hide durations

class UIManagerTest : public ::testing::Test
{
protected:
    // Down and up each get a frame of their own, so the manager sees one complete key press and a
    // second call counts as a new one.
    void Press(KeyCode key)
    {
        scene.touches.KeyDown(key);
        scene.world.Step();
        scene.touches.KeyUp(key);
        scene.world.Step();
    }
    void Wait(double seconds) { scene.world.StepSeconds(seconds); }
    /// The root panel open and shown.
    void OpenRoot()
    {
        // The first panel opened becomes the root, so tests that begin here have a root and an
        // empty history.
        ASSERT_EQ(rig.ui->OpenPanel<Testing::RootTestPanel>(), rig.root);
        Wait(kAnimated);
    }

    // Declared first so that it is already capturing while the scene and the rig are built, and is
    // destroyed after them.
    Corvel::Testing::LogCapture log;
    UI::Testing::UITestScene scene;
    UIRig rig{scene.runtime(), *scene.canvasObject};
};

// Does not use the fixture, because the reports come while the rig is being built and each pass
// needs a new rig with a different object left active.
TEST(UIManagerStartUp, ReportsPanelsAndPopupsLeftActiveThenDeactivatesEverything)
{
    for (const std::string leftOn : {"", "OtherPanel", "SecondPopup"})
    {
        SCOPED_TRACE(leftOn);
        Corvel::Testing::LogCapture log;
        UI::Testing::UITestScene scene;
        UIRig rig(scene.runtime(), *scene.canvasObject, leftOn);
        int reports = 0;
        for (const auto& line : log.lines)
        {
            reports += line.find("shouldn't be active in the hierarchy") != std::string::npos ? 1 : 0;
        }
        // Exactly one report: the object left on is named, and the inactive ones are not.
        EXPECT_EQ(reports, leftOn.empty() ? 0 : 1);
        if (!leftOn.empty())
        {
            EXPECT_TRUE(log.Contains("ERROR " + leftOn + " shouldn't be active in the hierarchy"));
        }
        for (const GameObject* object : {&rig.root->gameObject(), &rig.other->gameObject(),
                                         &rig.closable->gameObject(), &rig.second->gameObject()})
        {
            EXPECT_FALSE(object->activeSelf()) << object->name();
        }
        EXPECT_EQ(rig.root->UIManager(), rig.ui);
        EXPECT_EQ(rig.second->UIManager(), rig.ui);
        EXPECT_EQ(rig.topCanvas->UIManager(), rig.ui);
        EXPECT_EQ(rig.ui->canvas(), nullptr); // the manager's own object has no canvas here
        EXPECT_EQ(rig.ui->activePopup(), nullptr);
    }
}

TEST_F(UIManagerTest, UnregisteredClassesAreRefusedWithTheirErrorTexts)
{
    const std::string prefix = "MainSceneUIManager - Do not have ";
    // Each row makes one call with an unregistered name. The lambda reduces the different return
    // types to one answer; the two close calls return nothing, so theirs is a plain true and only
    // the log text tests them.
    const struct
    {
        const char* what;
        std::function<bool(MainSceneUIManager&)> call; ///< true when the call gave nothing
        std::string text;
    } cases[] = {
        {"OpenPanel", [](MainSceneUIManager& ui) { return ui.OpenPanel("NoPanel") == nullptr; },
         prefix + "panel [NoPanel]."},
        {"OpenPanelAllTime", [](MainSceneUIManager& ui) { return ui.OpenPanelAllTime("NoPanel") == nullptr; },
         prefix + "panel [NoPanel]."},
        {"GetPanel", [](MainSceneUIManager& ui) { return ui.GetPanel("NoPanel") == nullptr; },
         prefix + "panel [NoPanel]."},
        {"ClosePanel",
         [](MainSceneUIManager& ui)
         {
             ui.ClosePanel("NoPanel");
             return true;
         },
         prefix + "panel [NoPanel]."},
        {"OpenPopup", [](MainSceneUIManager& ui) { return ui.OpenPopup("NoPopup") == nullptr; },
         prefix + "popup [NoPopup]."},
        {"GetPopup", [](MainSceneUIManager& ui) { return ui.GetPopup("NoPopup") == nullptr; },
         prefix + "popup [NoPopup]."},
        {"ClosePopup",
         [](MainSceneUIManager& ui)
         {
             ui.ClosePopup("NoPopup");
             return true;
         },
         prefix + "popup [NoPopup]."},
        {"ShowTopCanvas", [](MainSceneUIManager& ui) { return ui.ShowTopCanvas("NoBar") == nullptr; },
         prefix + "topCanvas [NoBar]."},
        {"HideTopCanvas", [](MainSceneUIManager& ui) { return ui.HideTopCanvas("NoBar") == nullptr; },
         prefix + "topCanvas [NoBar]."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared for each row, because the check below demands exactly one line from each call.
        log.lines.clear();
        EXPECT_TRUE(c.call(*rig.ui));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.text), std::string::npos) << log.lines[0];
    }
    // None of the refused calls may leave a panel behind as the current one.
    EXPECT_EQ(rig.ui->currentPanel(), nullptr);
    EXPECT_EQ(rig.ui->ShowTopCanvas<Testing::TestTopCanvas>(), rig.topCanvas);
    EXPECT_TRUE(rig.topCanvas->Visible());
    rig.ui->HideTopCanvas(*rig.topCanvas);
    EXPECT_FALSE(rig.topCanvas->Visible());
}

TEST_F(UIManagerTest, FirstPanelBecomesRootAndSlidesInOverItsShowDuration)
{
    rig.ui->OpenPanel<Testing::RootTestPanel>();
    EXPECT_EQ(rig.ui->rootPanel(), rig.root);
    EXPECT_EQ(rig.ui->currentPanel(), rig.root);
    // Nothing was open before, so the first panel adds nothing to the history.
    EXPECT_EQ(rig.ui->previousPanels().Count(), 0u);
    MoveAndFadeRectTransform* part = rig.Part(*rig.root);
    auto* rect = part->m_rectTfm.get();
    auto* group = part->m_canvasGroup.get();
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    // Starts fully transparent and displaced by the hide offset; the checks at mid-animation
    // require it to lie between that place and its resting height of 100.
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 100.0f + UIRig::kHideOffsetY);
    Wait(0.2);
    // After 0.2 s of a 0.4 s show the fade must be under way but not finished; the wide bounds
    // leave room for its curve.
    EXPECT_GT(group->alpha, 0.2f);
    EXPECT_LT(group->alpha, 0.8f);
    EXPECT_GT(rect->anchoredPosition.y, 100.0f + UIRig::kHideOffsetY);
    EXPECT_LT(rect->anchoredPosition.y, 100.0f);
    Wait(0.35);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 100.0f);
    EXPECT_TRUE(rig.root->CanClick());
    EXPECT_EQ(rig.root->shows, 1);
}

TEST_F(UIManagerTest, ClosingTheRootByHandIsRefusedWithAWarning)
{
    OpenRoot();
    // Drops whatever opening the root logged, so the warning can only come from the close.
    log.lines.clear();
    rig.ui->ClosePanel("RootTestPanel");
    EXPECT_TRUE(log.Contains("MainSceneUIManager - You attempting to close manually the root panel"));
    // Longer than a hide takes, so a close that had merely started would show up here.
    Wait(kAnimated);
    EXPECT_TRUE(rig.root->gameObject().activeSelf());
    EXPECT_FALSE(rig.root->hiding());
}

TEST_F(UIManagerTest, OpeningTheCurrentPanelAgainClosesAndReshowsIt)
{
    OpenRoot();
    // The last argument lets the new show start together with the hide. The deferred test passes
    // the same values with false there, and its open waits.
    rig.ui->OpenPanel<Testing::RootTestPanel>(0.0f, false, true, false, false, true);
    EXPECT_TRUE(rig.root->showing());
    EXPECT_FALSE(rig.root->hiding());
    // The panel counts as its own predecessor, so its class is now in the history although no
    // other panel was open.
    ASSERT_EQ(rig.ui->previousPanels().Count(), 1u);
    EXPECT_EQ(rig.ui->previousPanels()[0], "RootTestPanel");
    Wait(kAnimated);
    EXPECT_TRUE(rig.root->gameObject().activeSelf()) << "the close must not finish after the re-show";
    // Two shows prove that it really was shown again rather than just left open.
    EXPECT_EQ(rig.root->shows, 2);
    EXPECT_EQ(rig.ui->currentPanel(), rig.root);
}

TEST_F(UIManagerTest, SimultaneousOpenSwapsPanelsAndBackReturnsThroughTheHistory)
{
    OpenRoot();
    rig.ui->OpenPanel<Testing::OtherTestPanel>();
    EXPECT_EQ(rig.ui->currentPanel(), rig.other);
    EXPECT_TRUE(rig.root->hiding());
    EXPECT_TRUE(rig.other->gameObject().activeSelf());
    // During the swap the root is still hiding while the other panel is already active; the
    // overlap ends when the hide completes.
    EXPECT_TRUE(rig.ui->HasMultiplePanelsOpen());
    Wait(kAnimated);
    EXPECT_FALSE(rig.root->gameObject().activeSelf());
    EXPECT_FALSE(rig.ui->HasMultiplePanelsOpen());

    Press(KeyCode::Escape);
    EXPECT_EQ(rig.ui->currentPanel(), rig.root);
    // Going back takes the root off the history and does not add the panel being left, or the next
    // Back would return to it.
    EXPECT_EQ(rig.ui->previousPanels().Count(), 0u);
    EXPECT_FALSE(rig.root->CanClick()) << "its hide left the blocker on until the new show ends";
    Wait(kAnimated);
    EXPECT_TRUE(rig.root->gameObject().activeSelf());
    EXPECT_TRUE(rig.root->CanClick());
    EXPECT_FALSE(rig.other->gameObject().activeSelf());
}

TEST_F(UIManagerTest, ClosingTheCurrentPanelWithHistoryClosesItAndForgetsItsClass)
{
    OpenRoot();
    rig.ui->OpenPanel<Testing::OtherTestPanel>();
    rig.ui->OpenPanel<Testing::RootTestPanel>();
    // Opening the other panel recorded the root, and reopening the root recorded the other, so the
    // root's class is both current and first in the history.
    ASSERT_EQ(rig.ui->previousPanels().Count(), 2u);
    // Accepted this time although it is the root panel, because there is history. Its entry goes
    // too, which leaves the other panel at index 0.
    rig.ui->ClosePanel("RootTestPanel");
    ASSERT_EQ(rig.ui->previousPanels().Count(), 1u);
    EXPECT_EQ(rig.ui->previousPanels()[0], "OtherTestPanel");
    Wait(kAnimated);
    EXPECT_FALSE(rig.root->gameObject().activeSelf());
}

TEST_F(UIManagerTest, DeferredOpenWaitsForThePreviousHideAndHappensOnce)
{
    OpenRoot();
    AUIPanel* opened = rig.ui->OpenPanel<Testing::OtherTestPanel>(0.0f, false, true, false, false, false);
    // The caller gets the panel at once even though it is not shown yet, so a returned pointer
    // does not mean that it is open.
    EXPECT_EQ(opened, rig.other);
    EXPECT_EQ(rig.ui->currentPanel(), rig.root) << "the open waits";
    EXPECT_FALSE(rig.other->gameObject().activeSelf());
    Wait(0.2);
    EXPECT_FALSE(rig.other->gameObject().activeSelf());
    // Brings the total to 0.45 s, just past the root's 0.4 s hide, which is what releases the
    // waiting open.
    Wait(0.25);
    EXPECT_FALSE(rig.root->gameObject().activeSelf());
    EXPECT_TRUE(rig.other->gameObject().activeSelf());
    EXPECT_EQ(rig.ui->currentPanel(), rig.other);
    Wait(kAnimated);
    EXPECT_EQ(rig.other->shows, 1);

    // The same previous panel hides again: nothing reopens.
    rig.other->gameObject().SetActive(false);
    rig.ui->OpenPanelAllTime("RootTestPanel");
    // Hides the root again by hand: if the earlier wait were still attached to it, the other panel
    // would come back now.
    rig.root->HidePanel(0.0f, false);
    // Long enough for a hide followed by a complete show, so a late reopening would be caught.
    Wait(kAnimated * 2);
    EXPECT_FALSE(rig.root->gameObject().activeSelf());
    EXPECT_FALSE(rig.other->gameObject().activeSelf());
    EXPECT_EQ(rig.other->shows, 1);
}

TEST_F(UIManagerTest, BackAtTheRootAsksToLeaveOnlyWhenThePanelAcceptsOrWhenForced)
{
    OpenRoot();
    rig.root->acceptBack = false;
    Press(KeyCode::Escape);
    // The panel itself turned the key press down, so the question about leaving stays closed.
    EXPECT_FALSE(rig.leave->gameObject().activeSelf());
    // The forced call skips the panel's refusal, which acceptBack still holds at false.
    rig.ui->Back(true);
    EXPECT_TRUE(rig.leave->gameObject().activeSelf());
    EXPECT_EQ(rig.ui->activePopup(), rig.leave);
    rig.ui->CloseActivePopup(true);
    Wait(kAnimated);
    EXPECT_FALSE(rig.leave->gameObject().activeSelf());

    rig.root->acceptBack = true;
    Press(KeyCode::Escape);
    EXPECT_EQ(rig.ui->activePopup(), rig.leave);
}

TEST_F(UIManagerTest, BackClosesTheProcessingPopupAloneThenTheClosablePopup)
{
    OpenRoot();
    rig.ui->OpenPopup<Testing::ClosableTestPopup>();
    rig.ui->OpenProcessingPopup("Loading ad");
    EXPECT_TRUE(rig.ui->processingPopupShown());
    Press(KeyCode::Escape);
    EXPECT_FALSE(rig.ui->processingPopupShown());
    // The processing popup lies over the active popup without replacing it, so closing it leaves
    // the closable one active and not even hiding.
    EXPECT_EQ(rig.ui->activePopup(), rig.closable);
    EXPECT_FALSE(rig.closable->hiding());
    Press(KeyCode::Escape);
    // The active popup is cleared as soon as closing begins, while its object stays active until
    // the hide animation ends.
    EXPECT_EQ(rig.ui->activePopup(), nullptr);
    EXPECT_TRUE(rig.closable->hiding());
    Wait(kAnimated);
    EXPECT_FALSE(rig.closable->gameObject().activeSelf());
    EXPECT_EQ(rig.ui->currentPanel(), rig.root);
}

TEST_F(UIManagerTest, BackLeavesANonClosablePopupAloneUnlessForced)
{
    OpenRoot();
    rig.ui->OpenPopup<Testing::LockedTestPopup>();
    Wait(kAnimated);
    Press(KeyCode::Escape);
    Wait(kAnimated);
    EXPECT_EQ(rig.ui->activePopup(), rig.locked);
    EXPECT_TRUE(rig.locked->gameObject().activeSelf());
    EXPECT_FALSE(rig.leave->gameObject().activeSelf()) << "the back press stops at the popup";
    // Without force the manager respects the popup's refusal and keeps it active; with force the
    // popup closes all the same.
    rig.ui->CloseActivePopup(false);
    EXPECT_EQ(rig.ui->activePopup(), rig.locked);
    rig.ui->CloseActivePopup(true);
    Wait(kAnimated);
    EXPECT_FALSE(rig.locked->gameObject().activeSelf());
}

TEST_F(UIManagerTest, PopupsOpenedWhileOneIsActiveWaitAndFollowInOrder)
{
    OpenRoot();
    int closedNotices = 0;
    Subscription closed = rig.closable->onClosed.Subscribe([&] { ++closedNotices; });
    EXPECT_EQ(rig.ui->OpenPopup<Testing::ClosableTestPopup>(), rig.closable);
    EXPECT_EQ(rig.ui->activePopup(), rig.closable);
    // A popup that has to wait is still returned, as in a deferred panel open, but it stays
    // inactive.
    EXPECT_EQ(rig.ui->OpenPopup<Testing::SecondTestPopup>(), rig.second);
    EXPECT_EQ(rig.ui->OpenPopup<Testing::SecondTestPopup>(), rig.second);
    EXPECT_EQ(rig.ui->OpenPopup<Testing::LockedTestPopup>(), rig.locked);
    // Three requests were made behind the active popup, two of them for the same class, so only
    // two entries wait.
    EXPECT_EQ(rig.ui->waitingPopupCount(), 2u) << "a waiting popup is queued once";
    EXPECT_FALSE(rig.second->gameObject().activeSelf());
    Wait(kAnimated);
    EXPECT_TRUE(rig.closable->CanClick());

    rig.ui->CloseActivePopup(false);
    Wait(kAnimated);
    EXPECT_FALSE(rig.closable->gameObject().activeSelf());
    EXPECT_EQ(closedNotices, 1);
    // Once the hide has ended, the popup requested first takes over and leaves the queue, which
    // drops from 2 to 1.
    EXPECT_EQ(rig.ui->activePopup(), rig.second);
    EXPECT_TRUE(rig.second->gameObject().activeSelf());
    EXPECT_EQ(rig.ui->waitingPopupCount(), 1u);

    rig.ui->ClosePopup("SecondTestPopup");
    // The next popup does not follow at once: until the hide is over there is no active popup,
    // although one is still waiting.
    EXPECT_EQ(rig.ui->activePopup(), nullptr);
    Wait(kAnimated);
    EXPECT_EQ(rig.ui->activePopup(), rig.locked);
    EXPECT_EQ(rig.ui->waitingPopupCount(), 0u);
}

TEST(UIManagerStack, PushPopPeekRemoveAndEmptyAnswers)
{
    AUIManager::Stack stack;
    // Both calls on an empty stack have to give an answer instead of failing.
    EXPECT_EQ(stack.Pop(), "");
    EXPECT_EQ(stack.Peek(), "");
    for (const char* item : {"A", "B", "A", "C"})
    {
        stack.Push(item);
    }
    // Removes only the oldest match: A, B, A, C becomes B, A, C, so the later visit to A stays in
    // the history.
    stack.Remove("A");
    ASSERT_EQ(stack.Count(), 3u);
    EXPECT_EQ(stack[0], "B");
    EXPECT_EQ(stack[1], "A");
    EXPECT_EQ(stack.Peek(), "C");
    EXPECT_EQ(stack.Pop(), "C");
    EXPECT_EQ(stack.Pop(), "A");
    // B is still on the stack here, so this really empties something.
    stack.Clear();
    EXPECT_EQ(stack.Count(), 0u);
}

} // namespace
} // namespace Corvel::UI
