/*
 * Drives the shop panel inside a booted headless game and checks its prices, pages, purchases and
 * video unlocks against the catalogue. ShopRig brings up the menu, taps its shop button and waits
 * for the panel to settle; after that the tests look buttons up by name and either tap them or
 * call the panel's handlers directly. The panel, the player's data and the catalogue are shared
 * state: tests often change the data or the lists behind the panel's back and then have the page
 * built again before reading it. Tests that alter content or ads do so through the setup, which
 * must be complete before the rig is constructed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/app/UnlockableContentInfo.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/meta/shop/PagePointManager.h"
#include "game/meta/shop/ShopPanel.h"
#include "game/meta/shop/ShopTabBtn.h"
#include "game/meta/shop/SkinBtn.h"
#include "game/ui/PushButton.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedAdsAgent.h"
#include "tests/game/ui/MainMenu.h"

namespace Corvel
{
namespace
{

using UI::Testing::MainMenu;

// Depth first, with the root itself included, and the first match wins. Activity is not looked at,
// so hidden objects are found too and callers must test for visibility themselves. Gives null when
// nothing has the name.
GameObject* FindNamed(GameObject& root, const std::string& name)
{
    if (root.name() == name)
    {
        return &root;
    }
    for (std::size_t i = 0; i < root.transform().childCount(); ++i)
    {
        if (GameObject* found = FindNamed(root.transform().GetChild(i).gameObject(), name))
        {
            return found;
        }
    }
    return nullptr;
}

// Names of the pressed buttons in the order the analytics list holds their events. Both the event
// name and the property key must match, so other events and other properties of a click are passed
// over.
std::vector<std::string> ClickedButtons(Corvel::Testing::GameWorld& game)
{
    std::vector<std::string> names;
    for (const AnalyticsEvent& event : game.analytics().events())
    {
        for (const auto& [key, value] : event.properties)
        {
            if (event.name == UI::PushButton::kClickEvent && key == UI::PushButton::kNameParameter)
            {
                names.push_back(std::get<std::string>(value));
            }
        }
    }
    return names;
}

// The enum value is used as the index, so the catalogue must list its categories in enum order.
// The result refers into the running game's assets and needs a booted game.
const UnlockableContentInfo& Category(UnlockableContentType type)
{
    return ApplicationManager::assets().unlockableContentInfoArray(
        ApplicationManager::config().theme)[static_cast<std::size_t>(type)];
}

/// The booted game with the menu shown, then the shop opened by a tap on the menu's shop button.
struct ShopRig
{
    explicit ShopRig(Corvel::Testing::GameWorld::Setup setup = {}) : menu(std::move(setup)) {}

    // Gives up with false at the first stage that fails. The lookups below dereference shop, so
    // they may be used only after this has returned true.
    bool Open()
    {
        if (menu.root == nullptr || !menu.StepUntilShown())
        {
            return false;
        }
        GameObject* button = FindNamed(menu.main->gameObject(), "ShopButton");
        if (button == nullptr)
        {
            return false;
        }
        menu.Tap(*button);
        shop = menu.ui->GetPanel<ShopPanel>();
        // The panel turns active before its opening is over, so the wait also asks for showing to
        // have ended.
        return shop != nullptr &&
               menu.game.world().StepUntil(
                   [this] { return shop->gameObject().activeSelf() && !shop->showing(); }, 600);
    }
    GameObject* Find(const std::string& name) { return FindNamed(shop->gameObject(), name); }
    // A missing object counts as inactive, and so does one whose parent is hidden, even if its own
    // flag is set.
    bool Active(const std::string& name)
    {
        GameObject* object = Find(name);
        return object != nullptr && object->activeInHierarchy();
    }
    // Null when the object is missing and also when it carries no push button.
    UI::PushButton* Button(const std::string& name)
    {
        GameObject* object = Find(name);
        return object != nullptr ? object->GetComponent<UI::PushButton>() : nullptr;
    }
    // The panel keeps grid and video buttons in one list, so the video ones are filtered out by
    // claim type; empty references are skipped.
    int GridButtons()
    {
        return static_cast<int>(std::count_if(shop->m_skinBtns.begin(), shop->m_skinBtns.end(),
                                              [](const Ref<SkinBtn>& b)
                                              { return b && b->m_claimType != ClaimType::RV; }));
    }

    MainMenu menu;
    ShopPanel* shop = nullptr;
};

// Each case sets the owned items and the balance, rebuilds the page and reads price, label and
// buttons. The balance is given relative to the price, so a difference of 0 is the exact edge and
// -1 is one coin short: for a price of 500 that means balances of 500 and 499.
TEST(ShopPanel, TheRandomUnlockCostsTheFirstPriceUntilTwoItemsAreOwnedAndIsAffordableAtExactlyThePrice)
{
    ShopRig rig;
    ASSERT_TRUE(rig.Open());
    EXPECT_EQ(rig.menu.ui->currentPanel(), rig.shop);
    GameDatas& datas = ApplicationManager::datas();
    const UnlockableContentInfo& characters = Category(UnlockableContentType::CHARACTER);
    ASSERT_NE(characters.firstBuyPrice, characters.classicBuyPrice) << "the cases tell the prices apart";
    struct Case
    {
        int extraOwned; // Shop items owned besides the starting one
        std::int64_t balanceMinusPrice;
        bool affordable;
    };
    // Picked once, before anything is unlocked, so the later cases name the same item each time
    // and do not draw a further one.
    const std::int32_t second =
        datas.SelectEligibleUnlockableContent(UnlockableContentType::CHARACTER, 0).index;
    // Unlocking is not undone between cases, so those with only the starting item must come first.
    for (const Case& c :
         {Case{0, 0, true}, Case{0, -1, false}, Case{1, 0, true}, Case{1, -1, false}, Case{1, 5000, true}})
    {
        SCOPED_TRACE(testing::Message()
                     << "owned " << 1 + c.extraOwned << ", balance - price " << c.balanceMinusPrice);
        if (c.extraOwned > 0)
        {
            datas.UnlockContent(UnlockableContentType::CHARACTER, second);
        }
        const std::int32_t price = c.extraOwned == 0 ? characters.firstBuyPrice : characters.classicBuyPrice;
        datas.SetSoftCurrency(static_cast<std::uint64_t>(price + c.balanceMinusPrice));
        // The balance was set directly in the data, so the page is built again before its price
        // and buttons are read, and the button is looked up only after that.
        rig.shop->CreateAndShowPage(0);
        UI::PushButton* buy = rig.Button("Shop_UnlockRndBtn_CHARACTER");
        ASSERT_NE(buy, nullptr) << "the button is named after its category";
        EXPECT_EQ(rig.shop->m_currentPrice, price);
        EXPECT_EQ(buy->text(), std::to_string(price));
        EXPECT_TRUE(buy->gameObject().activeSelf());
        EXPECT_EQ(buy->isInteractable(), c.affordable);
        EXPECT_EQ(rig.Active("Shop_FreeMoneyRVBtn"), !c.affordable)
            << "the free coins only when out of reach";
    }

    // A balance past 2^31 coins is a fortune, not a debt.
    datas.SetSoftCurrency(std::uint64_t{1} << 32);
    // 2^32 has all of its low 32 bits at zero, so a balance narrowed to 32 bits would read as 0
    // and leave the button disabled.
    rig.shop->CreateAndShowPage(0);
    EXPECT_TRUE(rig.Button("Shop_UnlockRndBtn_CHARACTER")->isInteractable());

    // With every coin item owned there is nothing to buy, and no coins to earn for it.
    for (std::size_t i = 0; i < characters.unlockableContentArray.size(); ++i)
    {
        if (characters.unlockableContentArray[i].claimType == ClaimType::Shop)
        {
            datas.UnlockContent(UnlockableContentType::CHARACTER, static_cast<std::int32_t>(i));
        }
    }
    // With no coins the free-coins button would normally appear, as in the unaffordable cases
    // above; here it must stay hidden because no coin item is left.
    datas.SetSoftCurrency(0);
    rig.shop->CreateAndShowPage(0);
    EXPECT_FALSE(rig.Active("Shop_UnlockRndBtn_CHARACTER"));
    EXPECT_FALSE(rig.Active("Shop_FreeMoneyRVBtn"));
}

// Walks the two character pages with real taps, then calls the arrow handlers directly to go round
// both ends, and last switches to the disc tab.
TEST(ShopPanel, PagesHoldTenGridItemsWithArrowsThatWrapAndDotsThatFollow)
{
    ShopRig rig;
    ASSERT_TRUE(rig.Open());
    const UnlockableContentInfo& characters = Category(UnlockableContentType::CHARACTER);
    int grid = 0;
    int videos = 0;
    for (const UnlockableContent& item : characters.unlockableContentArray)
    {
        (item.claimType == ClaimType::RV ? videos : grid) += 1;
    }
    // More than 10 and at most 20 grid items make two pages, which the page counts below rely on.
    // With 17 items the pages would hold 10 and 7.
    ASSERT_GT(grid, 10) << "the shipped characters fill more than one page";
    ASSERT_LE(grid, 20);
    // Without a video item in the category, the check that the video row is hidden would prove
    // nothing.
    ASSERT_GT(videos, 0);
    ShopPanel& shop = *rig.shop;
    EXPECT_EQ(shop.m_currentTabIndex, 0);
    EXPECT_EQ(shop.m_currentTabPageCount, 2);
    EXPECT_EQ(rig.GridButtons(), 10);
    EXPECT_NE(rig.Find("Shop_CHARACTER0Btn"), nullptr) << "grid buttons are named by list position";
    EXPECT_FALSE(rig.Active("Shop_LeftArrowBtn"));
    EXPECT_TRUE(rig.Active("Shop_RightArrowBtn"));
    EXPECT_FALSE(shop.m_bigSkinBtnLineContainer->activeSelf()) << "ads are off: no video row";
    ASSERT_EQ(shop.m_pagePointManager->shownCount(), 2);
    EXPECT_TRUE(shop.m_pagePointManager->m_points[0].IsCurrent);

    rig.menu.Tap(*rig.Find("Shop_RightArrowBtn"));
    EXPECT_EQ(shop.m_currentPageIndex, 1);
    EXPECT_EQ(rig.GridButtons(), grid - 10);
    EXPECT_NE(rig.Find("Shop_CHARACTER10Btn"), nullptr);
    EXPECT_TRUE(rig.Active("Shop_LeftArrowBtn"));
    EXPECT_FALSE(rig.Active("Shop_RightArrowBtn"));
    EXPECT_FALSE(shop.m_pagePointManager->m_points[0].IsCurrent);
    EXPECT_TRUE(shop.m_pagePointManager->m_points[1].IsCurrent);
    // The arrow is hidden at this end, so the wrap can be reached only by calling the handler.
    shop.OnClickRightArrow();
    EXPECT_EQ(shop.m_currentPageIndex, 0) << "past the last page comes the first";
    shop.OnClickLeftArrow();
    EXPECT_EQ(shop.m_currentPageIndex, 1) << "before the first page comes the last";

    // The disc tab: one page, no arrows, and its tab no longer pressable once current.
    ASSERT_EQ(shop.m_tabBtns.size(), 2u);
    // The character tab was left on its second page, so an index of 0 afterwards shows that a
    // change of tab starts again at the first page.
    rig.menu.Tap(shop.m_tabBtns[1]->gameObject());
    EXPECT_EQ(shop.m_currentTabIndex, 1);
    EXPECT_EQ(shop.m_currentPageIndex, 0);
    EXPECT_EQ(shop.m_currentTabPageCount, 1);
    EXPECT_FALSE(rig.Active("Shop_LeftArrowBtn"));
    EXPECT_FALSE(rig.Active("Shop_RightArrowBtn"));
    EXPECT_EQ(shop.m_pagePointManager->shownCount(), 1);
    EXPECT_FALSE(shop.m_tabBtns[1]->IsInteractable());
    EXPECT_TRUE(shop.m_tabBtns[0]->IsInteractable());
    EXPECT_NE(rig.Find("Shop_DISC0Btn"), nullptr);
}

// Uses an edited catalogue to fix the numbers: twelve grid characters split into 10 and 2, while
// the discs are one grid item and seven videos.
TEST(ShopPanel, ACategoryOfTwelveGridItemsHasTwoPagesAndVideoItemsCountTowardsPagesWithAdsOff)
{
    Corvel::Testing::GameWorld::Setup setup;
    setup.editContent = [](GameConfig&, GameAssets& assets)
    {
        // Edits every theme, so the result does not depend on which one the configuration selects.
        for (ThemeProfile& theme : assets.themes)
        {
            auto& characters = theme.unlockableContentInfoArray[0].unlockableContentArray;
            // Resizing works both ways: a longer list loses its tail and a shorter one is filled
            // with copies of the first item. Setting each claim type afterwards leaves exactly
            // twelve coin items.
            characters.resize(12, characters.front());
            for (auto& item : characters)
            {
                item.claimType = ClaimType::Shop;
            }
            // Seven video discs make four pages, though none of them is shown with ads off.
            auto& discs = theme.unlockableContentInfoArray[1].unlockableContentArray;
            discs.resize(8, discs.front());
            // Starts at 1 so that the first disc keeps its own claim type and remains the single
            // grid item.
            for (std::size_t i = 1; i < discs.size(); ++i)
            {
                discs[i].claimType = ClaimType::RV;
            }
        }
    };
    ShopRig rig(std::move(setup));
    ASSERT_TRUE(rig.Open());
    ShopPanel& shop = *rig.shop;
    EXPECT_EQ(shop.m_currentTabPageCount, 2);
    EXPECT_EQ(rig.GridButtons(), 10);
    shop.OnClickRightArrow();
    EXPECT_EQ(rig.GridButtons(), 2);
    EXPECT_TRUE(rig.Active("Shop_LeftArrowBtn"));
    EXPECT_FALSE(rig.Active("Shop_RightArrowBtn"));

    shop.OnClickTabBtn(1);
    // Seven videos at two a page need four pages, while the one grid disc needs only one; the
    // larger number wins.
    EXPECT_EQ(shop.m_currentTabPageCount, 4);
    EXPECT_FALSE(shop.m_bigSkinBtnLineContainer->activeSelf());
    EXPECT_EQ(shop.m_skinBtns.size(), 1u) << "only the grid's one disc";
    shop.OnClickRightArrow();
    EXPECT_TRUE(shop.m_skinBtns.empty()) << "the later pages hold video items only";
    EXPECT_FALSE(shop.m_gridSkinBtnParent->gameObject().activeSelf());
}

// Follows one purchase from the menu badge through the save into a match, then equips the starting
// skin while that match's player exists. The balance is set to exactly the first price, so a
// correct payment leaves 0.
TEST(ShopPanel, ABuyThroughTouchesLandsInTheSaveAndTheEquippedSkinPlaysTheNextMatch)
{
    ShopRig rig;
    GameDatas& datas = rig.menu.game.datas();
    ASSERT_TRUE(rig.menu.StepUntilShown());
    const UnlockableContentInfo& characters = Category(UnlockableContentType::CHARACTER);
    ApplicationManager::datas().SetSoftCurrency(static_cast<std::uint64_t>(characters.firstBuyPrice));
    // The coins were set directly in the data, so the menu is enabled again before its badge is
    // read.
    rig.menu.Reenable();
    EXPECT_TRUE(rig.menu.main->m_shopBtn->notificationShown()) << "the badge says a buy is waiting";
    ASSERT_TRUE(rig.Open());

    rig.menu.Tap(*rig.Find("Shop_UnlockRndBtn_CHARACTER"));
    EXPECT_FALSE(rig.shop->CanClick()) << "presses wait for the unlock sequence";
    // Long enough for the unlock sequence and for the delayed save, which is read next.
    rig.menu.Wait(3.0);
    EXPECT_TRUE(rig.shop->CanClick());
    const SavedDatas saved = rig.menu.game.ReadSave();
    EXPECT_EQ(saved.softCurrency, 0u);
    ASSERT_GE(saved.unlockableContentDataList.size(), 1u);
    const auto& owned = saved.unlockableContentDataList[0];
    // The starting item plus the bought one; the newest is at the back, and position 0 is the
    // starting item.
    ASSERT_EQ(owned.unlockedContentList.size(), 2u);
    const std::int32_t bought = owned.unlockedContentList.back();
    EXPECT_NE(bought, 0);
    EXPECT_EQ(characters.unlockableContentArray[static_cast<std::size_t>(bought)].claimType, ClaimType::Shop);
    EXPECT_EQ(owned.currentUnlockableContentID, bought) << "the bought item is worn at once";
    EXPECT_EQ(rig.shop->m_currentPrice, characters.classicBuyPrice) << "two owned: the classic price";
    // The balance is now 0 and a further item would cost the classic price, so the free coins are
    // offered.
    EXPECT_TRUE(rig.Active("Shop_FreeMoneyRVBtn"));
    std::vector<std::string> pressed = ClickedButtons(rig.menu.game);
    // Guards the size() - 2 below, which would wrap round on a shorter list.
    ASSERT_GE(pressed.size(), 2u);
    EXPECT_EQ(pressed[pressed.size() - 2], "ShopButton");
    EXPECT_EQ(pressed.back(), "Shop_UnlockRndBtn_CHARACTER");

    // Home, start: the match's player wears the bought skin.
    rig.menu.Tap(*rig.Find("Shop_HomeBtn"));
    ASSERT_TRUE(rig.menu.StepUntilShown());
    EXPECT_FALSE(rig.shop->gameObject().activeSelf());
    EXPECT_FALSE(rig.menu.main->m_shopBtn->notificationShown());
    rig.menu.Tap(rig.menu.main->m_startBtn->gameObject());
    ASSERT_TRUE(rig.menu.StepUntilLevelReady());
    Level* level = GameManager::Instance()->level();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->player.get(), nullptr);
    EXPECT_EQ(level->player->characterSkin().contentToLoad.name,
              characters.unlockableContentArray[static_cast<std::size_t>(bought)].contentToLoad.name);

    // Equipping the first item again by a press on it changes the live character too.
    datas.SetCurrentUnlockableContent(UnlockableContentType::CHARACTER, bought);
    // A button made outside the page and bound to the first item, so the press does not depend on
    // which page the shop shows. The item is already owned, so pressing it wears it and buys
    // nothing.
    SkinBtn& first = SkinBtn::Create(rig.shop->gameObject(), "Probe", glm::vec2(0.0f), glm::vec2(100.0f));
    first.SetButtonInfo(characters.unlockableContentArray[0], rig.menu.ui);
    first.OnClickBtn();
    // Compares addresses: the data must point at the catalogue's own entry and not merely at an
    // equal one.
    EXPECT_EQ(ApplicationManager::datas().GetCurrentUnlockableContent(UnlockableContentType::CHARACTER),
              &characters.unlockableContentArray[0]);
    EXPECT_EQ(level->player->characterSkin().contentToLoad.name,
              characters.unlockableContentArray[0].contentToLoad.name);
    rig.menu.Wait(3.0); // saves are gathered for a moment
    EXPECT_EQ(rig.menu.game.ReadSave().unlockableContentDataList[0].currentUnlockableContentID, 0);
}

// Breaks the panel in two ways. With the tab's coin list emptied, the drawn item is in no list;
// with the grid parent removed, it is listed but has no button on the page. Either way the item is
// paid for and unlocked, and one error line is expected in the log.
TEST(ShopPanel, ARandomUnlockMissingFromTheListsOrThePageSaysSoAfterPaying)
{
    ShopRig rig;
    ASSERT_TRUE(rig.Open());
    GameDatas& datas = ApplicationManager::datas();
    const UnlockableContentInfo& characters = Category(UnlockableContentType::CHARACTER);
    struct Case
    {
        const char* error;
        bool emptyLists;
    };
    for (const Case& c : {Case{ShopPanel::kNotInListsError, true}, Case{ShopPanel::kNotInPageError, false}})
    {
        SCOPED_TRACE(c.error);
        // A new capture for each case, so a line logged in the first cannot satisfy the second.
        Corvel::Testing::LogCapture log;
        // Kept so that both can be put back at the end of the case, since the same shop serves the
        // next one.
        const auto saved = rig.shop->m_shopTabContentArray[0].m_classic_Assets;
        const auto grid = rig.shop->m_gridSkinBtnParent;
        if (c.emptyLists)
        {
            rig.shop->m_shopTabContentArray[0].m_classic_Assets.clear();
        }
        else
        {
            rig.shop->m_gridSkinBtnParent = {}; // the page gets no grid buttons
        }
        const std::size_t ownedBefore = datas.unlockableContentDataArray()[0].unlockedContentList.size();
        // Asked for again in each case, because the first case adds an owned item and so moves the
        // price from the first to the classic one. The 7 coins on top tell an exact payment from a
        // balance simply set to zero.
        const std::int32_t price = ShopPanel::RandomUnlockPrice(0);
        datas.SetSoftCurrency(static_cast<std::uint64_t>(price) + 7);
        rig.shop->CreateAndShowPage(0);
        rig.shop->OnClickRandomBuy();
        EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(),
                                [&](const std::string& line)
                                { return line == std::string("ShopPanel - ") + c.error; }));
        EXPECT_EQ(datas.softCurrency(), 7u) << "the coins are spent";
        EXPECT_EQ(datas.unlockableContentDataArray()[0].unlockedContentList.size(), ownedBefore + 1);
        rig.shop->m_shopTabContentArray[0].m_classic_Assets = saved;
        rig.shop->m_gridSkinBtnParent = grid;
        // Lets the unlock sequence run out before the next case starts another.
        rig.menu.Wait(2.0);
    }
    EXPECT_GT(characters.classicBuyPrice, 0);
}

// Presses the same video item twice, once with a failed video and once with a rewarded one. Only
// the reward may unlock it, but both outcomes must make the shop clickable again.
TEST(ShopPanel, AVideoItemUnlocksWhenRewardedAndAFailedVideoGivesThePressesBack)
{
    // Declared before the rig, so it is destroyed after the game that holds a pointer to it.
    Corvel::Testing::ScriptedAdsAgent agent;
    agent.rewardedReady = true;
    Corvel::Testing::GameWorld::Setup setup;
    setup.adsAgent = &agent;
    setup.editContent = [](GameConfig& config, GameAssets&) { config.application.enableAds = true; };
    ShopRig rig(std::move(setup));
    // The boot waits for the agent's initialisation.
    rig.menu.game.world().Step();
    // One step lets the boot get under way; without the release it would go on waiting and Open
    // would fail.
    agent.Release();
    ASSERT_TRUE(rig.Open());
    ShopPanel& shop = *rig.shop;
    ASSERT_TRUE(shop.m_bigSkinBtnLineContainer->activeSelf()) << "ads are on: the video row shows";
    GameObject* first = rig.Find("Shop_CHARACTER0Btn_RV");
    ASSERT_NE(first, nullptr);
    SkinBtn* skin = first->GetComponent<SkinBtn>();
    ASSERT_NE(skin, nullptr);
    ASSERT_FALSE(skin->IsUnlocked());
    EXPECT_TRUE(skin->m_rvCache->activeSelf());

    // The failure comes first because an unlock is lasting: after a reward the item would no
    // longer be locked, and a press would not ask for a video.
    for (RewardedVideoEvent outcome : {RewardedVideoEvent::Failed, RewardedVideoEvent::Rewarded})
    {
        SCOPED_TRACE(static_cast<int>(outcome));
        // Compared after the tap, so each press must show exactly one video.
        const std::size_t shown = agent.rewardedShown.size();
        rig.menu.Tap(skin->m_pushBtn->gameObject());
        ASSERT_EQ(agent.rewardedShown.size(), shown + 1);
        EXPECT_EQ(agent.rewardedShown.back(), SkinBtn::kUnlockPlacement);
        EXPECT_FALSE(shop.CanClick());
        agent.Report(outcome);
        rig.menu.Wait(2.0);
        EXPECT_TRUE(shop.CanClick());
        EXPECT_EQ(skin->IsUnlocked(), outcome == RewardedVideoEvent::Rewarded);
    }
    // A rewarded item is worn at once, like a bought one, and its video cover gives way to the
    // normal item view.
    EXPECT_TRUE(skin->IsEquiped());
    EXPECT_TRUE(skin->m_selector->activeSelf());
    EXPECT_FALSE(skin->m_rvCache->activeSelf());
    EXPECT_TRUE(skin->m_infoContainer->activeSelf());
}

} // namespace
} // namespace Corvel
