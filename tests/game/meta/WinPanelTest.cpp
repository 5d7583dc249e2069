#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Text.h"
#include "game/app/ASceneManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/app/UnlockableContent.h"
#include "game/app/UnlockableContentType.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/meta/BonusCardsPanel.h"
#include "game/meta/ItemUnlockGauge.h"
#include "game/meta/RewardGaugeMultiplier.h"
#include "game/meta/WinPanel.h"
#include "game/ui/AUIManager.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/GamePanel.h"
#include "game/ui/MoveAndFadeRectTransform.h"
#include "game/ui/PushButton.h"
#include "support/GameWorld.h"
#include "support/ScriptedAdsAgent.h"
#include "support/TempFolder.h"
#include "tests/game/ui/UIRig.h"

namespace Corvel::UI
{
namespace
{

using Corvel::Testing::GameWorld;

struct Options
{
    bool ads = true;
    bool fakeRV = true;
    bool fakeRVUsed = false;
    bool itemGauge = false;
    /// The bonus cards after a win; off, a win goes back to the menu from the win panel.
    bool bonusCards = false;
    /// The ads agent the game runs with (none: no ad is ever shown).
    Corvel::Testing::ScriptedAdsAgent* agent = nullptr;
};

/// The whole game booted headless with its own interface (menu, HUD, win panel), winning levels
/// through the HUD's level end and pressing the win panel's buttons with real touches.
class WinPanelGame
{
public:
    explicit WinPanelGame(Options options, std::function<void(const std::filesystem::path&)> prepare = {})
        : ownAgent(options.ads && options.agent == nullptr
                       ? std::make_unique<Corvel::Testing::ScriptedAdsAgent>()
                       : nullptr),
          game(MakeSetup(WithAgent(options, ownAgent.get()), std::move(prepare))),
          agent(options.agent != nullptr ? options.agent : ownAgent.get())
    {
        if (agent != nullptr)
        {
            // The boot waits for the agent's initialisation, which the test ends.
            game.world().StepUntil([&] { return agent->initializing; }, 600);
            agent->Release();
        }
        game.world().StepUntil([] { return ApplicationManager::config().isInitialized(); }, 600);
        if (options.fakeRVUsed)
        {
            game.datas().SetFakeRVclaimMultiplierUsed(true);
        }
    }

    /// With ads on and no agent given, the game gets one of its own that has no ad to show.
    static Options WithAgent(Options options, Corvel::Testing::ScriptedAdsAgent* own)
    {
        if (options.agent == nullptr)
        {
            options.agent = own;
        }
        return options;
    }

    static GameWorld::Setup MakeSetup(Options options,
                                      std::function<void(const std::filesystem::path&)> prepare)
    {
        GameWorld::Setup setup;
        setup.prepareData = std::move(prepare);
        setup.adsAgent = options.agent;
        setup.editContent = [options](GameConfig& config, GameAssets&)
        {
            config.application.enableAds = options.ads;
            config.application.enableFakeRV = options.fakeRV;
            config.application.enableWinPanelUnlockItemGauge = options.itemGauge;
            config.application.enableBonusCardPanel = options.bonusCards;
        };
        return setup;
    }

    AUIManager& ui() { return *ApplicationManager::currentSceneManager()->UI(); }
    WinPanel& panel() { return *ui().GetPanel<WinPanel>(); }
    GameManager& manager() { return *GameManager::Instance(); }
    RewardGaugeMultiplier& gauge() { return *panel().m_RVMultiplierManager; }

    /// Plays into a level from the menu and wins it; true once the win panel takes presses.
    bool WinALevel() { return WinWithoutWaiting() && ButtonsUp(); }

    /// Plays into a level from the menu and wins it; true once the win panel is up (and its
    /// interstitial, when the agent has one, closed).
    bool WinWithoutWaiting()
    {
        if (!game.world().StepUntil([&] { return manager().level() != nullptr && !manager().inLoading(); },
                                    6000))
        {
            return false;
        }
        game.world().StepSeconds(Level::kOpponentSearchSeconds + 0.2);
        ui().OpenPanel<GamePanel>();
        game.world().StepSeconds(0.5);
        bool started = false;
        Subscription intro = Level::onGameStart.Subscribe([&] { started = true; });
        manager().SetGameState(GameState::InMenu);
        manager().StartGame();
        if (!game.world().StepUntil([&] { return started; }, 3000))
        {
            return false;
        }
        coinsBefore = game.datas().softCurrency();
        manager().LevelWon();
        if (agent != nullptr && agent->interstitialReady)
        {
            // The panel asks for its interstitial as it shows; the player closes it.
            const std::size_t before = agent->interstitialsShown.size();
            if (!game.world().StepUntil([&] { return agent->interstitialsShown.size() > before; }, 60 * 2))
            {
                return false;
            }
            game.world().StepSeconds(0.5);
            agent->Report(InterstitialEvent::Closed);
        }
        return game.world().StepUntil([&] { return ui().currentPanel() == &panel(); }, 60);
    }

    /// Steps until the buttons are revealed and have slid into place.
    bool ButtonsUp()
    {
        if (!game.world().StepUntil([&] { return panel().buttonsRevealed() && panel().CanClick(); }, 60 * 30))
        {
            return false;
        }
        game.world().StepSeconds(panel().m_btnContainerMove->m_duration + 0.1);
        return true;
    }

    /// Presses a button's face and lifts; returns the button's text just before the lift (the
    /// click happens on the lift, before anything else moves in that frame).
    std::string Tap(PushButton& button)
    {
        const GameObject& face = button.targetGraphic->gameObject();
        game.touches().Down(1, Testing::ScreenCentre(face));
        game.world().Step();
        const std::string shown = button.text();
        game.touches().Up(1);
        game.world().Step();
        return shown;
    }

    /// Steps until the game is back on the menu with the next level loaded behind it.
    bool BackOnTheMenu()
    {
        return game.world().StepUntil(
            [&]
            {
                const AUIPanel* current = ui().currentPanel();
                return current != nullptr && current->GetType() == "MainPanel" && !manager().inLoading() &&
                       !panel().gameObject().activeSelf();
            },
            60 * 30);
    }

    std::unique_ptr<Corvel::Testing::ScriptedAdsAgent> ownAgent;
    GameWorld game;
    Corvel::Testing::ScriptedAdsAgent* agent = nullptr;
    std::uint64_t coinsBefore = 0;
};

bool Shown(const PushButton* button)
{
    return button != nullptr && button->gameObject().activeInHierarchy();
}

std::uint64_t Earning(WinPanelGame& rig)
{
    return static_cast<std::uint64_t>(rig.game.config().meta.levelEarning +
                                      rig.manager().level()->softCurrencyCollected());
}

// Ads off: one plain collect button, no cursor gauge and no "no thanks"; it pays the level's
// earning, which lands in the save file, and the game goes on to the next level through the menu.
TEST(WinPanel, WithAdsOffThePlainCollectPaysTheEarningIntoTheSaveAndTheNextLevelLoads)
{
    WinPanelGame rig({.ads = false});
    const int doneBefore = rig.game.datas().totalLevelDoneCount();
    const int indexBefore = rig.manager().currentLevelIndex();
    std::vector<std::pair<std::uint64_t, int>> paid;
    Subscription payouts = WinPanel::onRewardCollected.Subscribe([&](std::uint64_t coins, int multiplier)
                                                                 { paid.emplace_back(coins, multiplier); });
    ASSERT_TRUE(rig.WinALevel());
    WinPanel& panel = rig.panel();
    EXPECT_EQ(rig.ui().currentPanel(), &panel);
    EXPECT_EQ(panel.m_levelText->text, "LEVEL " + std::to_string(doneBefore + 1));
    const std::uint64_t earning = Earning(rig);
    EXPECT_EQ(static_cast<std::uint64_t>(panel.collectedCurrency()), earning);
    ASSERT_TRUE(rig.game.world().StepUntil([&] { return !panel.m_currencyGainCounterDisplay->isCounting(); },
                                           60 * 3));
    EXPECT_EQ(panel.m_currencyGainCounterDisplay->text(), std::to_string(earning)) << "counted up";
    EXPECT_TRUE(Shown(panel.m_normalCollectBtn.get()));
    EXPECT_FALSE(Shown(panel.m_RVMultiplyCollectBtn.get()));
    EXPECT_FALSE(Shown(panel.m_FakeRVMultiplyCollectBtn.get()));
    EXPECT_FALSE(rig.gauge().gameObject().activeSelf()) << "no cursor gauge";
    EXPECT_EQ(panel.m_normalCollectBtn->text(), std::to_string(earning));
    rig.game.world().StepSeconds(6.0);
    EXPECT_FALSE(Shown(panel.m_noThanksBtn.get())) << "no \"no thanks\" without ads";

    EXPECT_EQ(rig.Tap(*panel.m_normalCollectBtn), std::to_string(earning));
    rig.Tap(*panel.m_normalCollectBtn);
    ASSERT_EQ(paid.size(), 1u) << "one payout, the second press is refused";
    EXPECT_EQ(paid[0], std::make_pair(earning, 1));
    EXPECT_EQ(rig.game.datas().softCurrency(), rig.coinsBefore + earning);
    ASSERT_TRUE(rig.BackOnTheMenu());
    EXPECT_NE(rig.manager().currentLevelIndex(), indexBefore) << "the next level";
    EXPECT_FALSE(panel.showChestRoomPanelOnHide());
    rig.game.world().StepSeconds(1.5); // the save's countdown runs in real time
    EXPECT_EQ(rig.game.ReadSave().softCurrency, rig.coinsBefore + earning);
    EXPECT_EQ(paid.size(), 1u);
}

// The free multiplier of the first win: its button instead of the video's, no "no thanks" ever,
// the cursor swinging at once. Whichever zone the cursor is in when it is pressed, the amount on
// the button is what is paid, and the offer is spent for good: the next game's first win shows
// the video button instead.
// With the bonus cards on, a collect leads to them; with three keys the chest room comes first.
TEST(WinPanel, ACollectLeadsToTheBonusCardsAndThreeKeysToTheChestRoom)
{
    for (const bool keysFull : {false, true})
    {
        SCOPED_TRACE(keysFull ? "three keys" : "no keys");
        WinPanelGame rig({.ads = false, .bonusCards = true});
        ASSERT_TRUE(rig.WinALevel());
        rig.game.datas().SetKeyCount(keysFull ? 3 : 0);
        rig.Tap(*rig.panel().m_normalCollectBtn);
        const std::string wanted = keysFull ? "ChestRoomPanel" : std::string(BonusCardsPanel::kTypeName);
        ASSERT_TRUE(rig.game.world().StepUntil(
            [&]
            {
                const AUIPanel* current = rig.ui().currentPanel();
                return current != nullptr && current->GetType() == wanted;
            },
            60 * 10))
            << "the win panel hands over to " << wanted;
        EXPECT_EQ(rig.panel().showChestRoomPanelOnHide(), keysFull);
    }
}

TEST(WinPanel, TheFreeMultiplierPaysTheZoneUnderTheCursorAndIsSpentForGood)
{
    WinPanelGame rig({.ads = true, .fakeRV = true});
    std::optional<std::pair<std::uint64_t, int>> paid;
    Subscription payouts = WinPanel::onRewardCollected.Subscribe([&](std::uint64_t coins, int multiplier)
                                                                 { paid.emplace(coins, multiplier); });
    const std::vector<std::int32_t> values = rig.gauge().m_multiplierValueArray;
    const std::vector<float> steps = rig.gauge().m_ratioStepValuesArray;
    ASSERT_EQ(values.size(), steps.size() + 1);
    for (std::size_t zone = 0; zone < values.size(); ++zone)
    {
        SCOPED_TRACE("zone " + std::to_string(zone));
        rig.game.datas().SetFakeRVclaimMultiplierUsed(false);
        paid.reset();
        ASSERT_TRUE(rig.WinALevel());
        WinPanel& panel = rig.panel();
        ASSERT_TRUE(Shown(panel.m_FakeRVMultiplyCollectBtn.get()));
        EXPECT_FALSE(Shown(panel.m_RVMultiplyCollectBtn.get()));
        for (const auto& veil : panel.m_RVMultiplierInnerBlackVeilArray)
        {
            EXPECT_FLOAT_EQ(veil->alpha, 0.0f) << "the free offer is lit";
        }
        // Wait for the cursor in the middle of the zone.
        const float lo = zone == 0 ? 0.0f : steps[zone - 1];
        const float hi = zone == steps.size() ? 1.0f : steps[zone];
        ASSERT_TRUE(rig.game.world().StepUntil(
            [&]
            {
                const float r = rig.gauge().currentRatio();
                return rig.gauge().isLooping() && r > lo + (hi - lo) * 0.3f && r < hi - (hi - lo) * 0.3f;
            },
            60 * 10));
        const std::uint64_t earning = Earning(rig);
        const std::string shown = rig.Tap(*panel.m_FakeRVMultiplyCollectBtn);
        EXPECT_EQ(rig.gauge().currentIndex(), static_cast<int>(zone));
        EXPECT_EQ(shown, std::to_string(earning * static_cast<std::uint64_t>(values[zone])));
        EXPECT_FALSE(rig.gauge().isLooping()) << "the press stops the cursor";
        ASSERT_TRUE(rig.game.world().StepUntil([&] { return paid.has_value(); }, 60));
        EXPECT_EQ(paid->first, earning * static_cast<std::uint64_t>(values[zone]));
        EXPECT_EQ(paid->second, values[zone]);
        EXPECT_EQ(std::to_string(paid->first), shown) << "the amount shown is the amount paid";
        EXPECT_EQ(rig.game.datas().softCurrency(), rig.coinsBefore + paid->first);
        EXPECT_TRUE(panel.hasCollectedRVReward());
        EXPECT_TRUE(rig.game.datas().fakeRVclaimMultiplierUsed());
        EXPECT_FALSE(Shown(panel.m_noThanksBtn.get())) << "never with the free offer";
        ASSERT_TRUE(rig.BackOnTheMenu());
    }
    rig.game.world().StepSeconds(1.5);
    EXPECT_TRUE(rig.game.ReadSave().fakeRVclaimMultiplierUsed) << "spent in the save file";
}

TEST(WinPanel, TheSpentFreeMultiplierStaysSpentInTheNextGame)
{
    Corvel::Testing::TempFolder kept;
    {
        WinPanelGame first({.ads = true, .fakeRV = true});
        ASSERT_TRUE(first.WinALevel());
        ASSERT_TRUE(Shown(first.panel().m_FakeRVMultiplyCollectBtn.get()));
        first.Tap(*first.panel().m_FakeRVMultiplyCollectBtn);
        ASSERT_TRUE(first.BackOnTheMenu());
        first.game.world().StepSeconds(1.5);
        ASSERT_TRUE(first.game.ReadSave().fakeRVclaimMultiplierUsed);
        std::filesystem::copy(first.game.dataFolder(), kept.path(), std::filesystem::copy_options::recursive);
    }
    WinPanelGame second({.ads = true, .fakeRV = true},
                        [&](const std::filesystem::path& folder)
                        {
                            std::filesystem::copy(kept.path(), folder,
                                                  std::filesystem::copy_options::recursive |
                                                      std::filesystem::copy_options::overwrite_existing);
                        });
    EXPECT_TRUE(second.game.datas().fakeRVclaimMultiplierUsed()) << "read back from the save";
    ASSERT_TRUE(second.WinALevel());
    EXPECT_FALSE(Shown(second.panel().m_FakeRVMultiplyCollectBtn.get()));
    EXPECT_TRUE(Shown(second.panel().m_RVMultiplyCollectBtn.get()));
}

// Once the free offer is spent: the video button (dimmed and the cursor held while no video is
// loaded) and "no thanks" after its delay, which runs only while the panel takes presses. "No
// thanks" pays the plain earning.
TEST(WinPanel, NoThanksComesAfterItsDelayOfPressableTimeAndPaysThePlainEarning)
{
    Corvel::Testing::ScriptedAdsAgent agent; // it has no video to show
    WinPanelGame rig({.ads = true, .fakeRV = true, .fakeRVUsed = true, .agent = &agent});
    std::optional<std::pair<std::uint64_t, int>> paid;
    Subscription payouts = WinPanel::onRewardCollected.Subscribe([&](std::uint64_t coins, int multiplier)
                                                                 { paid.emplace(coins, multiplier); });
    ASSERT_TRUE(rig.WinALevel());
    WinPanel& panel = rig.panel();
    EXPECT_TRUE(Shown(panel.m_RVMultiplyCollectBtn.get()));
    EXPECT_FALSE(Shown(panel.m_FakeRVMultiplyCollectBtn.get()));
    EXPECT_FALSE(Shown(panel.m_normalCollectBtn.get()));
    ASSERT_FALSE(panel.m_RVMultiplyCollectBtn->interactable) << "no video is loaded";
    EXPECT_TRUE(rig.gauge().m_blackVeilGO->activeSelf()) << "the gauge waits under its veil";
    for (const auto& veil : panel.m_RVMultiplierInnerBlackVeilArray)
    {
        EXPECT_FLOAT_EQ(veil->alpha, 1.0f);
    }
    EXPECT_FALSE(rig.gauge().isLooping());

    const float delay = rig.game.config().ui.noThankBtnApparitionDelay;
    // The buttons have had their slide in already.
    rig.game.world().StepSeconds(delay * 0.5 - (panel.m_btnContainerMove->m_duration + 0.1));
    EXPECT_FALSE(Shown(panel.m_noThanksBtn.get()));
    // Presses blocked (as under an ad's processing popup): the delay holds.
    panel.SetCanClick(false);
    rig.game.world().StepSeconds(delay);
    EXPECT_FALSE(Shown(panel.m_noThanksBtn.get())) << "the delay counts only pressable time";
    panel.SetCanClick(true);
    rig.game.world().StepSeconds(delay * 0.5 - 0.2);
    EXPECT_FALSE(Shown(panel.m_noThanksBtn.get()));
    rig.game.world().StepSeconds(0.3);
    ASSERT_TRUE(Shown(panel.m_noThanksBtn.get()));

    const std::uint64_t earning = Earning(rig);
    rig.Tap(*panel.m_noThanksBtn);
    ASSERT_TRUE(rig.game.world().StepUntil([&] { return paid.has_value(); }, 60));
    EXPECT_EQ(*paid, std::make_pair(earning, 1));
    EXPECT_FALSE(panel.hasCollectedRVReward());
    EXPECT_EQ(rig.game.datas().softCurrency(), rig.coinsBefore + earning);
    EXPECT_TRUE(
        rig.game.world().StepUntil([&] { return panel.m_currencyGainCounterDisplay->text() == "0"; }, 60 * 5))
        << "the gain counts down as the coins go to the balance";
    ASSERT_TRUE(rig.BackOnTheMenu());
}

// The item gauge: shown with a locked skin as the preview, it fills one step after the counters,
// and the buttons come only once it has finished; the step is in the save, and the preview stays
// the same skin from win to win. With every skin owned there is no gauge and the buttons come
// sooner.
TEST(WinPanel, TheButtonsComeAfterTheItemGaugeHasFilledItsStep)
{
    WinPanelGame rig({.ads = false, .itemGauge = true});
    int finished = 0;
    Subscription gaugeDone = ItemUnlockGauge::onAnimationFinishAction.Subscribe([&](bool) { ++finished; });
    const float step = 1.0f / static_cast<float>(rig.game.config().meta.levelCountToUnlockBonus);
    ASSERT_TRUE(rig.WinWithoutWaiting());
    WinPanel& panel = rig.panel();
    rig.game.world().Step(2);
    ASSERT_TRUE(panel.itemGaugeShown());
    ASSERT_TRUE(panel.currentGaugeUnlockableReward().has_value());
    const UnlockableContent preview = *panel.currentGaugeUnlockableReward();
    EXPECT_FALSE(rig.game.datas().IsContentUnlocked(preview)) << "a skin still to win";
    EXPECT_TRUE(panel.m_itemUnlockGaugeMoveAndFade->gameObject().activeSelf());
    double waited = 0.0;
    while (finished == 0 && waited < 20.0)
    {
        EXPECT_FALSE(panel.buttonsRevealed()) << "not before the gauge has filled, at " << waited << " s";
        rig.game.world().StepSeconds(0.25);
        waited += 0.25;
    }
    ASSERT_EQ(finished, 1);
    EXPECT_GT(waited, 4.0) << "the counters, the gauge's reveal and its wait come first";
    ASSERT_TRUE(rig.ButtonsUp());
    EXPECT_NEAR(rig.game.datas().levelGiftProgression(), step, 1e-4f);
    rig.Tap(*panel.m_normalCollectBtn);
    ASSERT_TRUE(rig.BackOnTheMenu());

    // The next win previews the same skin.
    ASSERT_TRUE(rig.WinWithoutWaiting());
    rig.game.world().Step(2);
    ASSERT_TRUE(panel.currentGaugeUnlockableReward().has_value());
    EXPECT_EQ(rig.game.datas().GetContentIndex(*panel.currentGaugeUnlockableReward()),
              rig.game.datas().GetContentIndex(preview));
    EXPECT_EQ(panel.currentGaugeUnlockableReward()->unlockableContentType, preview.unlockableContentType);
    ASSERT_TRUE(rig.ButtonsUp());
    EXPECT_NEAR(rig.game.datas().levelGiftProgression(), 2.0f * step, 1e-4f);
    rig.Tap(*panel.m_normalCollectBtn);
    ASSERT_TRUE(rig.BackOnTheMenu());

    // Every skin owned: no gauge.
    for (const UnlockableContentType type : {UnlockableContentType::CHARACTER, UnlockableContentType::DISC})
    {
        const auto& items = rig.game.datas().GetUnlockableContentArray(type);
        for (std::size_t i = 0; i < items.size(); ++i)
        {
            rig.game.datas().UnlockContent(type, static_cast<std::int32_t>(i));
        }
    }
    ASSERT_FALSE(rig.game.datas().HasRandomUnlockableContentRemaining());
    finished = 0;
    ASSERT_TRUE(rig.WinWithoutWaiting());
    rig.game.world().Step(2);
    EXPECT_FALSE(panel.itemGaugeShown());
    EXPECT_FALSE(panel.currentGaugeUnlockableReward().has_value());
    EXPECT_FALSE(panel.m_itemUnlockGaugeMoveAndFade->gameObject().activeSelf());
    ASSERT_TRUE(rig.game.world().StepUntil([&] { return panel.buttonsRevealed(); }, 60 * 4))
        << "right after the counters";
    EXPECT_EQ(finished, 0);
    EXPECT_NEAR(rig.game.datas().levelGiftProgression(), 2.0f * step, 1e-4f) << "no step without the gauge";
}

// The multiplier against a video: the panel asks for the interstitial "I_end_game" as it shows,
// with game time frozen under it. A press stops the cursor and asks for the video; a failed video
// pays nothing and leaves the cursor where it stopped, so the next press pays the same zone, and
// a watched video pays the earning times that zone's multiplier.
TEST(WinPanel, AFailedVideoLeavesTheCursorWhereItStoppedAndTheWatchedOnePaysItsZone)
{
    Corvel::Testing::ScriptedAdsAgent agent;
    agent.interstitialReady = true;
    agent.rewardedReady = true;
    WinPanelGame rig({.ads = true, .fakeRV = true, .fakeRVUsed = true, .agent = &agent});
    std::vector<std::pair<std::uint64_t, int>> paid;
    Subscription payouts = WinPanel::onRewardCollected.Subscribe([&](std::uint64_t coins, int multiplier)
                                                                 { paid.emplace_back(coins, multiplier); });
    ASSERT_TRUE(rig.WinALevel());
    ASSERT_EQ(agent.interstitialsShown.size(), 1u);
    EXPECT_EQ(agent.interstitialsShown[0], "I_end_game");
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f) << "game time runs again after the interstitial";
    WinPanel& panel = rig.panel();
    PushButton& video = *panel.m_RVMultiplyCollectBtn;
    ASSERT_TRUE(Shown(&video));
    ASSERT_TRUE(
        rig.game.world().StepUntil([&] { return video.interactable && rig.gauge().isLooping(); }, 60 * 3))
        << "a video is loaded: the cursor swings";
    EXPECT_FALSE(rig.gauge().m_blackVeilGO->activeSelf());

    // Into the middle zone (the biggest multiplier), then press.
    const auto& steps = rig.gauge().m_ratioStepValuesArray;
    const std::size_t zone = steps.size() / 2;
    ASSERT_TRUE(rig.game.world().StepUntil(
        [&]
        {
            const float r = rig.gauge().currentRatio();
            return r > steps[zone - 1] + 0.03f && r < steps[zone] - 0.03f;
        },
        60 * 5));
    const std::string shown = rig.Tap(video);
    ASSERT_EQ(agent.rewardedShown.size(), 1u);
    EXPECT_EQ(agent.rewardedShown[0], "RV_WinPanel_GaugeMultiplyReward");
    const int multiplier = rig.gauge().currentMultiplier;
    EXPECT_EQ(multiplier, rig.gauge().m_multiplierValueArray[zone]);
    const std::uint64_t earning = Earning(rig);
    EXPECT_EQ(shown, std::to_string(earning * static_cast<std::uint64_t>(multiplier)));
    const float stoppedAt = rig.gauge().m_cursorRectTfm->anchoredPosition.x;

    rig.game.world().StepSeconds(1.0);
    agent.Report(RewardedVideoEvent::Failed);
    rig.game.world().StepSeconds(2.0);
    EXPECT_TRUE(paid.empty()) << "a failed video pays nothing";
    EXPECT_EQ(rig.game.datas().softCurrency(), rig.coinsBefore);
    EXPECT_TRUE(panel.CanClick()) << "the panel takes presses again";
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(rig.gauge().isLooping());
    EXPECT_FLOAT_EQ(rig.gauge().m_cursorRectTfm->anchoredPosition.x, stoppedAt) << "the cursor stays put";
    EXPECT_EQ(rig.gauge().currentMultiplier, multiplier);
    EXPECT_EQ(video.text(), shown);

    ASSERT_TRUE(rig.game.world().StepUntil([&] { return video.IsInteractable(); }, 60 * 3));
    rig.Tap(video);
    ASSERT_EQ(agent.rewardedShown.size(), 2u) << "pressed again, the video is asked again";
    rig.game.world().StepSeconds(1.0);
    agent.Report(RewardedVideoEvent::Rewarded);
    ASSERT_TRUE(rig.game.world().StepUntil([&] { return !paid.empty(); }, 60));
    EXPECT_EQ(paid[0], std::make_pair(earning * static_cast<std::uint64_t>(multiplier), multiplier));
    EXPECT_TRUE(panel.hasCollectedRVReward());
    EXPECT_TRUE(rig.gauge().alreadyClicked);
    EXPECT_EQ(rig.game.datas().softCurrency(), rig.coinsBefore + paid[0].first);
    ASSERT_TRUE(rig.BackOnTheMenu());
    EXPECT_EQ(paid.size(), 1u);
}

} // namespace
} // namespace Corvel::UI
