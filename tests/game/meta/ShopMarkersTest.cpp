#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/app/UnlockableContentInfo.h"
#include "game/meta/shop/ShopPanel.h"
#include "game/meta/shop/SkinBtn.h"
#include "game/ui/PushButton.h"
#include "tests/game/ui/MainMenu.h"

namespace Corvel
{
namespace
{

using UI::Testing::MainMenu;

GameObject* FindChild(GameObject& root, const std::string& name)
{
    for (std::size_t i = 0; i < root.transform().childCount(); ++i)
    {
        GameObject& child = root.transform().GetChild(i).gameObject();
        if (child.name() == name)
        {
            return &child;
        }
        if (GameObject* found = FindChild(child, name))
        {
            return found;
        }
    }
    return nullptr;
}

bool Shown(const Ref<GameObject>& object)
{
    return object && object->activeInHierarchy();
}

/// The grid buttons of the shop's page on screen whose item has the claim type.
std::vector<SkinBtn*> GridButtonsOf(ShopPanel& shop, ClaimType claim)
{
    std::vector<SkinBtn*> found;
    for (const Ref<SkinBtn>& button : shop.m_skinBtns)
    {
        if (button && button->m_claimType == claim)
        {
            found.push_back(button.get());
        }
    }
    return found;
}

// Tournament and mission skins are won elsewhere: in the shop's grid they wear their own marker
// (the trophy cover with its corner trophy, the veil with its corner flag), a press on them buys
// nothing, and the coin unlock never draws them. Once owned they are worn like any other skin.
TEST(ShopMarkers, TournamentAndMissionSkinsShowTheirBadgesAndCannotBeBought)
{
    MainMenu menu;
    ASSERT_TRUE(menu.StepUntilShown());
    GameObject* shopButton = FindChild(menu.main->gameObject(), "ShopButton");
    ASSERT_NE(shopButton, nullptr);
    GameDatas& datas = ApplicationManager::datas();
    const std::uint64_t coins = 100000;
    datas.SetSoftCurrency(coins);
    menu.Tap(*shopButton);
    ShopPanel* shop = menu.ui->GetPanel<ShopPanel>();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(menu.game.world().StepUntil(
        [&] { return shop->gameObject().activeSelf() && !shop->showing(); }, 600));

    const auto& catalogue =
        ApplicationManager::assets().unlockableContentInfoArray(ApplicationManager::config().theme);
    for (std::size_t tab = 0; tab < catalogue.size(); ++tab)
    {
        SCOPED_TRACE(testing::Message() << "tab " << tab);
        shop->OnClickTabBtn(static_cast<int>(tab));
        // The grid lists coin items first, then missions and tournaments: they are on the last page.
        for (int page = 1; page < shop->m_currentTabPageCount; ++page)
        {
            shop->OnClickRightArrow();
        }
        const std::vector<SkinBtn*> trophies = GridButtonsOf(*shop, ClaimType::Tournament);
        const std::vector<SkinBtn*> missions = GridButtonsOf(*shop, ClaimType::Mission);
        ASSERT_FALSE(trophies.empty() && missions.empty()) << "each category has skins won elsewhere";
        struct Expect
        {
            const std::vector<SkinBtn*>& buttons;
            const char* badge;
            bool trophy;
        };
        for (const Expect& e : {Expect{trophies, "Trophy", true}, Expect{missions, "Flag", false}})
        {
            for (SkinBtn* button : e.buttons)
            {
                SCOPED_TRACE(button->gameObject().name());
                ASSERT_FALSE(button->IsUnlocked());
                EXPECT_EQ(Shown(button->m_trophyCache), e.trophy);
                EXPECT_EQ(Shown(button->m_missionContainer), !e.trophy);
                EXPECT_FALSE(Shown(button->m_lockContainer)) << "no padlock: coins do not buy it";
                EXPECT_FALSE(Shown(button->m_rvCache));
                EXPECT_FALSE(Shown(button->m_infoContainer));
                GameObject* cover = e.trophy ? button->m_trophyCache.get() : button->m_missionContainer.get();
                GameObject* badge = FindChild(*cover, e.badge);
                ASSERT_NE(badge, nullptr);
                EXPECT_TRUE(badge->activeInHierarchy());
                ASSERT_NE(FindChild(*cover, "Label"), nullptr) << "a ribbon says where it is won";

                const std::int32_t index = button->m_itemIndex;
                menu.Tap(button->m_pushBtn->gameObject());
                menu.Wait(1.5);
                EXPECT_FALSE(datas.IsContentUnlocked(static_cast<UnlockableContentType>(tab), index));
                EXPECT_EQ(datas.softCurrency(), coins) << "a press pays nothing";
                EXPECT_TRUE(shop->CanClick());
            }
        }
    }

    // Every coin skin owned: nothing is left to buy, although the markers' skins are still locked.
    const auto characters = UnlockableContentType::CHARACTER;
    const auto& items = catalogue[0].unlockableContentArray;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].claimType == ClaimType::Shop)
        {
            datas.UnlockContent(characters, static_cast<std::int32_t>(i));
        }
    }
    EXPECT_EQ(datas.RandomUnlockableContentRemainingCount(characters), 0);
    EXPECT_FALSE(datas.HasShopPurchaseAvailable(characters));
    shop->OnClickTabBtn(0);
    ASSERT_TRUE(shop->m_randomBuyBtn && shop->m_freeMoneyRVBtn);
    EXPECT_FALSE(shop->m_randomBuyBtn->gameObject().activeInHierarchy());
    EXPECT_FALSE(shop->m_freeMoneyRVBtn->gameObject().activeInHierarchy());

    // A tournament prize handed over (as the tournament would) shows as owned and is worn on a press.
    std::int32_t prize = -1;
    for (std::size_t i = 0; i < items.size() && prize < 0; ++i)
    {
        if (items[i].claimType == ClaimType::Tournament)
        {
            prize = static_cast<std::int32_t>(i);
        }
    }
    ASSERT_GE(prize, 0);
    ASSERT_TRUE(datas.UnlockContent(characters, prize));
    for (int page = 1; page < shop->m_currentTabPageCount; ++page)
    {
        shop->OnClickRightArrow();
    }
    SkinBtn* owned = nullptr;
    for (SkinBtn* button : GridButtonsOf(*shop, ClaimType::Tournament))
    {
        owned = button->m_itemIndex == prize ? button : owned;
    }
    ASSERT_NE(owned, nullptr);
    EXPECT_FALSE(Shown(owned->m_trophyCache));
    EXPECT_TRUE(Shown(owned->m_infoContainer));
    menu.Tap(owned->m_pushBtn->gameObject());
    EXPECT_TRUE(owned->IsEquiped());
    EXPECT_EQ(datas.GetCurrentUnlockableContent(characters), &items[static_cast<std::size_t>(prize)]);
}

// A look at the shop's markers, not a check: run with --gtest_also_run_disabled_tests
// --gtest_filter='ShopMarkersPreview*' and SHOP_MARKERS_DIR=folder to get the last page of each
// tab (540 x 960).
TEST(ShopMarkersPreview, DISABLED_WritesTheLastPageOfEachTab)
{
    const char* folder = std::getenv("SHOP_MARKERS_DIR");
    const std::string out = folder != nullptr ? folder : "/tmp";
    Corvel::Testing::GameWorld::Setup setup;
    setup.renderWidth = 540;
    setup.renderHeight = 960;
    MainMenu menu(std::move(setup));
    ASSERT_NE(menu.game.render(), nullptr);
    ASSERT_TRUE(menu.StepUntilShown());
    menu.Tap(*FindChild(menu.main->gameObject(), "ShopButton"));
    ShopPanel* shop = menu.ui->GetPanel<ShopPanel>();
    ASSERT_TRUE(menu.game.world().StepUntil(
        [&] { return shop->gameObject().activeSelf() && !shop->showing(); }, 600));
    for (int tab = 0; tab < 2; ++tab)
    {
        shop->OnClickTabBtn(tab);
        for (int page = 1; page < shop->m_currentTabPageCount; ++page)
        {
            shop->OnClickRightArrow();
        }
        menu.Wait(1.5);
        EXPECT_TRUE(menu.game.render()->SaveScreenshot(out + "/shop_tab" + std::to_string(tab) + ".png"));
    }
}

} // namespace
} // namespace Corvel
