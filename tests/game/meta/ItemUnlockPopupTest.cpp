/*
 * Drives the item unlock popup through the real menu, with a scripted ads agent in place of real
 * videos. GiftOptions describes a launch, GiftSetup turns it into a game setup, and GiftGame boots
 * it and offers helpers to open the popup, tap buttons by name and read the save. Tests either let
 * the menu open its daily gift or switch that off and open the popup themselves. Outcomes are
 * mostly judged on the save file, which is written after a delay, so the game must be stepped
 * before it is read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/app/UnlockableContent.h"
#include "game/meta/ItemUnlockPopup.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/PushButton.h"
#include "support/ScriptedAdsAgent.h"
#include "support/TempFolder.h"
#include "tests/game/ui/MainMenu.h"

namespace Corvel::Testing
{
namespace
{
constexpr std::uint32_t kDay = 24 * 60 * 60;

// Choices for one launch. By default ads are off and the menu's daily gift is on.
struct GiftOptions
{
    bool ads = false;
    bool rewardedReady = true;
    bool dailyGift = true;
    /// The wall clock at launch.
    std::uint32_t utcNow = GameWorld::Setup{}.utcNow;
    /// A data folder whose files start this game (the save of an earlier launch).
    std::optional<std::filesystem::path> dataFrom;
};

/// The menu without its own gift, for popups the test opens itself.
GiftOptions NoDailyGift(bool ads)
{
    GiftOptions options;
    options.ads = ads;
    // Keeps the menu from opening the same popup on its own while a test is using it.
    options.dailyGift = false;
    return options;
}

/// A launch at `utcNow`, on the save of an earlier one when `from` is given.
GiftOptions LaunchAt(std::uint32_t utcNow, std::optional<std::filesystem::path> from)
{
    GiftOptions options;
    options.utcNow = utcNow;
    options.dataFrom = std::move(from);
    return options;
}

// The setup keeps a pointer to the agent, so the agent must outlive the game built from it. The
// options are captured by value because the hooks run after this function returns.
GameWorld::Setup GiftSetup(const GiftOptions& options, ScriptedAdsAgent& agent)
{
    GameWorld::Setup setup;
    setup.dailyGift = options.dailyGift;
    setup.utcNow = options.utcNow;
    if (options.dataFrom)
    {
        // Copies the whole data folder, not just the save file, and lets it replace files already
        // there.
        setup.prepareData = [folder = *options.dataFrom](const std::filesystem::path& data)
        {
            std::filesystem::copy(folder, data,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        };
    }
    setup.adsAgent = &agent;
    setup.editContent = [options](GameConfig& config, GameAssets&)
    { config.application.enableAds = options.ads; };
    return setup;
}

/// The booted game with its own menu and item unlock popup; the ads agent's videos end as the test
/// reports them.
struct GiftGame
{
    // The agent is handed to the menu during construction, which works because it is declared, and
    // so built, before it.
    explicit GiftGame(const GiftOptions& options = {}) : menu(GiftSetup(options, agent))
    {
        // Fixes the shared random sequence so that draws from here on repeat between runs. Draws
        // made while the menu was being built come before it.
        Random::SeedShared(5);
        agent.rewardedReady = options.rewardedReady;
        menu.game.world().Step();
        agent.Release();
        // Stays null when the menu has no UI or the popup is not found. PopupOpen copes with that;
        // Button needs a popup.
        popup = menu.ui != nullptr ? menu.ui->GetPopup<ItemUnlockPopup>() : nullptr;
    }

    bool PopupOpen() const { return popup != nullptr && popup->gameObject().activeSelf(); }
    /// The active button of the popup with this object name, or null.
    UI::PushButton* Button(const std::string& name) const
    {
        std::vector<UI::PushButton*> buttons;
        popup->gameObject().GetComponentsInChildren<UI::PushButton>(buttons);
        for (UI::PushButton* button : buttons)
        {
            // A hidden button is treated as missing, parents included, so a null result in the
            // tests means "not on show" rather than "does not exist".
            if (button->gameObject().name() == name && button->gameObject().activeInHierarchy())
            {
                return button;
            }
        }
        return nullptr;
    }
    /// Taps the named button; false when it is not on show.
    bool Tap(const std::string& name)
    {
        UI::PushButton* button = Button(name);
        if (button == nullptr)
        {
            return false;
        }
        menu.Tap(button->gameObject());
        return true;
    }
    /// Opens the popup over the menu as another screen does.
    void Open(const UnlockableContent* item, bool noRVClaim)
    {
        // The popup is opened first and given its content second. A failed assertion here leaves
        // only this method, so the calling test still runs on.
        ASSERT_NE(menu.ui->OpenPopup<ItemUnlockPopup>(), nullptr);
        popup->Init(ClaimType::Shop, item, menu.ui, false, noRVClaim);
        menu.Wait(1.0);
    }
    /// A locked item of the character catalogue.
    const UnlockableContent* LockedItem(std::int32_t& index)
    {
        const GameDatas& datas = menu.game.datas();
        // Starts at 1 and stops at the first index with no content, which ends the catalogue.
        // `index` is written only when a locked item is found.
        for (std::int32_t i = 1;; ++i)
        {
            const UnlockableContent* item = datas.GetUnlockableContent(UnlockableContentType::CHARACTER, i);
            if (item == nullptr)
            {
                return nullptr;
            }
            if (!datas.IsContentUnlocked(UnlockableContentType::CHARACTER, i))
            {
                index = i;
                return item;
            }
        }
    }
    /// The save file once the game's delayed save has had time to write.
    SavedDatas Saved()
    {
        // This wait moves the game on as well, so popups can close and timers can run while the
        // save is fetched.
        menu.Wait(ApplicationManager::kSaveDelaySeconds + 0.2);
        return menu.game.ReadSave();
    }
    // Looks in the first entry of the save, the one matched here against character indexes. A save
    // without entries has nothing unlocked.
    static bool Unlocked(const SavedDatas& save, std::int32_t index)
    {
        if (save.unlockableContentDataList.empty())
        {
            return false;
        }
        const auto& list = save.unlockableContentDataList[0].unlockedContentList;
        return std::find(list.begin(), list.end(), index) != list.end();
    }
    static std::int32_t Equipped(const SavedDatas& save)
    {
        return save.unlockableContentDataList.empty()
                   ? 0
                   : save.unlockableContentDataList[0].currentUnlockableContentID;
    }

    // Declared before `menu` so that it is built first and destroyed last, as the running game
    // holds a pointer to it.
    ScriptedAdsAgent agent;
    UI::Testing::MainMenu menu;
    ItemUnlockPopup* popup = nullptr;
};

// Taken from the popup's own functions, so the tests below find the buttons even if the names
// change.
const std::string kPlain = ItemUnlockPopup::ClaimBtnName(ClaimType::Shop);
const std::string kVideo = ItemUnlockPopup::ClaimRVBtnName(ClaimType::Shop);
const std::string kLoseIt = ItemUnlockPopup::LoseItBtnName(ClaimType::Shop);
const std::string kAutoEquip = ItemUnlockPopup::AutoEquipBtnName(ClaimType::Shop);

// Pins the literal names, which do not simply mirror the functions: LoseItBtnName gives
// "NoThanksBtn", and "autoEquipBtn" starts in lower case.
TEST(ItemUnlockPopup, ButtonNamesFollowTheClaimType)
{
    EXPECT_EQ(kPlain, "ItemUnlockPopup_ShopType_SimpleClaimBtn");
    EXPECT_EQ(kVideo, "ItemUnlockPopup_ShopType_ClaimBtn_RV");
    EXPECT_EQ(kLoseIt, "ItemUnlockPopup_ShopType_NoThanksBtn");
    EXPECT_EQ(kAutoEquip, "ItemUnlockPopup_ShopType_autoEquipBtn");
    EXPECT_EQ(ItemUnlockPopup::ClaimRVBtnName(ClaimType::Mission), "ItemUnlockPopup_MissionType_ClaimBtn_RV");
}

/// Returns to the menu from the match's panel; true when the menu then offers the gift.
bool BackToMenuOffersGift(GiftGame& gift)
{
    // Leaves the menu first, so that opening MainPanel below is a new showing and gives the menu
    // another chance to offer the gift.
    if (gift.menu.ui->OpenPanel("GamePanel") == nullptr)
    {
        return false;
    }
    gift.menu.Wait(1.0);
    if (gift.menu.ui->OpenPanel("MainPanel") == nullptr)
    {
        return false;
    }
    gift.menu.Wait(3.0); // the menu's show, then the gift's
    return gift.PopupOpen();
}

// Runs four launches on one save. The gift is given at the start, refused at 86399 seconds, given
// again at 86400, and refused at 90000 because the second gift was recorded only an hour earlier.
TEST(ItemUnlockPopup, TheMenuOffersTheDailyGiftOncePerDayByTheClock)
{
    const std::uint32_t start = GameWorld::Setup{}.utcNow;
    TempFolder kept;
    // Waits for the delayed save, then copies the data folder over the previous copy. It has to
    // run while the game is still alive, at the end of its block.
    const auto keep = [&kept](GiftGame& gift)
    {
        gift.menu.Wait(ApplicationManager::kSaveDelaySeconds + 0.2);
        std::filesystem::copy(gift.menu.game.dataFolder(), kept.path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    };
    {
        GiftGame gift(LaunchAt(start, std::nullopt));
        ASSERT_NE(gift.popup, nullptr);
        ASSERT_TRUE(gift.menu.StepUntilShown());
        gift.menu.Wait(1.0);
        ASSERT_TRUE(gift.PopupOpen());
        EXPECT_EQ(gift.popup->m_oneTimeOfferTitleGO->activeSelf(), true);
        EXPECT_EQ(gift.popup->m_classicTitleGO->activeSelf(), false);
        EXPECT_EQ(gift.popup->offersItem(), true) << "the shipped catalogue still has locked items";
        EXPECT_NEAR(gift.popup->m_modalImg->color.a, UI::PopupLook::kBackdrop.a, 1e-3)
            << "the screen behind dims";
        EXPECT_FLOAT_EQ(gift.popup->m_mainContainerRectTfm->transform().localScale().x, 1.0f);
        // The date is already in the file before the claim is tapped, so closing the game with the
        // gift open would still use up the day.
        EXPECT_EQ(gift.Saved().lastDailyGiftDate, start) << "the gift is recorded as it opens";
        ASSERT_TRUE(gift.Tap(kPlain)); // ads are off: the plain claim
        gift.menu.Wait(2.0);
        EXPECT_FALSE(gift.PopupOpen());
        EXPECT_FALSE(BackToMenuOffersGift(gift)) << "one gift per day, however often the menu shows";
        keep(gift);
    }

    // Later launches on the same save, by the wall clock.
    struct Launch
    {
        std::uint32_t after; ///< seconds since the first gift
        bool offered;
    };
    // The order matters: each launch starts from the folder the one before it left, and the last
    // case relies on the second having claimed.
    for (const Launch& launch : {Launch{kDay - 1, false}, Launch{kDay, true}, Launch{kDay + 3600, false}})
    {
        SCOPED_TRACE(launch.after);
        GiftGame gift(LaunchAt(start + launch.after, kept.path()));
        ASSERT_TRUE(gift.menu.StepUntilShown());
        gift.menu.Wait(1.0);
        EXPECT_EQ(gift.PopupOpen(), launch.offered);
        if (gift.PopupOpen())
        {
            ASSERT_TRUE(gift.Tap(kPlain));
            gift.menu.Wait(2.0);
            EXPECT_FALSE(BackToMenuOffersGift(gift));
        }
        // Kept after a refused launch too, so the next one continues from the latest save.
        keep(gift);
    }
}

// Covers coins, an item that is equipped and an item that is only unlocked. The three share one
// flow and differ in what the popup shows and what the save gains.
TEST(ItemUnlockPopup, PlainClaimsLandInTheSaveWithOrWithoutEquipping)
{
    struct Case
    {
        const char* name;
        bool item;
        bool untick;
    };
    for (const Case& c : {Case{"coins", false, false}, Case{"item equipped", true, false},
                          Case{"item not equipped", true, true}})
    {
        SCOPED_TRACE(c.name);
        GiftGame gift(NoDailyGift(false));
        ASSERT_TRUE(gift.menu.StepUntilShown());
        // A copy taken before the popup opens, so the checks at the end compare against unchanged
        // values.
        const SavedDatas before = gift.menu.game.datas().savedDatas();
        const std::int32_t equippedBefore = GiftGame::Equipped(before);
        std::int32_t index = -1;
        const UnlockableContent* item = c.item ? gift.LockedItem(index) : nullptr;
        ASSERT_TRUE(!c.item || item != nullptr);
        // The last argument rules out the video claim, which leaves the plain button. A null item
        // makes the popup offer coins.
        gift.Open(item, true);
        ASSERT_TRUE(gift.PopupOpen());

        EXPECT_EQ(gift.Button(kVideo), nullptr);
        EXPECT_EQ(gift.Button(kAutoEquip) != nullptr, c.item);
        EXPECT_EQ(gift.popup->m_softCurrencyContainer->activeSelf(), !c.item);
        EXPECT_EQ(gift.popup->m_icon->gameObject().activeSelf(), c.item);
        if (!c.item)
        {
            EXPECT_EQ(gift.popup->m_softCounter->text(), "500");
        }
        // Long enough for a delayed decline button to turn up if one were coming.
        gift.menu.Wait(10.0);
        EXPECT_EQ(gift.Button(kLoseIt), nullptr) << "the plain claim cannot be declined";
        if (c.untick)
        {
            // The box starts ticked, so a single tap turns equipping off.
            ASSERT_TRUE(gift.Tap(kAutoEquip));
            EXPECT_FALSE(gift.popup->AutoEquip());
        }
        ASSERT_TRUE(gift.Tap(kPlain));
        // Its result is ignored on purpose; the check for exactly 500 more coins shows that the
        // second press paid nothing.
        gift.Tap(kPlain); // a second press, while the popup waits to close
        bool closed = false;
        Subscription onClosed = gift.popup->onClosed.Subscribe([&closed] { closed = true; });
        // An item stays on show for a second; coins while the counter counts.
        gift.menu.Wait(c.item ? 0.8 : 1.2);
        // Brackets the closing time: the popup is still open 0.8 seconds after the taps for an
        // item, or 1.2 for coins, and gone one second later.
        EXPECT_TRUE(gift.PopupOpen());
        EXPECT_FALSE(closed);
        gift.menu.Wait(1.0);
        EXPECT_FALSE(gift.PopupOpen());
        EXPECT_TRUE(closed);
        const SavedDatas after = gift.Saved();
        if (c.item)
        {
            EXPECT_TRUE(GiftGame::Unlocked(after, index));
            // Unticking still unlocks the item but leaves the earlier one equipped.
            EXPECT_EQ(GiftGame::Equipped(after), c.untick ? equippedBefore : index);
            EXPECT_EQ(after.softCurrency, before.softCurrency);
        }
        else
        {
            EXPECT_EQ(after.softCurrency, before.softCurrency + 500) << "one grant per opening";
            EXPECT_EQ(GiftGame::Equipped(after), equippedBefore);
        }
    }
}

// Plays one failed and one rewarded video on the same opening. The failure must grant nothing and
// give the buttons back, so that the second attempt can succeed.
TEST(ItemUnlockPopup, TheVideoClaimGrantsOnRewardAndAFailedVideoCanBeRetried)
{
    GiftGame gift(NoDailyGift(true));
    ASSERT_TRUE(gift.menu.StepUntilShown());
    std::int32_t index = -1;
    const UnlockableContent* item = gift.LockedItem(index);
    ASSERT_NE(item, nullptr);
    gift.Open(item, false);
    EXPECT_EQ(gift.Button(kPlain), nullptr);
    ASSERT_TRUE(gift.Tap(kVideo));
    ASSERT_EQ(gift.agent.rewardedShown.size(), 1u);
    EXPECT_EQ(gift.agent.rewardedShown[0], ItemUnlockPopup::kClaimPlacement);
    // Clicks are blocked while the video is running, until the agent reports how it ended.
    EXPECT_FALSE(gift.popup->CanClick());

    gift.agent.Report(RewardedVideoEvent::Failed);
    gift.menu.Wait(0.2);
    EXPECT_TRUE(gift.PopupOpen());
    EXPECT_TRUE(gift.popup->CanClick()) << "a failed video leaves the offer open";
    // Saved waits past the save delay, so a wrongly granted item would have had time to reach the
    // file. The popup must also survive that wait.
    EXPECT_FALSE(GiftGame::Unlocked(gift.Saved(), index));
    EXPECT_TRUE(gift.PopupOpen());

    ASSERT_TRUE(gift.Tap(kVideo));
    ASSERT_EQ(gift.agent.rewardedShown.size(), 2u);
    // The reward is reported before the close, and the item must be both unlocked and equipped, as
    // the box was left ticked.
    gift.agent.Report(RewardedVideoEvent::Rewarded);
    gift.agent.Report(RewardedVideoEvent::Closed);
    const SavedDatas save = gift.Saved();
    EXPECT_TRUE(GiftGame::Unlocked(save, index));
    EXPECT_EQ(GiftGame::Equipped(save), index);
    gift.menu.Wait(1.0);
    EXPECT_FALSE(gift.PopupOpen());
}

TEST(ItemUnlockPopup, NoThanksAppearsAfterTheDelayAndDeclinesWithoutGranting)
{
    GiftGame gift(NoDailyGift(true));
    ASSERT_TRUE(gift.menu.StepUntilShown());
    const SavedDatas before = gift.menu.game.datas().savedDatas();
    const float delay = gift.menu.game.config().ui.noThankBtnApparitionDelay;
    // The waits below are set around this delay. A very short one would let the button appear
    // before the early checks that expect it hidden.
    ASSERT_GT(delay, 1.5f);
    // Opened by hand rather than through Open, whose one second wait would already use up part of
    // the delay.
    ASSERT_NE(gift.menu.ui->OpenPopup<ItemUnlockPopup>(), nullptr);
    gift.popup->Init(ClaimType::Shop, nullptr, gift.menu.ui, true, false);
    // Looks 0.3 seconds before the delay ends and, after the next wait, 0.2 seconds past it. The
    // video button is on show from the earlier check.
    gift.menu.Wait(delay - 0.3);
    EXPECT_EQ(gift.Button(kLoseIt), nullptr);
    EXPECT_NE(gift.Button(kVideo), nullptr);
    gift.menu.Wait(0.5);
    ASSERT_NE(gift.Button(kLoseIt), nullptr);
    bool closed = false;
    Subscription onClosed = gift.popup->onClosed.Subscribe([&closed] { closed = true; });
    ASSERT_TRUE(gift.Tap(kLoseIt));
    gift.menu.Wait(1.0);
    EXPECT_FALSE(gift.PopupOpen());
    EXPECT_TRUE(closed);
    // The null item means coins were on offer, so an unchanged balance shows that declining paid
    // nothing.
    EXPECT_EQ(gift.Saved().softCurrency, before.softCurrency);
    EXPECT_TRUE(gift.agent.rewardedShown.empty());

    // The next opening starts with "no thanks" hidden again.
    ASSERT_NE(gift.menu.ui->OpenPopup<ItemUnlockPopup>(), nullptr);
    // Only half a second passes this time, well inside the delay, so a button left visible by the
    // previous opening would be caught.
    gift.popup->Init(ClaimType::Shop, nullptr, gift.menu.ui, true, false);
    gift.menu.Wait(0.5);
    EXPECT_EQ(gift.Button(kLoseIt), nullptr);
}

} // namespace
} // namespace Corvel::Testing
