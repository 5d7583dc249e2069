#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <glm/vec4.hpp>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "game/app/GameConfig.h"
#include "game/devtools/AutoplayBot.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/presentation/Character.h"
#include "game/presentation/CharacterModel.h"
#include "game/presentation/ScreenShakeHelper.h"
#include "support/GameWorld.h"

using namespace Corvel;
using Corvel::Testing::GameWorld;

namespace
{
/// Restores the screen size a test changes.
struct ScreenSize
{
    ScreenSize(int width, int height) : m_width(Device::screenWidth()), m_height(Device::screenHeight())
    {
        Device::SetScreenSize(width, height);
    }
    ~ScreenSize() { Device::SetScreenSize(m_width, m_height); }

private:
    int m_width;
    int m_height;
};

/// Where `world` lands in the camera's clip space, divided: inside the view when x and y are
/// within -1..1 and w is positive (in front of the camera).
glm::vec4 Project(const Camera& camera, const glm::vec3& world)
{
    glm::vec4 clip = camera.viewProjectionMatrix() * glm::vec4(world, 1.0f);
    return {clip.x / clip.w, clip.y / clip.w, clip.z / clip.w, clip.w};
}
} // namespace

// A whole match played by the bot on the first level of each theme: when it ends, the main
// camera sits on the level's end camera, and the two characters, feet to head and arm to arm,
// are in its view on a portrait screen, so their win and lose animations are seen.
TEST(EndCamera, AfterAMatchBothCharactersAreInTheViewOfTheLiveEndCamera)
{
    const ScreenSize portrait(1080, 1920);
    for (int theme = 0; theme < int(Testing::ShippedContent().assets.themes.size()); ++theme)
    {
        SCOPED_TRACE("theme " + std::to_string(theme));
        GameWorld::Setup setup;
        setup.editContent = [theme](GameConfig& config, GameAssets&)
        {
            config.theme.selectedTheme = theme;
            config.game.throwCount = 1;
        };
        GameWorld game(setup);
        ASSERT_TRUE(game.StepUntilLevelLoaded());
        game.world().StepSeconds(Level::kOpponentSearchSeconds + 0.1);
        GameManager* manager = GameManager::Instance();
        Level* level = manager->level();
        ASSERT_NE(level, nullptr);
        VirtualCamera* endCamera = level->m_levelWonVirtualCamera.get();
        ASSERT_NE(endCamera, nullptr);
        EXPECT_EQ(endCamera->gameObject().name(), "EndCamera");

        auto* bot = game.world().runtime().CreateObject("AutoplayBot").AddComponent<AutoplayBot>();
        bot->touches = &game.touches();
        bot->Seed(5);
        std::optional<bool> outcome;
        Subscription ended = GameManager::onLevelEnd.Subscribe([&](bool won) { outcome = won; });
        manager->SetGameState(GameState::InMenu);
        manager->StartGame();
        ASSERT_TRUE(game.world().StepUntil([&] { return outcome.has_value(); }, 60 * 300));
        game.world().StepSeconds(1.0); // the brain's blend onto the end camera is over

        EXPECT_EQ(manager->currentVirtualCamera(), endCamera);
        ASSERT_NE(ScreenShakeHelper::Instance(), nullptr);
        GameObject& mainObject = ScreenShakeHelper::Instance()->gameObject();
        EXPECT_EQ(mainObject.GetComponent<CameraBrain>()->activeVirtualCamera(), endCamera);
        const Camera* camera = mainObject.GetComponent<Camera>();
        ASSERT_NE(camera, nullptr);
        EXPECT_LT(glm::length(camera->transform().position() - endCamera->transform().position()), 0.01f)
            << "the main camera is where the end camera is";

        for (const Character* side : {level->player.get(), level->opponent.get()})
        {
            ASSERT_NE(side, nullptr);
            ASSERT_NE(side->characterModel(), nullptr) << "dressed";
            const glm::vec3 feet = side->characterModel()->transform().position();
            const glm::vec3 points[] = {feet, feet + glm::vec3(0.0f, 1.75f, 0.0f),
                                        feet + glm::vec3(-0.5f, 0.9f, 0.0f),
                                        feet + glm::vec3(0.5f, 0.9f, 0.0f)};
            for (const glm::vec3& point : points)
            {
                const glm::vec4 p = Project(*camera, point);
                SCOPED_TRACE(side->gameObject().name() + " at (" + std::to_string(point.x) + ", " +
                             std::to_string(point.y) + ", " + std::to_string(point.z) + ") -> (" +
                             std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
                EXPECT_GT(p.w, 0.0f) << "in front of the camera";
                EXPECT_LT(std::abs(p.x), 1.0f);
                EXPECT_LT(std::abs(p.y), 1.0f);
            }
            // Big enough to read: a character is at least a sixth of the screen's height.
            const float height =
                Project(*camera, feet + glm::vec3(0.0f, 1.75f, 0.0f)).y - Project(*camera, feet).y;
            EXPECT_GT(height, 2.0f / 6.0f);
        }
    }
}
