/*
 * Runs a visit to the chest room, from dealing the rewards to returning to the main panel.
 * OnEnable resets the visit, deals the chests and hides the parts; ShowPanelCR plays the intro and
 * opens the room to clicks. A chest click spends a key and leads, directly for coins or after the
 * popup for an item, to KeyUsed, which lets play go on, offers more keys for a video or starts
 * LeaveCR. CanClick is the lock between these steps, and m_leaving makes the offer's handlers
 * ignore input once departure has begun.
 */
#include "game/meta/ChestRoomPanel.h"

#include <algorithm>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/ads/AAdsAgent.h"
#include "game/app/ASceneManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/match/GameManager.h"
#include "game/meta/ChestIntroKey.h"
#include "game/meta/ItemUnlockPopup.h"
#include "game/ui/AUIManager.h"
#include "game/ui/MainSceneUIManager.h"
#include "game/ui/MoveAndFadeRectTransform.h"
#include "game/ui/PushButton.h"

namespace Corvel::UI
{

void ChestRoomPanel::Fields(FieldVisitor& v)
{
    AUIPanel::Fields(v);
    v("m_introKeyCanvasGroup", m_introKeyCanvasGroup);
    v("m_introKeyArray", m_introKeyArray);
    v("m_bestRewardMove", m_bestRewardMove);
    v("m_bestRewardCheck", m_bestRewardCheck);
    v("m_coinsRewardHolder", m_coinsRewardHolder);
    v("m_coinsRewardText", m_coinsRewardText);
    v("m_skinRewardHolder", m_skinRewardHolder);
    v("m_skinRewardImage", m_skinRewardImage);
    v("m_chestBannerRctTfm", m_chestBannerRctTfm);
    v("m_chestBehaviours", m_chestBehaviours);
    v("m_keyContainerMove", m_keyContainerMove);
    v("m_keyRectTfmArray", m_keyRectTfmArray);
    v("m_btnContainerMove", m_btnContainerMove);
    v("m_rewardedKeysButton", m_rewardedKeysButton);
    v("m_noThanksBtn", m_noThanksBtn);
}

// The result starts at 0, so an empty list or one of negative values gives 0, while {20, 50, 30}
// gives 50.
std::int32_t ChestRoomPanel::BiggestGain(const std::vector<int>& values)
{
    std::int32_t biggest = 0;
    for (const int value : values)
    {
        biggest = std::max(biggest, value);
    }
    return biggest;
}

// Subscribes here rather than in OnEnable, which would add another handler per chest on each visit
// and have one click handled several times.
void ChestRoomPanel::Awake()
{
    for (const auto& ref : m_chestBehaviours)
    {
        if (ChestBehaviour* chest = ref.get())
        {
            m_chestClicks.push_back(chest->onClick.Subscribe([this](ChestBehaviour* c) { OnChestClick(c); }));
        }
    }
    if (PushButton* button = m_rewardedKeysButton.get())
    {
        m_rewardedKeysClick = button->onClick.Subscribe([this] { OnClickRewardedKeys(); });
    }
    if (PushButton* button = m_noThanksBtn.get())
    {
        m_noThanksClick = button->onClick.Subscribe([this] { OnClickNoThanks(); });
    }
    if (const RectTransform* banner = m_chestBannerRctTfm.get())
    {
        // Keeps the full size before ResetToHiddenValue flattens the height to 0; GrowBannerCR
        // needs it as its target.
        m_bannerSizeDelta = banner->sizeDelta;
    }
    if (const GameConfig* config = ApplicationManager::configOrNull())
    {
        // Taken from the whole list, whereas LayoutChests draws from a copy that shrinks.
        m_chestBiggestGemReward = BiggestGain(config->ui.chestSmallCoinsGainArray);
    }
    AUIPanel::Awake();
}

// Drops the subscriptions and tweens before the base teardown. The click handlers hold a bare
// `this`, so one left subscribed would call into a destroyed panel.
void ChestRoomPanel::OnDestroy()
{
    m_chestClicks.clear();
    m_rewardedKeysClick = {};
    m_noThanksClick = {};
    for (Tween& tween : m_keyTweenerArray)
    {
        tween.Kill();
    }
    m_introFadeTween.Kill();
    AUIPanel::OnDestroy();
}

void ChestRoomPanel::OnEnable()
{
    m_remainingKeys = kKeysPerVisit;
    m_usedKeys = 0;
    m_canQuit = false;
    m_introDone = false;
    m_leaving = false;
    if (Image* tick = m_bestRewardCheck.get())
    {
        tick->gameObject().SetActive(false);
    }
    // The order matters: dealing closes the chests, which turns their buttons on, and
    // ResetToHiddenValue then turns them off until the intro has played.
    LayoutChests();
    ResetToHiddenValue();
    SetCanClick(false);
}

// Deals the room in two steps. It first settles the best reward, an item if one can still be won
// and the biggest coin gain otherwise, then puts it in a random chest and fills the others from
// the list of gains.
void ChestRoomPanel::LayoutChests()
{
    const GameConfig* config = ApplicationManager::configOrNull();
    // A copy, because entries are erased as they are dealt and the config has to stay whole for
    // the next visit.
    std::vector<int> gains = config != nullptr ? config->ui.chestSmallCoinsGainArray : std::vector<int>{};
    GameDatas* datas = gameData();
    Random& random = Random::Shared();

    m_winnable.reset();
    // With nothing left to unlock, the configured first item is not looked at either, and
    // m_winnable stays empty.
    if (datas != nullptr && datas->HasRandomUnlockableContentRemaining())
    {
        // A -1 in either value, which a missing config gives too, means there is no fixed first
        // item, and the random draw takes over.
        const int type = config != nullptr ? config->ui.firstChestItemTypeIndex : -1;
        const int index = config != nullptr ? config->ui.firstChestItemIndex : -1;
        const UnlockableContent* first =
            type == -1 || index == -1 || datas->haveGotFirstChestSkin()
                ? nullptr
                : datas->GetUnlockableContent(static_cast<UnlockableContentType>(type), index);
        // The first room's item, once owned by another path, no longer stands in for the draw.
        if (first != nullptr && !datas->IsContentUnlocked(*first))
        {
            m_winnable = *first;
        }
        else if (const UnlockableContent* drawn = datas->SelectRandomUnlockableContent().content)
        {
            m_winnable = *drawn;
        }
    }

    m_bestRewardType = m_winnable ? RewardType::ITEM : RewardType::SOFTCURRENCY;
    if (GameObject* coins = m_coinsRewardHolder.get())
    {
        coins->SetActive(!m_winnable);
    }
    if (GameObject* skin = m_skinRewardHolder.get())
    {
        skin->SetActive(m_winnable.has_value());
    }
    if (Text* label = m_coinsRewardText.get())
    {
        label->text = std::to_string(m_chestBiggestGemReward);
    }
    if (Image* icon = m_skinRewardImage.get(); icon != nullptr && m_winnable)
    {
        icon->spriteName = m_winnable->icon;
        icon->sprite = TextureLibrary::Find(m_winnable->icon.name);
    }

    // The best reward always sits in one of the chests on show.
    const int count = static_cast<int>(m_chestBehaviours.size());
    const int best = random.Range(0, count);
    for (int i = 0; i < count; ++i)
    {
        ChestBehaviour* chest = m_chestBehaviours[static_cast<std::size_t>(i)].get();
        if (chest == nullptr)
        {
            continue;
        }
        if (i == best)
        {
            if (m_winnable)
            {
                chest->Init(true, *m_winnable);
            }
            else
            {
                chest->Init(true, m_chestBiggestGemReward);
            }
            // The best chest takes nothing from the gains, so a room of N chests needs N - 1
            // values.
            continue;
        }
        if (gains.empty())
        {
            // The content check refuses such a list; a room built with more chests than values
            // gives the extra ones nothing rather than reading past the list.
            Log::Error("ChestRoomPanel", "ui.chestSmallCoinsGainArray has fewer values than chests");
            chest->Init(false, 0);
            continue;
        }
        // Draws without replacement: from {10, 20, 30}, a pick of 1 deals 20 and leaves {10, 30}
        // for the next chest.
        const int pick = random.Range(0, static_cast<int>(gains.size()));
        chest->Init(false, gains[static_cast<std::size_t>(pick)]);
        gains.erase(gains.begin() + pick);
    }
}

// Snaps the room to its state before the intro. Tweens are killed before their targets are set, so
// none left from an earlier visit overwrites these values.
void ChestRoomPanel::ResetToHiddenValue()
{
    AUIPanel::ResetToHiddenValue();
    for (const auto& ref : m_introKeyArray)
    {
        if (ChestIntroKey* key = ref.get())
        {
            key->ResetAll();
        }
    }
    m_introFadeTween.Kill();
    if (FadeGroup* intro = m_introKeyCanvasGroup.get())
    {
        intro->alpha = 1.0f;
    }
    if (RectTransform* banner = m_chestBannerRctTfm.get())
    {
        banner->sizeDelta = glm::vec2(m_bannerSizeDelta.x, 0.0f);
    }
    for (MoveAndFadeRectTransform* part :
         {m_bestRewardMove.get(), m_keyContainerMove.get(), m_btnContainerMove.get()})
    {
        if (part != nullptr)
        {
            part->SetVisible(false, true);
        }
    }
    for (std::size_t i = 0; i < m_keyRectTfmArray.size(); ++i)
    {
        if (i < m_keyTweenerArray.size())
        {
            m_keyTweenerArray[i].Kill();
        }
        if (RectTransform* key = m_keyRectTfmArray[i].get())
        {
            // Back to full size, since UpdateKeyDisplay may have shrunk spent keys to 0.
            key->gameObject().transform().SetLocalScale(glm::vec3(1.0f));
        }
    }
    // The negative delay skips the slide, as the container was already hidden instantly above;
    // what this call adds is turning off the touches of its buttons.
    SlideButtons(false, -1.0f);
    SetChestsInteractable(false, false);
}

// Plays the intro in sequence and unlocks clicks last, so no chest can be opened while the keys
// are still popping in.
Coroutine ChestRoomPanel::ShowPanelCR(float p_delay, bool p_instant)
{
    if (p_delay > 0.0f)
    {
        co_await WaitForSeconds(p_delay);
    }
    co_await NextFrame();
    SetContainerVisible(true, p_instant);
    for (std::size_t i = 0; i < m_introKeyArray.size(); ++i)
    {
        // The wait sits between keys, so three keys take two gaps and the first one shows at once.
        if (i > 0)
        {
            co_await WaitForSeconds(kIntroKeyFrq);
        }
        if (ChestIntroKey* key = m_introKeyArray[i].get())
        {
            key->Show();
        }
    }
    co_await WaitForSeconds(kIntroAfterLastKey);
    if (FadeGroup* intro = m_introKeyCanvasGroup.get())
    {
        m_introFadeTween.Kill();
        m_introFadeTween = DOFade(*intro, 0.0f, kIntroFadeDuration).SetDelay(kIntroFadeDelay);
    }
    // Started without co_await, so the banner grows while the chests and the displays come in.
    StartCoroutine(GrowBannerCR());
    SetChestsInteractable(true, true);
    SlideBestReward(true, 0.0f);
    SlideKeyDisplay(true, 0.0f);
    m_introDone = true;
    SetCanClick(true);
}

// Grows the height along an out-quad curve. From 0 to a full height of 200, half the duration
// gives k = 0.5, eased = 0.75 and a height of 150.
Coroutine ChestRoomPanel::GrowBannerCR()
{
    RectTransform* banner = m_chestBannerRctTfm.get();
    if (banner == nullptr)
    {
        co_return;
    }
    // Looked up again after each frame, because the banner may be destroyed while the coroutine is
    // suspended.
    Ref<RectTransform> target(banner);
    const float from = banner->sizeDelta.y;
    for (float t = 0.0f; t < kBannerGrowDuration;)
    {
        co_await NextFrame();
        t += Time::deltaTime;
        // The last frame can step past the duration; the clamp makes k equal 1 there, so the
        // height lands on the saved size instead of turning back.
        const float k = std::min(1.0f, t / kBannerGrowDuration);
        const float eased = 1.0f - (1.0f - k) * (1.0f - k); // out-quad
        if (RectTransform* rect = target.get())
        {
            rect->sizeDelta = glm::vec2(m_bannerSizeDelta.x, from + (m_bannerSizeDelta.y - from) * eased);
        }
    }
}

void ChestRoomPanel::SlideBestReward(bool show, float delay)
{
    (void)delay;
    if (MoveAndFadeRectTransform* part = m_bestRewardMove.get())
    {
        part->SetVisible(show, false);
    }
}

void ChestRoomPanel::SlideKeyDisplay(bool show, float delay)
{
    (void)delay;
    if (MoveAndFadeRectTransform* part = m_keyContainerMove.get())
    {
        part->SetVisible(show, false);
    }
}

void ChestRoomPanel::SlideButtons(bool show, float delay)
{
    if (MoveAndFadeRectTransform* part = m_btnContainerMove.get())
    {
        if (delay >= 0.0f)
        {
            part->SetVisible(show, false);
        }
        // The buttons take touches exactly while they are on show.
        if (FadeGroup* group = part->m_canvasGroup.get())
        {
            group->interactable = show;
        }
    }
}

bool ChestRoomPanel::offerShown() const
{
    const MoveAndFadeRectTransform* part = m_btnContainerMove.get();
    return part != nullptr && part->IsVisible();
}

bool ChestRoomPanel::keyDisplayShown() const
{
    const MoveAndFadeRectTransform* part = m_keyContainerMove.get();
    return part != nullptr && part->IsVisible();
}

// Finds the chest that LayoutChests marked. The result is null before the first deal, or if the
// drawn slot held no chest.
ChestBehaviour* ChestRoomPanel::bestChest() const
{
    for (const auto& ref : m_chestBehaviours)
    {
        if (ChestBehaviour* chest = ref.get(); chest != nullptr && chest->isBestReward())
        {
            return chest;
        }
    }
    return nullptr;
}

// Scales the key icons to match the count: with 2 keys left, icons 0 and 1 go to 1 and icon 2 goes
// to 0. After a refill the same loop grows them back.
void ChestRoomPanel::UpdateKeyDisplay()
{
    for (std::size_t i = 0; i < m_keyRectTfmArray.size() && i < m_keyTweenerArray.size(); ++i)
    {
        if (RectTransform* key = m_keyRectTfmArray[i].get())
        {
            m_keyTweenerArray[i].Kill();
            const float scale = static_cast<int>(i) < m_remainingKeys ? 1.0f : 0.0f;
            m_keyTweenerArray[i] =
                DOScale(key->gameObject().transform(), scale, kSlideDuration).SetEase(Ease::Linear);
        }
    }
}

// With unopenedOnly, revealed chests are passed over, so turning the room back on after a video
// does not make opened chests pressable again.
void ChestRoomPanel::SetChestsInteractable(bool interactable, bool unopenedOnly)
{
    for (const auto& ref : m_chestBehaviours)
    {
        if (ChestBehaviour* chest = ref.get())
        {
            if (!unopenedOnly || !chest->isRevealed())
            {
                chest->SetInteractable(interactable);
            }
        }
    }
}

// Spends one key on a chest. A click that comes while the room is locked, without keys or on an
// opened chest changes nothing.
void ChestRoomPanel::OnChestClick(ChestBehaviour* chest)
{
    if (chest == nullptr || !CanClick() || m_remainingKeys <= 0 || chest->isRevealed())
    {
        return;
    }
    --m_remainingKeys;
    ++m_usedKeys;
    UpdateKeyDisplay();
    chest->Reveal();
    if (chest->isBestReward())
    {
        if (Image* tick = m_bestRewardCheck.get())
        {
            tick->gameObject().SetActive(true);
        }
    }
    // Locked before the branch, because KeyUsed may unlock the room at once for the next chest;
    // locking after it would leave the room stuck.
    SetCanClick(false);
    // An item keeps the room locked until its popup closes. Coins pass the turn on now and are
    // paid a little later, so several payouts can be pending at once.
    if (chest->rewardType() == RewardType::ITEM)
    {
        StartCoroutine(GiveItemCR(Ref<ChestBehaviour>(chest)));
    }
    else
    {
        KeyUsed(false);
        StartCoroutine(PayCoinsCR(Ref<ChestBehaviour>(chest)));
    }
}

Coroutine ChestRoomPanel::PayCoinsCR(Ref<ChestBehaviour> p_chest)
{
    co_await WaitForSeconds(kCoinsPayWait);
    if (ChestBehaviour* chest = p_chest.get())
    {
        // Negative coins are raised to 0 before the unsigned cast, which would turn -5 into a huge
        // amount.
        ApplicationManager::AddSoftCurrency(static_cast<std::uint64_t>(std::max(0, chest->coins())));
        onChestRewarded.Raise(*chest);
    }
}

// Presents the won item and calls KeyUsed once the popup has closed, so the next chest, the offer
// or the departure waits for the player.
Coroutine ChestRoomPanel::GiveItemCR(Ref<ChestBehaviour> p_chest)
{
    co_await WaitForSeconds(kItemRevealWait);
    ChestBehaviour* chest = p_chest.get();
    if (chest == nullptr)
    {
        co_return;
    }
    // A copy kept in the coroutine's own frame. The popup is given its address, which stays valid
    // through the wait below even if the chest is destroyed or dealt again.
    const UnlockableContent item = chest->skin();
    onChestRewarded.Raise(*chest);
    auto* ui = dynamic_cast<MainSceneUIManager*>(AUIPanel::UIManager());
    ItemUnlockPopup* popup = ui != nullptr ? ui->OpenPopup<ItemUnlockPopup>() : nullptr;
    if (popup == nullptr)
    {
        // A room without the item popup (a test rig): the item goes straight into the collection.
        if (GameDatas* datas = gameData())
        {
            datas->UnlockContent(item);
        }
        KeyUsed(true);
        co_return;
    }
    // A plain claim only: the chest already gave the item, there is nothing to decline.
    popup->Init(ClaimType::Shop, &item, ui, false, true);
    bool closed = false;
    // Declared after `closed`, so it is destroyed first and its handler cannot write to a flag
    // that is gone.
    Subscription whenClosed = popup->onClosed.Subscribe([&closed] { closed = true; });
    co_await WaitUntil([&closed] { return closed; });
    KeyUsed(true);
}

// Decides what follows a spent key: further play, the offer of more keys, or leaving. It relies on
// OnChestClick having already updated m_remainingKeys and m_usedKeys.
void ChestRoomPanel::KeyUsed(bool p_wasItem)
{
    // The saved keys are all spent on the first chest: an interrupted visit gives none back.
    if (GameDatas* datas = gameData())
    {
        datas->SetKeyCount(0);
    }
    m_canQuit = m_remainingKeys <= 0;
    if (!m_canQuit)
    {
        if (!keyDisplayShown())
        {
            SlideKeyDisplay(true, 0.0f);
        }
        SetCanClick(true);
        return;
    }
    SetChestsInteractable(false, false);
    const GameConfig* config = ApplicationManager::configOrNull();
    const bool ads = config != nullptr && config->application.enableAds;
    // m_usedKeys counts across refills while m_remainingKeys is filled again by a video, so this
    // limit bounds the whole visit. With ads off there is no offer to make, and a missing config
    // counts as ads off.
    if (m_usedKeys > kMaxOpenedBeforeLeaving || !ads)
    {
        const float timer = config != nullptr ? config->ui.defaultCounterGainTimer : 1.5f;
        // After coins the wait covers the counter time plus an extra; without a config that is 1.5
        // s plus kLeaveAfterCoinsExtra.
        StartCoroutine(LeaveCR(p_wasItem ? kLeaveAfterItem : timer + kLeaveAfterCoinsExtra));
        return;
    }
    SlideButtons(true, 0.0f);
    if (keyDisplayShown())
    {
        SlideKeyDisplay(false, 0.0f);
    }
    SetCanClick(true);
}

// Prefers the scene of this panel's UI manager and falls back to the application's current one if
// either link is null.
ASceneManager* ChestRoomPanel::SceneManager() const
{
    if (const AUIManager* ui = AUIPanel::UIManager())
    {
        if (ASceneManager* scene = ui->sceneManager())
        {
            return scene;
        }
    }
    return ApplicationManager::currentSceneManager();
}

void ChestRoomPanel::OnClickRewardedKeys()
{
    if (!CanClick() || m_leaving)
    {
        return;
    }
    ASceneManager* scene = SceneManager();
    if (scene == nullptr)
    {
        return;
    }
    // Locked before the request, so an event delivered during the call can unlock the room without
    // being overruled here.
    SetCanClick(false);
    // The event may arrive after the panel is gone, so the callback holds a Ref and checks it
    // rather than capturing `this`.
    Ref<ChestRoomPanel> self(this);
    const bool shown = scene->ShowRewardedVideo(
        [self](RewardedVideoEvent event)
        {
            if (ChestRoomPanel* panel = self.get())
            {
                panel->OnRewardedVideoEvent(event);
            }
        },
        kRewardedPlacement);
    // A video that was not shown cannot be counted on for an event, so the room is unlocked here.
    if (!shown)
    {
        SetCanClick(true);
    }
}

// Unlocks the room on an event but refills the keys on Rewarded alone. After another event the
// offer stays up, to be tried again or declined.
void ChestRoomPanel::OnRewardedVideoEvent(RewardedVideoEvent event)
{
    if (m_leaving)
    {
        return;
    }
    SetCanClick(true);
    if (event != RewardedVideoEvent::Rewarded)
    {
        return;
    }
    // m_usedKeys is left as it is, so KeyUsed still counts the chests opened before the video.
    m_remainingKeys = kKeysPerVisit;
    m_canQuit = false;
    UpdateKeyDisplay();
    SetChestsInteractable(true, true);
    SlideButtons(false, 0.0f);
    SlideKeyDisplay(true, 0.0f);
}

void ChestRoomPanel::OnClickNoThanks()
{
    if (!CanClick() || m_leaving)
    {
        return;
    }
    StartCoroutine(LeaveCR(0.0f));
}

Coroutine ChestRoomPanel::LeaveCR(float p_delay)
{
    // Set before the wait, so taps on the offer and late video events are ignored during the
    // delay; OnEnable clears it for the next visit.
    m_leaving = true;
    SetCanClick(false);
    if (p_delay > 0.0f)
    {
        co_await WaitForSeconds(p_delay);
    }
    AUIManager* ui = AUIPanel::UIManager();
    if (ui == nullptr)
    {
        Log::Warning("ChestRoomPanel", "Leave - no UI manager");
        co_return;
    }
    // The level load is handed over as a callback instead of being run here, and it does nothing
    // without a GameManager.
    ui->OpenPanelWithFade(
        kMainPanelClass,
        []
        {
            if (GameManager* game = GameManager::Instance())
            {
                game->SetTargetLevelAndLoadLevel();
            }
        },
        0.0f, false, true);
}

// An instant hide drops the delay as well. Clicks are locked first, so the room takes none while
// it waits to close.
Coroutine ChestRoomPanel::HidePanelCR(float p_delay, bool p_instant)
{
    SetCanClick(false);
    if (!p_instant && p_delay > 0.0f)
    {
        co_await WaitForSeconds(p_delay);
    }
    SetContainerVisible(false, p_instant);
    OnHideFinished();
}

} // namespace Corvel::UI
