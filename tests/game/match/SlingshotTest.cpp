#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/TemplateLibrary.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Device.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/GameManager.h"
#include "game/match/InputManager.h"
#include "game/match/Level.h"
#include "game/match/ObjectToShoot.h"
#include "game/match/PhysicsCalculation.h"
#include "game/match/PowerJaugeContainer.h"
#include "game/match/Slingshot.h"
#include "support/GameWorld.h"

namespace Corvel
{
namespace
{

constexpr int kScreenWidth = 1000;
constexpr int kScreenHeight = 2000;
const glm::vec2 kStart(500.0f, 1200.0f);
const glm::vec3 kBoardPosition(-400.0f, 0.0f, 0.0f);

/// The shipped practice board, made in a booted game beside its level, thrown at through real
/// touches: the first touch drives the slingshot.
class SlingshotTest : public ::testing::Test
{
protected:
    SlingshotTest()
    {
        Device::SetScreenSize(kScreenWidth, kScreenHeight);
        Testing::GameWorld::Setup setup;
        setup.mainMenu = false;
        game = std::make_unique<Testing::GameWorld>(setup);
        input = std::make_unique<InputSystem>(game->world().runtime(), &source);
        EXPECT_TRUE(game->StepUntilLevelLoaded());
        Runtime& runtime = game->world().runtime();
        runtime.CreateObject("InputManager").AddComponent<InputManager>();

        subscriptions.push_back(
            Slingshot::onObjectSpawn.Subscribe([this](ObjectToShoot&) { log.push_back("spawn"); }));
        subscriptions.push_back(Slingshot::onDragStart.Subscribe([this] { log.push_back("start"); }));
        subscriptions.push_back(Slingshot::onDrag.Subscribe(
            [this](float ratio)
            {
                log.push_back(ratio == 0.0f ? "drag0" : "drag");
                ratios.push_back(ratio);
            }));
        subscriptions.push_back(Slingshot::onDragEnd.Subscribe([this] { log.push_back("end"); }));
        subscriptions.push_back(Slingshot::onObjectShot.Subscribe(
            [this](ObjectToShoot& object)
            {
                log.push_back("shot");
                ++shots;
                shotVelocity = object.rb->velocity();
            }));

        const ObjectTemplate* practice = Testing::ShippedTemplates().Find("PracticeThrow");
        EXPECT_NE(practice, nullptr);
        board = &runtime.Instantiate(*practice, kBoardPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        slingshot = board->GetComponentInChildren<Slingshot>();
        gauge = board->GetComponentInChildren<PowerJaugeContainer>();
        game->world().Step();
    }
    ~SlingshotTest() override
    {
        subscriptions.clear();
        input.reset();
        game.reset();
    }

    ObjectToShoot* object() const { return slingshot->objectToShoot(); }
    Transform& ropeMiddle() const { return slingshot->m_ropeMiddle->transform(); }

    /// Touches at kStart and drags to kStart + pull, holding two frames.
    void Hold(glm::vec2 pull)
    {
        source.Down(1, kStart);
        game->world().Step();
        source.Move(1, kStart + pull);
        game->world().Step(2);
    }
    void Release()
    {
        source.Up(1);
        game->world().Step();
    }
    void Pull(glm::vec2 pull)
    {
        Hold(pull);
        Release();
    }

    ScriptedTouchSource source;
    std::unique_ptr<Testing::GameWorld> game;
    std::unique_ptr<InputSystem> input;
    GameObject* board = nullptr;
    Slingshot* slingshot = nullptr;
    PowerJaugeContainer* gauge = nullptr;
    std::vector<Subscription> subscriptions;
    std::vector<std::string> log;
    std::vector<float> ratios;
    int shots = 0;
    glm::vec3 shotVelocity{0.0f};
};

TEST_F(SlingshotTest, SpawnsOneKinematicObjectInTheRopeOnItsOwnBoard)
{
    ASSERT_NE(slingshot, nullptr);
    ASSERT_NE(object(), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"spawn"});
    // The object belongs to the practice board, not to the match's level.
    EXPECT_EQ(object()->transform().parent(), &board->transform());
    EXPECT_TRUE(object()->rb->isKinematic);
    const glm::vec3 rope = ropeMiddle().position();
    const glm::vec3 at = object()->transform().position();
    EXPECT_NEAR(at.x, rope.x, 1e-4f);
    EXPECT_NEAR(at.z, rope.z + 0.35f, 1e-3f); // half the puck's depth in front of the rope
    EXPECT_TRUE(slingshot->canShoot());
    EXPECT_FALSE(slingshot->aimVisible());
}

TEST_F(SlingshotTest, WeakSidewaysOrUpwardReleasesLeaveTheObjectInTheRope)
{
    ASSERT_NE(object(), nullptr);
    const glm::vec3 rest = object()->transform().position();
    // Screen pulls in pixels (y up): 60 and 150 pixels down are under the minimum once squared
    // (0.01 and 0.0625 against 0.1), the others are not below the start.
    const std::vector<glm::vec2> pulls{{0.0f, -60.0f}, {0.0f, -150.0f}, {450.0f, 0.0f}, {0.0f, 700.0f}};
    for (const glm::vec2 pull : pulls)
    {
        SCOPED_TRACE(std::to_string(pull.x) + ", " + std::to_string(pull.y));
        Pull(pull);
        game->world().StepSeconds(0.5);
        EXPECT_EQ(shots, 0);
        EXPECT_TRUE(slingshot->canShoot());
        EXPECT_TRUE(object()->rb->isKinematic);
        EXPECT_FALSE(slingshot->aimVisible());
        EXPECT_LT(glm::length(object()->transform().position() - rest), 0.02f);
        EXPECT_LT(glm::length(ropeMiddle().localPosition()), 0.02f);
    }
    // The next good pull still throws.
    Pull({0.0f, -600.0f});
    EXPECT_EQ(shots, 1);
}

TEST_F(SlingshotTest, AFullPullLaunchesOnceAtFullStrengthInThePulledDirection)
{
    ASSERT_NE(object(), nullptr);
    const glm::vec3 start = object()->transform().position();
    // 250 px right and 1200 px down: (-0.5, 2) in screen shares, clamped to the maximum length 1.
    Pull({250.0f, -1200.0f});
    ASSERT_EQ(shots, 1);
    EXPECT_FLOAT_EQ(slingshot->dragVectorMagnitude(), 1.0f);
    EXPECT_FALSE(slingshot->canShoot());
    EXPECT_FALSE(object()->rb->isKinematic);
    const float force = PhysicsCalculation::SimulateForceFromDistance(slingshot->m_maxShootDistance, 0.2f,
                                                                      1.0f, Physics::gravity().y);
    EXPECT_NEAR(glm::length(shotVelocity), force, 0.01f * force);
    const glm::vec2 expected = glm::normalize(glm::vec2(-0.5f, 2.0f));
    EXPECT_NEAR(shotVelocity.x / glm::length(shotVelocity), expected.x, 0.01f);
    EXPECT_NEAR(shotVelocity.z / glm::length(shotVelocity), expected.y, 0.01f);

    // Touches after the launch change nothing: no second throw, no kinematic body, no event.
    const std::size_t events = log.size();
    game->world().StepSeconds(0.3);
    Pull({0.0f, -600.0f});
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(log.size(), events);
    EXPECT_FALSE(object()->rb->isKinematic);

    // The real world slides it the designed distance along the pull (friction 0.2 on both sides).
    game->world().StepSeconds(5.0);
    const glm::vec3 travel = object()->transform().position() - start;
    const float along = glm::dot(glm::vec2(travel.x, travel.z), expected);
    EXPECT_NEAR(along, slingshot->m_maxShootDistance, 0.15f * slingshot->m_maxShootDistance);
    EXPECT_LT(std::abs(travel.x * expected.y - travel.z * expected.x), 0.5f);
}

TEST_F(SlingshotTest, PullGrowsWithItsSquareAndTheGaugeAndRopeFollow)
{
    ASSERT_NE(gauge, nullptr);
    ASSERT_NE(object(), nullptr);
    const glm::vec3 rest = object()->transform().position();
    struct Case
    {
        float down; ///< px
        float magnitude;
        const char* text;
    };
    // 30 % of 2000 px is a full pull; with m_maxDragDistance 1 a raw pull of 0.5 gives 0.25.
    const std::vector<Case> cases{{300.0f, 0.25f, "17%"}, {480.0f, 0.64f, "60%"}, {600.0f, 1.0f, "100%"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ratios.clear();
        Hold({0.0f, -c.down});
        EXPECT_NEAR(slingshot->dragVectorMagnitude(), c.magnitude, 1e-4f);
        const float ratio = (c.magnitude - 0.1f) / 0.9f;
        ASSERT_FALSE(ratios.empty());
        EXPECT_NEAR(ratios.back(), ratio, 1e-4f);
        EXPECT_EQ(gauge->m_percentText->text, c.text);
        EXPECT_NEAR(gauge->m_gaugeImage->gameObject().GetComponent<UI::RectTransform>()->sizeDelta.y,
                    ratio * 300.0f, 0.01f);
        // The rope's middle comes back by the pull over 1.5, and the object sits in it.
        EXPECT_NEAR(ropeMiddle().localPosition().z, -c.magnitude / 1.5f, 1e-4f);
        EXPECT_NEAR(object()->transform().position().z, ropeMiddle().position().z + 0.35f, 1e-3f);
        EXPECT_TRUE(slingshot->aimVisible());
        // Back above the start: the pull turns invalid, the gauge drops to 0 and the arrow hides.
        source.Move(1, kStart + glm::vec2(0.0f, 50.0f));
        game->world().Step();
        EXPECT_EQ(ratios.back(), 0.0f);
        EXPECT_EQ(gauge->m_percentText->text, "0%");
        EXPECT_FALSE(slingshot->aimVisible());
        Release();
        game->world().StepSeconds(0.5);
        EXPECT_EQ(shots, 0);
        // The rope and the object went back together: nothing hangs where the finger was.
        EXPECT_LT(glm::length(ropeMiddle().localPosition()), 0.01f);
        EXPECT_LT(glm::length(object()->transform().position() - rest), 0.01f);
    }
}

TEST_F(SlingshotTest, EventsComeInTheOrderOfTheGesture)
{
    Hold({0.0f, -300.0f});
    source.Move(1, kStart + glm::vec2(0.0f, 20.0f));
    game->world().Step();
    source.Move(1, kStart + glm::vec2(0.0f, -600.0f));
    game->world().Step();
    Release();
    // Spawn, the drag (two valid frames; the invalid one reports its ratio, 0 under the minimum,
    // then the 0 of the rope's return; a valid one again), the release and the launch.
    const std::vector<std::string> expected{"spawn", "start", "drag", "drag", "drag0",
                                            "drag0", "drag",  "end",  "shot"};
    EXPECT_EQ(log, expected);
}

} // namespace
} // namespace Corvel
