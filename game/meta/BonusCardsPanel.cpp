/*
 * Runs the bonus card screen from the first pick to leaving for the menu. A click on a card draws
 * all three contents, then coroutines turn the other cards, zoom the chosen one and wait for its
 * animation event before the take button answers. Taking pays at once and plays the exit; with ads
 * on, the remaining cards are offered for a video and re-enter the same zoom and take path. The
 * selected card, the drawn item and the click lock are shared by these steps: a step that starts
 * an animation locks clicks, and the step that ends it unlocks them.
 */
#include "game/meta/BonusCardsPanel.h"

#include <algorithm>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/ads/AAdsAgent.h"
#include "game/app/ASceneManager.h"
#include "game/app/AStoreRatingPrompt.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/match/GameManager.h"
#include "game/ui/AUIManager.h"
#include "game/ui/PushButton.h"

namespace Corvel::UI
{

namespace
{
// A missing config counts as ads off, so TakeCR then leaves after the first card.
bool AdsEnabled()
{
    const GameConfig* config = ApplicationManager::configOrNull();
    return config != nullptr && config->application.enableAds;
}

/// An amount drawn uniformly from a designer list; an empty list is a content fault, reported by
/// its field name, and pays nothing rather than reading past the list.
std::int32_t Amount(const std::vector<int>& amounts, const char* field, Random& random)
{
    if (amounts.empty())
    {
        Log::Error("BonusCardsPanel",
                   std::string("GameConfig.json: ui.") + field + " is empty; the card pays 0");
        return 0;
    }
    // The index relies on Range excluding its upper bound: a list of 3 amounts gives 0, 1 or 2.
    return amounts[static_cast<std::size_t>(random.Range(0, static_cast<int>(amounts.size())))];
}

// Lets callers pass an unset reference straight from get(): null is skipped.
void SetShown(const Component* component, bool shown)
{
    if (component != nullptr)
    {
        component->gameObject().SetActive(shown);
    }
}
} // namespace

void BonusCardsPanel::Fields(FieldVisitor& v)
{
    AUIPanel::Fields(v);
    v("m_bannerMaskRectTfm", m_bannerMaskRectTfm);
    v("m_bonusCardArray", m_bonusCardArray);
    // DrawContents produces exactly kCardCount contents, one for each slot, so a different number
    // of cards is reported as a layout fault.
    v.Require("m_bonusCardArray", m_bonusCardArray.size() == kCardCount, "three cards");
    v("m_zoomedCardParent", m_zoomedCardParent);
    v("m_zoomModal", m_zoomModal);
    v("m_revealPSArray", m_revealPSArray);
    v("m_claimPS", m_claimPS);
    v("m_zoomBtnCanvasGroup", m_zoomBtnCanvasGroup);
    v("m_zoomBtnContainerRect", m_zoomBtnContainerRect);
    v("m_autoEquipBtn", m_autoEquipBtn);
    v("m_autoEquipTickGO", m_autoEquipTickGO);
    v("m_getBtn", m_getBtn);
    v("m_continueBtn", m_continueBtn);
    v("m_continueBtnText", m_continueBtnText);
}

// Deals one item, one big and one small card, and the two rolls only decide which of them the
// chosen card gets. Without an item its place is taken by a second big reward, so the result is
// two big and one small. The order of the draws from random is fixed (side, gem roll if needed,
// amounts), so a seeded generator repeats a deal only while that order is kept.
BonusCardsPanel::Contents BonusCardsPanel::DrawContents(int chosen, float itemRoll, bool hasItem,
                                                        const UISettings& settings, Random& random)
{
    const auto& small = settings.bonusCardGemSmallRewardAvailableArray;
    const auto& big = settings.bonusCardGemBigRewardAvailableArray;
    const CardContent item =
        hasItem ? CardContent{ECardRewardType::ITEM, 0} : CardContent{ECardRewardType::BIG_SOFT, 0};
    auto itemOrBig = [&]
    {
        // The item card carries no amount; only its big coin substitute draws one.
        CardContent content = item;
        if (content.type == ECardRewardType::BIG_SOFT)
        {
            content.gemValue = Amount(big, "bonusCardGemBigRewardAvailableArray", random);
        }
        return content;
    };
    auto bigCard = [&]
    {
        return CardContent{ECardRewardType::BIG_SOFT,
                           Amount(big, "bonusCardGemBigRewardAvailableArray", random)};
    };
    auto smallCard = [&]
    {
        return CardContent{ECardRewardType::SMALL_SOFT,
                           Amount(small, "bonusCardGemSmallRewardAvailableArray", random)};
    };

    // An index out of range is pulled to the nearest card, for example 5 becomes 2, so the array
    // accesses below stay in bounds.
    chosen = std::clamp(chosen, 0, kCardCount - 1);
    std::array<int, 2> others{};
    for (int i = 0, n = 0; i < kCardCount; ++i)
    {
        if (i != chosen)
        {
            others[static_cast<std::size_t>(n++)] = i;
        }
    }
    Contents contents{};
    // Decides which unchosen card gets which leftover. With chosen 1 the others are {0, 2}; pick 1
    // makes first 2 and last 0.
    const int pick = random.Range(0, 2);
    const auto first = static_cast<std::size_t>(others[static_cast<std::size_t>(pick)]);
    const auto last = static_cast<std::size_t>(others[static_cast<std::size_t>(1 - pick)]);
    // An item hit gives the chosen card the item, or the big substitute. Otherwise a second roll,
    // drawn only here, chooses between big and small, and the item ends up on one of the other
    // cards.
    if (itemRoll <= settings.bonusCardItemDropRate)
    {
        contents[static_cast<std::size_t>(chosen)] = itemOrBig();
        contents[first] = bigCard();
        contents[last] = smallCard();
        return contents;
    }
    if (random.value() <= settings.bonusCardGemBestGemDropRate)
    {
        contents[static_cast<std::size_t>(chosen)] = bigCard();
        contents[first] = smallCard();
    }
    else
    {
        contents[static_cast<std::size_t>(chosen)] = smallCard();
        contents[first] = bigCard();
    }
    contents[last] = itemOrBig();
    return contents;
}

// Records the layout values that ResetPanel and the tweens later overwrite: full banner size,
// modal colour and button position. It has to run before the first ResetPanel, which sets the
// banner height to 0 and the modal to its clear colour.
void BonusCardsPanel::Awake()
{
    if (const RectTransform* mask = m_bannerMaskRectTfm.get())
    {
        m_maskSizeDelta = mask->sizeDelta;
    }
    if (const Image* modal = m_zoomModal.get())
    {
        m_zoomModalColor = modal->color;
        // Same colour with alpha 0, so the fade changes only the opacity and not the tint.
        m_zoomModalClearColor = glm::vec4(glm::vec3(modal->color), 0.0f);
    }
    if (const RectTransform* buttons = m_zoomBtnContainerRect.get())
    {
        m_btnGroupPos = buttons->anchoredPosition;
    }
    // The card events are static and these subscriptions last until OnDestroy, even while the
    // panel is disabled. That is why the three handlers check activeInHierarchy themselves.
    m_revealSub =
        BonusCard::onClickAndRevealAction.Subscribe([this](int index) { OnFirstChoiceRevealed(index); });
    m_freeRVSub =
        BonusCard::onTryGetFreeRVAction.Subscribe([this](BonusCard* card) { OnClickGetFreeRV(card); });
    m_zoomSub = BonusCard::onCardZoomFinishedAction.Subscribe([this] { OnCardZoomFinished(); });
    if (PushButton* get = m_getBtn.get())
    {
        m_getClick = get->onClick.Subscribe([this] { OnClickGet(); });
    }
    if (PushButton* next = m_continueBtn.get())
    {
        m_continueClick = next->onClick.Subscribe([this] { OnClickContinue(); });
    }
    if (PushButton* equip = m_autoEquipBtn.get())
    {
        m_autoEquipClick = equip->onClick.Subscribe([this] { OnClickAutoEquip(); });
    }
    AUIPanel::Awake();
}

// The reset comes first because it clears the previous selection; clicks are then open at once, so
// a card can be picked while the wave is still running.
void BonusCardsPanel::OnEnable()
{
    ResetPanel();
    StartCoroutine(BounceWaveCR());
    SetCanClick(true);
}

void BonusCardsPanel::OnDisable()
{
    KillTweens();
}

// The static card events outlive this panel and the handlers capture a raw this, so the
// subscriptions have to be dropped here.
void BonusCardsPanel::OnDestroy()
{
    KillTweens();
    m_revealSub = {};
    m_freeRVSub = {};
    m_zoomSub = {};
    m_getClick = {};
    m_continueClick = {};
    m_autoEquipClick = {};
}

// Lists each tween member of the panel; a new one has to be added here too, or it keeps running on
// a disabled panel.
void BonusCardsPanel::KillTweens()
{
    for (Tween* tween : {&m_zoomBtnMoveTween, &m_zoomBtnFadeTween, &m_zoomModalFadeTween, &m_cardMoveTween,
                         &m_textColorTween, &m_bannerTween})
    {
        tween->Kill();
    }
}

// Puts the panel back to its state before a pick. The banner keeps its width but gets height 0,
// from which ShowPanelCR unrolls it.
void BonusCardsPanel::ResetPanel()
{
    KillTweens();
    m_leaving = false;
    if (RectTransform* mask = m_bannerMaskRectTfm.get())
    {
        mask->sizeDelta = glm::vec2(m_maskSizeDelta.x, 0.0f);
    }
    m_tempTextColor = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
    if (Text* text = m_continueBtnText.get())
    {
        text->color = m_tempTextColor;
    }
    // Hiding this button also re-arms the extra offers, since TakeCR reads its active state to
    // tell whether they were already made.
    SetShown(m_continueBtn.get(), false);
    if (Image* modal = m_zoomModal.get())
    {
        modal->color = m_zoomModalClearColor;
        modal->gameObject().SetActive(false);
    }
    if (FadeGroup* group = m_zoomBtnCanvasGroup.get())
    {
        group->alpha = 0.0f;
        group->gameObject().SetActive(false);
    }
    // An empty selection is what lets OnFirstChoiceRevealed accept a click again.
    m_currentCardSelected = {};
    m_currentItemReward.reset();
}

// Starts the idle bob card by card, at 0.1, 0.25 and 0.4 s, so the cards move out of step. An
// unset slot still uses up its stagger.
Coroutine BonusCardsPanel::BounceWaveCR()
{
    co_await WaitForSeconds(kBounceWaveDelay);
    for (const auto& card : m_bonusCardArray)
    {
        if (BonusCard* bonus = card.get())
        {
            bonus->SetLoopBounce(true);
        }
        co_await WaitForSeconds(kBounceWaveStagger);
    }
}

// Unrolls the banner from its current height to the size recorded in Awake, which also drops the
// growth added by ShowExtraOffersCR in an earlier showing.
Coroutine BonusCardsPanel::ShowPanelCR(float p_delay, bool p_instant)
{
    if (p_delay != 0.0f)
    {
        co_await WaitForSeconds(p_delay);
    }
    SetContainerVisible(true, p_instant);
    if (RectTransform* mask = m_bannerMaskRectTfm.get())
    {
        m_bannerTween.Kill();
        m_bannerTween = DOSizeDelta(*mask, m_maskSizeDelta, kBannerShowDuration).SetEase(Ease::OutQuad);
    }
}

// A hide that is not instant keeps the panel visible for m_hideDuration and then cuts it in one
// step. OnHideFinished comes last, after the container is hidden.
Coroutine BonusCardsPanel::HidePanelCR(float p_delay, bool p_instant)
{
    if (p_delay != 0.0f)
    {
        co_await WaitForSeconds(p_delay);
    }
    if (!p_instant)
    {
        co_await WaitForSeconds(m_hideDuration);
    }
    SetContainerVisible(false, true);
    OnHideFinished();
}

// The injected generator is held by a plain pointer, so it has to outlive its use here.
Random& BonusCardsPanel::RandomSource() const
{
    return m_random != nullptr ? *m_random : Random::Shared();
}

// Draws the item even when the roll will not give it to the chosen card, because one of the other
// cards then holds it and can be taken later for a video.
void BonusCardsPanel::DrawCardsContent(int p_chosen)
{
    Random& random = RandomSource();
    // Taken before any other draw, since DrawContents expects the first uniform value as its
    // itemRoll.
    const float roll = random.value();
    GameDatas* datas = gameData();
    m_currentItemReward.reset();
    if (datas != nullptr && datas->HasRandomUnlockableContentRemaining())
    {
        if (const UnlockableContent* drawn = datas->SelectRandomUnlockableContent().content)
        {
            m_currentItemReward = *drawn;
        }
    }
    const GameConfig* config = ApplicationManager::configOrNull();
    // Stands in for the settings when no config is loaded.
    const UISettings defaults;
    const Contents contents = DrawContents(p_chosen, roll, m_currentItemReward.has_value(),
                                           config != nullptr ? config->ui : defaults, random);
    for (std::size_t i = 0; i < m_bonusCardArray.size() && i < contents.size(); ++i)
    {
        BonusCard* card = m_bonusCardArray[i].get();
        if (card == nullptr)
        {
            continue;
        }
        // A card stores only its type and amount. The item itself stays in m_currentItemReward,
        // and one is enough because a deal has at most one ITEM card.
        card->rewardType = contents[i].type;
        card->gemValue = contents[i].gemValue;
        if (contents[i].type == ECardRewardType::ITEM && m_currentItemReward)
        {
            card->SetItemIcon(TextureLibrary::Find(m_currentItemReward->icon.name));
        }
    }
}

// Accepts only the first pick of a showing; once a card is selected, the others are reached
// through OnClickGetFreeRV. The contents are drawn before RevealCR starts because the flips show
// them. Clicks stay locked until OnCardZoomFinished.
void BonusCardsPanel::OnFirstChoiceRevealed(int p_index)
{
    if (!gameObject().activeInHierarchy() || !CanClick() || m_currentCardSelected.get() != nullptr ||
        p_index < 0 || p_index >= static_cast<int>(m_bonusCardArray.size()))
    {
        return;
    }
    SetCanClick(false);
    DrawCardsContent(p_index);
    m_currentCardSelected = m_bonusCardArray[static_cast<std::size_t>(p_index)];
    StartCoroutine(RevealCR(m_currentCardSelected));
}

void BonusCardsPanel::ShowModal()
{
    if (Image* modal = m_zoomModal.get())
    {
        // The modal has to be active for its fade to be seen; the fade starts from whatever colour
        // it has now.
        modal->gameObject().SetActive(true);
        m_zoomModalFadeTween.Kill();
        m_zoomModalFadeTween = DOColor(*modal, m_zoomModalColor, kModalFadeDuration);
    }
}

// Hands the card from its row to the zoomed parent without a visible jump, then tweens it to the
// parent's origin.
void BonusCardsPanel::MoveToZoom(BonusCard& p_card)
{
    RectTransform* card = p_card.m_cardTfm.get();
    RectTransform* zoomed = m_zoomedCardParent.get();
    if (card == nullptr || zoomed == nullptr)
    {
        return;
    }
    // The card starts from where it is on screen, in the zoomed parent's space.
    const glm::mat4 cardToPanel = RectTransform::MatrixTo(card->gameObject(), &gameObject());
    const glm::mat4 zoomedToPanel = RectTransform::MatrixTo(zoomed->gameObject(), &gameObject());
    // Takes the card's origin to panel space and from there into the zoomed parent's space. With
    // the parent at (0, 180) scaled by 1.5 and the card at (-330, 60), this gives (-220, -80). It
    // has to be worked out before SetParent, which changes the card's matrix.
    const glm::vec4 from = glm::inverse(zoomedToPanel) * cardToPanel * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    card->transform().SetParent(&zoomed->transform(), false);
    card->anchoredPosition = glm::vec2(from);
    m_cardMoveTween.Kill();
    m_cardMoveTween = DOAnchorPos(*card, glm::vec2(0.0f), kCardMoveDuration).SetEase(Ease::OutQuad);
}

// Turns the other two cards at 0.15 and 0.3 s, then zooms the chosen one at 0.8 s. The card is
// passed as a Ref and looked up again after the waits, since it may be gone by then.
Coroutine BonusCardsPanel::RevealCR(Ref<BonusCard> p_chosen)
{
    if (BonusCard* chosen = p_chosen.get())
    {
        chosen->QuickBounce();
    }
    for (const auto& other : m_bonusCardArray)
    {
        if (other.get() == p_chosen.get())
        {
            continue;
        }
        co_await WaitForSeconds(kFlipStagger);
        if (BonusCard* card = other.get())
        {
            card->SimpleFlipCard();
        }
    }
    co_await WaitForSeconds(kZoomDelay);
    ShowModal();
    if (BonusCard* chosen = p_chosen.get())
    {
        MoveToZoom(*chosen);
        chosen->FlipAndGetCard();
    }
}

// Reached at the end of both kinds of zoom, the first pick and a card won by video. It unlocks
// clicks and brings in the take buttons.
void BonusCardsPanel::OnCardZoomFinished()
{
    BonusCard* card = m_currentCardSelected.get();
    if (card == nullptr || !gameObject().activeInHierarchy())
    {
        return;
    }
    SetCanClick(true);
    // The reward type is the index of its effect, so m_revealPSArray has to follow the enum order;
    // a shorter array just plays nothing.
    const auto type = static_cast<std::size_t>(card->rewardType);
    if (type < m_revealPSArray.size())
    {
        if (ParticleSystem* effect = m_revealPSArray[type].get())
        {
            effect->Stop();
            effect->Play();
        }
    }
    const bool item = card->rewardType == ECardRewardType::ITEM;
    SetShown(m_autoEquipBtn.get(), item);
    if (GameObject* tick = m_autoEquipTickGO.get(); tick != nullptr && item)
    {
        // Equipping is preselected each time an item is shown; the player can switch it off.
        tick->SetActive(true);
    }
    if (FadeGroup* group = m_zoomBtnCanvasGroup.get())
    {
        // Ends a fade left over from TakeCR, whose completion would otherwise switch the group off
        // again after it is shown here.
        m_zoomBtnFadeTween.Kill();
        group->gameObject().SetActive(true);
        group->alpha = 1.0f;
    }
    if (RectTransform* buttons = m_zoomBtnContainerRect.get())
    {
        m_zoomBtnMoveTween.Kill();
        // The buttons start 300 units above their place and slide down: a designer y of -560
        // starts at -260.
        buttons->anchoredPosition = m_btnGroupPos + glm::vec2(0.0f, kZoomBtnOffset);
        m_zoomBtnMoveTween =
            DOAnchorPos(*buttons, m_btnGroupPos, kZoomBtnMoveDuration).SetEase(Ease::OutQuad);
    }
}

// The tick's own active flag is the stored choice. It is read with activeSelf, so a hidden parent
// does not change the answer; without a tick nothing is equipped.
bool BonusCardsPanel::autoEquip() const
{
    const GameObject* tick = m_autoEquipTickGO.get();
    return tick != nullptr && tick->activeSelf();
}

void BonusCardsPanel::OnClickAutoEquip()
{
    if (GameObject* tick = m_autoEquipTickGO.get(); tick != nullptr && CanClick())
    {
        tick->SetActive(!tick->activeSelf());
    }
}

// Pays the reward right at the click, before any animation. isClaimed is set only later in TakeCR,
// so until then the click lock is what stops a second payment.
void BonusCardsPanel::OnClickGet()
{
    BonusCard* card = m_currentCardSelected.get();
    if (card == nullptr || !CanClick() || card->isClaimed)
    {
        return;
    }
    SetCanClick(false);
    if (card->rewardType == ECardRewardType::ITEM)
    {
        if (GameDatas* datas = gameData(); datas != nullptr && m_currentItemReward)
        {
            datas->UnlockContent(*m_currentItemReward);
            if (autoEquip())
            {
                datas->SetCurrentUnlockableContent(*m_currentItemReward);
            }
            // Coins schedule the save themselves; an item has to ask for it.
            ApplicationManager::SaveGameDatas();
        }
    }
    else
    {
        // The clamp has to come before the cast: -5 turned into an unsigned 64-bit value would pay
        // 18446744073709551611.
        ApplicationManager::AddSoftCurrency(static_cast<std::uint64_t>(std::max(0, card->gemValue)));
    }
    StartCoroutine(TakeCR(m_currentCardSelected));
}

// Plays the take, then decides whether to go on. The card bounces at 0 s, flies from 0.5 s and the
// decision falls at 0.85 s, while the 0.6 s flight is still finishing. Clicks stay locked
// throughout and are reopened only if an unclaimed card remains.
Coroutine BonusCardsPanel::TakeCR(Ref<BonusCard> p_card)
{
    if (BonusCard* card = p_card.get())
    {
        card->QuickBounce();
    }
    if (ParticleSystem* claim = m_claimPS.get())
    {
        claim->Stop();
        claim->Play();
    }
    co_await WaitForSeconds(kClaimWait);
    if (Image* modal = m_zoomModal.get())
    {
        m_zoomModalFadeTween.Kill();
        // The completion holds a Ref and not the raw pointer, because the image may be destroyed
        // before the fade ends.
        Ref<Image> target(modal);
        m_zoomModalFadeTween = DOColor(*modal, m_zoomModalClearColor, kModalFadeDuration)
                                   .OnComplete(
                                       [target]
                                       {
                                           if (Image* image = target.get())
                                           {
                                               image->gameObject().SetActive(false);
                                           }
                                       });
    }
    if (FadeGroup* group = m_zoomBtnCanvasGroup.get())
    {
        m_zoomBtnFadeTween.Kill();
        Ref<FadeGroup> target(group);
        m_zoomBtnFadeTween = DOFade(*group, 0.0f, kZoomBtnFadeDuration)
                                 .SetEase(Ease::Linear)
                                 .OnComplete(
                                     [target]
                                     {
                                         if (FadeGroup* faded = target.get())
                                         {
                                             faded->gameObject().SetActive(false);
                                         }
                                     });
    }
    if (BonusCard* card = p_card.get())
    {
        if (RectTransform* rect = card->m_cardTfm.get())
        {
            m_cardMoveTween.Kill();
            // Keeps x and raises only y, so the card leaves straight up.
            m_cardMoveTween =
                DOAnchorPos(*rect, glm::vec2(rect->anchoredPosition.x, kCardFlyY), kCardFlyDuration)
                    .SetEase(Ease::InSine);
        }
    }
    co_await WaitForSeconds(kAfterFlyWait);
    if (!AdsEnabled())
    {
        Leave();
        co_return;
    }
    // An active continue button means the offers were already made in this showing, so they run
    // after the first taken card only.
    const PushButton* next = m_continueBtn.get();
    if (next == nullptr || !next->gameObject().activeSelf())
    {
        // Awaited to the end, so clicks stay locked until the video buttons and the continue
        // button are out.
        co_await ShowExtraOffersCR(p_card);
    }
    if (BonusCard* card = p_card.get())
    {
        card->isClaimed = true;
    }
    // An unset slot counts as claimed; otherwise it would keep the panel from leaving by itself.
    const bool allClaimed =
        std::all_of(m_bonusCardArray.begin(), m_bonusCardArray.end(),
                    [](const Ref<BonusCard>& card) { return card.get() == nullptr || card->isClaimed; });
    if (allClaimed)
    {
        Leave();
    }
    else
    {
        SetCanClick(true);
    }
}

// Tries an interstitial, widens the banner, then brings out the video buttons at 0 and 0.2 s and
// the continue button at 0.4 s.
Coroutine BonusCardsPanel::ShowExtraOffersCR(Ref<BonusCard> p_taken)
{
    ASceneManager* scene = SceneManager();
    const bool interstitial = scene != nullptr && scene->ShowInterstitial(kInterstitialPlacement);
    const GameDatas* datas = gameData();
    // The rating prompt is asked for only when no interstitial was shown, so the two do not appear
    // together. Progression 5 qualifies, 4 does not.
    if (!interstitial && datas != nullptr && datas->levelProgression() >= kRatingPromptLevelProgression)
    {
        if (AStoreRatingPrompt* prompt = ApplicationManager::ratingPrompt())
        {
            prompt->RequestShow();
        }
    }
    if (RectTransform* mask = m_bannerMaskRectTfm.get())
    {
        m_bannerTween.Kill();
        m_bannerTween =
            DOSizeDelta(*mask, mask->sizeDelta + glm::vec2(0.0f, kBannerGrowth), kBannerGrowDuration)
                .SetEase(Ease::OutQuad);
    }
    bool first = true;
    for (const auto& other : m_bonusCardArray)
    {
        if (other.get() == p_taken.get())
        {
            continue;
        }
        if (!first)
        {
            co_await WaitForSeconds(kRVBtnStagger);
        }
        first = false;
        if (BonusCard* card = other.get())
        {
            card->ShowRVBtn();
        }
    }
    co_await WaitForSeconds(kRVBtnStagger);
    SetShown(m_continueBtn.get(), true);
    if (Text* text = m_continueBtnText.get())
    {
        m_textColorTween.Kill();
        // The label starts at alpha 0 from ResetPanel and stops at 0.7, not fully opaque.
        m_textColorTween = DOFade(*text, kContinueTextAlpha, kContinueTextFade).SetEase(Ease::Linear);
    }
}

void BonusCardsPanel::OnClickGetFreeRV(BonusCard* p_card)
{
    if (p_card == nullptr || p_card->isClaimed || !gameObject().activeInHierarchy() || !CanClick())
    {
        return;
    }
    // Selected before the request, because the video callback carries only the event and finds its
    // card through this member.
    m_currentCardSelected = Ref<BonusCard>(p_card);
    ASceneManager* scene = SceneManager();
    if (scene == nullptr)
    {
        return;
    }
    // The callback may come after the panel is destroyed, so it holds a Ref and checks it.
    Ref<BonusCardsPanel> self(this);
    // Nothing else is pressed while the video plays; a request that shows nothing changes nothing.
    SetCanClick(false);
    const bool shown = scene->ShowRewardedVideo(
        [self](RewardedVideoEvent event)
        {
            if (BonusCardsPanel* panel = self.get())
            {
                panel->OnRewardedVideoEvent(event);
            }
        },
        kRewardedPlacement);
    if (!shown)
    {
        SetCanClick(true);
    }
}

void BonusCardsPanel::OnRewardedVideoEvent(RewardedVideoEvent p_event)
{
    switch (p_event)
    {
    case RewardedVideoEvent::Rewarded:
        if (BonusCard* card = m_currentCardSelected.get();
            card != nullptr && gameObject().activeInHierarchy())
        {
            // The card is already face up, so it zooms without a turn. Nothing is paid here:
            // OnCardZoomFinished brings back the take button and OnClickGet pays.
            SetCanClick(false);
            ShowModal();
            MoveToZoom(*card);
            card->ZoomAlreadyFlippedCard();
        }
        break;
    case RewardedVideoEvent::Failed:
        // The card keeps its video button: another press asks again.
        SetCanClick(true);
        break;
    case RewardedVideoEvent::Closed:
        break;
    }
}

void BonusCardsPanel::OnClickContinue()
{
    if (CanClick())
    {
        Leave();
    }
}

// Reached from TakeCR and from the continue button; the flag lets only the first call through
// until ResetPanel clears it.
void BonusCardsPanel::Leave()
{
    if (m_leaving)
    {
        return;
    }
    m_leaving = true;
    SetCanClick(false);
    AUIManager* ui = AUIPanel::UIManager();
    if (ui == nullptr)
    {
        Log::Warning("BonusCardsPanel", "Leave() - no UI manager");
        return;
    }
    // The callback captures nothing from the panel and looks up the game when it runs, so it does
    // not depend on the panel still existing.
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

// Prefers the UI manager's scene manager and falls back to the application's current one. The
// result can still be null, which both callers check.
ASceneManager* BonusCardsPanel::SceneManager() const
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

} // namespace Corvel::UI
