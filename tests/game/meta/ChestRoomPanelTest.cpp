#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AAdsAgent.h"
#include "game/app/ASceneManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/app/UnlockableContent.h"
#include "game/app/UnlockableContentType.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/meta/ChestBehaviour.h"
#include "game/meta/ChestRoomPanel.h"
#include "game/meta/ItemUnlockPopup.h"
#include "game/meta/WinPanel.h"
#include "game/ui/AUIManager.h"
#include "game/ui/GamePanel.h"
#include "game/ui/MoveAndFadeRectTransform.h"
#include "game/ui/PushButton.h"
#include "support/GameWorld.h"
#include "support/ScriptedAdsAgent.h"
#include "tests/game/ui/UIRig.h"

namespace Corvel::UI
{
namespace
{

using Corvel::Testing::GameWorld;
using Corvel::Testing::ScriptedAdsAgent;

struct Options
{
    bool ads = false;
    int firstType = -1;
    int firstIndex = -1;
};

/// The whole game booted headless with its own interface, reaching the chest room either through
/// a won level with three keys or straight from the menu, and opening chests with real touches.
class ChestRoomGame
{
public:
    explicit ChestRoomGame(Options options)
        : agent(options.ads ? std::make_unique<ScriptedAdsAgent>() : nullptr),
          game(MakeSetup(options, agent.get()))
    {
        if (agent != nullptr)
        {
            game.world().StepUntil([&] { return agent->initializing; }, 600);
            agent->Release();
        }
        game.world().StepUntil([] { return ApplicationManager::config().isInitialized(); }, 600);
        game.datas().SetFakeRVclaimMultiplierUsed(true);
    }

    static GameWorld::Setup MakeSetup(Options options, ScriptedAdsAgent* agent)
    {
        GameWorld::Setup setup;
        setup.adsAgent = agent;
        setup.editContent = [options](GameConfig& config, GameAssets&)
        {
            config.application.enableAds = options.ads;
            config.application.enableFakeRV = false;
            config.application.enableWinPanelUnlockItemGauge = false;
            config.application.enableBonusCardPanel = false;
            config.ui.firstChestItemTypeIndex = options.firstType;
            config.ui.firstChestItemIndex = options.firstIndex;
        };
        return setup;
    }

    AUIManager& ui() { return *ApplicationManager::currentSceneManager()->UI(); }
    ChestRoomPanel& room() { return *ui().GetPanel<ChestRoomPanel>(); }
    GameManager& manager() { return *GameManager::Instance(); }

    bool LevelReady()
    {
        return game.world().StepUntil([&] { return manager().level() != nullptr && !manager().inLoading(); },
                                      6000);
    }

    /// Opens the room from the menu, as the win panel does, and waits for its intro to end.
    bool OpenRoom()
    {
        if (!LevelReady())
        {
            return false;
        }
        game.datas().SetKeyCount(3);
        ui().OpenPanel<ChestRoomPanel>()->Init();
        return IntroDone();
    }

    bool IntroDone()
    {
        return game.world().StepUntil(
            [&] { return ui().currentPanel() == &room() && room().introDone() && room().CanClick(); },
            60 * 10);
    }

    void Tap(const PushButton& button)
    {
        game.touches().Down(1, Testing::ScreenCentre(button.targetGraphic->gameObject()));
        game.world().Step();
        game.touches().Up(1);
        game.world().Step();
    }

    /// The first closed chest that is (or is not) the best one.
    ChestBehaviour& Closed(bool best)
    {
        for (const auto& ref : room().m_chestBehaviours)
        {
            if (!ref->isRevealed() && ref->isBestReward() == best)
            {
                return *ref;
            }
        }
        ADD_FAILURE() << "no closed chest left";
        return *room().m_chestBehaviours.front();
    }

    /// Opens a chest by touch and waits until its reward has been given and the room takes
    /// presses again (or is leaving).
    void Open(ChestBehaviour& chest)
    {
        const int used = room().usedKeys();
        Tap(*chest.m_button);
        ASSERT_EQ(room().usedKeys(), used + 1) << "the touch opened the chest";
        ASSERT_TRUE(chest.isRevealed());
        game.world().StepSeconds(chest.rewardType() == RewardType::ITEM ? 1.3 : 0.6);
        if (chest.rewardType() == RewardType::ITEM)
        {
            ClaimItem();
        }
    }

    /// The item unlock popup that an item chest opens, once its show has ended.
    ItemUnlockPopup* ItemPopup()
    {
        auto* popup = ui().GetPopup<ItemUnlockPopup>();
        return popup != nullptr && popup->gameObject().activeInHierarchy() ? popup : nullptr;
    }

    /// Claims the item on its popup by touch and waits for the popup to go.
    void ClaimItem()
    {
        ASSERT_TRUE(game.world().StepUntil([&] { return ItemPopup() != nullptr && ItemPopup()->CanClick(); },
                                           60 * 3))
            << "an item chest opens the item unlock popup";
        ItemUnlockPopup& popup = *ItemPopup();
        const auto shown = [](const PushButton* button)
        { return button != nullptr && button->gameObject().activeInHierarchy(); };
        EXPECT_FALSE(shown(popup.m_claimRVBtn.get())) << "a plain claim only";
        EXPECT_FALSE(shown(popup.m_loseItBtn.get())) << "nothing to decline";
        Tap(*popup.m_simpleClaimBtn);
        ASSERT_TRUE(game.world().StepUntil([&] { return ItemPopup() == nullptr; }, 60 * 5));
        // The room takes the key as used once the popup has gone: presses again, or its leave.
        ASSERT_TRUE(game.world().StepUntil([&] { return room().CanClick() || room().canQuit(); }, 60));
    }

    bool BackOnTheMenu()
    {
        return game.world().StepUntil(
            [&]
            {
                const AUIPanel* current = ui().currentPanel();
                return current != nullptr && current->GetType() == "MainPanel" && !manager().inLoading() &&
                       !room().gameObject().activeSelf();
            },
            60 * 30);
    }

    void UnlockEveryItem()
    {
        GameDatas& datas = game.datas();
        while (datas.HasRandomUnlockableContentRemaining())
        {
            const UnlockableContent* next = datas.SelectRandomUnlockableContent().content;
            ASSERT_NE(next, nullptr);
            ASSERT_TRUE(datas.UnlockContent(*next));
        }
    }

    std::unique_ptr<ScriptedAdsAgent> agent;
    GameWorld game;
};

bool Shown(const Component* part)
{
    return part != nullptr && part->gameObject().activeInHierarchy();
}

// A won level that fills the three keys leads to the chest room through the win panel's own
// collect button. The saved keys are spent on the first chest; each coin chest pays its coins
// half a second after the touch; once the three keys are spent (no ads: no offer) the room goes
// back to the menu by itself and the next level loads; the coins are in the save file.
TEST(ChestRoomPanel, AWinWithThreeKeysLeadsToTheRoomWhoseChestsPayIntoTheSave)
{
    ChestRoomGame rig({.ads = false});
    ASSERT_TRUE(rig.LevelReady());
    const int indexBefore = rig.manager().currentLevelIndex();
    rig.game.world().StepSeconds(Level::kOpponentSearchSeconds + 0.2);
    rig.ui().OpenPanel<GamePanel>();
    rig.game.world().StepSeconds(0.5);
    bool started = false;
    Subscription intro = Level::onGameStart.Subscribe([&] { started = true; });
    rig.manager().SetGameState(GameState::InMenu);
    rig.manager().StartGame();
    ASSERT_TRUE(rig.game.world().StepUntil([&] { return started; }, 3000));
    rig.game.datas().SetKeyCount(3);
    rig.manager().LevelWon();
    WinPanel& win = *rig.ui().GetPanel<WinPanel>();
    ASSERT_TRUE(rig.game.world().StepUntil([&] { return win.buttonsRevealed() && win.CanClick(); }, 60 * 30));
    rig.game.world().StepSeconds(win.m_btnContainerMove->m_duration + 0.1);
    rig.Tap(*win.m_normalCollectBtn);
    ASSERT_TRUE(rig.IntroDone()) << "the chest room follows the payout";
    EXPECT_TRUE(win.showChestRoomPanelOnHide());
    ChestRoomPanel& room = rig.room();
    EXPECT_EQ(room.remainingKeys(), 3);
    EXPECT_EQ(rig.game.datas().keyCount(), 3) << "kept until a chest opens";

    std::uint64_t paid = 0;
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE("chest " + std::to_string(i));
        ChestBehaviour& chest = rig.Closed(false);
        const std::uint64_t before = rig.game.datas().softCurrency();
        rig.Tap(*chest.m_button);
        EXPECT_EQ(rig.game.datas().keyCount(), 0) << "the saved keys go at the first chest";
        EXPECT_EQ(room.remainingKeys(), 2 - i);
        rig.game.world().StepSeconds(0.4);
        EXPECT_EQ(rig.game.datas().softCurrency(), before) << "not before half a second";
        rig.game.world().StepSeconds(0.2);
        ASSERT_EQ(chest.rewardType(), RewardType::SOFTCURRENCY);
        EXPECT_EQ(rig.game.datas().softCurrency(), before + static_cast<std::uint64_t>(chest.coins()));
        paid += static_cast<std::uint64_t>(chest.coins());
    }
    EXPECT_TRUE(room.canQuit());
    EXPECT_FALSE(room.offerShown()) << "no video offer without ads";
    ChestBehaviour& left = rig.Closed(false);
    rig.Tap(*left.m_button);
    EXPECT_FALSE(left.isRevealed()) << "no key, no chest";
    ASSERT_TRUE(rig.BackOnTheMenu());
    EXPECT_NE(rig.manager().currentLevelIndex(), indexBefore) << "the next level";
    rig.game.world().StepSeconds(1.5);
    const SavedDatas saved = rig.game.ReadSave();
    EXPECT_EQ(saved.keyCount, 0);
    EXPECT_EQ(saved.softCurrency, rig.game.datas().softCurrency());
    EXPECT_GT(paid, 0u);
}

// Every coin chest holds a different value of the list, and the best chest holds the biggest;
// with every item owned the banner shows that amount. Opening the best chest ticks the banner.
TEST(ChestRoomPanel, WithEveryItemOwnedTheBestChestHoldsTheBiggestAmountAndTicksTheBanner)
{
    ChestRoomGame rig({.ads = false});
    rig.UnlockEveryItem();
    ASSERT_TRUE(rig.OpenRoom());
    ChestRoomPanel& room = rig.room();
    const std::vector<int> gains = rig.game.config().ui.chestSmallCoinsGainArray;
    ASSERT_FALSE(gains.empty());
    const int biggest = *std::max_element(gains.begin(), gains.end());
    EXPECT_EQ(room.chestBiggestGemReward(), biggest);
    EXPECT_EQ(room.bestRewardType(), RewardType::SOFTCURRENCY);
    EXPECT_FALSE(room.winnable().has_value());
    EXPECT_TRUE(Shown(room.m_coinsRewardText.get()));
    EXPECT_FALSE(room.m_skinRewardHolder->activeSelf());
    EXPECT_EQ(room.m_coinsRewardText->text, std::to_string(biggest));

    std::vector<int> smalls;
    int bests = 0;
    for (const auto& chest : room.m_chestBehaviours)
    {
        EXPECT_EQ(chest->rewardType(), RewardType::SOFTCURRENCY);
        if (chest->isBestReward())
        {
            ++bests;
            EXPECT_EQ(chest->coins(), biggest);
        }
        else
        {
            smalls.push_back(chest->coins());
        }
    }
    EXPECT_EQ(bests, 1);
    std::sort(smalls.begin(), smalls.end());
    std::vector<int> expected = gains;
    std::sort(expected.begin(), expected.end());
    expected.resize(smalls.size());
    EXPECT_EQ(smalls, expected) << "each value of the list used once";

    EXPECT_FALSE(room.m_bestRewardCheck->gameObject().activeSelf());
    ChestBehaviour& best = rig.Closed(true);
    const std::uint64_t before = rig.game.datas().softCurrency();
    rig.Open(best);
    EXPECT_TRUE(room.m_bestRewardCheck->gameObject().activeSelf()) << "the tick";
    EXPECT_EQ(rig.game.datas().softCurrency(), before + static_cast<std::uint64_t>(biggest));
}

// The first room offers the configured item in its best chest; opening it gives the item (and
// marks the first chest skin as got), and later rooms draw among the items still locked.
TEST(ChestRoomPanel, TheFirstRoomsBestChestHoldsTheConfiguredItemAndLaterRoomsDrawAtRandom)
{
    ChestRoomGame rig({.ads = false, .firstType = 0, .firstIndex = 2});
    GameDatas& datas = rig.game.datas();
    const UnlockableContent* first = datas.GetUnlockableContent(static_cast<UnlockableContentType>(0), 2);
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(datas.IsContentUnlocked(*first));
    ASSERT_TRUE(rig.OpenRoom());
    ChestRoomPanel& room = rig.room();
    ASSERT_EQ(room.bestRewardType(), RewardType::ITEM);
    ASSERT_TRUE(room.winnable().has_value());
    EXPECT_EQ(datas.GetContentIndex(*room.winnable()), 2);
    EXPECT_TRUE(room.m_skinRewardHolder->activeSelf());
    EXPECT_FALSE(room.m_coinsRewardHolder->activeSelf());
    ChestBehaviour& best = rig.Closed(true);
    ASSERT_EQ(best.rewardType(), RewardType::ITEM);
    rig.Tap(*best.m_button);
    rig.game.world().StepSeconds(1.0);
    EXPECT_EQ(rig.ItemPopup(), nullptr) << "the item's popup comes 1.2 s after the touch";
    rig.game.world().StepSeconds(0.4);
    ASSERT_NE(rig.ItemPopup(), nullptr);
    EXPECT_EQ(rig.ItemPopup()->unlockableContentId(), 2);
    EXPECT_FALSE(datas.IsContentUnlocked(*first)) << "the item is the player's with the claim";
    EXPECT_FALSE(room.CanClick()) << "the room waits for the popup";
    rig.ClaimItem();
    EXPECT_TRUE(datas.IsContentUnlocked(*first));
    EXPECT_TRUE(datas.haveGotFirstChestSkin());
    EXPECT_TRUE(room.CanClick()) << "two keys left";
    rig.Open(rig.Closed(false));
    rig.Open(rig.Closed(false));
    ASSERT_TRUE(rig.BackOnTheMenu());

    ASSERT_TRUE(rig.OpenRoom());
    ASSERT_EQ(room.bestRewardType(), RewardType::ITEM);
    EXPECT_FALSE(datas.IsContentUnlocked(*room.winnable())) << "a locked item";
    EXPECT_FALSE(room.winnable()->icon.name == first->icon.name &&
                 room.winnable()->unlockableContentType == first->unlockableContentType)
        << "the first room's item is not offered again";
}

// With ads on, spending the three keys offers three more for a video. A failed video changes
// nothing but lets the player press again; a rewarded one gives three keys for unopened chests,
// after which (six chests opened) there is no second offer and the room leaves by itself.
TEST(ChestRoomPanel, ThreeMoreKeysForAVideoOncePerVisit)
{
    ChestRoomGame rig({.ads = true});
    rig.agent->rewardedReady = true;
    ASSERT_TRUE(rig.OpenRoom());
    ChestRoomPanel& room = rig.room();
    EXPECT_TRUE(room.keyDisplayShown());
    EXPECT_FALSE(room.offerShown());
    for (int i = 0; i < 3; ++i)
    {
        rig.Open(rig.Closed(false));
    }
    ASSERT_TRUE(room.offerShown());
    EXPECT_FALSE(room.keyDisplayShown()) << "the offer takes the key display's place";
    rig.game.world().StepSeconds(0.6);

    rig.Tap(*room.m_rewardedKeysButton);
    ASSERT_EQ(rig.agent->rewardedShown.size(), 1u);
    EXPECT_EQ(rig.agent->rewardedShown[0], "RV_ChestRoomPanel_3MoreKeys");
    EXPECT_FALSE(room.CanClick()) << "nothing is pressed under the video";
    rig.game.world().StepSeconds(0.5);
    rig.agent->Report(RewardedVideoEvent::Failed);
    rig.game.world().StepSeconds(0.5);
    EXPECT_TRUE(room.CanClick());
    EXPECT_EQ(room.remainingKeys(), 0);
    EXPECT_TRUE(room.offerShown()) << "still offered";

    rig.Tap(*room.m_rewardedKeysButton);
    ASSERT_EQ(rig.agent->rewardedShown.size(), 2u);
    rig.game.world().StepSeconds(0.5);
    rig.agent->Report(RewardedVideoEvent::Rewarded);
    rig.game.world().StepSeconds(0.6);
    EXPECT_EQ(room.remainingKeys(), 3);
    EXPECT_FALSE(room.offerShown());
    EXPECT_TRUE(room.keyDisplayShown());
    int closed = 0;
    for (const auto& chest : room.m_chestBehaviours)
    {
        EXPECT_EQ(chest->m_button->IsInteractable(), !chest->isRevealed());
        closed += chest->isRevealed() ? 0 : 1;
    }
    EXPECT_EQ(closed, 6);

    for (int i = 0; i < 3; ++i)
    {
        rig.Open(rig.Closed(false));
    }
    EXPECT_EQ(room.usedKeys(), 6);
    EXPECT_FALSE(room.offerShown()) << "once per visit";
    ASSERT_TRUE(rig.BackOnTheMenu()) << "the room leaves by itself";
    EXPECT_EQ(rig.agent->rewardedShown.size(), 2u);
}

// "No thanks" under the offer leaves at once for the menu and the next level.
TEST(ChestRoomPanel, NoThanksLeavesForTheNextLevel)
{
    ChestRoomGame rig({.ads = true});
    ASSERT_TRUE(rig.OpenRoom());
    ChestRoomPanel& room = rig.room();
    const Level* levelBefore = rig.manager().level();
    for (int i = 0; i < 3; ++i)
    {
        rig.Open(rig.Closed(false));
    }
    ASSERT_TRUE(room.offerShown());
    rig.game.world().StepSeconds(0.6);
    rig.game.world().StepSeconds(3.0);
    EXPECT_TRUE(room.gameObject().activeSelf()) << "with the offer up the room waits for the player";
    rig.Tap(*room.m_noThanksBtn);
    ASSERT_TRUE(rig.BackOnTheMenu());
    EXPECT_NE(rig.manager().level(), levelBefore) << "a level loaded behind the menu";
}

TEST(ChestRoomPanel, TheBiggestGainIgnoresNegativeValues)
{
    struct Case
    {
        std::vector<int> values;
        int biggest;
    };
    for (const Case& c : {Case{{}, 0}, Case{{-5, -1}, 0}, Case{{25, 100, 40}, 100}, Case{{-3, 7}, 7}})
    {
        EXPECT_EQ(ChestRoomPanel::BiggestGain(c.values), c.biggest);
    }
}

} // namespace
} // namespace Corvel::UI
