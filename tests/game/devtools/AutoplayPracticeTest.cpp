/*
 * Plays a whole bot session and judges it from outside: an event counts throws, a component
 * watches which panels come up, and the printed JSON gives the final numbers. The watcher has to
 * be in place before the session starts, and its list is read only after the session has returned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "game/app/ASceneManager.h"
#include "game/app/ApplicationManager.h"
#include "game/devtools/AutoplaySession.h"
#include "game/match/ObjectToShoot.h"
#include "game/match/Slingshot.h"
#include "game/ui/AUIManager.h"
#include "game/ui/AUIPanel.h"
#include "support/GameWorld.h"

namespace Corvel
{
namespace
{

/// Records each panel that comes to the top, in order.
class PanelWatch : public Component
{
    CORVEL_COMPONENT(PanelWatch)
public:
    std::vector<std::string> panels;

protected:
    void LateUpdate() override
    {
        ASceneManager* scene = ApplicationManager::currentSceneManager();
        const UI::AUIManager* ui = scene != nullptr ? scene->UI() : nullptr;
        const UI::AUIPanel* panel = ui != nullptr ? ui->currentPanel() : nullptr;
        // Only a change is recorded, so a panel that stays up for many frames gives one entry,
        // while coming back to it later gives a second one.
        if (panel != nullptr && (panels.empty() || panels.back() != panel->GetType()))
        {
            panels.push_back(panel->GetType());
        }
    }
};

TEST(AutoplayPractice, WithTheSettingsVisitTheBotThrowsOnceInThePracticeThenPlaysItsMatch)
{
    Testing::GameWorld game;
    Runtime& runtime = game.world().runtime();
    GameObject& watchObject = runtime.CreateObject("PanelWatch");
    // The session moves between scenes, and the list is read through this pointer at the end, so
    // the object must outlive scene loads.
    runtime.DontDestroyOnLoad(watchObject);
    PanelWatch* watch = watchObject.AddComponent<PanelWatch>();
    int throws = 0;
    Subscription shot = Slingshot::onObjectShot.Subscribe([&](ObjectToShoot&) { ++throws; });

    std::ostringstream out;
    RunAutoplaySession(runtime, game.touches(), 1, 5, out, true);

    // The count spans the match too, so this also requires that the match's throws do not raise
    // this event.
    EXPECT_EQ(throws, 1) << "one practice throw";
    const auto& seen = watch->panels;
    const auto practice = std::find(seen.begin(), seen.end(), "PracticePanel");
    ASSERT_NE(practice, seen.end()) << "the practice opened";
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "PracticePanel"), 1);
    // Back to the menu, then the match.
    ASSERT_NE(practice + 1, seen.end());
    EXPECT_EQ(*(practice + 1), "MainPanel");
    EXPECT_NE(std::find(practice + 1, seen.end(), "GamePanel"), seen.end());

    std::string last;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
    {
        if (!line.empty() && line[0] == '{')
        {
            last = line;
        }
    }
    ASSERT_FALSE(last.empty());
    const nlohmann::json summary = nlohmann::json::parse(last);
    EXPECT_EQ(summary["matches"], 1);
    EXPECT_EQ(summary["stuck_turns"], 0);
}

} // namespace
} // namespace Corvel
