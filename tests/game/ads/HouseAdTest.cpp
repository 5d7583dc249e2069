/*
 * Runs house ads end to end: a booted game picks its ads agent from the configuration, an ad is
 * asked for, and the card that comes up is closed. The first test goes through the local mediation
 * service and the editor simulator in turn and leaves the closing to a bot's touches. The second
 * has no bot and presses the skip button itself. Ad events, the time scale and the application
 * manager's agent are static, so each case builds a fresh LiveAds, which puts the time scale back
 * when it goes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/ads/EditorAdAgent.h"
#include "game/ads/EditorAdTemplate.h"
#include "game/ads/HouseAdCard.h"
#include "game/ads/LocalMediationService.h"
#include "game/ads/MediationAdAgent.h"
#include "game/app/ASceneManager.h"
#include "game/app/ApplicationManager.h"
#include "game/devtools/AutoplayBot.h"
#include "game/ui/PushButton.h"
#include "support/GameWorld.h"

using namespace Corvel;

namespace
{

/// The active push button of that name under `root`; null when none.
UI::PushButton* ButtonNamed(GameObject& root, std::string_view name)
{
    std::vector<UI::PushButton*> buttons;
    root.GetComponentsInChildren<UI::PushButton>(buttons);
    for (UI::PushButton* button : buttons)
    {
        if (button->gameObject().name() == name && button->gameObject().activeInHierarchy())
        {
            return button;
        }
    }
    return nullptr;
}

/// The game booted with ads on and the agent the configuration chooses, made by the boot as the
/// shipped game does; a bot answers the screens through touches.
struct LiveAds
{
    // The setup is built by a lambda called on the spot, because GameWorld takes it in the member
    // initialiser list, before this body runs. By the time the bot is added, the world exists with
    // ads on.
    explicit LiveAds(AdsAgentKind kind, bool withBot = true)
        : game(
              [kind]
              {
                  Testing::GameWorld::Setup setup;
                  setup.editContent = [kind](GameConfig& config, GameAssets&)
                  {
                      config.application.enableAds = true;
                      config.adsAgent.agent = kind;
                      config.adsAgent.localService.fillRate = 1.0f;
                  };
                  return setup;
              }())
    {
        if (withBot)
        {
            bot = game.world().runtime().CreateObject("AutoplayBot").AddComponent<AutoplayBot>();
            bot->touches = &game.touches();
            bot->Seed(11);
        }
        // The checks run left to right: adsAgent() may still be null while the boot is under way,
        // so it is tested before isInitialized() is asked.
        EXPECT_TRUE(game.world().StepUntil(
            []
            {
                return ApplicationManager::config().isInitialized() &&
                       ApplicationManager::adsAgent() != nullptr &&
                       ApplicationManager::adsAgent()->isInitialized();
            },
            600));
        game.world().StepSeconds(2.0); // the first loads
    }
    // The time scale is global and an ad can leave it changed when a test ends early, so it is put
    // back for the next case.
    ~LiveAds() { Time::timeScale = 1.0f; }

    ASceneManager& scene() { return *ApplicationManager::currentSceneManager(); }
    GameObject& holder() { return *game.world().runtime().FindObject("AdsAgent"); }

    Testing::GameWorld game;
    AutoplayBot* bot = nullptr;
};

} // namespace

TEST(HouseAds, TheBotClosesTheCardWithATouchOnceTheAdIsOver)
{
    const struct
    {
        const char* name;
        AdsAgentKind agent;
        bool rewarded;
    } cases[] = {
        {"local service, rewarded video", AdsAgentKind::Mediation, true},
        {"local service, interstitial", AdsAgentKind::Mediation, false},
        {"editor simulator, rewarded video", AdsAgentKind::Editor, true},
        {"editor simulator, interstitial", AdsAgentKind::Editor, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LiveAds live(c.agent);
        std::vector<std::string> shown;
        Subscription displayed =
            AAdsAgent::onAdDisplayed.Subscribe([&](const std::string& kind) { shown.push_back(kind); });
        std::vector<RewardedVideoEvent> heard;
        // With the three pacing values at zero the interstitial cases can show at once; otherwise
        // the agent could refuse them as too early.
        ApplicationManager::adsAgent()->m_numEventsBeforeFirstInterstitial = 0;
        ApplicationManager::adsAgent()->m_delayBetweenInterstitials = 0;
        ApplicationManager::adsAgent()->m_intervalBetweenInterstitials = 0;
        ASSERT_TRUE(c.rewarded
                        ? live.scene().ShowRewardedVideo([&](RewardedVideoEvent e) { heard.push_back(e); },
                                                         "RV_ItemUnlockPopup_ClaimItem")
                        : live.scene().ShowInterstitial("I_end_game"));
        // Stops at the close button or at the end of the ad, whichever comes first, so an ad that
        // ended without a card fails the next check quickly instead of running out the steps.
        ASSERT_TRUE(live.game.world().StepUntil(
            [&] {
                return ButtonNamed(live.holder(), HouseAdCard::kCloseName) != nullptr ||
                       !live.scene().adShowing();
            },
            120));
        EXPECT_TRUE(live.scene().adShowing()) << "a card is up";
        EXPECT_EQ(shown, std::vector<std::string>{c.rewarded ? "rewarded" : "interstitial"});
        // The bot waits for the end, then its finger closes the card; time runs again.
        ASSERT_TRUE(live.game.world().StepUntil([&] { return !live.scene().adShowing(); }, 60 * 15));
        EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
        if (c.rewarded)
        {
            EXPECT_EQ(heard, std::vector<RewardedVideoEvent>{RewardedVideoEvent::Rewarded});
        }
        live.game.world().Step(2);
        EXPECT_EQ(ButtonNamed(live.holder(), HouseAdCard::kCloseName), nullptr) << "the card is gone";
    }
}

TEST(HouseAds, TheEditorSimulatorLoadsItsTemplatesAndItsSkipButtonFailsTheVideo)
{
    // No bot here: its touches could close the card before the test presses skip.
    LiveAds live(AdsAgentKind::Editor, false);
    auto* agent = live.holder().GetComponent<EditorAdAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->templates(),
              (std::vector<std::string>{"EditorIniterstitial", "EditorRewardedVideo", "EditorPhoneBannerTop",
                                        "EditorPhoneBannerBottom", "EditorTabletBannerTop",
                                        "EditorTabletBannerBottom", "EditorPhoneSmartBannerTop",
                                        "EditorPhoneSmartBannerBottom", "EditorTabletSmartBannerTop",
                                        "EditorTabletSmartBannerBottom"}));
    std::vector<RewardedVideoEvent> heard;
    ASSERT_TRUE(live.scene().ShowRewardedVideo([&](RewardedVideoEvent e) { heard.push_back(e); },
                                               "RV_Shop_UnlockItem"));
    // 0.4 s and then 0.2 s more put the two looks at 0.4 s and 0.6 s, one on each side of the half
    // second.
    live.game.world().StepSeconds(0.4);
    EXPECT_EQ(agent->shownTemplate(), nullptr) << "the simulated video comes after half a second";
    live.game.world().StepSeconds(0.2);
    ASSERT_NE(agent->shownTemplate(), nullptr);
    UI::PushButton* skip = ButtonNamed(agent->shownTemplate()->gameObject(), HouseAdCard::kSkipName);
    ASSERT_NE(skip, nullptr);
    // Raised directly, without a touch; the Failed result and the end of the ad are expected
    // inside this call, as no step follows.
    skip->onClick.Raise();
    EXPECT_EQ(heard, std::vector<RewardedVideoEvent>{RewardedVideoEvent::Failed});
    EXPECT_FALSE(live.scene().adShowing());

    agent->ShowBanner();
    ASSERT_NE(agent->banner(), nullptr);
    // A second request while the banner is up must not stack another: one HideBanner then leaves
    // none.
    agent->ShowBanner();
    agent->HideBanner();
    EXPECT_EQ(agent->banner(), nullptr);
}
