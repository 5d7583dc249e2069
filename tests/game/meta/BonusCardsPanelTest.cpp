#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/ASceneManager.h"
#include "game/app/AStoreRatingPrompt.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/app/UISettings.h"
#include "game/match/GameManager.h"
#include "game/meta/BonusCard.h"
#include "game/meta/BonusCardsPanel.h"
#include "game/ui/AUIManager.h"
#include "game/ui/PushButton.h"
#include "game/ui/RatingPopup.h"
#include "support/GameWorld.h"
#include "support/ScriptedAdsAgent.h"
#include "tests/game/ui/UIRig.h"

namespace Corvel::UI
{
namespace
{

using Corvel::Testing::GameWorld;
using Type = BonusCard::ECardRewardType;
using Contents = BonusCardsPanel::Contents;

UISettings Rates(float item, float best)
{
    UISettings settings;
    settings.bonusCardItemDropRate = item;
    settings.bonusCardGemBestGemDropRate = best;
    settings.bonusCardGemSmallRewardAvailableArray = {50, 75, 100};
    settings.bonusCardGemBigRewardAvailableArray = {300, 400};
    return settings;
}

int CountOf(const Contents& contents, Type type)
{
    return static_cast<int>(std::count_if(contents.begin(), contents.end(),
                                          [type](const auto& card) { return card.type == type; }));
}

/// The shape every draw keeps: one item (or, with no item left, a second big amount), one big and
/// one small amount, each amount from its list and an item worth no coins.
void ExpectShape(const Contents& contents, bool hasItem, const UISettings& settings)
{
    EXPECT_EQ(CountOf(contents, Type::ITEM), hasItem ? 1 : 0);
    EXPECT_EQ(CountOf(contents, Type::BIG_SOFT), hasItem ? 1 : 2);
    EXPECT_EQ(CountOf(contents, Type::SMALL_SOFT), 1);
    for (const auto& card : contents)
    {
        const auto& small = settings.bonusCardGemSmallRewardAvailableArray;
        const auto& big = settings.bonusCardGemBigRewardAvailableArray;
        switch (card.type)
        {
        case Type::ITEM:
            EXPECT_EQ(card.gemValue, 0);
            break;
        case Type::SMALL_SOFT:
            EXPECT_NE(std::find(small.begin(), small.end(), card.gemValue), small.end()) << card.gemValue;
            break;
        case Type::BIG_SOFT:
            EXPECT_NE(std::find(big.begin(), big.end(), card.gemValue), big.end()) << card.gemValue;
            break;
        }
    }
}

// Over many picks with a fixed seed the chosen card holds the item at the item rate, a big amount
// at (1 - item rate) x best rate and a small amount otherwise; every draw keeps the three-card shape,
// and with no item left the item's place goes to a second big amount.
TEST(BonusCardsDraw, TheChosenCardFollowsTheRatesAndTheThreeCardsKeepTheirShape)
{
    struct Case
    {
        float item;
        float best;
        bool hasItem;
        double itemShare;
        double bigShare;
    };
    const Case cases[] = {
        {0.2f, 0.4f, true, 0.20, 0.32},  // the shipped rates: 20 %, 32 %, 48 %
        {1.0f, 0.4f, true, 1.00, 0.00},  // always the item
        {0.0f, 1.0f, true, 0.00, 1.00},  // never the item, always the big amount
        {0.2f, 0.4f, false, 0.00, 0.52}, // no item left: its 20 % turn into big amounts
        {0.5f, 0.0f, true, 0.50, 0.00},
    };
    constexpr int kDraws = 30000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE("item " + std::to_string(c.item) + " best " + std::to_string(c.best) +
                     (c.hasItem ? " with item" : " no item"));
        const UISettings settings = Rates(c.item, c.best);
        Random random(1234);
        std::map<Type, int> chosen;
        std::array<int, 3> itemAt{};
        for (int i = 0; i < kDraws; ++i)
        {
            const int pick = i % 3;
            const float roll = random.value();
            const Contents contents = BonusCardsPanel::DrawContents(pick, roll, c.hasItem, settings, random);
            ++chosen[contents[static_cast<std::size_t>(pick)].type];
            for (std::size_t k = 0; k < contents.size(); ++k)
            {
                itemAt[k] += contents[k].type == Type::ITEM ? 1 : 0;
            }
            if (i < 3000)
            {
                ExpectShape(contents, c.hasItem, settings);
            }
        }
        const double n = kDraws;
        EXPECT_NEAR(chosen[Type::ITEM] / n, c.itemShare, 0.012);
        EXPECT_NEAR(chosen[Type::BIG_SOFT] / n, c.bigShare, 0.012);
        EXPECT_NEAR(chosen[Type::SMALL_SOFT] / n, 1.0 - c.itemShare - c.bigShare, 0.012);
        if (c.hasItem)
        {
            // The item is as likely on any of the three places.
            for (int count : itemAt)
            {
                EXPECT_NEAR(count / n, 1.0 / 3.0, 0.012);
            }
        }
    }
}

TEST(BonusCardsDraw, EveryAmountOfTheListsComesUp)
{
    const UISettings settings = Rates(0.0f, 0.5f);
    Random random(7);
    std::map<std::int32_t, int> seen;
    for (int i = 0; i < 3000; ++i)
    {
        const float roll = random.value();
        for (const auto& card : BonusCardsPanel::DrawContents(i % 3, roll, false, settings, random))
        {
            ++seen[card.gemValue];
        }
    }
    for (int amount : {50, 75, 100, 300, 400})
    {
        EXPECT_GT(seen[amount], 200) << amount;
    }
    EXPECT_EQ(seen.size(), 5u);
}

struct Options
{
    bool ads = true;
    float itemRate = 0.2f;
    bool interstitialReady = false;
};

/// The whole game booted headless with its interface, on the menu, opening the bonus cards as the
/// win panel does and pressing them with real touches.
class BonusCardsGame
{
public:
    explicit BonusCardsGame(Options options)
        : agent(std::make_unique<Corvel::Testing::ScriptedAdsAgent>()), game(MakeSetup(options, agent.get()))
    {
        agent->interstitialReady = options.interstitialReady;
        agent->rewardedReady = true;
        game.world().StepUntil([&] { return agent->initializing; }, 600);
        agent->Release();
        game.world().StepUntil([] { return ApplicationManager::config().isInitialized(); }, 600);
        game.world().StepUntil([&] { return GameManager::Instance() != nullptr && !manager().inLoading(); },
                               6000);
        game.world().StepSeconds(1.0);
    }

    static GameWorld::Setup MakeSetup(Options options, Corvel::Testing::ScriptedAdsAgent* agent)
    {
        GameWorld::Setup setup;
        setup.adsAgent = agent;
        setup.editContent = [options](GameConfig& config, GameAssets&)
        {
            config.application.enableAds = options.ads;
            config.ui.bonusCardItemDropRate = options.itemRate;
        };
        return setup;
    }

    AUIManager& ui() { return *ApplicationManager::currentSceneManager()->UI(); }
    GameManager& manager() { return *GameManager::Instance(); }
    BonusCardsPanel& panel() { return *ui().GetPanel<BonusCardsPanel>(); }
    BonusCard& card(int i) { return *panel().m_bonusCardArray[static_cast<std::size_t>(i)]; }

    bool Open()
    {
        BonusCardsPanel* opened = ui().OpenPanel<BonusCardsPanel>();
        if (opened == nullptr)
        {
            return false;
        }
        opened->Init();
        game.world().StepSeconds(1.6);
        return ui().currentPanel() == opened && opened->CanClick();
    }

    void Tap(const PushButton& button)
    {
        const GameObject& face = button.targetGraphic->gameObject();
        game.touches().Down(1, Testing::ScreenCentre(face));
        game.world().Step();
        game.touches().Up(1);
        game.world().Step();
    }

    bool ZoomButtonsUp()
    {
        const bool up = game.world().StepUntil(
            [&]
            {
                const FadeGroup* group = panel().m_zoomBtnCanvasGroup.get();
                return group->gameObject().activeSelf() && group->alpha == 1.0f && panel().CanClick();
            },
            60 * 10);
        game.world().StepSeconds(BonusCardsPanel::kZoomBtnMoveDuration + 0.1);
        return up;
    }

    /// Steps until the panel waits for the next choice after a take (or has left).
    bool Settled()
    {
        const bool settled =
            game.world().StepUntil([&] { return panel().leaving() || panel().CanClick(); }, 60 * 10);
        game.world().StepSeconds(1.2);
        return settled;
    }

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

    bool Shown(const Component* component)
    {
        return component != nullptr && component->gameObject().activeInHierarchy();
    }

    std::unique_ptr<Corvel::Testing::ScriptedAdsAgent> agent;
    GameWorld game;
};

bool FaceShown(const BonusCard& card)
{
    const auto type = static_cast<std::size_t>(card.rewardType);
    int shown = 0;
    for (std::size_t i = 0; i < card.m_frontFaceGOArray.size(); ++i)
    {
        shown += card.m_frontFaceGOArray[i]->activeSelf() ? 1 : 0;
    }
    return shown == 1 && card.m_frontFaceGOArray[type]->activeSelf();
}

// The whole visit with ads on: the pick draws the three cards, turns the others, zooms the chosen
// one; its take pays into the save and asks for the interstitial "I_first_bonus_card_revealed"; the
// two others then offer a video each ("RV_BonusCardPanel_FreeCard"). A failed video keeps the offer,
// a rewarded one zooms that card and its take pays; taking the third card leaves for the menu and
// the next level without a press on continue.
TEST(BonusCardsPanel, APickRevealsTheCardsAndEachTakePaysWithTheOthersForAVideo)
{
    BonusCardsGame rig({.ads = true, .itemRate = 0.0f, .interstitialReady = true});
    Random::SeedShared(99);
    ASSERT_TRUE(rig.Open());
    BonusCardsPanel& panel = rig.panel();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(rig.Shown(rig.card(i).m_mainCardPushBtn.get()));
        EXPECT_FALSE(rig.Shown(rig.card(i).m_AnotherCardFreeRVBtn.get()));
        EXPECT_FALSE(rig.card(i).m_frontFaceGOArray[0]->activeSelf());
    }
    EXPECT_FALSE(rig.Shown(panel.m_continueBtn.get()));
    const std::uint64_t coins0 = rig.game.datas().softCurrency();
    int loads = 0;
    Subscription loaded = GameManager::onLevelLoaded.Subscribe([&] { ++loads; });
    const int loadsBefore = loads;

    rig.Tap(*rig.card(1).m_mainCardPushBtn);
    EXPECT_EQ(panel.currentCardSelected(), &rig.card(1));
    EXPECT_FALSE(panel.CanClick()) << "the reveal refuses presses";
    rig.Tap(*rig.card(0).m_mainCardPushBtn);
    EXPECT_EQ(panel.currentCardSelected(), &rig.card(1)) << "a second pick is refused";
    ASSERT_TRUE(rig.ZoomButtonsUp());
    Contents drawn{};
    for (int i = 0; i < 3; ++i)
    {
        drawn[static_cast<std::size_t>(i)] = {rig.card(i).rewardType, rig.card(i).gemValue};
        EXPECT_TRUE(FaceShown(rig.card(i))) << "card " << i;
    }
    ExpectShape(drawn, panel.currentItemReward().has_value(), rig.game.config().ui);
    EXPECT_EQ(rig.card(1).m_cardTfm->transform().parent(), &panel.m_zoomedCardParent->transform());
    EXPECT_EQ(rig.card(1).m_gemValueTxtArray[0]->text, "+" + std::to_string(rig.card(1).gemValue));
    EXPECT_FALSE(rig.Shown(panel.m_autoEquipBtn.get())) << "no auto-equip for coins";
    EXPECT_TRUE(rig.Shown(panel.m_zoomModal.get()));

    rig.Tap(*panel.m_getBtn);
    rig.Tap(*panel.m_getBtn);
    std::uint64_t expected = coins0 + static_cast<std::uint64_t>(rig.card(1).gemValue);
    EXPECT_EQ(rig.game.datas().softCurrency(), expected) << "paid once";
    ASSERT_TRUE(rig.game.world().StepUntil([&] { return !rig.agent->interstitialsShown.empty(); }, 60 * 3));
    EXPECT_EQ(rig.agent->interstitialsShown, std::vector<std::string>{"I_first_bonus_card_revealed"});
    rig.game.world().StepSeconds(0.3);
    rig.agent->Report(InterstitialEvent::Closed);
    ASSERT_TRUE(rig.Settled());
    EXPECT_TRUE(rig.card(1).isClaimed);
    EXPECT_TRUE(rig.Shown(panel.m_continueBtn.get()));
    EXPECT_FALSE(rig.Shown(panel.m_zoomModal.get()));
    for (int i : {0, 2})
    {
        EXPECT_TRUE(rig.Shown(rig.card(i).m_AnotherCardFreeRVBtn.get())) << i;
        EXPECT_FALSE(rig.Shown(rig.card(i).m_mainCardPushBtn.get())) << i;
        EXPECT_NEAR(rig.card(i).m_AnotherCardFreeRVBtnRect->anchoredPosition.y, rig.card(i).rvBtnPosition().y,
                    0.01f);
    }

    // A failed video: nothing paid, the card keeps its offer.
    rig.Tap(*rig.card(0).m_AnotherCardFreeRVBtn);
    ASSERT_EQ(rig.agent->rewardedShown, std::vector<std::string>{"RV_BonusCardPanel_FreeCard"});
    rig.game.world().StepSeconds(0.5);
    rig.agent->Report(RewardedVideoEvent::Failed);
    rig.game.world().StepSeconds(0.5);
    EXPECT_TRUE(panel.CanClick());
    EXPECT_TRUE(rig.Shown(rig.card(0).m_AnotherCardFreeRVBtn.get()));
    EXPECT_FALSE(rig.card(0).isClaimed);
    EXPECT_EQ(rig.game.datas().softCurrency(), expected);

    // Each other card for one video; the interstitial is not asked again.
    for (int i : {0, 2})
    {
        SCOPED_TRACE("extra card " + std::to_string(i));
        rig.Tap(*rig.card(i).m_AnotherCardFreeRVBtn);
        ASSERT_EQ(rig.agent->rewardedShown.back(), "RV_BonusCardPanel_FreeCard");
        rig.game.world().StepSeconds(0.5);
        rig.agent->Report(RewardedVideoEvent::Rewarded);
        rig.game.world().Step();
        rig.agent->Report(RewardedVideoEvent::Closed);
        ASSERT_TRUE(rig.ZoomButtonsUp());
        EXPECT_EQ(panel.currentCardSelected(), &rig.card(i));
        EXPECT_FALSE(rig.Shown(rig.card(i).m_AnotherCardFreeRVBtn.get()));
        rig.Tap(*panel.m_getBtn);
        expected += static_cast<std::uint64_t>(rig.card(i).gemValue);
        EXPECT_EQ(rig.game.datas().softCurrency(), expected);
        ASSERT_TRUE(rig.Settled());
        EXPECT_TRUE(rig.card(i).isClaimed);
    }
    EXPECT_EQ(rig.agent->interstitialsShown.size(), 1u);
    EXPECT_EQ(rig.agent->rewardedShown.size(), 3u);
    EXPECT_EQ(expected - coins0,
              static_cast<std::uint64_t>(drawn[0].gemValue + drawn[1].gemValue + drawn[2].gemValue));
    ASSERT_TRUE(rig.BackOnTheMenu()) << "every card taken: the panel leaves by itself";
    EXPECT_EQ(loads, loadsBefore + 1) << "the level is loaded again behind the menu";
    rig.game.world().StepSeconds(1.5); // the save's countdown runs in real time
    EXPECT_EQ(rig.game.ReadSave().softCurrency, expected);
}

// Ads off, the item always on the chosen card: the item's face and icon, the auto-equip toggle with
// its tick on; the take unlocks and equips the item in the save and the panel leaves by itself at
// once, with no interstitial, no video offers and no continue button.
TEST(BonusCardsPanel, WithAdsOffTheTakenItemLandsEquippedInTheSaveAndThePanelLeaves)
{
    BonusCardsGame rig({.ads = false, .itemRate = 1.0f, .interstitialReady = true});
    ASSERT_TRUE(rig.game.datas().HasRandomUnlockableContentRemaining());
    ASSERT_TRUE(rig.Open());
    BonusCardsPanel& panel = rig.panel();
    rig.Tap(*rig.card(2).m_mainCardPushBtn);
    ASSERT_TRUE(rig.ZoomButtonsUp());
    ASSERT_TRUE(panel.currentItemReward().has_value());
    const UnlockableContent item = *panel.currentItemReward();
    EXPECT_EQ(rig.card(2).rewardType, Type::ITEM);
    EXPECT_EQ(rig.card(2).gemValue, 0);
    EXPECT_TRUE(FaceShown(rig.card(2)));
    EXPECT_TRUE(rig.Shown(panel.m_autoEquipBtn.get()));
    EXPECT_TRUE(panel.autoEquip()) << "the tick starts on";
    rig.Tap(*panel.m_autoEquipBtn);
    EXPECT_FALSE(panel.autoEquip());
    rig.Tap(*panel.m_autoEquipBtn);
    EXPECT_TRUE(panel.autoEquip());
    EXPECT_FALSE(rig.game.datas().IsContentUnlocked(item));
    const std::uint64_t coins = rig.game.datas().softCurrency();

    rig.Tap(*panel.m_getBtn);
    EXPECT_TRUE(rig.game.datas().IsContentUnlocked(item));
    EXPECT_EQ(rig.game.datas().GetCurrentUnlockableContent(item.unlockableContentType)->icon, item.icon);
    EXPECT_EQ(rig.game.datas().softCurrency(), coins) << "an item pays no coins";
    ASSERT_TRUE(rig.BackOnTheMenu());
    EXPECT_TRUE(rig.agent->interstitialsShown.empty());
    EXPECT_TRUE(rig.agent->rewardedShown.empty());
    EXPECT_FALSE(rig.card(0).isClaimed);
    rig.game.world().StepSeconds(1.5);
    const SavedDatas save = rig.game.ReadSave();
    const auto& category =
        save.unlockableContentDataList[static_cast<std::size_t>(item.unlockableContentType)];
    const std::int32_t index = rig.game.datas().GetContentIndex(item);
    EXPECT_NE(std::find(category.unlockedContentList.begin(), category.unlockedContentList.end(), index),
              category.unlockedContentList.end());
    EXPECT_EQ(category.currentUnlockableContentID, index);
}

// With no interstitial to show, the take asks for the store-rating prompt from the fifth level
// progression on, and not before.
TEST(BonusCardsPanel, WithoutTheInterstitialTheRatingPromptShowsFromTheFifthProgression)
{
    for (const int progression : {4, 5})
    {
        SCOPED_TRACE("progression " + std::to_string(progression));
        BonusCardsGame rig({.ads = true, .itemRate = 0.0f, .interstitialReady = false});
        AStoreRatingPrompt* prompt = ApplicationManager::ratingPrompt();
        ASSERT_NE(prompt, nullptr);
        prompt->minimumCustomEvents = 0;
        prompt->delayAfterLaunchHours = 0.0f;
        ASSERT_TRUE(prompt->ShouldShow());
        rig.game.datas().SetLevelProgression(progression);
        ASSERT_TRUE(rig.Open());
        rig.Tap(*rig.card(0).m_mainCardPushBtn);
        ASSERT_TRUE(rig.ZoomButtonsUp());
        rig.Tap(*rig.panel().m_getBtn);
        rig.game.world().StepSeconds(BonusCardsPanel::kClaimWait + BonusCardsPanel::kAfterFlyWait + 0.5);
        EXPECT_TRUE(rig.agent->interstitialsShown.empty());
        RatingPopup* rating = rig.ui().GetPopup<RatingPopup>();
        ASSERT_NE(rating, nullptr);
        EXPECT_EQ(rating->gameObject().activeSelf(), progression >= 5);
        EXPECT_TRUE(rig.Shown(rig.panel().m_continueBtn.get())) << "the offers come all the same";
    }
}

} // namespace
} // namespace Corvel::UI
