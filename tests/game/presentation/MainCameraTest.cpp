/*
 * Boots the game without its menu, lets a level load and settle, and checks that the main camera
 * has the position and rotation of the virtual camera the level put in charge.
 */
#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/match/GameManager.h"
#include "game/presentation/ScreenShakeHelper.h"
#include "support/GameWorld.h"

using namespace Corvel;
using Corvel::Testing::GameWorld;

TEST(MainCamera, SitsOnTheVirtualCameraTheLevelMakesLive)
{
    GameWorld::Setup setup;
    setup.mainMenu = false; // the menu's own camera would be live
    GameWorld game(setup);
    ASSERT_TRUE(game.StepUntilLevelLoaded());
    // Gives a blend between virtual cameras time to finish, since the position matches the live
    // camera only once none is running.
    game.world().StepSeconds(1.0);
    ASSERT_NE(ScreenShakeHelper::Instance(), nullptr);
    GameObject& mainCamera = ScreenShakeHelper::Instance()->gameObject();
    auto* brain = mainCamera.GetComponent<CameraBrain>();
    ASSERT_NE(brain, nullptr);
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    VirtualCamera* live = manager->currentVirtualCamera();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(brain->activeVirtualCamera(), live);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_NEAR(glm::length(mainCamera.transform().position() - live->transform().position()), 0.0f, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_GT(std::abs(glm::dot(mainCamera.transform().rotation(), live->transform().rotation())), 0.9999f);
}
