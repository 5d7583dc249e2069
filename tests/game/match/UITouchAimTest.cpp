#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/Disc.h"
#include "game/match/GameManager.h"
#include "game/match/InputManager.h"
#include "game/match/Level.h"
#include "game/ui/SlideArea.h"
#include "support/GameWorld.h"

namespace Corvel
{
namespace
{

/// Feeds the drag control from its own reading of the touch, as the player's turn does.
class AimDriver : public Component
{
    CORVEL_COMPONENT(AimDriver)
public:
    ControlDragShoot* control = nullptr;
    int shots = 0;

protected:
    void Update() override
    {
        const DragInput input = control->ReadDragInput();
        if (input.began)
        {
            control->DragStart();
        }
        if (input.held)
        {
            control->Dragging();
        }
        if (input.ended)
        {
            shots += control->DragEnd() ? 1 : 0;
        }
    }
};

constexpr int kScreenWidth = 1080;
constexpr int kScreenHeight = 1920;

class UITouchAimTest : public ::testing::Test
{
protected:
    UITouchAimTest()
    {
        Device::SetScreenSize(kScreenWidth, kScreenHeight);
        GameManager::levelOverride = 0;
        Testing::GameWorld::Setup setup;
        setup.editContent = [](GameConfig& config, GameAssets&) { config.theme.selectedTheme = 0; };
        setup.mainMenu = false; // the board's touches, with no menu in front of it
        game = std::make_unique<Testing::GameWorld>(setup);
        input = std::make_unique<InputSystem>(game->world().runtime(), &source);
        EXPECT_TRUE(game->world().StepUntil(
            []
            {
                GameManager* manager = GameManager::Instance();
                return manager != nullptr && manager->level() != nullptr && !manager->inLoading() &&
                       !manager->level()->searchingForOpponent();
            }));
        Level* level = GameManager::Instance()->level();
        Runtime& runtime = game->world().runtime();

        // The main scene's input manager and its touch area.
        InputManager* manager = InputManager::Instance();
        EXPECT_NE(manager, nullptr);
        area = manager != nullptr ? manager->m_slideArea.get() : nullptr;
        EXPECT_NE(area, nullptr);
        const glm::vec3 start = level->m_startBoard->transform().position();
        glm::vec3 ahead = level->m_endBoard->transform().position() - start;
        ahead.y = 0.0f;
        GameObject& holder = runtime.CreateObject("ControlDragShoot", &level->gameObject());
        holder.transform().SetPositionAndRotation(
            start, EulerToQuat({0.0f, glm::degrees(std::atan2(ahead.x, ahead.z)), 0.0f}));
        control = holder.AddComponent<ControlDragShoot>();
        driver = runtime.CreateObject("Driver").AddComponent<AimDriver>();
        driver->control = control;
        dragStart = ControlDragShoot::onDragStart.Subscribe([this] { ++dragStarts; });
        control->SpawnDisc(ApplicationManager::assets().themes[0].playerDisc, 0);

        // A screen canvas with a button over the upper-left corner of the screen (x 0..400, y 1520..1920).
        GameObject& canvas = runtime.CreateObject("HUD");
        canvas.AddComponent<UI::Canvas>();
        canvas.AddComponent<UI::RectTransform>();
        // This fixture reads touches through an input system made after the main scene's event
        // system; a fresh event system, made after it, routes the touches of the same frame.
        runtime.Destroy(*runtime.FindObject("EventSystem"));
        runtime.CreateObject("FixtureEventSystem").AddComponent<UI::EventSystem>();
        GameObject& buttonObject = runtime.CreateObject("Pause", &canvas);
        UI::RectTransform* rect = buttonObject.AddComponent<UI::RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = glm::vec2(0.0f, 1.0f);
        rect->sizeDelta = glm::vec2(400.0f, 400.0f);
        buttonObject.AddComponent<UI::Image>();
        button = buttonObject.AddComponent<UI::Button>();
        click = button->onClick.Subscribe([this] { ++clicks; });
        game->world().Step();
    }
    ~UITouchAimTest() override
    {
        dragStart.Reset();
        click.Reset();
        input.reset();
        game.reset();
        GameManager::levelOverride.reset();
    }

    /// Touches at `from`, pulls down by 500 pixels, holds, releases.
    void Pull(glm::vec2 from)
    {
        source.Down(1, from);
        game->world().Step();
        touchedArea = std::max(touchedArea, area->touchCount());
        source.Move(1, from - glm::vec2(0.0f, 500.0f));
        game->world().Step(2);
        source.Up(1);
        game->world().Step();
    }

    ScriptedTouchSource source;
    std::unique_ptr<Testing::GameWorld> game;
    std::unique_ptr<InputSystem> input;
    SlideArea* area = nullptr;
    ControlDragShoot* control = nullptr;
    AimDriver* driver = nullptr;
    UI::Button* button = nullptr;
    Subscription dragStart;
    Subscription click;
    int dragStarts = 0;
    int clicks = 0;
    int touchedArea = 0;
};

TEST_F(UITouchAimTest, ATouchThatBeganOnTheInterfaceNeverAims)
{
    // Down on the button and pulled off it: the interface keeps it to the end.
    Pull({200.0f, 1800.0f});
    EXPECT_EQ(dragStarts, 0);
    EXPECT_EQ(driver->shots, 0);
    EXPECT_EQ(control->activeDisc()->State(), DiscState::None);
    EXPECT_EQ(touchedArea, 0) << "the touch area does not count it either";
    EXPECT_EQ(clicks, 0) << "released off the button";

    // A tap on the button clicks it and still aims nothing.
    source.Down(1, {200.0f, 1800.0f});
    game->world().Step();
    source.Up(1);
    game->world().Step(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(dragStarts, 0);

    // The same pull away from the interface aims and shoots.
    Pull({540.0f, 1200.0f});
    EXPECT_EQ(dragStarts, 1);
    EXPECT_EQ(driver->shots, 1);
    EXPECT_EQ(touchedArea, 1);
}

} // namespace
} // namespace Corvel
