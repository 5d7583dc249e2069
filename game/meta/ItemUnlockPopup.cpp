/*
 * Runs one reward popup from opening to closing. OnEnable resets the reused object, Init chooses
 * between an item and the coin gift and between the plain and the video claim, and the show
 * coroutine animates it in. Both claim paths meet in GetRewards, which grants at most once per
 * opening, saves and asks for the close; declining closes without a grant. m_hasItem decides what
 * is shown and what is granted, while the CanClick flag and m_granted keep clicks and late video
 * reports from acting twice.
 */
#include "game/meta/ItemUnlockPopup.h"

#include <cstddef>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/app/UnlockableContent.h"
#include "game/meta/LosePopup.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/MainSceneUIManager.h"
#include "game/ui/PushButton.h"
#include "game/ui/hud/BannerAnimator.h"

namespace Corvel
{
namespace
{
// Joins the type's name and the suffix. An index past the known names falls back to "Shop", so the
// suffix "ClaimBtn_RV" then gives "ItemUnlockPopup_ShopType_ClaimBtn_RV".
std::string PopupName(ClaimType type, const char* suffix)
{
    const auto names = EnumNames(type);
    const auto index = static_cast<std::size_t>(type);
    const std::string_view name = index < names.size() ? names[index] : std::string_view("Shop");
    return "ItemUnlockPopup_" + std::string(name) + "Type_" + suffix;
}

// An empty or expired reference is skipped, which lets callers pass optional parts unchecked.
void SetActive(const Ref<GameObject>& object, bool active)
{
    if (GameObject* o = object.get())
    {
        o->SetActive(active);
    }
}

// Clears the particles still alive from an earlier run before playing, so each burst starts from
// nothing.
void Restart(const Ref<ParticleSystem>& particles)
{
    if (ParticleSystem* ps = particles.get())
    {
        ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
        ps->Play();
    }
}
} // namespace

std::string ItemUnlockPopup::AutoEquipBtnName(ClaimType type)
{
    return PopupName(type, "autoEquipBtn");
}

std::string ItemUnlockPopup::ClaimBtnName(ClaimType type)
{
    return PopupName(type, "SimpleClaimBtn");
}

std::string ItemUnlockPopup::ClaimRVBtnName(ClaimType type)
{
    return PopupName(type, "ClaimBtn_RV");
}

std::string ItemUnlockPopup::LoseItBtnName(ClaimType type)
{
    return PopupName(type, "NoThanksBtn");
}

// Visits the base's fields first, then the wired parts and the show curve. Per-opening state such
// as m_claimType or m_granted is not visited.
void ItemUnlockPopup::Fields(FieldVisitor& v)
{
    AUIPopup::Fields(v);
    v("m_modalImg", m_modalImg);
    v("m_mainContainerRectTfm", m_mainContainerRectTfm);
    v("m_showCurve", m_showCurve);
    v("m_openPS", m_openPS);
    v("m_classicTitleGO", m_classicTitleGO);
    v("m_oneTimeOfferTitleGO", m_oneTimeOfferTitleGO);
    v("m_icon", m_icon);
    v("m_softCurrencyContainer", m_softCurrencyContainer);
    v("m_softCounter", m_softCounter);
    v("m_claimPS", m_claimPS);
    v("m_autoEquipBtn", m_autoEquipBtn);
    v("m_tickAutoEquipGO", m_tickAutoEquipGO);
    v("m_claimRVBtn", m_claimRVBtn);
    v("m_simpleClaimBtn", m_simpleClaimBtn);
    v("m_loseItBtn", m_loseItBtn);
}

void ItemUnlockPopup::Awake()
{
    // Optional buttons may be missing and are then left unsubscribed. The handlers capture `this`,
    // so each subscription is kept in a member that OnDestroy resets.
    const auto bind = [](Subscription& slot, const Ref<UI::PushButton>& button, auto handler)
    {
        if (UI::PushButton* b = button.get())
        {
            slot = b->onClick.Subscribe(handler);
        }
    };
    bind(m_autoEquipClick, m_autoEquipBtn, [this] { OnClickEquipBtn(); });
    bind(m_claimRVClick, m_claimRVBtn, [this] { OnClickClaimBtn(); });
    bind(m_simpleClaimClick, m_simpleClaimBtn, [this] { OnClickSimpleClaimBtn(); });
    bind(m_loseItClick, m_loseItBtn, [this] { OnClickLoseBtn(); });
    // The names are built once for every ClaimType. Init reads them through NameFor, so it has to
    // run after Awake; before that the entries are empty strings.
    for (std::size_t i = 0; i < kClaimTypeCount; ++i)
    {
        const auto type = static_cast<ClaimType>(i);
        m_autoEquipBtnNames[i] = AutoEquipBtnName(type);
        m_claimBtnNames[i] = ClaimBtnName(type);
        m_claimRVBtnNames[i] = ClaimRVBtnName(type);
        m_loseItBtnNames[i] = LoseItBtnName(type);
    }
    RememberModalColor();
}

void ItemUnlockPopup::RememberModalColor()
{
    // The UI manager may reset a popup before it ever wakes: the designer colour is taken before
    // the first reset clears its alpha.
    if (const UI::Image* modal = m_modalImg.get(); modal != nullptr && !m_modalColorKnown)
    {
        m_modalColor = modal->color;
        m_modalColorKnown = true;
    }
}

// Drops the click handlers and stops the tweens, so that neither calls into or animates a popup
// that is going away.
void ItemUnlockPopup::OnDestroy()
{
    for (Subscription* slot : {&m_autoEquipClick, &m_claimRVClick, &m_simpleClaimClick, &m_loseItClick})
    {
        slot->Reset();
    }
    m_modalTween.Kill();
    m_containerTween.Kill();
    m_itemScaleTween.Kill();
}

// Prepares a fresh opening. Clearing m_granted lets the reused popup grant again, and auto-equip
// goes back to on, whatever the player chose last time. "No thanks" starts hidden; Init decides
// whether it will appear.
void ItemUnlockPopup::OnEnable()
{
    AUIPopup::OnEnable();
    ResetToHiddenValue();
    m_granted = false;
    if (m_autoEquipBtn)
    {
        SetAutoEquip(true);
    }
    LosePopup::SetShown(m_loseItBtn.get(), false);
}

// Each tween is killed before its target is written, otherwise a running one would overwrite the
// reset value on its next step. The backdrop goes to alpha 0 and the body to scale 0, the values
// from which ShowPopupCR animates.
void ItemUnlockPopup::ResetToHiddenValue()
{
    RememberModalColor();
    m_modalTween.Kill();
    if (UI::Image* modal = m_modalImg.get())
    {
        modal->color = m_modalColor;
        modal->color.a = 0.0f;
    }
    m_containerTween.Kill();
    if (UI::RectTransform* body = m_mainContainerRectTfm.get())
    {
        body->transform().SetLocalScale(glm::vec3(0.0f));
    }
    m_itemScaleTween.Kill();
    // A punch killed halfway can leave the reward at an odd scale, so both possible targets go
    // back to 1.
    if (GameObject* container = m_softCurrencyContainer.get())
    {
        container->transform().SetLocalScale(glm::vec3(1.0f));
    }
    if (UI::Image* icon = m_icon.get())
    {
        icon->transform().SetLocalScale(glm::vec3(1.0f));
    }
}

// The tick object's own active flag is the setting; there is no separate bool to keep in step.
// Without a tick object the answer is false, and an item is then unlocked but not equipped.
bool ItemUnlockPopup::AutoEquip() const
{
    const GameObject* tick = m_tickAutoEquipGO.get();
    return tick != nullptr && tick->activeSelf();
}

void ItemUnlockPopup::SetAutoEquip(bool on)
{
    SetActive(m_tickAutoEquipGO, on);
}

const std::string& ItemUnlockPopup::NameFor(const Names& names) const
{
    const auto index = static_cast<std::size_t>(m_claimType);
    // A type outside the table uses the first entry instead of reading past the array.
    return names[index < kClaimTypeCount ? index : 0];
}

void ItemUnlockPopup::Rename(UI::PushButton* button, const std::string& name)
{
    if (button == nullptr)
    {
        return;
    }
    GameObject& object = button->gameObject();
    // A drawn button's soft shadow is its sibling named after it: it follows the new name so that
    // showing and hiding the button takes the shadow along.
    if (Transform* parent = object.transform().parent())
    {
        // The lookup needs the button's old name, so the shadow is renamed before the button. Done
        // the other way round, the shadow would not be found. As both change together, the next
        // opening's rename finds the pair again.
        if (GameObject* shadow = parent->gameObject().Find(object.name() + "Shadow"))
        {
            shadow->SetName(name + "Shadow");
        }
    }
    object.SetName(name);
}

// Fills the popup for one opening and can be called again on the same object, so every choice is
// set in both directions rather than only switched on.
void ItemUnlockPopup::Init(ClaimType _popupType, const UnlockableContent* _content,
                           UI::MainSceneUIManager* _uiManager, bool _isOneTimeOffer, bool _noRVClaim)
{
    m_uiManager = Ref<UI::MainSceneUIManager>(_uiManager);
    m_claimType = _popupType;
    SetActive(m_oneTimeOfferTitleGO, _isOneTimeOffer);
    SetActive(m_classicTitleGO, !_isOneTimeOffer);

    const GameConfig* config = ApplicationManager::configOrNull();
    const GameDatas* datas = ApplicationManager::datasOrNull();
    // Cleared first, so an item from an earlier opening can't be granted. It turns true only if
    // there is content, the game data exists and the catalogue returns an index of 0 or more;
    // every other case becomes the coin gift.
    m_hasItem = false;
    if (_content != nullptr && datas != nullptr)
    {
        m_unlockItemType = _content->unlockableContentType;
        m_unlockableContentId = datas->GetContentIndex(*_content);
        if (m_unlockableContentId < 0)
        {
            Log::Error("ItemUnlockPopup",
                       "the item to unlock is not in the catalogue; offering the coin gift");
        }
        else
        {
            m_hasItem = true;
        }
    }
    if (m_hasItem)
    {
        if (UI::Image* icon = m_icon.get())
        {
            icon->gameObject().SetActive(true);
            icon->sprite = BannerAnimator::CharacterIcon(*_content);
        }
        SetActive(m_softCurrencyContainer, false);
    }
    else
    {
        // Also wipes the negative result of a failed lookup or the id left by the previous
        // opening.
        m_unlockableContentId = -1;
        if (UI::Image* icon = m_icon.get())
        {
            icon->gameObject().SetActive(false);
        }
        SetActive(m_softCurrencyContainer, true);
        if (CurrencyCounter* counter = m_softCounter.get())
        {
            // GetRewards reads the same config value, so the amount shown is the amount added.
            // Without a config both are 0.
            const std::uint64_t gift = config != nullptr ? config->meta.dailySoftCurrencyGiftValue : 0;
            counter->SetCurrencyInstant(static_cast<float>(gift), "", true, "0");
        }
    }

    if (UI::PushButton* autoEquip = m_autoEquipBtn.get())
    {
        LosePopup::SetShown(autoEquip, m_hasItem);
        Rename(autoEquip, NameFor(m_autoEquipBtnNames));
    }

    // The video claim needs all three: the caller allows it, a config is present and ads are
    // enabled. Otherwise the plain button shows.
    const bool plain = _noRVClaim || config == nullptr || !config->application.enableAds;
    LosePopup::SetShown(m_simpleClaimBtn.get(), plain);
    Rename(m_simpleClaimBtn.get(), NameFor(m_claimBtnNames));
    LosePopup::SetShown(m_claimRVBtn.get(), !plain);
    Rename(m_claimRVBtn.get(), NameFor(m_claimRVBtnNames));
    Rename(m_loseItBtn.get(), NameFor(m_loseItBtnNames));

    // A delay still pending from an earlier Init would bring up "no thanks" at the wrong moment,
    // even on a plain claim that must not offer it.
    StopCoroutine(m_loseItCR);
    m_loseItCR = {};
    LosePopup::SetShown(m_loseItBtn.get(), false);
    if (!plain)
    {
        m_loseItCR =
            StartCoroutine(LoseItDelayCR(config != nullptr ? config->ui.noThankBtnApparitionDelay : 0.0f));
    }
}

// A delay of zero or less shows the button without waiting. The handle is cleared first because
// the wait it stood for is over.
Coroutine ItemUnlockPopup::LoseItDelayCR(float delay)
{
    if (delay > 0.0f)
    {
        co_await WaitForSeconds(delay);
    }
    m_loseItCR = {};
    LosePopup::SetShown(m_loseItBtn.get(), true);
}

// Refuses clicks, waits out the delay, then starts the backdrop fade and the body's growth side by
// side.
Coroutine ItemUnlockPopup::ShowPopupCR(float delay, bool)
{
    SetCanClick(false);
    if (delay != 0.0f)
    {
        co_await WaitForSeconds(delay);
    }
    m_modalTween.Kill();
    if (UI::Image* modal = m_modalImg.get())
    {
        // Aims at the remembered colour, alpha included, since the reset left the image
        // transparent.
        m_modalTween = UI::DOColor(*modal, m_modalColor, kModalFadeIn);
    }
    m_containerTween.Kill();
    if (UI::RectTransform* body = m_mainContainerRectTfm.get())
    {
        m_containerTween = UI::DOScale(*body, 1.0f, m_showDuration);
        // With an empty curve the tween keeps its default easing.
        if (!m_showCurve.empty())
        {
            m_containerTween.SetEase(m_showCurve);
        }
    }
    Restart(m_openPS);
    // There is no wait for the tweens here, unlike in HidePopupCR: the show is reported as ended
    // while the card is still growing.
    ShowSequenceEnded();
    OnShowFinished();
}

void ItemUnlockPopup::OnClickEquipBtn()
{
    SetAutoEquip(!AutoEquip());
}

void ItemUnlockPopup::OnClickClaimBtn()
{
    if (!CanClick())
    {
        return;
    }
    ASceneManager* scene = ApplicationManager::currentSceneManager();
    if (scene == nullptr)
    {
        return;
    }
    // The video can outlast the popup, so the callback holds a Ref and does nothing once the popup
    // is gone.
    Ref<ItemUnlockPopup> self = ref<ItemUnlockPopup>();
    // Clicks are refused before the request: an agent may report its outcome (a failure, most
    // often) before the request returns, and that report must be the last word.
    SetCanClick(false);
    const bool accepted = scene->ShowRewardedVideo(
        [self](RewardedVideoEvent event)
        {
            if (ItemUnlockPopup* popup = self.get())
            {
                popup->OnVideoEvent(event);
            }
        },
        kClaimPlacement);
    // A refused request puts clicks back on, so the player can try again.
    if (!accepted)
    {
        SetCanClick(true);
    }
}

// A reward goes straight to GetRewards. A failure gives the buttons back for another try, unless
// the reward has already been granted: the popup is then on its way out and must stay unclickable.
void ItemUnlockPopup::OnVideoEvent(RewardedVideoEvent event)
{
    switch (event)
    {
    case RewardedVideoEvent::Rewarded:
        GetRewards();
        break;
    case RewardedVideoEvent::Failed:
        if (!m_granted)
        {
            SetCanClick(true);
        }
        break;
    case RewardedVideoEvent::Closed:
        break;
    }
}

void ItemUnlockPopup::OnClickSimpleClaimBtn()
{
    if (CanClick())
    {
        GetRewards();
    }
}

// The common end of both claims. It marks the grant before doing anything else, stops the pending
// "no thanks", then follows the coin or the item path; each saves, punches the reward's scale and
// closes after a delay.
void ItemUnlockPopup::GetRewards()
{
    SetCanClick(false);
    // One reward per opening, whatever reports arrive late.
    if (m_granted)
    {
        return;
    }
    m_granted = true;
    StopCoroutine(m_loseItCR);
    m_loseItCR = {};
    Restart(m_claimPS);
    const GameConfig* config = ApplicationManager::configOrNull();
    GameDatas* datas = ApplicationManager::datasOrNull();
    const glm::vec3 punch(kPunch);
    // The icon and the coin container share this tween slot, as only one of them is on offer in an
    // opening.
    m_itemScaleTween.Kill();
    if (!m_hasItem)
    {
        ApplicationManager::AddSoftCurrency(config != nullptr ? config->meta.dailySoftCurrencyGiftValue : 0);
        ApplicationManager::SaveGameDatas();
        if (GameObject* container = m_softCurrencyContainer.get())
        {
            m_itemScaleTween =
                DOPunchScale(container->transform(), punch, kPunchDuration, kPunchVibrato, kPunchElasticity);
        }
        // The delay gives the counter's gain time to play before the popup hides.
        Close(config != nullptr ? config->ui.defaultCounterGainTimer : 0.0f, false);
        return;
    }
    if (datas != nullptr)
    {
        datas->UnlockContent(m_unlockItemType, m_unlockableContentId);
        // The tick is read now, at the moment of the claim, so the player's last toggle counts.
        // Unlocking comes before equipping, and one save covers both.
        if (AutoEquip())
        {
            datas->SetCurrentUnlockableContent(m_unlockItemType, m_unlockableContentId);
        }
        ApplicationManager::SaveGameDatas();
    }
    if (UI::Image* icon = m_icon.get())
    {
        m_itemScaleTween =
            DOPunchScale(icon->transform(), punch, kPunchDuration, kPunchVibrato, kPunchElasticity);
    }
    // The one-second delay outlasts the half-second punch, so the icon settles before the hide
    // begins.
    Close(kItemCloseDelay, false);
}

// Closes at once and leaves m_granted false, which is how granted() tells a decline from a claim.
void ItemUnlockPopup::OnClickLoseBtn()
{
    if (!CanClick())
    {
        return;
    }
    SetCanClick(false);
    Close(0.0f, false);
}

Coroutine ItemUnlockPopup::HidePopupCR(float delay, bool)
{
    SetCanClick(false);
    // Stopped before the delay, or "no thanks" could still appear while the popup waits to hide.
    StopCoroutine(m_loseItCR);
    m_loseItCR = {};
    if (delay != 0.0f)
    {
        co_await WaitForSeconds(delay);
    }
    m_modalTween.Kill();
    if (UI::Image* modal = m_modalImg.get())
    {
        m_modalTween = UI::DOFade(*modal, 0.0f, m_hideDuration);
    }
    m_containerTween.Kill();
    if (UI::RectTransform* body = m_mainContainerRectTfm.get())
    {
        m_containerTween = UI::DOScale(*body, 0.0f, m_hideDuration).SetEase(Ease::InQuad);
    }
    // Both tweens last m_hideDuration, so waiting that long reports the end only after the card
    // has shrunk and the backdrop has faded.
    co_await WaitForSeconds(m_hideDuration);
    HideSequenceEnded();
    OnHideFinished();
}

} // namespace Corvel
