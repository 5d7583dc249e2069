/*
 * Checks the shipped shop catalogue and its prices in two ways. The catalogue tests load the
 * content folder directly and compare counts, names and prices as plain data, without running a
 * game. The economy test boots the game through PlainWins and plays level after level, so the same
 * prices are held against the coins that collects really pay. Both sides turn a price into a
 * number of wins with the same rounding helper. In the played test one balance feeds everything:
 * each win adds to it, and the badge, the affordability of each category and finally the save are
 * read against it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/app/ASceneManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/ClaimType.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/app/GameContent.h"
#include "game/app/GameDatas.h"
#include "game/app/UnlockableContentInfo.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/meta/WinPanel.h"
#include "game/ui/AUIManager.h"
#include "game/ui/GamePanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/PushButton.h"
#include "support/GameWorld.h"
#include "tests/game/ui/UIRig.h"

namespace Corvel
{
namespace
{

using Corvel::Testing::GameWorld;

// Returns a reference, so the loaded content has to stay alive for as long as the categories are
// used; the tests keep it in a named local for that reason.
const std::vector<UnlockableContentInfo>& Catalogue(const GameContent& content)
{
    return content.assets.unlockableContentInfoArray(content.config.theme);
}

// Integer division rounded up, because a part of a win pays nothing: a price of 250 with an
// earning of 100 gives 349 / 100 = 3 wins, and a price of 200 gives 299 / 100 = 2. The earning
// must be above zero.
std::int32_t PlainWinsFor(std::int32_t price, std::int32_t earning)
{
    return (price + earning - 1) / earning;
}

// The catalogue a shop needs: enough skins of each kind, every way of getting them represented,
// and no two skins sharing a model or an icon.
TEST(ShopCatalogue, ShippedSkinsFillTheShopWithEveryClaimTypeAndNoTwoLookTheSame)
{
    auto loaded = GameContent::Load(std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content");
    ASSERT_TRUE(loaded.ok()) << loaded.error().what();
    const auto& catalogue = Catalogue(loaded.value());
    ASSERT_EQ(catalogue.size(), 2u);
    EXPECT_GE(catalogue[0].unlockableContentArray.size(), 20u);
    EXPECT_GE(catalogue[1].unlockableContentArray.size(), 12u);

    int tournaments = 0;
    int missions = 0;
    // Declared outside the loop, so a character and a disc that share a name fail just as two
    // characters would.
    std::set<std::string> models;
    std::set<std::string> icons;
    for (const UnlockableContentInfo& category : catalogue)
    {
        SCOPED_TRACE(static_cast<int>(category.unlockableContentType));
        const auto& items = category.unlockableContentArray;
        EXPECT_EQ(items.front().claimType, ClaimType::Shop) << "the starting skin is a plain one";
        auto count = [&](ClaimType type) {
            return std::count_if(items.begin(), items.end(),
                                 [&](const auto& i) { return i.claimType == type; });
        };
        EXPECT_GE(count(ClaimType::Shop), 7) << "the coin unlock has a pool to draw from";
        EXPECT_GE(count(ClaimType::RV), 2);
        // A category may reach two with either kind alone; the totals after the loop are what
        // demand both kinds. Two tournaments in one category, and one tournament with three
        // missions in the other, would pass.
        EXPECT_GE(count(ClaimType::Tournament) + count(ClaimType::Mission), 2);
        tournaments += static_cast<int>(count(ClaimType::Tournament));
        missions += static_cast<int>(count(ClaimType::Mission));
        for (const UnlockableContent& item : items)
        {
            // The second member of what insert returns is false when the name was already in the
            // set, which is how a duplicate shows.
            EXPECT_TRUE(models.insert(item.contentToLoad.name).second) << item.contentToLoad.name;
            EXPECT_TRUE(icons.insert(item.icon.name).second) << item.icon.name;
        }
    }
    EXPECT_GE(tournaments, 3);
    EXPECT_GE(missions, 3);
}

// The shipped prices against the shipped earnings: a plain collect pays the level's earning, so
// the first buy of each category takes a few wins, later buys take longer, and a bonus card's
// or a chest's coins are a treat on top of a win rather than the main income.
TEST(ShopCatalogue, ShippedPricesMakeTheFirstBuyAFewWinsAwayAndLaterBuysDearer)
{
    auto loaded = GameContent::Load(std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content");
    ASSERT_TRUE(loaded.ok()) << loaded.error().what();
    const GameConfig& config = loaded.value().config;
    const std::int32_t earning = config.meta.levelEarning;
    // Stops the test here, since the earning is the divisor in PlainWinsFor below.
    ASSERT_GT(earning, 0);
    for (const UnlockableContentInfo& category : Catalogue(loaded.value()))
    {
        SCOPED_TRACE(static_cast<int>(category.unlockableContentType));
        // With an earning of 100, the bounds 2 and 5 admit first prices from 101 to 500, and the
        // bound of 12 below admits classic prices up to 1200.
        const std::int32_t first = PlainWinsFor(category.firstBuyPrice, earning);
        EXPECT_GE(first, 2) << "not paid by the very first win";
        EXPECT_LE(first, 5) << "a few wins";
        EXPECT_GT(category.classicBuyPrice, category.firstBuyPrice);
        EXPECT_LE(PlainWinsFor(category.classicBuyPrice, earning), 12);
    }
    // An empty list averages to 0 instead of dividing by zero, so missing rewards fail the lower
    // bounds below.
    const auto mean = [](const std::vector<int>& values)
    {
        double sum = 0.0;
        for (int v : values)
        {
            sum += v;
        }
        return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
    };
    const UISettings& ui = config.ui;
    const double item = ui.bonusCardItemDropRate;
    const double best = ui.bonusCardGemBestGemDropRate;
    // Expected coins of one card. The share of cards that hold an item counts as no coins, and the
    // rest splits between big and small rewards. With an item rate of 0.2, a best rate of 0.25 and
    // means of 200 and 50, this is 0.8 * 0.25 * 200 + 0.8 * 0.75 * 50 = 70.
    const double pickedCard = (1.0 - item) * best * mean(ui.bonusCardGemBigRewardAvailableArray) +
                              (1.0 - item) * (1.0 - best) * mean(ui.bonusCardGemSmallRewardAvailableArray);
    EXPECT_GT(pickedCard, 0.5 * earning) << "the picked card is worth having";
    EXPECT_LE(pickedCard, 1.0 * earning) << "and does not outearn the win itself";
    ASSERT_GE(ui.chestSmallCoinsGainArray.size(), 8u) << "one value per chest besides the best";
    // Three chests at the average small gain; the best prize is left out, so this is the ordinary
    // outcome.
    const double threeChests = 3.0 * mean(ui.chestSmallCoinsGainArray);
    EXPECT_GE(threeChests, 1.5 * earning) << "three keys are worth the wait";
    EXPECT_LT(threeChests, static_cast<double>(Catalogue(loaded.value())[0].classicBuyPrice));
}

/// The whole game booted headless without ads, winning levels and taking the plain collect of the
/// win panel with real touches.
class PlainWins
{
public:
    PlainWins() : game(MakeSetup())
    {
        game.world().StepUntil([] { return ApplicationManager::config().isInitialized(); }, 600);
    }

    // Static, so the constructor can call it while the game member is still unbuilt.
    static GameWorld::Setup MakeSetup()
    {
        GameWorld::Setup setup;
        setup.editContent = [](GameConfig& config, GameAssets&)
        {
            config.application.enableAds = false;
            config.application.enableWinPanelUnlockItemGauge = false;
            config.application.enableBonusCardPanel = false;
        };
        return setup;
    }

    // The three accessors look their object up on every call, so no pointer is kept across a level
    // load. They dereference without a check and need a booted game.
    UI::AUIManager& ui() { return *ApplicationManager::currentSceneManager()->UI(); }
    UI::WinPanel& panel() { return *ui().GetPanel<UI::WinPanel>(); }
    GameManager& manager() { return *GameManager::Instance(); }

    /// Wins the next level and presses the plain collect; returns the coins paid (0 on a failure).
    std::uint64_t WinAndCollect()
    {
        // After an earlier win the next level may still be loading, so each round begins by
        // waiting for it.
        if (!game.world().StepUntil([&] { return manager().level() != nullptr && !manager().inLoading(); },
                                    6000))
        {
            return 0;
        }
        game.world().StepSeconds(Level::kOpponentSearchSeconds + 0.2);
        ui().OpenPanel<UI::GamePanel>();
        game.world().StepSeconds(0.5);
        bool started = false;
        // Subscribed before StartGame so that the event cannot be missed. The handler writes to
        // started, which is declared first and therefore outlives the subscription.
        Subscription intro = Level::onGameStart.Subscribe([&] { started = true; });
        manager().SetGameState(GameState::InMenu);
        manager().StartGame();
        if (!game.world().StepUntil([&] { return started; }, 3000))
        {
            return 0;
        }
        // Read before the win is declared, so coins credited at any point up to the return to the
        // menu are counted.
        const std::uint64_t before = game.datas().softCurrency();
        manager().LevelWon();
        if (!game.world().StepUntil(
                [&] {
                    // Being the current panel is not enough: the touch is sent once the buttons
                    // are revealed and the panel takes clicks.
                    return ui().currentPanel() == &panel() && panel().buttonsRevealed() && panel().CanClick();
                },
                60 * 30))
        {
            return 0;
        }
        game.world().StepSeconds(1.0);
        UI::PushButton& collect = *panel().m_normalCollectBtn;
        // Down and up fall in separate steps, so the game sees a press and then a release on the
        // button.
        game.touches().Down(1, UI::Testing::ScreenCentre(collect.targetGraphic->gameObject()));
        game.world().Step();
        game.touches().Up(1);
        game.world().Step();
        // The round ends when the menu is back, loading is over and the win panel is inactive,
        // which leaves the next call a clean start.
        const bool back = game.world().StepUntil(
            [&]
            {
                const UI::AUIPanel* current = ui().currentPanel();
                return current != nullptr && current->GetType() == "MainPanel" && !manager().inLoading() &&
                       !panel().gameObject().activeSelf();
            },
            60 * 30);
        return back ? game.datas().softCurrency() - before : 0;
    }

    GameWorld game;
};

// From a fresh save, plain collects only: the shop button's badge lights up on the win that pays
// the cheapest first buy and not before, and each category becomes affordable on the win its
// price asks for.
TEST(ShopEconomy, PlainCollectsFromAFreshSavePayTheFirstBuyAfterAFewWinsAndNotBefore)
{
    PlainWins rig;
    GameDatas& datas = rig.game.datas();
    ASSERT_EQ(datas.softCurrency(), 0u);
    const auto& catalogue = ApplicationManager::assets().unlockableContentInfoArray(rig.game.config().theme);
    // The cheapest price decides when the badge may light up, the dearest when the loop may stop.
    std::int32_t cheapest = catalogue.front().firstBuyPrice;
    std::int32_t dearest = catalogue.front().firstBuyPrice;
    for (const UnlockableContentInfo& category : catalogue)
    {
        cheapest = std::min(cheapest, category.firstBuyPrice);
        dearest = std::max(dearest, category.firstBuyPrice);
    }
    UI::MainPanel* main = rig.ui().GetPanel<UI::MainPanel>();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->m_shopBtn->notificationShown());

    int wins = 0;
    int firstBadge = 0;
    // The win on which each category first became affordable. Zero means not yet, and a zero left
    // at the end fails the lower bound of 2.
    std::vector<int> affordableAt(catalogue.size(), 0);
    // Nothing is bought here, so the balance only has to climb to the dearest price. The cap of 8
    // lies above the 5 wins allowed below, so prices that are too high end in a failed check and
    // not in an endless loop.
    while (static_cast<std::int64_t>(datas.softCurrency()) < dearest && wins < 8)
    {
        const std::uint64_t paid = rig.WinAndCollect();
        ASSERT_GT(paid, 0u) << "win " << wins + 1;
        EXPECT_GE(paid, static_cast<std::uint64_t>(rig.game.config().meta.levelEarning));
        ++wins;
        rig.game.world().StepSeconds(0.5);
        if (firstBadge == 0 && main->m_shopBtn->notificationShown())
        {
            firstBadge = wins;
        }
        for (std::size_t t = 0; t < catalogue.size(); ++t)
        {
            // The position in the catalogue doubles as the category's enum value, so the two
            // orders must agree.
            const bool affordable = datas.HasShopPurchaseAvailable(static_cast<UnlockableContentType>(t));
            EXPECT_EQ(affordable,
                      static_cast<std::int64_t>(datas.softCurrency()) >= catalogue[t].firstBuyPrice)
                << "category " << t << " after win " << wins;
            if (affordable && affordableAt[t] == 0)
            {
                affordableAt[t] = wins;
            }
        }
    }
    const std::int32_t earning = rig.game.config().meta.levelEarning;
    EXPECT_GE(firstBadge, 2) << "the first win does not pay a skin";
    // An upper bound and not an exact number, because a win may pay more than the level earning
    // and so bring the badge forward.
    EXPECT_LE(firstBadge, PlainWinsFor(cheapest, earning));
    for (std::size_t t = 0; t < catalogue.size(); ++t)
    {
        SCOPED_TRACE(t);
        EXPECT_GE(affordableAt[t], 2);
        EXPECT_LE(affordableAt[t], 5);
        EXPECT_LE(affordableAt[t], PlainWinsFor(catalogue[t].firstBuyPrice, earning));
    }
    // Gives the delayed save time to be written before it is read back.
    rig.game.world().StepSeconds(1.5);
    EXPECT_EQ(rig.game.ReadSave().softCurrency, datas.softCurrency()) << "the coins are in the save";
}

} // namespace
} // namespace Corvel
