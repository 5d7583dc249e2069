/*
 * Drives a PushButton through scripted touches and checks what one click causes and in which
 * order: sound, onClick, analytics, haptic. The fixture routes analytics into a memory sink,
 * clears the record of the shared haptics device and builds one UISounds, so the tests read plain
 * counts. Input and component changes take effect only when the world is stepped, so touches and
 * removals are followed by a step before the checks. The other tests cover buttons that must
 * ignore touches and the rule that a single UISounds instance stays in charge.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Haptics.h"
#include "game/app/AnalyticsManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/MemoryAnalyticsSink.h"
#include "game/ui/PushButton.h"
#include "game/ui/UISounds.h"
#include "tests/engine/ui/UITestScene.h"
#include "tests/game/ui/UIRig.h"

namespace Corvel::UI
{
namespace
{

/// A 300 x 120 push button at the centre of a full-size screen, the scene's click sound, the
/// analytics kept in memory and the haptics counted.
class PushButtonTest : public ::testing::Test
{
protected:
    PushButtonTest()
    {
        // The manager keeps a pointer to this fixture's sink, so the destructor has to clear the
        // services; its body runs before the members, and with them the sink, are destroyed.
        AnalyticsManager::SetServices(nullptr, &analytics);
        Haptics::Device().SetActive(true);
        // The haptics device is shared by the whole process, so pulses from an earlier test would
        // otherwise be counted in this one.
        Haptics::Device().ClearPlayed();
        sounds = MakeSounds("UISounds");
        GameObject& object = scene.Element("PlayButton", nullptr, {0.0f, 0.0f}, {300.0f, 120.0f});
        object.AddComponent<Image>();
        button = object.AddComponent<PushButton>();
        scene.world.Step();
    }
    ~PushButtonTest() override { AnalyticsManager::ClearServices(); }

    UISounds* MakeSounds(const std::string& name)
    {
        GameObject& object = scene.runtime().CreateObject(name);
        // Inactive while it is assembled, so that the component already has its audio source when
        // the object becomes active.
        object.SetActive(false);
        AudioSource* source = object.AddComponent<AudioSource>();
        source->clipObject = AudioClip::Create("Click", 1, std::vector<float>(441, 0.1f));
        UISounds* made = object.AddComponent<UISounds>();
        made->m_clicSound = Ref<AudioSource>(source);
        object.SetActive(true);
        return made;
    }

    int ClickEvents() const
    {
        int count = 0;
        for (const auto& event : analytics.events())
        {
            // Counts by name, so other events in the sink do not disturb the result.
            count += event.name == PushButton::kClickEvent ? 1 : 0;
        }
        return count;
    }
    std::size_t Pulses() const { return Haptics::Device().played().size(); }

    Testing::UITestScene scene;
    AudioMixer mixer;
    // Built from the scene's runtime and the mixer, so it must stay declared after both; members
    // are constructed in declaration order and destroyed in reverse.
    AudioSystem audio{scene.runtime(), mixer, false};
    MemoryAnalyticsSink analytics;
    UISounds* sounds = nullptr;
    PushButton* button = nullptr;
};

TEST_F(PushButtonTest, ATouchRunsSoundThenOnClickThenAnalyticsThenHaptic)
{
    // A snapshot taken inside onClick. What is already counted there ran before the callback, and
    // what is still zero but counted after the frame ran later.
    struct Seen
    {
        std::size_t sounds;
        int analytics;
        std::size_t pulses;
    };
    std::vector<Seen> seen;
    Subscription click = button->onClick.Subscribe(
        [&] {
            seen.push_back({audio.played().size(), ClickEvents(), Pulses()});
        });
    const glm::vec2 centre = Testing::ScreenCentre(button->gameObject());
    scene.touches.Down(1, centre);
    scene.world.Step();
    EXPECT_TRUE(seen.empty()) << "a press alone is no click";
    scene.touches.Up(1);
    scene.world.Step();

    // Must be an ASSERT, because the next lines index the first snapshot.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].sounds, 1u) << "the click sound plays before onClick";
    EXPECT_EQ(seen[0].analytics, 0) << "analytics come after onClick";
    EXPECT_EQ(seen[0].pulses, 0u) << "the haptic comes last";
    ASSERT_EQ(audio.played().size(), 1u);
    EXPECT_EQ(audio.played()[0].clip, "Click");
    ASSERT_EQ(ClickEvents(), 1);
    const AnalyticsEvent& event = analytics.events().back();
    ASSERT_EQ(event.properties.size(), 1u);
    EXPECT_EQ(event.properties[0].first, "button_name");
    EXPECT_EQ(std::get<std::string>(event.properties[0].second), "PlayButton");
    ASSERT_EQ(Pulses(), 1u);
    EXPECT_EQ(Haptics::Device().played()[0], HapticType::Selection);

    // The bounce: down under the rest scale, then back to it.
    EXPECT_LT(button->transform().localScale().x, 1.0f);
    // Half a second of frames lets the bounce finish; right after the release the scale is still
    // below 1.
    scene.world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 1.0f);

    // A touch that lands beside the button clicks nothing.
    scene.Tap(centre + glm::vec2(400.0f, 0.0f));
    // The button reaches 150 units to each side of its centre, so a touch 400 to the right is 250
    // past its edge.
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(PushButtonTest, NotInteractableAndAdButtonsWithoutVideosTakeTouchesSilently)
{
    int clicks = 0;
    Subscription click = button->onClick.Subscribe([&] { ++clicks; });
    const glm::vec2 centre = Testing::ScreenCentre(button->gameObject());
    button->SetInteractable(false);
    scene.Tap(centre);
    EXPECT_EQ(clicks, 0);
    button->SetInteractable(true);
    scene.Tap(centre);
    EXPECT_EQ(clicks, 1);

    // An ad button: no ads agent, so no rewarded video, so no click even while interactable.
    GameObject& adObject = scene.Element("AdButton", nullptr, {0.0f, -400.0f}, {300.0f, 120.0f});
    // Switched off until AdButton is set, so that the button is first activated as an ad button.
    adObject.SetActive(false);
    adObject.AddComponent<Image>();
    PushButton* ad = adObject.AddComponent<PushButton>();
    ad->AdButton = true;
    adObject.SetActive(true);
    int adClicks = 0;
    Subscription adClick = ad->onClick.Subscribe([&] { ++adClicks; });
    // Announcing an available video is not enough: the checks below expect the button to stay
    // blocked although the event carries true.
    ApplicationManager::onRewardedVideoAvailabilityChange.Raise(true);
    scene.Tap(Testing::ScreenCentre(adObject));
    // The two spellings are different questions: the lower-case one gives the button's own flag,
    // still true, while the capitalised one also accounts for the missing video.
    EXPECT_TRUE(ad->isInteractable());
    EXPECT_FALSE(ad->IsInteractable());
    EXPECT_EQ(adClicks, 0);
    // Both totals come from the one accepted tap on the first button; the disabled tap and the ad
    // tap added neither an event nor a sound.
    EXPECT_EQ(ClickEvents(), 1);
    EXPECT_EQ(audio.played().size(), 1u);
}

TEST_F(PushButtonTest, ASecondUISoundsRemovesItselfAndTheFirstKeepsPlaying)
{
    UISounds* extra = MakeSounds("MoreSounds");
    // Taken before the step because the raw pointer dangles once the object is destroyed, while
    // the Ref can still be tested.
    Ref<GameObject> extraObject = extra->gameObject().ref();
    scene.world.Step();
    EXPECT_FALSE(extraObject) << "the second one goes on its first frame";
    EXPECT_EQ(UISounds::instance(), sounds);
    UISounds::PlayClickSound();
    EXPECT_EQ(audio.played().size(), 1u);

    // With none left, clicks are silent.
    scene.runtime().Destroy(sounds->gameObject());
    scene.world.Step();
    EXPECT_EQ(UISounds::instance(), nullptr);
    // Called directly, without a touch. The sound count stays at 1 while one click event appears,
    // so the click itself still goes through without a UISounds.
    button->Click();
    EXPECT_EQ(audio.played().size(), 1u);
    EXPECT_EQ(ClickEvents(), 1);
}

} // namespace
} // namespace Corvel::UI
