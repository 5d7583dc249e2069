#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/platform/Device.h"
#include "game/match/InputManager.h"
#include "game/ui/SlideArea.h"
#include "support/HeadlessWorld.h"

namespace Corvel
{
namespace
{

class SlideAreaTest : public ::testing::Test
{
protected:
    SlideAreaTest()
    {
        Device::SetScreenSize(1000, 2000);
        area = world.runtime().CreateObject("Area").AddComponent<SlideArea>();
        area->onPointerDownAction.SubscribeForever([this] { ++downs; });
        area->onHorizontalSlideAction.SubscribeForever([this] { ++slides; });
        world.Step();
    }
    ~SlideAreaTest() override { Device::SetScreenSize(m_width, m_height); }

    static PointerEventData Pointer(glm::vec2 position, glm::vec2 delta = glm::vec2(0.0f))
    {
        PointerEventData data;
        data.position = position;
        data.delta = delta;
        return data;
    }

    int m_width = Device::screenWidth();
    int m_height = Device::screenHeight();
    Testing::HeadlessWorld world;
    ScriptedTouchSource source;
    InputSystem input{world.runtime(), &source};
    SlideArea* area = nullptr;
    int downs = 0;
    int slides = 0;
};

TEST_F(SlideAreaTest, CountsFingersAndNeverBelowZero)
{
    area->OnPointerDown(Pointer({750.0f, 1500.0f}));
    area->OnPointerDown(Pointer({100.0f, 100.0f}));
    EXPECT_EQ(downs, 2);
    area->OnPointerUp(Pointer({}));
    EXPECT_TRUE(area->isMoving());
    EXPECT_EQ(area->touchCount(), 1);
    area->OnPointerUp(Pointer({}));
    area->OnPointerUp(Pointer({}));
    EXPECT_EQ(area->touchCount(), 0);
    EXPECT_FALSE(area->isMoving());
}

TEST_F(SlideAreaTest, TouchPositionFromTheCentreAndItsRatio)
{
    area->OnPointerDown(Pointer({750.0f, 1500.0f}));
    EXPECT_EQ(area->touchPosition(), glm::vec2(250.0f, 500.0f));
    EXPECT_EQ(area->touchPosRatio(), glm::vec2(0.5f, 0.5f));
    area->OnPointerUp(Pointer({}));
    EXPECT_EQ(area->touchPosition(), glm::vec2(0.0f));
}

TEST_F(SlideAreaTest, OneDragFeedsOneFrame)
{
    area->OnPointerDown(Pointer({500.0f, 1000.0f}));
    area->OnDrag(Pointer({600.0f, 1000.0f}, {100.0f, 40.0f}));
    EXPECT_EQ(slides, 1);
    // 2 * 100 / 2000 * 5 world units.
    EXPECT_FLOAT_EQ(area->pointerDelta().x, 0.5f);
    EXPECT_FLOAT_EQ(area->pointerDelta().y, 0.2f);
    world.Step();
    EXPECT_FLOAT_EQ(area->delta().x, 0.5f);
    EXPECT_EQ(area->delta().y, 0.0f);
    EXPECT_TRUE(area->moved());
    world.Step();
    EXPECT_EQ(area->delta(), glm::vec2(0.0f));
    EXPECT_FALSE(area->moved());
}

TEST_F(SlideAreaTest, VerticalDragIsNoHorizontalSlide)
{
    area->OnPointerDown(Pointer({500.0f, 1000.0f}));
    area->OnDrag(Pointer({500.0f, 1100.0f}, {0.0f, 100.0f}));
    EXPECT_EQ(slides, 0);
    world.Step();
    EXPECT_EQ(area->delta(), glm::vec2(0.0f));
}

TEST_F(SlideAreaTest, ArrowKeySlidesTwoScreenUnitsPerSecond)
{
    source.KeyDown(KeyCode::RightArrow);
    for (int frame = 0; frame < 3; ++frame)
    {
        world.Step();
        EXPECT_FLOAT_EQ(area->delta().x, 2.0f / 60.0f);
    }
}

TEST_F(SlideAreaTest, RoutesTouchesThatBeginOnItsRectangle)
{
    area->m_rectTransform = glm::vec4(0.0f, 0.0f, 500.0f, 500.0f);
    source.Down(1, {900.0f, 900.0f}); // outside
    source.Down(2, {100.0f, 100.0f});
    world.Step();
    EXPECT_EQ(area->touchCount(), 1);
    EXPECT_EQ(downs, 1);
    source.Move(2, {300.0f, 100.0f});
    world.Step();
    EXPECT_GT(area->delta().x, 0.0f);
    source.Up(1);
    world.Step();
    EXPECT_EQ(area->touchCount(), 1);
    source.Up(2);
    world.Step();
    EXPECT_EQ(area->touchCount(), 0);
}

TEST_F(SlideAreaTest, InputManagerReadsTheFirstTouchAndTheArea)
{
    GameObject& holder = world.runtime().CreateObject("Input");
    InputManager* manager = holder.AddComponent<InputManager>();
    manager->m_slideArea = area->ref<SlideArea>();
    GameObject& second = world.runtime().CreateObject("Input 2");
    second.AddComponent<InputManager>();
    EXPECT_EQ(InputManager::touchPosition(), glm::vec3(0.0f));

    source.Down(5, {200.0f, 300.0f});
    world.Step();
    EXPECT_TRUE(InputManager::touchDown());
    EXPECT_FALSE(InputManager::isTouching());
    EXPECT_TRUE(InputManager::isMoving());
    EXPECT_EQ(InputManager::touchPosition(), glm::vec3(200.0f, 300.0f, 0.0f));
    EXPECT_EQ(InputManager::Instance(), manager);
    EXPECT_EQ(world.runtime().FindObject("Input 2"), nullptr);

    source.Down(6, {800.0f, 800.0f}); // a second finger does not change the first touch
    world.Step();
    EXPECT_FALSE(InputManager::touchDown());
    EXPECT_TRUE(InputManager::isTouching());
    EXPECT_EQ(InputManager::touchPosition(), glm::vec3(200.0f, 300.0f, 0.0f));

    source.Up(5);
    world.Step();
    EXPECT_TRUE(InputManager::touchUp());
    EXPECT_FALSE(InputManager::isTouching());
    world.Step();
    EXPECT_FALSE(InputManager::touchUp());
    source.Cancel(6);
    world.Step();
    EXPECT_FALSE(InputManager::touchDown() || InputManager::isTouching() || InputManager::touchUp());
}

} // namespace
} // namespace Corvel
