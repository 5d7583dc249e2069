/*
 * Checks a reward gauge whose cursor sweeps between two x positions and whose multiplier comes
 * from the zone under that cursor. The first tests need no running scene: they feed ratios to the
 * zone lookup and pass good and bad templates through content validation. The sweep tests share a
 * fixture that wires a gauge by hand, then start its loop and step the world, comparing ratio,
 * zone and multiplier with the cursor's place. Nothing moves until the loop has been started, the
 * button is interactable and the world has stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/meta/RewardGaugeMultiplier.h"
#include "game/ui/PushButton.h"
#include "support/GameWorld.h"
#include "tests/engine/ui/UITestScene.h"

namespace Corvel
{
namespace
{

TEST(RewardGaugeMultiplierZones, AZoneCountsTheThresholdsTheRatioStrictlyExceeds)
{
    // The cases reuse these same float literals, so a ratio of 0.22f equals its threshold exactly
    // and tests the strict comparison without rounding noise.
    const std::vector<float> thresholds{0.22f, 0.42f, 0.58f, 0.78f};
    struct Case
    {
        float ratio;
        int zone;
    };
    // The zone is the number of thresholds below the ratio: 0.5 exceeds 0.22 and 0.42, giving zone
    // 2, while 0.58 exactly still gives 2. Ratios outside the thresholds land in the end zones, so
    // -0.1 gives 0 and 1.0 gives 4, the last index of a five-value array.
    for (const Case c : {Case{0.0f, 0}, Case{0.22f, 0}, Case{0.2201f, 1}, Case{0.5f, 2}, Case{0.58f, 2},
                         Case{0.781f, 4}, Case{1.0f, 4}, Case{-0.1f, 0}})
    {
        EXPECT_EQ(RewardGaugeMultiplier::ZoneIndex(thresholds, c.ratio), c.zone) << "ratio " << c.ratio;
    }
}

/// The template of the gauge as a designer writes it, with one member replaced.
ObjectTemplate GaugeTemplate(const std::string& member, nlohmann::json value)
{
    nlohmann::json component = {{"type", "RewardGaugeMultiplier"},
                                {"m_xLocalPoses", {-330, 330}},
                                {"m_ratioStepValuesArray", {0.22, 0.42, 0.58, 0.78}},
                                {"m_multiplierValueArray", {2, 3, 5, 3, 2}}};
    // The starting component is valid, so replacing one member leaves that member as the one
    // possible cause of a refusal.
    component[member] = std::move(value);
    return ObjectTemplate{
        "Gauge", "templates/ui/Gauge.json",
        nlohmann::json{{"name", "Gauge"}, {"components", nlohmann::json::array({component})}}};
}

TEST(RewardGaugeMultiplierContent, BadZonesAreRefusedAtLoadNamingTheFileAndTheField)
{
    // The template refers to the component by its type string, so the class is registered before
    // any library validates it.
    ComponentRegistry::Register<RewardGaugeMultiplier>();
    {
        TemplateLibrary library;
        // Replaces the multipliers with the same values, so this is the unchanged template. It is
        // the control for the cases below: without it, they could be refused for an unrelated
        // reason.
        library.Add(GaugeTemplate("m_multiplierValueArray", {2, 3, 5, 3, 2}));
        EXPECT_FALSE(library.Validate().has_value()) << "the shipped shape of the data loads";
    }
    struct Case
    {
        const char* member;
        nlohmann::json value;
        const char* says;
    };
    // The rules at their edges: thresholds ascend strictly (a repeated 0.42 is refused) and 0.0 is
    // already out of range; four thresholds cut the sweep into five zones, so four or six
    // multipliers fail; a start of -330 demands an end of 330.
    const Case cases[] = {
        {"m_ratioStepValuesArray", {0.22, 0.58, 0.42, 0.78}, "ascending"},
        {"m_ratioStepValuesArray", {0.22, 0.42, 0.42, 0.78}, "ascending"},
        {"m_ratioStepValuesArray", {0.0, 0.42, 0.58, 0.78}, "between 0 and 1"},
        {"m_ratioStepValuesArray", {0.22, 0.42, 0.58, 1.2}, "between 0 and 1"},
        {"m_multiplierValueArray", {2, 3, 5, 3}, "5 for 4 thresholds"},
        {"m_multiplierValueArray", {2, 3, 5, 3, 2, 2}, "5 for 4 thresholds"},
        {"m_multiplierValueArray", {2, 3, 0, 3, 2}, "from 1 to 100"},
        {"m_xLocalPoses", {-330, 300}, "end = -start"},
        {"m_xLocalPoses", {0, 0}, "start not 0"},
    };
    for (const Case& c : cases)
    {
        // A new library for each case, so an earlier bad template cannot supply the error.
        TemplateLibrary library;
        library.Add(GaugeTemplate(c.member, c.value));
        const std::optional<ContentError> error = library.Validate();
        ASSERT_TRUE(error.has_value()) << c.member << " = " << c.value.dump();
        EXPECT_EQ(error->file(), "templates/ui/Gauge.json");
        // The path must name the member that was replaced, which tells a refusal for the right
        // reason from one about another field.
        EXPECT_NE(error->path().find(c.member), std::string::npos) << error->what();
        EXPECT_NE(error->expected().find(c.says), std::string::npos) << error->what();
    }
}

TEST(RewardGaugeMultiplierContent, TheShippedZonesAreValidAndSymmetric)
{
    const ObjectTemplate* shipped = Testing::ShippedTemplates().Find("RewardGaugeMultiplier");
    ASSERT_NE(shipped, nullptr) << "content/templates/ui/RewardGaugeMultiplier.json";
    // This pointer holds the built object for the whole test; the gauge pointer and the two array
    // references below point into it.
    const std::shared_ptr<GameObject> built = Testing::ShippedTemplates().Build(*shipped);
    const RewardGaugeMultiplier* gauge = built->GetComponent<RewardGaugeMultiplier>();
    ASSERT_NE(gauge, nullptr);
    const auto& values = gauge->m_multiplierValueArray;
    const auto& steps = gauge->m_ratioStepValuesArray;
    ASSERT_EQ(values.size(), steps.size() + 1);
    // Compares each value with its mirror: in 2, 3, 5, 3, 2 index 1 is checked against index 3.
    // The middle one meets itself.
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ(values[i], values[values.size() - 1 - i]) << "the sweep pays the same both ways";
    }
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        // Thresholds mirror around 0.5, as 0.22 does with 1 - 0.78. The tolerance is needed
        // because the subtraction rounds in float.
        EXPECT_NEAR(steps[i], 1.0f - steps[steps.size() - 1 - i], 1e-5f);
    }
}

/// A gauge on a screen canvas with a cursor, one label per zone, the veil and the video button
/// it waits for; no application, so no fake video is on offer and the gate is the button.
class RewardGaugeSweep : public ::testing::Test
{
protected:
    RewardGaugeSweep()
    {
        Runtime& rt = scene.runtime();
        GameObject& root = rt.CreateObject("Gauge", scene.canvasObject);
        // The root stays inactive until its references are filled, so the gauge is first enabled
        // with cursor, labels, veil and button in place.
        root.SetActive(false);
        root.AddComponent<UI::RectTransform>();
        gauge = root.AddComponent<RewardGaugeMultiplier>();
        GameObject& cursorObject = rt.CreateObject("Cursor", &root);
        cursor = cursorObject.AddComponent<UI::RectTransform>();
        gauge->m_cursorRectTfm = Ref<UI::RectTransform>(cursor);
        // One label per multiplier, in the same order, so a zone index also finds its label.
        for (std::size_t i = 0; i < gauge->m_multiplierValueArray.size(); ++i)
        {
            GameObject& label = rt.CreateObject("Label" + std::to_string(i), &root);
            gauge->m_multiplierTextRectArray.push_back(
                Ref<UI::RectTransform>(label.AddComponent<UI::RectTransform>()));
        }
        GameObject& veil = rt.CreateObject("Veil", &root);
        // Hidden at first, so a veil seen active later was shown by the gauge.
        veil.SetActive(false);
        gauge->m_blackVeilGO = Ref<GameObject>(&veil);
        // A child of the canvas, not of the gauge, so switching the gauge off and on leaves the
        // button alone.
        GameObject& buttonObject = rt.CreateObject("RVMultiplyCollectButton", scene.canvasObject);
        buttonObject.AddComponent<UI::RectTransform>()->sizeDelta = glm::vec2(300.0f, 100.0f);
        buttonObject.AddComponent<UI::Image>();
        button = buttonObject.AddComponent<UI::PushButton>();
        gauge->m_rewardPushBtnArray = {Ref<UI::PushButton>(button)};
        root.SetActive(true);
        updates = gauge->onMultiplierUpdateAction.Subscribe([this] { ++raised; });
        scene.world.Step();
    }

    float X() const { return cursor->anchoredPosition.x; }
    // Inverts position to ratio, relying on the end being minus the start. With a start of -330, x
    // = -330 gives 1, x = 0 gives 0.5 and x = 330 gives 0, so the ratio falls as the cursor leaves
    // its start.
    float RatioOfX() const { return (X() + gauge->m_xLocalPoses.x) / (2.0f * gauge->m_xLocalPoses.x); }

    UI::Testing::UITestScene scene;
    RewardGaugeMultiplier* gauge = nullptr;
    UI::RectTransform* cursor = nullptr;
    UI::PushButton* button = nullptr;
    int raised = 0;
    // Declared last and so destroyed first: the callback writes to raised and must be gone before
    // the other members are.
    Subscription updates;
};

TEST_F(RewardGaugeSweep, TheCursorSweepsAndTheZoneUnderItSetsTheMultiplier)
{
    gauge->StartCursorLoop();
    scene.world.Step();
    EXPECT_TRUE(gauge->isLooping());
    std::vector<int> seenZones;
    float lowest = 1e9f;
    float highest = -1e9f;
    // Two whole sweeps there and back: 4 x 0.9 s.
    for (int frame = 0; frame < 4 * 54; ++frame)
    {
        scene.world.Step();
        lowest = std::min(lowest, X());
        highest = std::max(highest, X());
        // The ratio was read this frame before the tweens moved the cursor: it is never more than a
        // frame's travel away from the cursor's place.
        EXPECT_NEAR(gauge->currentRatio(), RatioOfX(), 1.0f / 54.0f + 1e-3f);
        // Worked out from the gauge's own ratio, not from X(), which is already up to a frame
        // further on and could lie in the next zone.
        const int zone =
            RewardGaugeMultiplier::ZoneIndex(gauge->m_ratioStepValuesArray, gauge->currentRatio());
        EXPECT_EQ(gauge->currentIndex(), zone);
        EXPECT_EQ(gauge->currentMultiplier, gauge->m_multiplierValueArray[static_cast<std::size_t>(zone)]);
        // Records changes only, so the list's length can be compared with the number of notices.
        if (seenZones.empty() || seenZones.back() != zone)
        {
            seenZones.push_back(zone);
        }
    }
    // With poses of -330 and 330, an even pass of 54 frames moves 660 / 54 = 12.2 units a frame,
    // so a sampled extreme may miss the end by nearly that much.
    EXPECT_NEAR(lowest, gauge->m_xLocalPoses.x, 15.0f);
    EXPECT_NEAR(highest, gauge->m_xLocalPoses.y, 15.0f);
    // Four full passes over five zones would give 5 + 4 + 4 + 4 = 17 entries, since turning round
    // stays in the end zone; 12 is a looser lower bound.
    EXPECT_GE(seenZones.size(), 12u) << "every zone, both ways, twice";
    // The first stored zone was 0 (the default), so the notice came once per change after it.
    EXPECT_EQ(raised, static_cast<int>(seenZones.size()) - (seenZones.front() == 0 ? 1 : 0));
    const float y = cursor->anchoredPosition.y;
    EXPECT_GE(y, gauge->m_yLocalPoses.x - 1e-3f);
    EXPECT_LE(y, gauge->m_yLocalPoses.y + 1e-3f);
}

TEST_F(RewardGaugeSweep, TheCursorWaitsForTheVideoButtonAndPausesUnderTheVeil)
{
    button->SetInteractable(false);
    gauge->StartCursorLoop();
    scene.world.StepSeconds(0.5);
    EXPECT_FALSE(gauge->isLooping()) << "the gate is the button's readiness";
    // No relay is subscribed yet, so the gauge has to notice the button's readiness by itself
    // while the world steps.
    button->SetInteractable(true);
    scene.world.Step(2);
    ASSERT_TRUE(gauge->isLooping());
    scene.world.StepSeconds(0.3);
    // The button turns unready: the gauge is told (the panel relays the button's notice).
    Subscription relay = button->onInteractableChange.Subscribe(
        [this](bool ready) { gauge->OnRVMultiplyInteractableChange(ready); });
    button->SetInteractable(false);
    // Read straight after the call with no step between: a pause that took hold a frame late would
    // move the cursor and fail the comparison below.
    const float pausedAt = X();
    scene.world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(X(), pausedAt) << "paused";
    EXPECT_TRUE(gauge->m_blackVeilGO->activeSelf()) << "the veil shows while the video is not ready";
    // A pause must not leave a label enlarged, whichever zone the cursor stopped in.
    for (const auto& label : gauge->m_multiplierTextRectArray)
    {
        EXPECT_FLOAT_EQ(label->transform().localScale().x, 1.0f);
    }
    button->SetInteractable(true);
    scene.world.StepSeconds(0.2);
    EXPECT_NE(X(), pausedAt) << "moving again";
    EXPECT_FALSE(gauge->m_blackVeilGO->activeSelf());
}

TEST_F(RewardGaugeSweep, AClickStopsTheCursorWhereItIsAndItStaysThereWhenTheVideoComesBack)
{
    gauge->StartCursorLoop();
    scene.world.StepSeconds(0.37);
    gauge->StopLoopOnClick();
    // Position, multiplier and zone are saved before the next step, so the later checks compare
    // with the moment of the click.
    const float stoppedAt = X();
    const int multiplier = gauge->currentMultiplier;
    const int zone = gauge->currentIndex();
    // The punch is animated, so the scales differ from 1 only after a frame has passed.
    scene.world.Step();
    // The click punches the cursor and the zone's label.
    EXPECT_NE(cursor->transform().localScale().x, 1.0f);
    EXPECT_NE(gauge->m_multiplierTextRectArray[static_cast<std::size_t>(zone)]->transform().localScale().x,
              1.0f);
    scene.world.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(X(), stoppedAt);
    EXPECT_FLOAT_EQ(cursor->transform().localScale().x, 1.0f) << "the punch ends where it started";
    // A failed video gives the button back: the cursor still shows the zone that will be paid.
    gauge->OnRVMultiplyInteractableChange(false);
    // The same unready-then-ready pair that resumes a paused sweep in the previous test; after a
    // click it must not.
    gauge->OnRVMultiplyInteractableChange(true);
    scene.world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(X(), stoppedAt);
    EXPECT_EQ(gauge->currentMultiplier, multiplier);
    // Enabling the gauge again clears the taken-reward flag; a new loop starts from the start.
    gauge->alreadyClicked = true;
    gauge->gameObject().SetActive(false);
    gauge->gameObject().SetActive(true);
    EXPECT_FALSE(gauge->alreadyClicked);
    gauge->StartCursorLoop();
    scene.world.Step();
    // The cursor had stopped 0.37 s into its sweep, so being within a frame's travel of the start
    // shows that the new loop was reset and not resumed.
    EXPECT_NEAR(X(), gauge->m_xLocalPoses.x, 15.0f);
    EXPECT_NEAR(cursor->transform().localEulerAngles().z, gauge->m_startRot.z, 1.0f)
        << "reset, then one frame";
}

} // namespace
} // namespace Corvel
