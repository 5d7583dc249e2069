/*
 * Checks how GameDatas joins the unlock records of a save with the catalogue of skins: which items
 * are owned, which one is equipped, what a random pick may return and whether the shop can sell
 * anything. The fixture tests set up catalogue, ui or random and then call Run(), which configures
 * a fresh GameDatas on the same folder and loads it. A second Run() therefore sees what
 * SaveDatas() wrote before it, and nothing that was only in memory. Results are compared by
 * address with the fixture's own catalogue. One test starts a whole GameWorld instead, to follow
 * an equipped disc to the player and into the save.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/app/UISettings.h"
#include "game/app/UnlockableContentInfo.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "support/GameWorld.h"
#include "tests/game/app/GameDatasFixture.h"

using namespace Corvel;

namespace
{
// The enumerators double as indices: Item() casts them to reach into catalogue, and the expected
// pairs further down write characters as 0 and discs as 1. The order of the catalogue entries has
// to match.
constexpr auto kCharacter = UnlockableContentType::CHARACTER;
constexpr auto kDisc = UnlockableContentType::DISC;

// Builds a category with one item per claim type, so the position in claims is the item index the
// tests talk about. The default prices make the classic price the lower one, 250 against 500.
UnlockableContentInfo MakeCategory(UnlockableContentType type, const std::vector<ClaimType>& claims,
                                   std::int32_t firstBuyPrice = 500, std::int32_t classicBuyPrice = 250)
{
    UnlockableContentInfo category;
    category.unlockableContentType = type;
    category.firstBuyPrice = firstBuyPrice;
    category.classicBuyPrice = classicBuyPrice;
    for (std::size_t i = 0; i < claims.size(); ++i)
    {
        UnlockableContent item;
        item.unlockableContentType = type;
        item.claimType = claims[i];
        // Type and index make every name distinct, so disc 3 gets "icon_1_3" and "skin_1_3".
        // Without that, two Shop items of one category would hold equal values and a copy could
        // not be traced back to its own index.
        const std::string name = std::to_string(static_cast<int>(type)) + "_" + std::to_string(i);
        item.icon.name = "icon_" + name;
        item.contentToLoad.name = "skin_" + name;
        category.unlockableContentArray.push_back(item);
    }
    return category;
}

/// A GameDatas on a real save file in a temporary folder, wired to a catalogue of its own: five
/// characters [Shop, RV, Shop, Shop, Shop] and four discs [Shop, Shop, Tournament, Shop].
class GameDatasCatalogueTest : public Corvel::Testing::GameDatasFixture
{
protected:
    GameDatasCatalogueTest()
    {
        // Must agree with the two entries below. The fixture starts at 3, and loading adds a
        // default record for each category counted here.
        categories = 2;
        catalogue = {
            MakeCategory(kCharacter,
                         {ClaimType::Shop, ClaimType::RV, ClaimType::Shop, ClaimType::Shop, ClaimType::Shop}),
            MakeCategory(kDisc, {ClaimType::Shop, ClaimType::Shop, ClaimType::Tournament, ClaimType::Shop})};
    }

    /// A new run on the same folder, wired and loaded.
    GameDatas& Run()
    {
        // NewRun() replaces the GameDatas held by the fixture, so a reference from an earlier
        // Run() dangles from here on. The catalogue is connected before LoadDatas(). Both lambdas
        // return references to the members, so a test may still change prices, items or ui between
        // runs.
        GameDatas& d = NewRun();
        d.ConfigureCatalogue([this]() -> const std::vector<UnlockableContentInfo>& { return catalogue; },
                             [this]() -> const UISettings& { return ui; }, &random);
        d.LoadDatas();
        return d;
    }

    // Returns the catalogue's own element, not a copy, because the tests compare its address with
    // what GameDatas returns. The reference ends when a test assigns a new category over the old
    // one.
    const UnlockableContent& Item(UnlockableContentType t, std::size_t i) const
    {
        return catalogue[static_cast<std::size_t>(t)].unlockableContentArray[i];
    }

    std::vector<UnlockableContentInfo> catalogue;
    UISettings ui;
    // Shared by successive runs, since Run() passes its address and does not reseed it. A test
    // that needs a repeatable sequence calls InitState() first.
    Random random{7};
};
} // namespace

TEST_F(GameDatasCatalogueTest, AFreshSaveOwnsAndEquipsTheFirstItemOfEveryCategory)
{
    GameDatas& d = Run();
    for (const auto t : {kCharacter, kDisc})
    {
        SCOPED_TRACE(static_cast<int>(t));
        EXPECT_TRUE(d.IsContentUnlocked(t, 0));
        EXPECT_TRUE(d.IsContentUnlocked(Item(t, 0)));
        // Item 1 is a rewarded-video character but a Shop disc; both start locked, whatever their
        // claim type.
        EXPECT_FALSE(d.IsContentUnlocked(t, 1));
        EXPECT_EQ(d.GetCurrentUnlockableContent(t), &Item(t, 0));
        EXPECT_EQ(&d.GetUnlockableContentArray(t),
                  &catalogue[static_cast<std::size_t>(t)].unlockableContentArray);
        EXPECT_EQ(d.GetUnlockableContent(t, 2), &Item(t, 2));
    }
    // Only locked Shop items count. Characters have Shop items 0, 2, 3 and 4 and own 0, which
    // leaves 3; discs have 0, 1 and 3 and own 0, which leaves 2.
    EXPECT_EQ(d.RandomUnlockableContentRemainingCount(kCharacter), 3);
    EXPECT_EQ(d.RandomUnlockableContentRemainingCount(kDisc), 2);
    EXPECT_TRUE(d.HasRandomUnlockableContentRemaining());
    // The records that loading fills in for a new player do not count as a change that needs
    // saving.
    EXPECT_FALSE(d.dirty);
}

// SelectEligibleUnlockableContent() takes a zero-based position among the locked Shop items, not
// an item index. The cases fix how that position turns into an index when owned items and other
// claim types lie in between.
TEST_F(GameDatasCatalogueTest, TheRandomPickWalksToTheKthLockedShopItem)
{
    struct Case
    {
        std::vector<ClaimType> claims;
        std::vector<std::int32_t> owned;
        // How many locked Shop items the catalogue has left once the owned ones are unlocked;
        // valid values of k run from 0 to remaining - 1.
        std::int32_t remaining;
        std::int32_t k;
        std::int32_t expected; // -1: nothing
    };
    using C = ClaimType;
    // In the first three rows the Shop items are 0, 2, 3 and 4, and 0 and 3 are owned. That leaves
    // 2 and 4, so k = 0 gives 2, k = 1 gives 4, and k = 2 runs off the end and gives -1. The row
    // owning {0, 2, 1} shows that the order of unlocking does not matter.
    const Case cases[] = {
        // [Shop owned, RV, Shop, Shop owned, Shop]
        {{C::Shop, C::RV, C::Shop, C::Shop, C::Shop}, {0, 3}, 2, 0, 2},
        {{C::Shop, C::RV, C::Shop, C::Shop, C::Shop}, {0, 3}, 2, 1, 4},
        {{C::Shop, C::RV, C::Shop, C::Shop, C::Shop}, {0, 3}, 2, 2, -1},
        {{C::Shop, C::Shop, C::Shop}, {0}, 2, 0, 1},
        {{C::Shop, C::Shop, C::Shop}, {0}, 2, 1, 2},
        {{C::Shop, C::Mission, C::Tournament, C::RV}, {0}, 0, 0, -1},
        {{C::Shop, C::Shop, C::Shop}, {0, 2, 1}, 0, 0, -1},
        {{C::Shop, C::Shop, C::RV, C::Shop}, {0, 3}, 1, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("k " + std::to_string(c.k) + ", expected " + std::to_string(c.expected));
        // Replaced before Run(), so the new GameDatas meets this claim list from its first call.
        // No case saves, so each one starts from the default records although the folder is
        // shared.
        catalogue[0] = MakeCategory(kCharacter, c.claims);
        GameDatas& d = Run();
        for (const std::int32_t i : c.owned)
        {
            d.UnlockContent(kCharacter, i);
        }
        EXPECT_EQ(d.RandomUnlockableContentRemainingCount(kCharacter), c.remaining);
        const GameDatas::ContentSelection selection = d.SelectEligibleUnlockableContent(kCharacter, c.k);
        EXPECT_EQ(selection.index, c.expected);
        // An index of -1 comes with a null content pointer; otherwise the pointer is the catalogue
        // element at that index.
        EXPECT_EQ(selection.content, c.expected < 0 ? nullptr : &Item(kCharacter, std::size_t(c.expected)));
    }
}

TEST_F(GameDatasCatalogueTest, RandomPicksDrawEveryLockedShopItemAndRepeatWithTheSeed)
{
    GameDatas& d = Run();
    d.UnlockContent(kCharacter, 3); // characters left: 2 and 4; discs left: 1 and 3
    // Reseeds and then records 200 picks as (category, index) pairs, so two calls can be compared
    // pick by pick.
    auto draw = [&](std::uint32_t seed)
    {
        random.InitState(seed);
        std::vector<std::pair<int, int>> picks;
        for (int n = 0; n < 200; ++n)
        {
            // Even turns draw across categories, odd turns draw characters alone. The 0 passed as
            // the remaining count still yields an item, so a caller's zero does not by itself mean
            // that the pool is empty.
            const GameDatas::ContentSelection s = n % 2 == 0 ? d.SelectRandomUnlockableContent()
                                                             : d.SelectRandomUnlockableContent(kCharacter, 0);
            EXPECT_NE(s.content, nullptr);
            // The lambda returns a value, and the ASSERT macros can only be used in functions
            // returning void. The loop is therefore left by hand before the null pointer is read.
            if (s.content == nullptr)
            {
                break;
            }
            EXPECT_EQ(d.GetContentIndex(*s.content), s.index);
            picks.emplace_back(static_cast<int>(s.content->unlockableContentType), s.index);
        }
        return picks;
    };
    const auto first = draw(11);
    const std::set<std::pair<int, int>> seen(first.begin(), first.end());
    // Every eligible item turns up and nothing else does: character 1 and disc 2 are not Shop
    // items, and 0 of both categories and character 3 are owned.
    EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{0, 2}, {0, 4}, {1, 1}, {1, 3}}));
    EXPECT_EQ(draw(11), first) << "same seed, same picks";
    EXPECT_NE(draw(12), first);
    EXPECT_EQ(d.RandomUnlockableContentRemainingCount(kCharacter), 2) << "selecting unlocks nothing";
}

TEST_F(GameDatasCatalogueTest, UnlockingRandomlyEmptiesThePoolThenFindsNothing)
{
    GameDatas& d = Run();
    std::set<int> unlocked;
    // The loop ends because each pass must lower the count by one. If a pick came back null, the
    // ASSERT inside would stop the test instead of letting it spin.
    while (d.RandomUnlockableContentRemainingCount(kDisc) > 0)
    {
        const int before = d.RandomUnlockableContentRemainingCount(kDisc);
        const UnlockableContent* item = d.UnlockRandomUnlockableContent(kDisc, before);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(d.IsContentUnlocked(*item));
        EXPECT_EQ(d.GetCurrentUnlockableContent(kDisc), &Item(kDisc, 0)) << "unlocking does not equip";
        EXPECT_EQ(d.RandomUnlockableContentRemainingCount(kDisc), before - 1);
        unlocked.insert(d.GetContentIndex(*item));
    }
    EXPECT_EQ(unlocked, (std::set<int>{1, 3}));
    EXPECT_EQ(d.UnlockRandomUnlockableContent(kDisc, 0), nullptr);
    // The caller claims that two discs are left when there are none. The pick has to follow the
    // actual records and not the number passed in.
    EXPECT_EQ(d.UnlockRandomUnlockableContent(kDisc, 2), nullptr) << "a stale count finds nothing either";
    EXPECT_FALSE(d.IsContentUnlocked(kDisc, 2)) << "the Tournament item stays locked";
    EXPECT_TRUE(d.HasRandomUnlockableContentRemaining()) << "characters are left";

    // After these three only the rewarded-video character 1 and the tournament disc 2 are locked,
    // and neither belongs to the random pool.
    for (const std::int32_t i : {2, 3, 4})
    {
        d.UnlockContent(kCharacter, i);
    }
    EXPECT_FALSE(d.HasRandomUnlockableContentRemaining());
    EXPECT_EQ(d.SelectRandomUnlockableContent().content, nullptr);
    EXPECT_NE(logged.find("no locked Shop item left in any category"), std::string::npos);
}

TEST_F(GameDatasCatalogueTest, AnUnlockReachesTheFileWithTheNextSaveAndAnOwnedItemChangesNothing)
{
    GameDatas& d = Run();
    // UnlockContent() returns true only when the item was newly added, which is also what sets
    // dirty. The file is untouched until SaveDatas().
    EXPECT_TRUE(d.UnlockContent(Item(kCharacter, 4)));
    EXPECT_TRUE(d.dirty);
    EXPECT_TRUE(d.SaveDatas());

    EXPECT_FALSE(d.UnlockContent(kCharacter, 4));
    EXPECT_FALSE(d.UnlockContent(kCharacter, 0));
    EXPECT_FALSE(d.dirty) << "nothing changed, nothing to save";
    // Character 4 is appended once; the two refused calls above leave no duplicates in the list.
    EXPECT_EQ(d.unlockableContentDataArray()[0].unlockedContentList, (std::vector<std::int32_t>{0, 4}));

    GameDatas& next = Run();
    EXPECT_TRUE(next.IsContentUnlocked(kCharacter, 4));
    // Ownership is kept per category: index 4 was unlocked for the characters, so the disc record
    // must not answer for it.
    EXPECT_FALSE(next.IsContentUnlocked(kDisc, 4));
    EXPECT_EQ(next.GetCurrentUnlockableContent(kCharacter), &Item(kCharacter, 0));
    // Compares the stored text itself, so a changed member name, member order or spacing would
    // show up here even if loading still coped with it.
    EXPECT_NE(SaveJson(SavePath()).find(R"({"currentUnlockableContentID":0,"unlockedContentList":[0,4]})"),
              std::string::npos);
}

TEST_F(GameDatasCatalogueTest, ItemsOutsideTheCatalogueAreRefusedNotCrashedOn)
{
    GameDatas& d = Run();
    // A save written for a longer catalogue: an equipped item that is no longer there.
    d.SetUnlockableContentDataArray({UnlockableContentData{9, {0, 9}}, UnlockableContentData{}});
    // Setting the array makes the record dirty. Saving clears that, so the dirty check further
    // down reflects the refused calls alone.
    d.SaveDatas();
    int equips = 0;
    Subscription subscription = GameDatas::onEquipUnlockableContent.Subscribe([&](const auto&) { ++equips; });

    EXPECT_EQ(d.GetCurrentUnlockableContent(kCharacter), nullptr);
    EXPECT_EQ(d.GetUnlockableContent(kCharacter, 5), nullptr);
    EXPECT_EQ(d.GetUnlockableContent(kCharacter, -1), nullptr);
    // Category 2 is one past the end of the two-entry catalogue. The getter returns a reference,
    // so it needs an empty array to hand out instead of indexing out of range.
    EXPECT_TRUE(d.GetUnlockableContentArray(static_cast<UnlockableContentType>(2)).empty());
    EXPECT_FALSE(d.UnlockContent(kCharacter, 5));
    EXPECT_FALSE(d.UnlockContent(static_cast<UnlockableContentType>(2), 0));
    // There are four discs, so 4 is the first index past the end. The call must leave the record
    // alone, raise no event and only log.
    d.SetCurrentUnlockableContent(kDisc, 4);
    EXPECT_EQ(equips, 0);
    EXPECT_EQ(d.unlockableContentDataArray()[1], UnlockableContentData{});
    EXPECT_FALSE(d.dirty);
    EXPECT_NE(logged.find("no item 4 of category 1; nothing equipped"), std::string::npos);

    // Keeps the type and icon of disc 1 but carries another skin name. That one difference is
    // enough for the lookup to find no index, and without an index the item can be neither owned
    // nor unlocked.
    UnlockableContent stranger = Item(kDisc, 1);
    stranger.contentToLoad.name = "skin_elsewhere";
    EXPECT_EQ(d.GetContentIndex(stranger), -1);
    EXPECT_FALSE(d.IsContentUnlocked(stranger));
    EXPECT_FALSE(d.UnlockContent(stranger));
}

TEST_F(GameDatasCatalogueTest, UnlockingTheFirstChestSkinSetsItsFlag)
{
    // The first two fields go into UISettings and name the chest item; t and i name the item that
    // is unlocked. The flag is expected only when both category and index agree.
    struct Case
    {
        int typeIndex, itemIndex;
        UnlockableContentType t;
        std::int32_t i;
        bool flag;
    };
    // With the chest item at 1/3, disc 3 matches. Disc 1 shares only the category and character 3
    // shares only the index, so both leave the flag unset. The -1/-1 row matches no item at all.
    const Case cases[] = {
        {1, 3, kDisc, 3, true},         {1, 3, kDisc, 1, false},     {1, 3, kCharacter, 3, false},
        {-1, -1, kCharacter, 2, false}, {0, 2, kCharacter, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.typeIndex) + "/" + std::to_string(c.itemIndex));
        // Each case needs a new player, because unlocking an item that is already owned returns
        // false and the flag must start unset.
        std::filesystem::remove(SavePath());
        ui.firstChestItemTypeIndex = c.typeIndex;
        ui.firstChestItemIndex = c.itemIndex;
        GameDatas& d = Run();
        EXPECT_FALSE(d.haveGotFirstChestSkin());
        EXPECT_TRUE(d.UnlockContent(c.t, c.i));
        EXPECT_EQ(d.haveGotFirstChestSkin(), c.flag);
    }
    // With the defaults no item of any category matches.
    ui = UISettings{};
    std::filesystem::remove(SavePath());
    GameDatas& d = Run();
    for (const auto t : {kCharacter, kDisc})
    {
        // Starts at 1 because item 0 is owned from the beginning.
        for (std::int32_t i = 1; i < static_cast<std::int32_t>(d.GetUnlockableContentArray(t).size()); ++i)
        {
            d.UnlockContent(t, i);
        }
    }
    EXPECT_FALSE(d.haveGotFirstChestSkin());
}

// Two prices count: the classic price at any time, and the first price only while a single item is
// owned. Meeting either one is enough, provided a locked Shop item is left.
TEST_F(GameDatasCatalogueTest, APurchaseIsAvailableWhenTheCoinsPayEitherPrice)
{
    struct Case
    {
        const char* name;
        std::uint64_t balance;
        std::vector<std::int32_t> owned;
        std::int32_t firstBuyPrice, classicBuyPrice;
        bool expected;
    };
    // With prices 500 and 600, a balance of 500 buys while {0} is owned, but not once {0, 2} is,
    // when 600 is needed. In the row with nothing left to buy, character 1 is still locked but is
    // a rewarded-video item. The last two rows guard the width of the comparison: cut to 32 bits,
    // 2^32 + 100 would read as 100, below 250, and 2^31 + 5 would turn negative as a signed
    // number.
    const Case cases[] = {
        {"classic price, though the shop asks the first price", 300, {0}, 500, 250, true},
        {"neither price", 200, {0}, 500, 250, false},
        {"first price while one item is owned", 500, {0}, 500, 600, true},
        {"one coin short of the first price", 499, {0}, 500, 600, false},
        {"exactly the classic price", 250, {0, 2}, 500, 250, true},
        {"one coin short of the classic price", 249, {0, 2}, 500, 250, false},
        {"exactly the classic price for the last item left", 250, {0, 2, 3}, 500, 250, true},
        {"first price no longer applies with two owned", 500, {0, 2}, 500, 600, false},
        {"classic price with two owned", 600, {0, 2}, 500, 600, true},
        {"nothing left to buy", 5000, {0, 2, 3, 4}, 500, 250, false},
        {"a balance past 2^32 is not read as a small one", (1ull << 32) + 100, {0}, 500, 250, true},
        {"a balance past 2^31 is not read as a debt", (1ull << 31) + 5, {0}, 500, 250, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(SavePath());
        catalogue[0].firstBuyPrice = c.firstBuyPrice;
        catalogue[0].classicBuyPrice = c.classicBuyPrice;
        GameDatas& d = Run();
        d.SetSoftCurrency(c.balance);
        for (const std::int32_t i : c.owned)
        {
            d.UnlockContent(kCharacter, i);
        }
        EXPECT_EQ(d.HasShopPurchaseAvailable(kCharacter), c.expected);
        // The discs only have a tournament item left: nothing to sell whatever the balance.
        d.UnlockContent(kDisc, 1);
        // Discs 0, 1 and 3 are now owned and disc 2 is a Tournament item. The check over all
        // categories below can then be true only because of the characters.
        d.UnlockContent(kDisc, 3);
        EXPECT_FALSE(d.HasShopPurchaseAvailable(kDisc));
        EXPECT_EQ(d.HasShopPurchaseAvailable(), c.expected);
    }
}

TEST_F(GameDatasCatalogueTest, EquippingAlwaysRaisesTheEventAndIsSaved)
{
    GameDatas& d = Run();
    // Holds addresses and not copies, so the comparison below proves that listeners receive the
    // catalogue's element even when the caller equipped a copy of it.
    std::vector<const UnlockableContent*> equipped;
    Subscription subscription = GameDatas::onEquipUnlockableContent.Subscribe([&](const UnlockableContent& c)
                                                                              { equipped.push_back(&c); });

    d.SetCurrentUnlockableContent(kDisc, 0); // already equipped
    // Disc 3 has not been unlocked in this test, and neither has character 2 below. Equipping asks
    // for an item that is in the catalogue, not for ownership.
    d.SetCurrentUnlockableContent(kDisc, 3);
    const UnlockableContent copy = Item(kCharacter, 2);
    d.SetCurrentUnlockableContent(copy);
    // Equipping the same item again raises the event a second time, so a listener must cope with
    // repeats.
    d.SetCurrentUnlockableContent(copy);
    EXPECT_EQ(equipped, (std::vector<const UnlockableContent*>{&Item(kDisc, 0), &Item(kDisc, 3),
                                                               &Item(kCharacter, 2), &Item(kCharacter, 2)}));
    EXPECT_EQ(d.GetCurrentUnlockableContent(kDisc), &Item(kDisc, 3));
    EXPECT_EQ(d.GetCurrentUnlockableContent(kCharacter), &Item(kCharacter, 2));
    EXPECT_TRUE(d.dirty);
    EXPECT_TRUE(d.SaveDatas());

    GameDatas& next = Run();
    EXPECT_EQ(next.GetCurrentUnlockableContent(kDisc), &Item(kDisc, 3));
    EXPECT_EQ(next.GetCurrentUnlockableContent(kCharacter), &Item(kCharacter, 2));
}

TEST_F(GameDatasCatalogueTest, AnItemIsFoundByItselfOrByACopy)
{
    GameDatas& d = Run();
    EXPECT_EQ(d.GetContentIndex(Item(kCharacter, 3)), 3);
    // The copy lives at another address, so it can only be found by comparing its values with
    // those of the catalogue items in its category.
    UnlockableContent copy = Item(kDisc, 3);
    EXPECT_EQ(d.GetContentIndex(copy), 3);
    copy.unlockableContentType = kCharacter; // a disc copy is no character
    EXPECT_EQ(d.GetContentIndex(copy), -1);
    EXPECT_FALSE(d.IsContentUnlocked(kCharacter, 3, ClaimType::Shop));
    d.UnlockContent(kCharacter, 3);
    // Character 3 is a Shop item, yet once it is owned the overload with a claim type answers true
    // for the other claim types as well.
    for (const ClaimType claim : {ClaimType::Shop, ClaimType::RV, ClaimType::Tournament, ClaimType::Mission})
    {
        EXPECT_TRUE(d.IsContentUnlocked(kCharacter, 3, claim));
    }
}

// Runs the game with its own assets in place of the fixture's catalogue, and follows one disc from
// the record to the player's skin, then the model, then the save file.
TEST(GameDatasCatalogueInGame, TheShippedGameEquipsOnThePlayerAndSavesTheUnlock)
{
    Corvel::Testing::GameWorld game;
    ASSERT_TRUE(game.StepUntilLevelLoaded());
    Level* level = GameManager::Instance()->level();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->player.get(), nullptr);
    GameDatas& d = game.datas();
    const auto& discs =
        game.assets().unlockableContentInfoArray(game.config().theme)[1].unlockableContentArray;
    // Fatal, because discs[2] is read below.
    ASSERT_GE(discs.size(), 3u);
    EXPECT_EQ(d.GetCurrentUnlockableContent(kDisc), &discs[0]);

    EXPECT_TRUE(d.UnlockContent(kDisc, 2));
    d.SetCurrentUnlockableContent(kDisc, 2);
    EXPECT_EQ(level->player->discSkin().contentToLoad, discs[2].contentToLoad)
        << "the player holds the new disc";
    ASSERT_NE(level->player->discModel(), nullptr);
    // The skin on the player is already checked above, before any time passes; the model's name is
    // checked only after a step of the world.
    game.world().Step();
    EXPECT_EQ(level->player->discModel()->name(), discs[2].contentToLoad.name);

    // The application's own debounced save writes it.
    ApplicationManager::SaveGameDatas();
    // Runs the world slightly past the save delay, so that the delayed write has happened before
    // the file is read.
    game.world().StepSeconds(ApplicationManager::kSaveDelaySeconds + 0.2);
    const SavedDatas saved = game.ReadSave();
    ASSERT_GE(saved.unlockableContentDataList.size(), 2u);
    EXPECT_EQ(saved.unlockableContentDataList[1], (UnlockableContentData{2, {0, 2}}));
}

// Checks the distribution as well as the range of the random picks. A picker that favours one item
// could pass the other tests, which only look at which items turn up.
TEST_F(GameDatasCatalogueTest, RandomPicksAreUniformOverItemsWithinACategoryAndOverCategoriesAcross)
{
    // Characters left: 2, 3, 4 (1 is a rewarded-video item); discs left: 1, 3 (2 is a tournament item).
    GameDatas& d = Run();
    // A fixed seed makes the counts the same on each run, so the tolerances cannot fail by chance.
    random.InitState(20261225);
    // Divides evenly by 3, 4 and 6, so the expected counts are exactly 4000, 3000 and 2000.
    constexpr int kDraws = 12000;

    std::map<std::int32_t, int> withinCharacters;
    for (int n = 0; n < kDraws; ++n)
    {
        ++withinCharacters[d.SelectRandomUnlockableContent(kCharacter, 3).index];
    }
    // Checked before the lookups below, because operator[] on a map inserts a zero for an absent
    // key. It also catches a stray index, which would add a fourth key.
    ASSERT_EQ(withinCharacters.size(), 3u);
    for (const std::int32_t i : {2, 3, 4})
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(withinCharacters[i], kDraws / 3, 250); // about 5 standard deviations
    }

    // Across categories a category is drawn first, each equally likely, then an item in it: a disc
    // comes up 1 time in 4, a character 1 time in 6.
    std::map<std::pair<int, std::int32_t>, int> across;
    for (int n = 0; n < kDraws; ++n)
    {
        const GameDatas::ContentSelection s = d.SelectRandomUnlockableContent();
        ASSERT_NE(s.content, nullptr);
        ++across[{static_cast<int>(s.content->unlockableContentType), s.index}];
    }
    ASSERT_EQ(across.size(), 5u);
    for (const std::int32_t i : {2, 3, 4})
    {
        // Half of the draws go to the characters and a third of those to each item, so 2000 of
        // 12000 are expected. The standard deviation is about 41, so 220 is a little over 5 of
        // them. The extra parentheses keep the macro from splitting its arguments at the comma
        // inside the braces.
        EXPECT_NEAR((across[{0, i}]), kDraws / 6, 220) << "character " << i;
    }
    for (const std::int32_t i : {1, 3})
    {
        EXPECT_NEAR((across[{1, i}]), kDraws / 4, 250) << "disc " << i;
    }

    // A category with nothing left is never drawn.
    for (const std::int32_t i : {1, 3})
    {
        d.UnlockContent(kDisc, i);
    }
    // If the empty category could still be chosen half of the time, 200 draws would almost surely
    // show it as a null item.
    for (int n = 0; n < 200; ++n)
    {
        const GameDatas::ContentSelection s = d.SelectRandomUnlockableContent();
        ASSERT_NE(s.content, nullptr);
        EXPECT_EQ(s.content->unlockableContentType, kCharacter);
    }
}

// The records of a save may outnumber the catalogue in both directions: items beyond the end of a
// category, and a whole category more. Loading must keep them, picks and the shop must ignore
// them, and saving must write them back.
TEST_F(GameDatasCatalogueTest, ASaveWrittenForALongerCatalogueLoadsAndKeepsWhatItCannotShow)
{
    // The save file of a game whose catalogue had more characters and a third category: it owns
    // characters 6 and 9 and wears 6.
    {
        GameDatas& d = Run();
        d.SetSoftCurrency(1); // dirty, so the file is written
        ASSERT_TRUE(d.SaveDatas());
    }
    std::string json = SaveJson(SavePath());
    const std::string list = R"("unlockableContentDataList":[)";
    const std::size_t at = json.find(list);
    ASSERT_NE(at, std::string::npos) << json;
    // The first "]}]" after the key closes the last unlocked list, its object and the whole array;
    // entries before the last end in "]},". The 3 added below covers those three characters.
    const std::size_t end = json.find("]}]", at);
    ASSERT_NE(end, std::string::npos) << json;
    json.replace(at, end + 3 - at,
                 list + R"({"currentUnlockableContentID":6,"unlockedContentList":[0,6,9]},)" +
                     R"({"currentUnlockableContentID":0,"unlockedContentList":[0]},)" +
                     R"({"currentUnlockableContentID":1,"unlockedContentList":[0,1]}])");
    // WriteSave() frames the edited text anew, so its checksum matches and the load treats it as
    // an ordinary save.
    WriteSave(SavePath(), json);

    GameDatas& d = Run();
    // The third record stays although categories is 2; loading adds records that are absent but
    // does not cut off extra ones.
    ASSERT_EQ(d.unlockableContentDataArray().size(), 3u) << logged;
    EXPECT_EQ(d.GetCurrentUnlockableContent(kCharacter), nullptr) << "the worn skin is not in this catalogue";
    EXPECT_TRUE(d.IsContentUnlocked(kCharacter, 6));
    EXPECT_EQ(d.GetUnlockableContent(kCharacter, 6), nullptr);
    // The owned list has three entries, but only 0 lies in this catalogue. Subtracting the list's
    // length from the four Shop items would give 1 instead of 3.
    EXPECT_EQ(d.RandomUnlockableContentRemainingCount(kCharacter), 3) << "items 2, 3 and 4 are still to win";
    for (int n = 0; n < 300; ++n)
    {
        const GameDatas::ContentSelection s = d.SelectRandomUnlockableContent(kCharacter, 0);
        ASSERT_NE(s.content, nullptr);
        EXPECT_TRUE(s.index == 2 || s.index == 3 || s.index == 4) << s.index;
    }
    d.SetSoftCurrency(300);
    EXPECT_TRUE(d.HasShopPurchaseAvailable(kCharacter)) << "the classic price of 250 is paid";
    EXPECT_FALSE(d.HasShopPurchaseAvailable(static_cast<UnlockableContentType>(2)))
        << "a category the catalogue lacks has nothing to sell";

    // Equipping an item of this catalogue works, and the next save keeps what it cannot show.
    EXPECT_TRUE(d.UnlockContent(kCharacter, 2));
    d.SetCurrentUnlockableContent(kCharacter, 2);
    ASSERT_TRUE(d.SaveDatas());
    GameDatas& next = Run();
    EXPECT_EQ(next.GetCurrentUnlockableContent(kCharacter), &Item(kCharacter, 2));
    // The new unlock goes to the end of the list, which stays in order of unlocking and is not
    // sorted, and the unknown 6 and 9 are still there.
    EXPECT_EQ(next.unlockableContentDataArray()[0].unlockedContentList,
              (std::vector<std::int32_t>{0, 6, 9, 2}));
    EXPECT_EQ(next.unlockableContentDataArray()[2], (UnlockableContentData{1, {0, 1}}));
}
