/*
 * Checks how a finger or a gamepad stick pulls back, aims and throws a disc in a running game
 * world. The fixture builds that world with a scripted touch source, then adds a controller, a
 * disc and a driver component. Tests feed input and step frames; in each frame the driver reads
 * the touch state and calls the controller's drag methods, and the tests then read the controller,
 * the disc, counters and static events. Input takes effect only once the world is stepped, so the
 * number of steps between two inputs is part of what a test says.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Math.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/input/SdlInputSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Device.h"
#include "engine/render/LineRenderer.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/Disc.h"
#include "game/match/GameManager.h"
#include "game/match/InputManager.h"
#include "game/match/Level.h"
#include "game/match/PhysicsCalculation.h"
#include "game/match/PowerGaugeContainer.h"
#include "game/presentation/DiscSkin.h"
#include "support/GameWorld.h"
#include "support/SdlEvents.h"

namespace Corvel
{
namespace
{

/// Plays the player's side of a turn the way the turn engine does: the first touch drives the drag.
class TouchDriver : public Component
{
    CORVEL_COMPONENT(TouchDriver)
public:
    // Set from outside before the first frame and not checked for null in Update. A test that
    // replaces the controller must repoint this as well as the fixture's own pointer.
    ControlDragShoot* control = nullptr;
    // Counts frames that report a release, whether or not a disc was thrown; it shows that input
    // arrived even when no shot is expected.
    int releases = 0;
    // Counts only the releases for which DragEnd returned true, so releases minus shots is the
    // number of drags that ended without a throw.
    int shots = 0;

protected:
    void Update() override
    {
        // The branches exclude each other, so a frame makes at most one call. The frame a touch
        // begins in only starts the drag; pull updates begin with the next frame. A release is
        // counted only in a frame that does not also report a touch down.
        if (InputManager::touchDown())
        {
            control->DragStart();
        }
        else if (InputManager::isTouching())
        {
            control->Dragging();
        }
        else if (InputManager::touchUp())
        {
            ++releases;
            shots += control->DragEnd() ? 1 : 0;
        }
    }
};

// With this size a full pull is 400 px sideways (40 % of the width) or 600 px downwards (30 % of
// the height). The pixel numbers in the tests rest on these two values.
constexpr int kScreenWidth = 1000;
constexpr int kScreenHeight = 2000;
// The common start of the scripted pulls. Touch y grows upwards, so a negative y offset pulls back
// towards the player and a positive one pushes away.
const glm::vec2 kStart(500.0f, 1200.0f);

// Holds one world per test, with a loaded level, a controller facing along the board and a first
// disc ready to throw. Tests may replace the controller or the disc, and then update these
// members, because the helpers and the shot handler read them afresh at each use.
class ControlDragShootTest : public ::testing::Test
{
protected:
    ControlDragShootTest()
    {
        Device::SetScreenSize(kScreenWidth, kScreenHeight);
        // A static that outlives the fixture, so the destructor clears it again for the next test.
        GameManager::levelOverride = 0;
        Testing::GameWorld::Setup setup;
        // Selects the theme whose player disc is spawned below, so that the settings and the disc
        // come from the same theme.
        setup.editContent = [](GameConfig& config, GameAssets&) { config.theme.selectedTheme = 0; };
        setup.mainMenu = false; // the board's touches, with no menu in front of it
        game = std::make_unique<Testing::GameWorld>(setup);
        input = std::make_unique<InputSystem>(game->world().runtime(), &source);
        // Steps frames until a level exists and both loading and the opponent search are over. The
        // board's transforms are read right after this, so the wait has to come first.
        const bool ready = game->world().StepUntil(
            []
            {
                GameManager* manager = GameManager::Instance();
                return manager != nullptr && manager->level() != nullptr && !manager->inLoading() &&
                       !manager->level()->searchingForOpponent();
            });
        EXPECT_TRUE(ready);
        level = GameManager::Instance()->level();

        Runtime& runtime = game->world().runtime();
        runtime.CreateObject("InputManager").AddComponent<InputManager>();
        const glm::vec3 start = level->m_startBoard->transform().position();
        glm::vec3 ahead = level->m_endBoard->transform().position() - start;
        // Drops the height difference so that the controller turns about the vertical axis only.
        // The yaw is atan2(x, z): an offset of (0, 0, 10) gives 0 degrees and (10, 0, 0) gives 90.
        ahead.y = 0.0f;
        GameObject& holder = runtime.CreateObject("ControlDragShoot", &level->gameObject());
        holder.transform().SetPositionAndRotation(
            start, EulerToQuat({0.0f, glm::degrees(std::atan2(ahead.x, ahead.z)), 0.0f}));
        control = holder.AddComponent<ControlDragShoot>();
        driver = runtime.CreateObject("Driver").AddComponent<TouchDriver>();
        driver->control = control;
        // The speed is read inside the event, at the moment of the throw, before later frames can
        // change it. The handler looks up the controller through the fixture, so it still works
        // after a test swaps it.
        shotSubscription = ControlDragShoot::onDiscShot.Subscribe(
            [this]
            {
                ++shotEvents;
                shotVelocity = control->activeDisc()->rb->velocity();
            });

        const ThemeProfile& theme = ApplicationManager::assets().themes[0];
        disc = control->SpawnDisc(theme.playerDisc, 0);
        game->world().Step();
    }
    // Takes things down in the reverse of the order they were built in: first the handler, which
    // captures this fixture, then the input system, which was built on the world's runtime, and
    // then the world itself.
    ~ControlDragShootTest() override
    {
        shotSubscription.Reset();
        input.reset();
        game.reset();
        GameManager::levelOverride.reset();
    }

    /// Touches at kStart, pulls to kStart + pull, holds a frame, releases.
    void Pull(glm::vec2 pull)
    {
        // Each phase gets its own step, so the driver sees a start, then two frames of dragging,
        // then the release. Without the step after the touch down, the start and the move would
        // fall into the same frame.
        source.Down(1, kStart);
        game->world().Step();
        source.Move(1, kStart + pull);
        game->world().Step(2);
        source.Up(1);
        game->world().Step();
    }

    /// After a throw: lets the disc slide away and rest, and spawns the next one.
    void ReadyNextDisc()
    {
        // After a pull that did not throw, the controller can still shoot and the same disc is
        // kept; spawning another would put two discs at the start.
        if (!control->canShoot())
        {
            game->world().StepSeconds(3.0);
            disc = control->SpawnDisc(ApplicationManager::assets().themes[0].playerDisc, 1);
            game->world().Step();
        }
    }

    // Declared before the world and the input system so that it is destroyed after them; the input
    // system is given its address.
    ScriptedTouchSource source;
    std::unique_ptr<Testing::GameWorld> game;
    std::unique_ptr<InputSystem> input;
    Level* level = nullptr;
    ControlDragShoot* control = nullptr;
    TouchDriver* driver = nullptr;
    Disc* disc = nullptr;
    Subscription shotSubscription;
    int shotEvents = 0;
    glm::vec3 shotVelocity{0.0f};
};

TEST_F(ControlDragShootTest, SpawnsTheDiscInFrontOfTheControllerOnTheLevel)
{
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(control->activeDisc(), disc);
    EXPECT_EQ(disc->gameObject().transform().parent(), &level->transform());
    // The disc's centre lies one radius ahead, so its rear edge touches the controller's position:
    // with a radius of 0.5 the centre is 0.5 in front.
    const glm::vec3 expected =
        control->transform().position() + control->transform().forward() * disc->radius;
    EXPECT_NEAR(glm::distance(disc->transform().position(), expected), 0.0f, 1e-3f);
    EXPECT_EQ(disc->State(), DiscState::None);
    EXPECT_TRUE(control->canShoot());
    ASSERT_NE(disc->discSkin.get(), nullptr);
    EXPECT_NE(disc->discSkin->model.get(), nullptr) << "dressed with the player's disc skin";

    // The next throw's disc takes over the camera target.
    GameObject& target = game->world().runtime().CreateObject("Target");
    // Set only after the first disc was spawned, so finding it on the second disc shows that
    // spawning hands it over.
    control->m_discTarget = Ref<GameObject>(&target);
    Disc* next = control->SpawnDisc(ApplicationManager::assets().themes[0].playerDisc, 1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->index, 1);
    EXPECT_EQ(next->cameraTarget.get(), &target);
    EXPECT_FALSE(disc->isCurrentThrow());
    // An unknown template name gives null, so callers have to check the result of a spawn.
    EXPECT_EQ(control->SpawnDisc(TemplateRef{"NoSuchDisc"}, 2), nullptr);
}

// One row of the force table: a pull straight back and what it should lead to.
struct PullCase
{
    float pixels;
    // The lower limit itself is excluded: a pull whose magnitude equals the minimum of 0.1 does
    // not throw.
    bool throws;
    // The share of a full pull, capped at 1, as the controller reports it after the release.
    float magnitude;
};

TEST_F(ControlDragShootTest, PullLengthSetsTheForce)
{
    const GameSettings& settings = ApplicationManager::config().game;
    // The table below is worked out from these two settings. Checking them first makes a changed
    // configuration fail here and not as a puzzling wrong force.
    ASSERT_EQ(settings.minMaxMagnitude, glm::vec2(0.1f, 1.0f));
    ASSERT_EQ(settings.percentOfScreenHeightUseToAim, 30);

    const float mass = disc->rb->mass;
    const float fullSpeed = PhysicsCalculation::SimulateSpeedFromForce(control->FullPowerForce(), mass);
    ASSERT_GT(fullSpeed, 0.0f);
    // 30 % of 2000 px is a full pull; beyond 1.2 times it the pull is clamped.
    const PullCase cases[] = {
        {60.0f, false, 0.1f}, {150.0f, true, 0.25f}, {600.0f, true, 1.0f}, {1500.0f, true, 1.0f}};
    // With 600 px as a full pull, 60 px gives 0.1, 150 px gives 0.25 and 600 px gives 1. 1500 px
    // would give 2.5 and is held at 1. The first row leaves its disc unthrown, so the second row
    // throws that same disc.
    for (const PullCase& c : cases)
    {
        SCOPED_TRACE(c.pixels);
        shotEvents = 0;
        driver->releases = 0;
        driver->shots = 0;
        ReadyNextDisc();
        Pull({0.0f, -c.pixels});
        EXPECT_EQ(driver->releases, 1);
        EXPECT_NEAR(control->dragVectorMagnitude(), c.magnitude, 1e-4f);
        EXPECT_EQ(driver->shots, c.throws ? 1 : 0);
        EXPECT_EQ(shotEvents, c.throws ? 1 : 0);
        if (c.throws)
        {
            EXPECT_EQ(disc->State(), DiscState::Shot);
            // The launch speed is proportional to the magnitude: a pull of 0.25 leaves at a
            // quarter of the full speed, give or take 1 % of the full speed.
            EXPECT_NEAR(glm::length(shotVelocity), fullSpeed * c.magnitude, fullSpeed * 0.01f);
            EXPECT_TRUE(GameManager::Instance()->discShot);
        }
        else
        {
            EXPECT_EQ(disc->State(), DiscState::None);
        }
    }
}

TEST_F(ControlDragShootTest, AGamePadsAimingStickThrowsAsAFingerDoes)
{
    // Takes the place of the scripted touches for this test. It is a local whose address goes to
    // the input system, so the fixture's source is put back before the test ends.
    SdlInputSource pad;
    input->SetSource(&pad);
    // A stick position arrives as two separate axis events; both are fed before the next step so
    // that no frame sees half of a move.
    const auto stick = [&](glm::vec2 deflection)
    {
        pad.Feed(Testing::PadAxisEvent(SDL_CONTROLLER_AXIS_RIGHTX, deflection.x, 1));
        pad.Feed(Testing::PadAxisEvent(SDL_CONTROLLER_AXIS_RIGHTY, deflection.y, 1));
    };
    struct Case
    {
        const char* what;
        glm::vec2 deflection; ///< as SDL reports it: y down is pulled back
        bool releaseWithA;
        float magnitude; ///< a full deflection is a full pull (30 % of the height, 40 % of the width)
    };
    // The magnitude is the length of the deflection: (0.5, 0.5) gives sqrt(0.25 + 0.25), about
    // 0.707, while half back alone gives 0.5.
    const Case cases[] = {
        {"full back, let go", {0.0f, 1.0f}, false, 1.0f},
        {"half back, A", {0.0f, 0.5f}, true, 0.5f},
        {"half back and half sideways, let go", {0.5f, 0.5f}, false, std::sqrt(0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReadyNextDisc();
        shotEvents = 0;
        driver->shots = 0;
        stick(c.deflection);
        game->world().Step(3);
        EXPECT_EQ(disc->State(), DiscState::Aiming);
        EXPECT_TRUE(control->aimVisible());
        // The button throws while the stick is still held back. The stick's return afterwards must
        // not throw again, which is why exactly one shot is expected below.
        if (c.releaseWithA)
        {
            pad.Feed(Testing::PadButtonEvent(SDL_CONTROLLER_BUTTON_A, true, 1));
            game->world().Step();
            pad.Feed(Testing::PadButtonEvent(SDL_CONTROLLER_BUTTON_A, false, 1));
        }
        // The stick springs back within two frames, as a real one does.
        stick(c.deflection * 0.3f);
        game->world().Step();
        stick(glm::vec2(0.0f));
        game->world().Step(2);
        EXPECT_EQ(driver->shots, 1);
        EXPECT_EQ(shotEvents, 1);
        // The force is that of the held pull. If the frame at 0.3 of the deflection counted, the
        // full pull would end up at 0.3 and not at 1.
        EXPECT_NEAR(control->dragVectorMagnitude(), c.magnitude, 1e-3f);
        EXPECT_EQ(disc->State(), DiscState::Shot);
    }
    input->SetSource(&source);
}

TEST_F(ControlDragShootTest, SidewaysOrUpwardPullNeverThrows)
{
    GameObject& aim = game->world().runtime().CreateObject("Aim", &control->gameObject());
    control->m_aimVisual = Ref<GameObject>(&aim);
    aim.SetActive(false);
    // Lengths alone would do for a throw: 800 px sideways is twice a full pull. The direction is
    // what rules these out, and the last entry is a press that does not move at all.
    const glm::vec2 pulls[] = {glm::vec2(800.0f, 0.0f), glm::vec2(-600.0f, 0.0f), glm::vec2(300.0f, 400.0f),
                               glm::vec2(0.0f, 700.0f), glm::vec2(0.0f, 0.0f)};
    for (const glm::vec2 pull : pulls)
    {
        SCOPED_TRACE(testing::Message() << pull.x << ", " << pull.y);
        source.Down(1, kStart);
        game->world().Step();
        source.Move(1, kStart + pull);
        game->world().Step(3);
        // Held: long enough to aim, but not towards the player, so no arrow.
        EXPECT_EQ(disc->State(), DiscState::Aiming);
        EXPECT_FALSE(control->aimVisible());
        EXPECT_FALSE(aim.activeSelf());
        source.Up(1);
        game->world().Step();
        // The disc goes back to its resting state, so one disc serves all five pulls without a
        // respawn.
        EXPECT_EQ(disc->State(), DiscState::None);
        EXPECT_FALSE(control->aimVisible());
    }
    // Five releases show that every pull reached the end of its drag, so the zero shots below are
    // refusals and not lost input.
    EXPECT_EQ(driver->releases, 5);
    EXPECT_EQ(driver->shots, 0);
    EXPECT_EQ(shotEvents, 0);
    // The same fixture shows the arrow for a pull towards the player.
    source.Down(1, kStart);
    game->world().Step();
    source.Move(1, kStart - glm::vec2(0.0f, 400.0f));
    game->world().Step();
    EXPECT_TRUE(aim.activeSelf());
}

TEST_F(ControlDragShootTest, TapWithinOneFrameDoesNotThrow)
{
    // A full pull first, so that a stale pull would be at hand.
    source.Down(1, kStart);
    game->world().Step();
    source.Move(1, kStart - glm::vec2(0.0f, 600.0f));
    game->world().Step();
    EXPECT_TRUE(control->aimVisible());
    // Moving back to the start before letting go takes the pull back to nothing, so the first
    // release does not throw.
    source.Move(1, kStart);
    game->world().Step();
    source.Up(1);
    game->world().Step();
    EXPECT_EQ(driver->shots, 0);

    // This tap lies 300 px below the earlier start. Measured from that old start it would be a
    // half pull and would throw, so the start must be taken anew for each touch. Down and up are
    // fed with no step between them.
    source.Down(2, kStart - glm::vec2(0.0f, 300.0f));
    source.Up(2);
    game->world().Step(3);
    // The driver tests for a touch down first, so a count of 2 means that the tap's release was
    // reported in a later frame than its start.
    EXPECT_EQ(driver->releases, 2);
    EXPECT_EQ(driver->shots, 0);
    EXPECT_EQ(disc->State(), DiscState::None);
}

TEST_F(ControlDragShootTest, ThrowMovesTheDiscForwardAndAimsWhileDragging)
{
    int dragStarts = 0;
    int dragEnds = 0;
    // Starts outside the range of a ratio, so that a missing drag event cannot pass for a value of
    // 0.
    float lastRatio = -1.0f;
    // These handlers write to the locals above by reference; declared after them, the
    // subscriptions are destroyed first.
    Subscription a = ControlDragShoot::onDragStart.Subscribe([&] { ++dragStarts; });
    Subscription b = ControlDragShoot::onDragEnd.Subscribe([&] { ++dragEnds; });
    Subscription c = ControlDragShoot::onDrag.Subscribe([&](float ratio) { lastRatio = ratio; });
    // The test hands the gauge no values; it has to follow the drag on its own.
    PowerGaugeContainer* gauge =
        game->world().runtime().CreateObject("Gauge").AddComponent<PowerGaugeContainer>();

    const glm::vec3 from = disc->transform().position();
    source.Down(1, kStart);
    game->world().Step();
    EXPECT_EQ(disc->State(), DiscState::Aiming);
    EXPECT_EQ(dragStarts, 1);
    EXPECT_EQ(gauge->percentText(), "0%");
    // Pulled down and to the left: the throw goes to the right.
    source.Move(1, kStart + glm::vec2(-150.0f, -450.0f));
    game->world().Step();
    EXPECT_TRUE(control->aimVisible());
    // Magnitude sqrt((150/400)^2 + (450/600)^2) = 0.8385, ratio (0.8385 - 0.1) / 0.9 with the slingshot.
    EXPECT_NEAR(lastRatio, (std::sqrt(0.375f * 0.375f + 0.75f * 0.75f) - 0.1f) / 0.9f, 1e-4f);
    // The ratio here is about 0.8206, so the text reads 82% and the gauge is about 295 of its 360
    // units high.
    EXPECT_EQ(gauge->percentText(), PowerGaugeContainer::PercentText(lastRatio));
    EXPECT_NEAR(gauge->gaugeSize.y, lastRatio * 360.0f, 1e-3f);
    EXPECT_EQ(gauge->faceColor(), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_GT(gauge->groupAlpha(), 0.0f);
    source.Up(1);
    game->world().Step();
    EXPECT_EQ(dragEnds, 1);
    game->world().StepSeconds(0.6);
    EXPECT_EQ(gauge->groupAlpha(), 0.0f) << "the gauge fades out after the release";
    EXPECT_EQ(shotEvents, 1);
    EXPECT_FALSE(control->aimVisible());
    EXPECT_GT(shotVelocity.x, 0.0f);
    EXPECT_EQ(GameManager::Instance()->currentVirtualCamera(), level->m_shotVirtualCamera.get());

    game->world().StepSeconds(1.0);
    const glm::vec3 moved = disc->transform().position() - from;
    // Measured along the controller's own axes, so the check holds whichever way the board faces.
    EXPECT_GT(glm::dot(moved, control->transform().forward()), 1.0f);
    EXPECT_GT(glm::dot(moved, control->transform().right()), 0.0f);
    EXPECT_EQ(shotEvents, 1);
}

TEST_F(ControlDragShootTest, RopeFollowsThePullAndFullPowerIsAnnounced)
{
    Runtime& runtime = game->world().runtime();
    GameObject& rig = runtime.CreateObject("Rig", &control->gameObject());
    GameObject& rope = runtime.CreateObject("RopeCenter", &rig);
    GameObject& aim = runtime.CreateObject("Aim", &control->gameObject());
    GameObject& arrow = runtime.CreateObject("Arrow", &aim);
    control->m_ropeCenter = Ref<GameObject>(&rope);
    control->m_aimVisual = Ref<GameObject>(&aim);
    control->m_arrow = Ref<GameObject>(&arrow);
    GameObject& pivot = runtime.CreateObject("VisualCenter", &control->gameObject());
    // Starts at a height of 2 so that the height of 0 checked further down can only come from the
    // controller moving it.
    pivot.transform().SetLocalPosition(glm::vec3(0.0f, 2.0f, 0.0f));
    control->m_visualCenter = Ref<GameObject>(&pivot);
    std::vector<bool> fullPower;
    Subscription shake = ControlDragShoot::onFullPower.Subscribe([&](bool on) { fullPower.push_back(on); });

    source.Down(1, kStart);
    game->world().Step();
    source.Move(1, kStart + glm::vec2(-200.0f, -300.0f));
    game->world().Step();
    // A pull of (200 / 400, 300 / 600) screen shares: the rope centre follows the finger to (0.5 / -1.5, 0,
    // -0.5 / 1.5).
    EXPECT_NEAR(glm::distance(rope.transform().localPosition(), glm::vec3(-1.0f / 3.0f, 0.0f, -1.0f / 3.0f)),
                0.0f, 1e-4f);
    const glm::vec3 held = rope.transform().position();
    EXPECT_NEAR(disc->transform().position().x, held.x, 1e-3f);
    // The finger stays still for this extra frame, so the rope's position noted above is still the
    // target when the pivot is compared with it.
    game->world().Step();
    EXPECT_NEAR(pivot.transform().position().x, held.x, 1e-3f);
    EXPECT_NEAR(pivot.transform().position().z, held.z, 1e-3f);
    EXPECT_EQ(pivot.transform().localPosition().y, 0.0f);
    EXPECT_TRUE(aim.activeSelf());
    // The arrow's length runs linearly from the smallest to the largest size. The magnitude here
    // is sqrt(0.5^2 + 0.5^2), about 0.707; sizes of 1 and 3 would give 1 + 0.707 * 2, about 2.41.
    EXPECT_NEAR(aim.transform().localScale().z,
                control->m_arrowMinMaxSize.x +
                    control->dragVectorMagnitude() *
                        (control->m_arrowMinMaxSize.y - control->m_arrowMinMaxSize.x),
                1e-4f);
    // The angle comes from the pixels and not from the screen shares: atan(200 / 300) is about
    // 33.7 degrees, whereas the equal shares of 0.5 would give 45.
    EXPECT_NEAR(aim.transform().eulerAngles().y, glm::degrees(std::atan(200.0f / 300.0f)), 1e-2f);
    // Listeners are also told false while the pull is short of full power, so they cannot take a
    // false to mean that a true came before it.
    ASSERT_FALSE(fullPower.empty());
    EXPECT_FALSE(fullPower.back());

    source.Move(1, kStart + glm::vec2(0.0f, -700.0f));
    game->world().Step();
    EXPECT_TRUE(fullPower.back());
    source.Up(1);
    game->world().Step();
    EXPECT_FALSE(fullPower.back()) << "the release cancels the shake";
    EXPECT_FALSE(aim.activeSelf());
    EXPECT_EQ(shotEvents, 1);
    game->world().StepSeconds(2.0);
    EXPECT_NEAR(glm::length(rope.transform().localPosition()), 0.0f, 0.05f) << "the rope springs back";
}

TEST_F(ControlDragShootTest, WithoutTheSlingshotNoRatioNoRopeNoShake)
{
    GameConfig& config = ApplicationManager::config();
    config.game.activateSlingshot = false;
    Runtime& runtime = game->world().runtime();
    GameObject& holder = runtime.CreateObject("Other", &level->gameObject());
    GameObject& rig = runtime.CreateObject("Rig", &holder);
    GameObject& rope = runtime.CreateObject("RopeCenter", &rig);
    // Inactive while it is put together, so that the component comes alive only when its rope is
    // assigned and the setting is already off.
    holder.SetActive(false);
    ControlDragShoot* other = holder.AddComponent<ControlDragShoot>();
    other->m_ropeCenter = Ref<GameObject>(&rope);
    holder.SetActive(true);
    // The rope's parent is what gets hidden, so the whole rig disappears with it.
    EXPECT_FALSE(rig.activeSelf());

    std::vector<float> ratios;
    int shakes = 0;
    Subscription a = ControlDragShoot::onDrag.Subscribe([&](float ratio) { ratios.push_back(ratio); });
    Subscription b = ControlDragShoot::onFullPower.Subscribe([&](bool on) { shakes += on ? 1 : 0; });
    // This pull goes through the fixture's controller, which was created before the setting
    // changed. No ratio is sent, so the setting is read during the drag and not just at start-up.
    Pull({0.0f, -700.0f});
    EXPECT_TRUE(ratios.empty());
    EXPECT_EQ(shakes, 0);
    EXPECT_EQ(shotEvents, 1);
    config.game.activateSlingshot = true;
}

TEST_F(ControlDragShootTest, OpponentDiscsNeverShakeTheCamera)
{
    // Removes the player's disc so that the enemy's disc is the only one at the controller.
    game->world().runtime().Destroy(disc->gameObject());
    disc = control->SpawnDisc(ApplicationManager::assets().themes[0].enemyDisc, 0);
    ASSERT_NE(disc, nullptr);
    ASSERT_EQ(disc->side(), Side::Enemy);
    game->world().Step();
    int shakes = 0;
    Subscription shake = ControlDragShoot::onFullPower.Subscribe([&](bool on) { shakes += on ? 1 : 0; });
    // More than a full pull. With a player's disc the same 700 px does announce full power, so the
    // disc's side makes the difference.
    Pull({0.0f, -700.0f});
    EXPECT_EQ(shotEvents, 1);
    EXPECT_EQ(shakes, 0);
}

TEST_F(ControlDragShootTest, TheAimPathFadesInWhenTheArrowShows)
{
    // The shipped aim visual: a dotted line path and the arrow, on a controller made with them.
    Runtime& runtime = game->world().runtime();
    const TemplateLibrary& templates = *TemplateLibrary::Current();
    GameObject& holder = runtime.CreateObject("Shooter", &level->gameObject());
    holder.SetActive(false);
    // The pose is copied now because the old controller is destroyed further down.
    holder.transform().SetPositionAndRotation(control->transform().position(),
                                              control->transform().rotation());
    GameObject& aim = runtime.CreateObject("Aim", &holder);
    GameObject& arrow = runtime.Instantiate(*templates.Find("AimArrow"), &aim);
    GameObject& path = runtime.Instantiate(*templates.Find("AimPath"), &aim);
    LineRenderer* line = path.GetComponent<LineRenderer>();
    ASSERT_NE(line, nullptr);
    line->endColor.a = 0.5f; // so that the end is seen to keep its share of the start
    ControlDragShoot* shooter = holder.AddComponent<ControlDragShoot>();
    shooter->m_aimVisual = Ref<GameObject>(&aim);
    shooter->m_arrow = Ref<GameObject>(&arrow);
    shooter->m_path = Ref<GameObject>(&path);
    holder.SetActive(true);
    EXPECT_FALSE(aim.activeSelf());
    // The fixture's and the driver's pointers both change before the next step; otherwise the
    // driver's update would call into the destroyed controller.
    runtime.Destroy(control->gameObject());
    control = shooter;
    driver->control = shooter;
    disc = shooter->SpawnDisc(ApplicationManager::assets().themes[0].playerDisc, 0);
    game->world().Step();

    // The eased fade: the full alpha times sin(t * pi / 2), with t held at 1 once the time is up.
    // Halfway through, t is 0.5 and the alpha is about 0.707 of its final value.
    const auto expected = [](double seconds)
    {
        const float t = std::min(1.0f, static_cast<float>(seconds) / ControlDragShoot::kPathFadeSeconds);
        return ControlDragShoot::kPathAlpha * std::sin(t * 3.1415927f / 2.0f);
    };
    // The second round shows that the fade starts from clear again and does not carry on from the
    // alpha reached in the first.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        source.Down(1, kStart);
        game->world().Step();
        source.Move(1, kStart - glm::vec2(0.0f, 300.0f));
        game->world().Step();
        // Shown this frame, the path from clear: one frame into its 0.8 s OutSine fade.
        EXPECT_TRUE(aim.activeSelf());
        const double frame = 1.0 / 60.0;
        EXPECT_NEAR(line->startColor.a, expected(frame), 2e-3f);
        game->world().StepSeconds(0.4);
        EXPECT_NEAR(line->startColor.a, expected(0.4 + frame), 0.01f);
        EXPECT_LT(line->startColor.a, ControlDragShoot::kPathAlpha - 0.01f);
        EXPECT_NEAR(arrow.transform().localScale().y, ControlDragShoot::kArrowHeadScale, 1e-3f)
            << "the head has popped in after 0.4 s";
        // About 0.92 s have now passed since the path appeared, more than the 0.8 s fade, so the
        // alpha must have settled at its end value.
        game->world().StepSeconds(0.5);
        EXPECT_NEAR(line->startColor.a, ControlDragShoot::kPathAlpha, 1e-5f);
        EXPECT_NEAR(line->endColor.a, ControlDragShoot::kPathAlpha * 0.5f, 1e-5f);
        // Let go without a throw (back to the start), to aim again from a clear path.
        source.Move(1, kStart);
        game->world().Step();
        EXPECT_FALSE(aim.activeSelf());
        source.Up(1);
        game->world().Step();
        EXPECT_EQ(driver->shots, 0);
    }
}

TEST_F(ControlDragShootTest, WhileAimingTheDiscModelTurnsWithThePivotNotTheCollider)
{
    Runtime& runtime = game->world().runtime();
    GameObject& pivot = runtime.CreateObject("VisualCenter", &control->gameObject());
    pivot.transform().SetLocalEulerAngles(glm::vec3(0.0f, 30.0f, 0.0f));
    control->m_visualCenter = Ref<GameObject>(&pivot);
    ASSERT_NE(disc->discSkin.get(), nullptr);
    GameObject* model = disc->discSkin->model.get();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(disc->collider.get(), nullptr);
    const glm::quat colliderPose = disc->collider->transform().localRotation();
    // The pivot is already turned by 30 degrees here, so a model still at 0 shows that only aiming
    // couples the two.
    game->world().Step(2);
    EXPECT_NEAR(model->transform().localEulerAngles().y, 0.0f, 1e-3f) << "not aiming yet";

    source.Down(1, kStart);
    game->world().Step(2);
    ASSERT_EQ(disc->State(), DiscState::Aiming);
    EXPECT_NEAR(model->transform().localEulerAngles().y, 30.0f, 1e-3f);
    pivot.transform().SetLocalEulerAngles(glm::vec3(0.0f, -20.0f, 0.0f));
    game->world().Step();
    // Angles read back between 0 and 360, so the pivot's -20 degrees appears as 340.
    EXPECT_NEAR(model->transform().localEulerAngles().y, 340.0f, 1e-3f);
    EXPECT_EQ(disc->collider->transform().localRotation(), colliderPose) << "the body keeps its pose";
}

TEST_F(ControlDragShootTest, FullPowerReachesTheSelectedThemesShootDistance)
{
    ASSERT_GE(ApplicationManager::assets().themes.size(), 2u);
    // The expected force below is worked out from distance alone, so it applies only to a level
    // board.
    ASSERT_FALSE(level->levelHasSlope);
    // Two clearly different distances, so that using the wrong theme's value cannot go unnoticed.
    ApplicationManager::assets().themes[0].maximumShootDistance = 40.0f;
    ApplicationManager::assets().themes[1].maximumShootDistance = 90.0f;
    const float mass = disc->rb->mass;
    // The theme is switched on a live controller, so the force must be worked out from the current
    // selection each time. Both rounds throw the disc of theme 0, which keeps the mass read above
    // valid.
    for (const int theme : {1, 0})
    {
        SCOPED_TRACE(theme);
        ApplicationManager::config().theme.selectedTheme = theme;
        if (!control->canShoot())
        {
            game->world().StepSeconds(3.0);
            disc = control->SpawnDisc(ApplicationManager::assets().themes[0].playerDisc, 1);
            game->world().Step();
        }
        // The theme's distance is a percentage of the board's size: 40 on a board of 20 units
        // means 8 units.
        const float distance =
            level->GetLevelBoardSize() *
            ApplicationManager::assets().themes[static_cast<std::size_t>(theme)].maximumShootDistance /
            100.0f;
        const float force =
            PhysicsCalculation::SimulateForceFromDistance(distance, 0.2f, mass, Physics::gravity().y);
        EXPECT_NEAR(control->FullPowerForce(), force, force * 1e-5f);
        Pull({0.0f, -600.0f});
        EXPECT_NEAR(glm::length(shotVelocity), PhysicsCalculation::SimulateSpeedFromForce(force, mass),
                    force / mass * 0.01f);
    }
}

// Both 0.625 and 0.375 are exact in binary, so 62.5 and 37.5 are true ties. Rounding halves up
// would give 63 for the first; going to the even neighbour gives 62 and 38.
TEST(PowerGaugeContainerTest, PercentRoundsHalvesToEven)
{
    EXPECT_EQ(PowerGaugeContainer::PercentText(0.625f), "62%");
    EXPECT_EQ(PowerGaugeContainer::PercentText(0.375f), "38%");
    EXPECT_EQ(PowerGaugeContainer::PercentText(1.0f), "100%");
    EXPECT_EQ(PowerGaugeContainer::PercentText(0.0f), "0%");
}

} // namespace
} // namespace Corvel
