/*
 * Checks the animator on a small figure built from JSON and stepped at a fixed 1/60 s. Fixture
 * tests set parameters or force a state, step the world, then read the state name, the pose of the
 * body and arm, or the events collected by the subscription. The expected numbers come from the
 * lengths, keys and durations in that JSON, so a change to the figure has to be carried through
 * the tests. Other tests edit a copy of the JSON to see how bad names are reported, or sample
 * clips built in code without a world.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Transform.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;
using Corvel::Testing::LogCapture;

namespace
{
// Tests count in these steps: 6 are 0.1 s and 30 are half a second.
constexpr float kFrame = 1.0f / 60.0f;

/// A figure with a body and an arm, as the character templates have: Idle loops a small bob with
/// a tick event, Win jumps the body up (reached by a trigger from any state), Couch lowers it (a
/// boolean from Idle), Jump (a trigger from Couch only), Play runs once and returns to Idle at its end.
const char* const kFigure = R"({
  "name": "Figure",
  "components": [{"type": "Animator", "controller": {
    "parameters": [{"name": "Win", "type": "Trigger"}, {"name": "Couch", "type": "Bool"},
                   {"name": "Jump", "type": "Trigger"}, {"name": "Speed", "type": "Float"}],
    "defaultState": "Idle",
    "states": [{"name": "Idle", "clip": "Idle", "loop": true},
               {"name": "Win", "clip": "Win"},
               {"name": "Couch", "clip": "Couch", "loop": true},
               {"name": "Jump", "clip": "Win"},
               {"name": "Play", "clip": "Play"},
               {"name": "Run"}],
    "transitions": [
      {"from": "Any", "to": "Win", "conditions": [{"parameter": "Win"}], "duration": 0.2},
      {"from": "Idle", "to": "Couch", "conditions": [{"parameter": "Couch", "value": true}], "duration": 0},
      {"from": "Couch", "to": "Idle", "conditions": [{"parameter": "Couch", "value": false}], "duration": 0},
      {"from": "Couch", "to": "Jump", "conditions": [{"parameter": "Jump"}], "duration": 0},
      {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.5}],
       "duration": 0},
      {"from": "Play", "to": "Idle", "exitTime": 1.0, "duration": 0}],
    "clips": [
      {"name": "Idle", "length": 1.0,
       "tracks": [{"path": "Body", "property": "localPosition.y", "keys": [[0, 0]]}],
       "events": [{"time": 0.5, "function": "Tick", "int": 7}]},
      {"name": "Win", "length": 1.0,
       "tracks": [{"path": "Body", "property": "localPosition.y", "keys": [[0, 1]]},
                  {"path": "Body/ArmL", "property": "localEulerAngles.z", "keys": [[0, -150]]}],
       "events": [{"time": 0.25, "function": "TriggerBoundEvent", "int": 2}]},
      {"name": "Couch", "length": 1.0,
       "tracks": [{"path": "Body", "property": "localPosition.y", "keys": [[0, -0.5]]},
                  {"path": "Body", "property": "localScale", "keys": [[0, 0.5]]}]},
      {"name": "Play", "length": 0.5,
       "tracks": [{"path": "Body", "property": "localPosition.x", "interpolation": "Linear",
                   "keys": [[0, 0], [0.5, 2]]}]}]}}],
  "children": [{"name": "Body", "position": [0, 0, 3], "children": [{"name": "ArmL", "rotation": [0, 0, 20]}]}]
})";

// The file name is made from the template's name, which is why the load test expects errors to
// name Figure.json.
ObjectTemplate Make(const std::string& name, const std::string& json)
{
    return ObjectTemplate{name, name + ".json", nlohmann::json::parse(json)};
}

// Gives each test its own world with one live figure, shortcuts to its parts and a record of the
// events its animator raises.
struct AnimatorFixture : ::testing::Test
{
    AnimatorFixture()
    {
        // Comes before Instantiate, because the JSON names the component type by the string
        // "Animator".
        ComponentRegistry::Register<Animator>();
        figure = &world.runtime().Instantiate(Make("Figure", kFigure));
        animator = figure->GetComponent<Animator>();
        body = &figure->Find("Body")->transform();
        arm = &figure->Find("Body/ArmL")->transform();
        // The function name arrives as a string_view, so it is copied into a string that can
        // outlive the call.
        subscription =
            animator->onAnimationEvent.Subscribe([this](std::string_view function, int value)
                                                 { events.emplace_back(std::string(function), value); });
    }

    // Counts from the start of the test, since the record is not cleared between steps: a later
    // check sees earlier events too.
    int Count(const std::string& function) const
    {
        int count = 0;
        for (const auto& event : events)
        {
            count += event.first == function ? 1 : 0;
        }
        return count;
    }

    HeadlessWorld world{kFrame};
    GameObject* figure = nullptr;
    Animator* animator = nullptr;
    Transform* body = nullptr;
    Transform* arm = nullptr;
    std::vector<std::pair<std::string, int>> events;
    // Declared last and so destroyed first, while the vector its handler writes to and the world
    // still exist.
    Subscription subscription;
};
} // namespace

TEST_F(AnimatorFixture, ATriggerFiresItsTransitionOnceAndIsConsumedByIt)
{
    ASSERT_NE(animator, nullptr);
    world.Step();
    EXPECT_EQ(animator->currentStateName(), "Idle");

    animator->SetTrigger("Win");
    world.Step();
    EXPECT_EQ(animator->currentStateName(), "Win");
    world.Step(30);
    // Consumed: the "Any" transition did not fire again and restart the state.
    EXPECT_EQ(animator->currentStateName(), "Win");
    // The step that takes the transition adds no time to Win, so 30 more steps over its 1 s clip
    // read 0.5. A restart on the way would leave a smaller value.
    EXPECT_NEAR(animator->normalizedTime(), 30 * kFrame, 1e-4);

    // A trigger no transition from here tests stays set until one does.
    animator->Play("Idle");
    animator->SetTrigger("Jump");
    world.Step(20);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    animator->SetBool("Couch", true);
    world.Step();
    EXPECT_EQ(animator->currentStateName(), "Couch");
    // A second step is needed: the first one stops in Couch and does not go on through the
    // transition that leaves it.
    world.Step();
    EXPECT_EQ(animator->currentStateName(), "Jump") << "the kept trigger fires as soon as it can";

    // ResetTrigger withdraws one that has not fired.
    animator->Play("Couch");
    animator->SetTrigger("Jump");
    animator->ResetTrigger("Jump");
    // The Couch boolean is still true from above, so the way back to Idle stays shut and only a
    // leftover Jump trigger could move the figure.
    world.Step(5);
    EXPECT_EQ(animator->currentStateName(), "Couch");
}

TEST_F(AnimatorFixture, BooleanAndFloatConditionsAndExitTimes)
{
    world.Step();
    animator->SetBool("Couch", true);
    EXPECT_TRUE(animator->GetBool("Couch"));
    world.Step();
    EXPECT_EQ(animator->currentStateName(), "Couch");
    // The transition has a duration of 0, so the step that takes it already shows Couch's full
    // pose with no blend.
    EXPECT_FLOAT_EQ(body->localPosition().y, -0.5f);
    EXPECT_FLOAT_EQ(body->localScale().x, 0.5f) << "\"localScale\" drives the three axes";
    EXPECT_FLOAT_EQ(body->localScale().z, 0.5f);
    animator->SetBool("Couch", false);
    world.Step();
    EXPECT_EQ(animator->currentStateName(), "Idle");

    // The condition is Greater than 0.5: 0.4 has to stay in Idle and 0.6 has to leave it.
    animator->SetFloat("Speed", 0.4f);
    world.Step();
    EXPECT_EQ(animator->currentStateName(), "Idle");
    animator->SetFloat("Speed", 0.6f);
    world.Step();
    EXPECT_EQ(animator->currentStateName(), "Run");

    // Put back before Play starts. Play ends after 30 of the 33 steps below, and a speed still
    // above 0.5 would carry the figure from Idle on to Run before the last check.
    animator->SetFloat("Speed", 0.0f);
    // Play lasts 0.5 s; its exit time of 1 returns to Idle when it ends, not before.
    animator->Play("Play");
    world.Step(27); // 0.45 s
    EXPECT_EQ(animator->currentStateName(), "Play");
    EXPECT_NEAR(body->localPosition().x, 2.0f * 0.45f / 0.5f, 1e-3) << "linear keys";
    world.Step(6); // 0.55 s
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorFixture, ACrossfadeBlendsFromTheOldPoseToTheNewOverItsDuration)
{
    world.Step(3);
    ASSERT_FLOAT_EQ(body->localPosition().y, 0.0f);
    animator->SetTrigger("Win");
    world.Step(); // the transition starts from the pose it leaves
    EXPECT_TRUE(animator->isInTransition());
    world.Step(6); // half of 0.2 s
    EXPECT_NEAR(body->localPosition().y, 0.5f, 0.02f) << "half way between Idle's 0 and Win's 1";
    // Half of the 170 degree turn from 20 to -150 ends at -65, which the Euler angles report as
    // 295.
    EXPECT_NEAR(arm->localEulerAngles().z, 360.0f + (20.0f + (-150.0f - 20.0f) * 0.5f), 0.5f)
        << "the arm leaves its rest angle of 20 for -150";
    // Makes 13 steps since the blend began, about 0.217 s, just past its 0.2 s.
    world.Step(7);
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_FLOAT_EQ(body->localPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(body->localPosition().z, 3.0f) << "axes no clip animates are left alone";
}

TEST_F(AnimatorFixture, ClipEventsFireOncePerPass)
{
    world.StepSeconds(3.0);
    // Idle loops over 1 s with an event at 0.5 s: passes at 0.5, 1.5 and 2.5 s.
    EXPECT_EQ(Count("Tick"), 3);
    // The 7 is the "int" written on the Tick event in the JSON, handed to the subscriber
    // unchanged.
    EXPECT_EQ(events.front().second, 7);

    animator->SetTrigger("Win");
    world.StepSeconds(2.0);
    // Win plays once: its event at 0.25 s fires once however long the state lasts.
    EXPECT_EQ(Count("TriggerBoundEvent"), 1);
    // Win has no transition back to Idle, so the ticks must stop. The blend away from Idle runs
    // from about 3 s to 3.2 s and ends before the next tick would be due at 3.5 s.
    EXPECT_EQ(Count("Tick"), 3);
}

TEST_F(AnimatorFixture, RebindRestoresTheRestPoseTheDefaultStateAndClearsParameters)
{
    world.Step();
    const glm::vec3 restPosition = body->localPosition();
    const glm::quat restArm = arm->localRotation();
    animator->SetBool("Couch", true);
    animator->SetTrigger("Win");
    // Outlasts the 0.2 s blend, so the body stands a full unit above its rest and Rebind has a
    // real change to undo.
    world.StepSeconds(0.5);
    ASSERT_EQ(animator->currentStateName(), "Win");
    ASSERT_GT(glm::length(body->localPosition() - restPosition), 0.5f);

    animator->Rebind();
    // Read before another step, so Rebind itself must have restored the state and the pose.
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_FALSE(animator->GetBool("Couch"));
    EXPECT_FLOAT_EQ(body->localPosition().y, restPosition.y);
    EXPECT_FLOAT_EQ(body->localPosition().z, restPosition.z);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped; a size near 1 means the arm is back at its rest angle.
    EXPECT_GT(std::abs(glm::dot(arm->localRotation(), restArm)), 0.9999f);
    EXPECT_FLOAT_EQ(body->localScale().x, 1.0f);
    world.Step(5);
    EXPECT_EQ(animator->currentStateName(), "Idle") << "the bool was cleared";
}

TEST(AnimationClip, KeysInterpolateSmoothlyLinearlyOrInSteps)
{
    struct Case
    {
        KeyInterpolation interpolation;
        float at;
        float expected;
    };
    // Keys (0, 0) and (1, 1): automatic tangents are flat at the ends, an S-shaped 3t^2 - 2t^3.
    const Case cases[] = {
        {KeyInterpolation::Smooth, 0.25f, 0.15625f}, {KeyInterpolation::Smooth, 0.5f, 0.5f},
        {KeyInterpolation::Linear, 0.25f, 0.25f},    {KeyInterpolation::Linear, 0.75f, 0.75f},
        {KeyInterpolation::Constant, 0.75f, 0.0f},   {KeyInterpolation::Constant, 1.0f, 1.0f},
        {KeyInterpolation::Smooth, 2.0f, 1.0f},
    };
    // Smooth at 0.25 gives 3 * 0.0625 - 2 * 0.015625 = 0.15625. Constant holds 0 until the next
    // key and takes 1 on reaching it. A time of 2 lies past the last key and keeps that key's
    // value.
    for (const Case& c : cases)
    {
        AnimationClip clip;
        clip.tracks.push_back({"", AnimatedProperty::LocalPositionX, c.interpolation, {{0, 0}, {1, 1}}});
        // Prepare is called once the tracks are in and before the first Sample.
        clip.Prepare();
        EXPECT_NEAR(clip.Sample(0, c.at), c.expected, 1e-5)
            << static_cast<int>(c.interpolation) << " at " << c.at;
    }

    // A smooth key between two lower ones is a peak: flat there, so the curve never overshoots it.
    AnimationClip bump;
    bump.tracks.push_back(
        {"", AnimatedProperty::LocalPositionY, KeyInterpolation::Smooth, {{0, 0}, {0.5f, 0.3f}, {1, 0}}});
    bump.Prepare();
    for (float t = 0.0f; t <= 1.0f; t += 0.05f)
    {
        EXPECT_LE(bump.Sample(0, t), 0.3f + 1e-6f);
    }
    EXPECT_FLOAT_EQ(bump.duration(), 1.0f) << "without a length, the last key's time";
}

TEST(AnimatorContent, BadNamesFailAtLoadWithTheFileAndField)
{
    ComponentRegistry::Register<Animator>();
    struct Case
    {
        std::string from;
        std::string to;
        std::string path;
    };
    const Case cases[] = {
        {R"("property": "localPosition.y")", R"("property": "localPos.y")",
         "components[0].controller.clips[0].tracks[0].property"},
        {R"("interpolation": "Linear")", R"("interpolation": "Bezier")",
         "components[0].controller.clips[3].tracks[0].interpolation"},
        {R"("to": "Couch")", R"("to": "Sofa")", "components[0].controller.transitions[1].to"},
        {R"("clip": "Couch")", R"("clip": "Sofa")", "components[0].controller.states[2].clip"},
        {R"({"parameter": "Jump"})", R"({"parameter": "Jumped"})",
         "components[0].controller.transitions[3].conditions[0].parameter"},
        {R"("defaultState": "Idle")", R"("defaultState": "Sleep")", "components[0].controller.defaultState"},
    };
    for (const Case& c : cases)
    {
        std::string json = kFigure;
        // Only the first match is replaced, so each search text must first occur at the place its
        // path names. For example, "to": "Couch" first appears in the second transition, which is
        // transitions[1].
        const auto at = json.find(c.from);
        // Stops the test if the figure's text no longer holds the search string; replace would
        // throw on npos.
        ASSERT_NE(at, std::string::npos) << c.from;
        json.replace(at, c.from.size(), c.to);
        TemplateLibrary library;
        library.Add(Make("Figure", json));
        // No world is made and nothing is instantiated: the bad name has to show up from
        // validating the library alone.
        const auto error = library.Validate();
        ASSERT_TRUE(error.has_value()) << c.to;
        EXPECT_EQ(error->file(), "Figure.json");
        // Looks for the expected path inside the reported one, so the report may carry more text
        // around it.
        EXPECT_NE(error->path().find(c.path), std::string::npos) << error->what();
    }
}

TEST(AnimatorContent, AMissingPathIsLoggedOnceAndTheOtherTracksPlay)
{
    ComponentRegistry::Register<Animator>();
    HeadlessWorld world{kFrame};
    std::string json = kFigure;
    // The 19 is the length of the replaced text, from the quote before path to the one after ArmL.
    // The path occurs once, in Win's second track.
    json.replace(json.find(R"("path": "Body/ArmL")"), 19, R"("path": "Body/Hand")");
    // Starts capturing before the figure exists, so a report made while it is being instantiated
    // is counted as well.
    LogCapture log;
    GameObject& figure = world.runtime().Instantiate(Make("Figure", json));
    auto* animator = figure.GetComponent<Animator>();
    animator->SetTrigger("Win");
    world.StepSeconds(0.5);
    // Binding again and replaying Win gives the absent path a second chance to be logged, and the
    // count must still be 1.
    animator->Rebind();
    animator->SetTrigger("Win");
    world.StepSeconds(0.5);
    int reports = 0;
    for (const auto& line : log.lines)
    {
        reports += line.find("Body/Hand") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);
    EXPECT_FLOAT_EQ(figure.Find("Body")->transform().localPosition().y, 1.0f);
}

TEST_F(AnimatorFixture, ACopyOfALiveFigureKeepsTheWholeController)
{
    world.Step();
    GameObject& copy = world.runtime().Instantiate(*figure);
    auto* copied = copy.GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->controller.transitions.size(), animator->controller.transitions.size());
    // Transition 0, Any to Win, sets no exit time and must not gain one by being copied.
    // Transition 5, Play to Idle, sets 1.0, and clip 3 is Play with its linear keys.
    EXPECT_FALSE(copied->controller.transitions[0].hasExitTime());
    EXPECT_FLOAT_EQ(copied->controller.transitions[5].exitTime, 1.0f);
    EXPECT_EQ(copied->controller.clips[3].tracks[0].interpolation, KeyInterpolation::Linear);
    // Only the copy gets the trigger, so any movement of the original's body would mean the two
    // share a binding.
    copied->SetTrigger("Win");
    world.StepSeconds(0.5);
    EXPECT_EQ(copied->currentStateName(), "Win");
    EXPECT_FLOAT_EQ(copy.Find("Body")->transform().localPosition().y, 1.0f) << "bound to the copy's own body";
    EXPECT_FLOAT_EQ(body->localPosition().y, 0.0f) << "the original plays on by itself";
}

TEST_F(AnimatorFixture, UnseenFiguresRunStatesAndEventsButAreNotPosed)
{
    world.runtime().SetPresentationHidden(true);
    animator->SetTrigger("Win");
    world.StepSeconds(1.0);
    EXPECT_EQ(animator->currentStateName(), "Win");
    EXPECT_EQ(Count("TriggerBoundEvent"), 1) << "events drive the game and still fire";
    EXPECT_FLOAT_EQ(body->localPosition().y, 0.0f) << "the jump is never posed";

    world.runtime().SetPresentationHidden(false);
    // The 0.2 s blend ran its course while the figure was hidden, so a single step shows the full
    // height of 1 instead of starting to fade in.
    world.Step();
    EXPECT_FLOAT_EQ(body->localPosition().y, 1.0f) << "shown again, the figure takes its pose";
}
