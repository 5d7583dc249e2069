/*
 * Runs the screen after a won level, from preparing the reward to opening what follows. Init fixes
 * the amount and the buttons, then ShowPanelCR reveals the parts in timed steps and passes on to
 * ShowButtonsCR, either directly or through the item gauge's finish event. A collect click leads
 * to CollectCR or NoThanksCR, which pay once and end in OpenNextPanel. CanClick is the shared
 * gate: the click handlers return while it is off, and the collecting coroutines switch it off
 * first. Payouts and button labels all derive from m_collectedCurrency.
 */
#include "game/meta/WinPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Text.h"
#include "game/app/ASceneManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/meta/BonusCardsPanel.h"
#include "game/meta/ChestRoomPanel.h"
#include "game/meta/ItemUnlockGauge.h"
#include "game/meta/RewardGaugeMultiplier.h"
#include "game/ui/AUIManager.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/MoveAndFadeRectTransform.h"
#include "game/ui/NumberFormat.h"
#include "game/ui/PushButton.h"

namespace Corvel::UI
{

namespace
{
// Tests the object's own flag, not its parents', so a button chosen inside a container that is
// still hidden counts as active. Null counts as inactive.
bool Active(const Component* component)
{
    return component != nullptr && component->gameObject().activeSelf();
}

std::string Whole(std::uint64_t value)
{
    return NumberFormat::Current().FormatInteger(value);
}
} // namespace

// Each delay and interval has a range of 0 to 60 s. Awake copies these times into the waits the
// coroutines use, so a field changed after that does not affect the show.
void WinPanel::Fields(FieldVisitor& v)
{
    AUIPanel::Fields(v);
    v("m_animator", m_animator);
    v("m_burstPS", m_burstPS);
    v("m_levelText", m_levelText);
    v("m_otherContainerDisplayArray", m_otherContainerDisplayArray);
    v("m_otherContainerDisplayShowDelay", m_otherContainerDisplayShowDelay);
    v.Limit("m_otherContainerDisplayShowDelay", m_otherContainerDisplayShowDelay, 0.0, 60.0);
    v("m_otherContainerDisplayFrq", m_otherContainerDisplayFrq);
    v.Limit("m_otherContainerDisplayFrq", m_otherContainerDisplayFrq, 0.0, 60.0);
    v("m_counterDisplayArray", m_counterDisplayArray);
    v("m_counterDisplayShowDelay", m_counterDisplayShowDelay);
    v.Limit("m_counterDisplayShowDelay", m_counterDisplayShowDelay, 0.0, 60.0);
    v("m_counterDisplayFrq", m_counterDisplayFrq);
    v.Limit("m_counterDisplayFrq", m_counterDisplayFrq, 0.0, 60.0);
    v("m_currencyGainCounterUseTweenInAdditionToAnimatorShow",
      m_currencyGainCounterUseTweenInAdditionToAnimatorShow);
    v("m_currencyGainCounterDisplay", m_currencyGainCounterDisplay);
    v("m_currencyGainCounterShowDelay", m_currencyGainCounterShowDelay);
    v.Limit("m_currencyGainCounterShowDelay", m_currencyGainCounterShowDelay, 0.0, 60.0);
    v("m_itemGaugeUseTweenInAdditionToAnimatorShow", m_itemGaugeUseTweenInAdditionToAnimatorShow);
    v("m_itemUnlockGaugeMoveAndFade", m_itemUnlockGaugeMoveAndFade);
    v("m_itemUnlockManager", m_itemUnlockManager);
    v("m_itemGaugeShowDelay", m_itemGaugeShowDelay);
    v.Limit("m_itemGaugeShowDelay", m_itemGaugeShowDelay, 0.0, 60.0);
    v("m_itemGaugeUpdateDelay", m_itemGaugeUpdateDelay);
    v.Limit("m_itemGaugeUpdateDelay", m_itemGaugeUpdateDelay, 0.0, 60.0);
    v("m_itemGaugeHideOnFinish", m_itemGaugeHideOnFinish);
    v("m_btnContainerShowDelay", m_btnContainerShowDelay);
    v.Limit("m_btnContainerShowDelay", m_btnContainerShowDelay, 0.0, 60.0);
    v("m_btnContainerMove", m_btnContainerMove);
    v("m_showSimpleCollectOnly", m_showSimpleCollectOnly);
    v("m_normalCollectBtn", m_normalCollectBtn);
    v("m_RVMultiplyCollectBtn", m_RVMultiplyCollectBtn);
    v("m_FakeRVMultiplyCollectBtn", m_FakeRVMultiplyCollectBtn);
    v("m_RVMultiplierManager", m_RVMultiplierManager);
    v("m_RVMultiplierInnerBlackVeilArray", m_RVMultiplierInnerBlackVeilArray);
    v("m_noThanksBtn", m_noThanksBtn);
}

bool WinPanel::FakeRVAvailable()
{
    return RewardGaugeMultiplier::FakeRVAvailable();
}

// Without a configuration ads count as off, which leaves the plain collect button as the only
// choice. The item gauge and the interstitial do the opposite and default to on.
bool WinPanel::AdsEnabled()
{
    const GameConfig* config = ApplicationManager::configOrNull();
    return config != nullptr && config->application.enableAds;
}

void WinPanel::Awake()
{
    // The waits are read once, as the panel is made.
    m_otherContainerShowWait = m_otherContainerDisplayShowDelay;
    m_otherContainerFrqWait = m_otherContainerDisplayFrq;
    m_counterShowWait = m_counterDisplayShowDelay;
    m_counterFrqWait = m_counterDisplayFrq;
    m_gainCounterShowWait = m_currencyGainCounterShowDelay;
    m_itemGaugeShowWait = m_itemGaugeShowDelay;
    m_itemGaugeUpdateWait = m_itemGaugeUpdateDelay;
    m_btnContainerShowWait = m_btnContainerShowDelay;
    // Without a configuration m_counterGainTimer keeps its declared value.
    if (const GameConfig* config = ApplicationManager::configOrNull())
    {
        m_counterGainTimer = config->ui.defaultCounterGainTimer;
    }

    if (PushButton* button = m_normalCollectBtn.get())
    {
        m_collectClick = button->onClick.Subscribe([this] { OnClickCollect(); });
    }
    if (PushButton* button = m_RVMultiplyCollectBtn.get())
    {
        m_rvClick = button->onClick.Subscribe([this] { OnClickRVMultiplyCollect(); });
        m_rvInteractable = button->onInteractableChange.Subscribe([this](bool ready)
                                                                  { OnRVMultiplyInteractableChange(ready); });
    }
    if (PushButton* button = m_FakeRVMultiplyCollectBtn.get())
    {
        m_fakeRvClick = button->onClick.Subscribe([this] { OnClickFakeRVMultiplyCollect(); });
    }
    if (PushButton* button = m_noThanksBtn.get())
    {
        m_noThanksClick = button->onClick.Subscribe([this] { OnClickNoThanks(); });
    }
    if (RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get())
    {
        m_multiplierUpdate = gauge->onMultiplierUpdateAction.Subscribe([this] { OnRVMultiplyIndexUpdate(); });
    }
    // This event is static, so it reports any gauge's finish. OnUnlockGaugeFinished uses
    // m_gaugeFilling to pick out the one this panel started.
    m_gaugeFinished = ItemUnlockGauge::onAnimationFinishAction.Subscribe(
        [this](bool completed) { OnUnlockGaugeFinished(completed); });
    AUIPanel::Awake();
}

void WinPanel::OnDisable()
{
    // Leaving the panel ends the no-thanks wait: the button is there when it comes back.
    if (m_noThanksPending)
    {
        // Clearing the flag also ends the loop in NoThanksDelayCR, which checks it every frame.
        m_noThanksPending = false;
        SetButtonActive(m_noThanksBtn.get(), true);
    }
}

void WinPanel::OnDestroy()
{
    // The static event outlives the panel and its callback captures this, so the subscription is
    // dropped before the panel goes.
    m_gaugeFinished = {};
    AUIPanel::OnDestroy();
}

// Prefers the scene manager tied to this panel's UI manager and falls back to the application's
// current one. The result can still be null, so callers check it.
ASceneManager* WinPanel::SceneManager() const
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

void WinPanel::ShowMoneyBar()
{
    if (AUIManager* ui = AUIPanel::UIManager(); ui != nullptr && ui->HasTopCanvas(kMoneyTopCanvas))
    {
        ui->ShowTopCanvas(kMoneyTopCanvas);
    }
}

void WinPanel::SetVeilsAlpha(float alpha)
{
    for (const auto& ref : m_RVMultiplierInnerBlackVeilArray)
    {
        if (FadeGroup* veil = ref.get())
        {
            veil->alpha = alpha;
        }
    }
}

void WinPanel::SetButtonActive(PushButton* button, bool active)
{
    if (button != nullptr)
    {
        button->gameObject().SetActive(active);
    }
}

bool WinPanel::ButtonActive(const PushButton* button) const
{
    return Active(button);
}

void WinPanel::SetButtonsPressable(bool pressable)
{
    // A hidden button is out of sight, not out of reach: the container's group keeps touches off
    // the buttons until they are revealed.
    const MoveAndFadeRectTransform* buttons = m_btnContainerMove.get();
    if (FadeGroup* group = buttons != nullptr ? buttons->m_canvasGroup.get() : nullptr)
    {
        group->interactable = pressable;
    }
}

// Without a gauge the factor is 1, which leaves the amount unchanged.
int WinPanel::CurrentMultiplier() const
{
    const RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get();
    return gauge != nullptr ? gauge->currentMultiplier : 1;
}

// The order matters: everything is hidden first, the gauge reward is drawn before m_itemGaugeShown
// is worked out from it, and the amount is computed before ChooseButtons prints it on the labels.
void WinPanel::Init()
{
    ResetToHiddenValue();
    // Collecting and hiding leave clicks off, so each new showing turns them on again. The buttons
    // still cannot be pressed, because ResetToHiddenValue has closed their container's group until
    // ShowButtonsCR opens it.
    SetCanClick(true);
    ShowMoneyBar();
    m_buttonsRevealed = false;
    m_paidAmount.reset();
    m_noThanksPending = false;
    m_gaugeFilling = false;

    GameDatas* datas = gameData();
    if (Text* label = m_levelText.get())
    {
        label->text = "LEVEL " + std::to_string(datas != nullptr ? datas->totalLevelDoneCount() : 0);
    }
    // The veils start clear for the fake offer and opaque otherwise.
    SetVeilsAlpha(FakeRVAvailable() ? 0.0f : 1.0f);
    m_showChestRoomPanelOnHide = false;
    m_showBonusCardPanelOnHide = false;

    ChooseGaugeReward();
    const GameConfig* config = ApplicationManager::configOrNull();
    const bool gaugeOn = config == nullptr || config->application.enableWinPanelUnlockItemGauge;
    // The gauge needs a reward to preview, the configuration switch (on when there is no
    // configuration) and the gauge itself. ShowPanelCR relies on this one flag later.
    m_itemGaugeShown = m_currentGaugeUnlockableReward.has_value() && gaugeOn && m_itemUnlockManager;
    if (MoveAndFadeRectTransform* mover = m_itemUnlockGaugeMoveAndFade.get())
    {
        mover->gameObject().SetActive(m_itemGaugeShown);
    }
    if (m_itemGaugeShown)
    {
        m_itemUnlockManager->SetInstantInitValue(
            TextureLibrary::Find(m_currentGaugeUnlockableReward->icon.name));
    }

    const GameManager* manager = GameManager::Instance();
    const Level* level = manager != nullptr ? manager->level() : nullptr;
    const int earning = config != nullptr ? config->meta.levelEarning : 100;
    // A level earning of 100 with 25 coins picked up in the level gives 125. Without a level only
    // the earning counts.
    m_collectedCurrency = earning + (level != nullptr ? level->softCurrencyCollected() : 0);
    ChooseButtons();
}

// Leaves the preview empty when there is no data or nothing is left to unlock, and Init then hides
// the gauge.
void WinPanel::ChooseGaugeReward()
{
    GameDatas* datas = gameData();
    if (datas == nullptr || !datas->HasRandomUnlockableContentRemaining())
    {
        m_currentGaugeUnlockableReward.reset();
        return;
    }
    // The previewed item stays the same from win to win until the player owns it.
    if (!m_currentGaugeUnlockableReward)
    {
        if (const UnlockableContent* drawn = datas->SelectRandomUnlockableContent().content)
        {
            m_currentGaugeUnlockableReward = *drawn;
        }
    }
    // The kept item may have been unlocked elsewhere since the last win, and a fresh draw may be
    // owned too, so it draws again until the item is not owned or the draw yields nothing.
    while (m_currentGaugeUnlockableReward && datas->IsContentUnlocked(*m_currentGaugeUnlockableReward))
    {
        const UnlockableContent* drawn = datas->SelectRandomUnlockableContent().content;
        if (drawn == nullptr)
        {
            m_currentGaugeUnlockableReward.reset();
            break;
        }
        m_currentGaugeUnlockableReward = *drawn;
    }
}

// Hides every choice first, then turns on either the plain button or one of the two multiplied
// ones with the gauge. The panel is reused, so buttons from the previous win would otherwise stay
// on. The no-thanks button stays hidden here, since NoThanksDelayCR brings it in later.
void WinPanel::ChooseButtons()
{
    const std::string amount = Whole(static_cast<std::uint64_t>(m_collectedCurrency));
    for (PushButton* button :
         {m_normalCollectBtn.get(), m_RVMultiplyCollectBtn.get(), m_FakeRVMultiplyCollectBtn.get()})
    {
        if (button != nullptr)
        {
            button->SetText(amount);
        }
        SetButtonActive(button, false);
    }
    SetButtonActive(m_noThanksBtn.get(), false);
    RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get();
    if (gauge != nullptr)
    {
        gauge->gameObject().SetActive(false);
    }
    if (m_showSimpleCollectOnly || !AdsEnabled() || gauge == nullptr)
    {
        SetButtonActive(m_normalCollectBtn.get(), true);
        return;
    }
    gauge->gameObject().SetActive(true);
    const bool fake = FakeRVAvailable();
    SetButtonActive(m_RVMultiplyCollectBtn.get(), !fake);
    SetButtonActive(m_FakeRVMultiplyCollectBtn.get(), fake);
    // The change event only reports later changes, so the button's present state is passed on by
    // hand. This comes after the fake button is set, because the handler ignores the call while
    // that one is active.
    if (const PushButton* video = m_RVMultiplyCollectBtn.get(); video != nullptr && !fake)
    {
        OnRVMultiplyInteractableChange(video->interactable);
    }
}

void WinPanel::ResetToHiddenValue()
{
    AUIPanel::ResetToHiddenValue();
    if (MoveAndFadeRectTransform* buttons = m_btnContainerMove.get())
    {
        buttons->SetVisible(false, true);
    }
    SetButtonsPressable(false);
    if (MoveAndFadeRectTransform* gauge = m_itemUnlockGaugeMoveAndFade.get())
    {
        gauge->SetVisible(false, true);
    }
    for (const auto& ref : m_counterDisplayArray)
    {
        if (CurrencyCounter* counter = ref.get())
        {
            counter->SetVisible(false, true);
            counter->SetCurrencyInstant(0.0f, "", true, "0");
        }
    }
    for (const auto& ref : m_otherContainerDisplayArray)
    {
        if (MoveAndFadeRectTransform* container = ref.get())
        {
            container->SetVisible(false, true);
        }
    }
    if (CurrencyCounter* gain = m_currencyGainCounterDisplay.get())
    {
        // When the tween is not used, the counter's visibility is left alone here and ShowPanelCR
        // makes it visible at once, leaving the entrance to the animator.
        if (m_currencyGainCounterUseTweenInAdditionToAnimatorShow)
        {
            gain->SetVisible(false, true);
        }
        gain->SetCurrencyInstant(0.0f, "", true, "0");
    }
}

// Even without a delay it gives up one frame, so that a caller's Init is done before any of its
// results are read. It ends by starting ShowButtonsCR or, if the item gauge fills, by leaving that
// to the finish event.
Coroutine WinPanel::ShowPanelCR(float p_delay, bool p_instant)
{
    // The HUD calls Init right after opening the panel: the show starts from what Init prepared.
    if (p_delay > 0.0f)
    {
        co_await WaitForSeconds(p_delay);
    }
    else
    {
        co_await NextFrame();
    }
    ShowMoneyBar();
    const GameConfig* config = ApplicationManager::configOrNull();
    // The interstitial is also requested whenever the bonus card panel is disabled, whatever
    // interstitialBeforeWinPanel says. It is skipped only when that setting is off and the cards
    // are enabled.
    const bool interstitial = config == nullptr || config->ui.interstitialBeforeWinPanel ||
                              !config->application.enableBonusCardPanel;
    if (interstitial)
    {
        if (ASceneManager* scene = SceneManager())
        {
            scene->ShowInterstitial(kInterstitialPlacement);
        }
    }
    if (Animator* animator = m_animator.get())
    {
        animator->SetTrigger(kShowTrigger);
    }
    SetContainerVisible(true, p_instant);
    CurrencyCounter* gain = m_currencyGainCounterDisplay.get();
    if (gain != nullptr && !m_currencyGainCounterUseTweenInAdditionToAnimatorShow)
    {
        gain->SetVisible(true, true);
    }
    if (m_itemGaugeShown && !m_itemGaugeUseTweenInAdditionToAnimatorShow)
    {
        if (MoveAndFadeRectTransform* mover = m_itemUnlockGaugeMoveAndFade.get())
        {
            mover->SetVisible(true, true);
        }
    }

    co_await WaitForSeconds(m_burstWait);
    if (ParticleSystem* burst = m_burstPS.get())
    {
        // Clearing first makes the burst start from nothing, even if particles from an earlier
        // showing are still alive.
        burst->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
        burst->Play();
    }

    // The wait follows every entry, the last one and empty references included. A show delay of
    // 0.5 s and three entries at 0.1 s take 0.8 s in all, while an empty list skips the initial
    // delay as well.
    if (!m_otherContainerDisplayArray.empty())
    {
        co_await WaitForSeconds(m_otherContainerShowWait);
        for (std::size_t i = 0; i < m_otherContainerDisplayArray.size(); ++i)
        {
            if (MoveAndFadeRectTransform* container = m_otherContainerDisplayArray[i].get())
            {
                container->SetVisible(true, false);
            }
            co_await WaitForSeconds(m_otherContainerFrqWait);
        }
    }
    if (!m_counterDisplayArray.empty())
    {
        co_await WaitForSeconds(m_counterShowWait);
        for (std::size_t i = 0; i < m_counterDisplayArray.size(); ++i)
        {
            if (CurrencyCounter* counter = m_counterDisplayArray[i].get())
            {
                counter->SetVisible(true, false);
            }
            co_await WaitForSeconds(m_counterFrqWait);
        }
    }
    if (m_currencyGainCounterUseTweenInAdditionToAnimatorShow)
    {
        co_await WaitForSeconds(m_gainCounterShowWait);
        if (CurrencyCounter* counter = m_currencyGainCounterDisplay.get())
        {
            counter->SetVisible(true, false);
        }
    }
    // Runs in both modes: Init left the counter at 0, and this sends it to the collected amount
    // once it is visible.
    if (CurrencyCounter* counter = m_currencyGainCounterDisplay.get())
    {
        counter->UpdateDisplay(static_cast<std::uint64_t>(m_collectedCurrency), "", -1.0f, true, "0");
    }

    if (m_itemGaugeShown)
    {
        if (m_itemGaugeUseTweenInAdditionToAnimatorShow)
        {
            co_await WaitForSeconds(m_itemGaugeShowWait);
            if (MoveAndFadeRectTransform* mover = m_itemUnlockGaugeMoveAndFade.get())
            {
                mover->SetVisible(true, false);
            }
        }
        // This wait applies whichever way the gauge appeared. If the gauge object has gone in the
        // meantime, the code falls through and shows the buttons directly, so the player is not
        // left without them.
        co_await WaitForSeconds(m_itemGaugeUpdateWait);
        if (ItemUnlockGauge* itemGauge = m_itemUnlockManager.get())
        {
            // The buttons come from the gauge's finish notice.
            m_gaugeFilling = true;
            itemGauge->AnimateGauge();
            // Leaving here keeps ShowButtonsCR from being started twice. The flag is set before
            // AnimateGauge so that a finish raised inside that call is still accepted.
            co_return;
        }
    }
    StartCoroutine(ShowButtonsCR());
}

// Accepts one notice per fill: the flag is cleared at once, so a repeated finish or one from
// another gauge does not start the buttons again. Whether the animation completed makes no
// difference.
void WinPanel::OnUnlockGaugeFinished(bool /*p_completed*/)
{
    if (!m_gaugeFilling || !gameObject().activeInHierarchy())
    {
        return;
    }
    m_gaugeFilling = false;
    if (m_itemGaugeHideOnFinish)
    {
        if (MoveAndFadeRectTransform* mover = m_itemUnlockGaugeMoveAndFade.get())
        {
            mover->SetVisible(false, false);
        }
    }
    StartCoroutine(ShowButtonsCR());
}

// Opens the container's group only after the wait, so an early touch cannot press a button the
// player does not see yet.
Coroutine WinPanel::ShowButtonsCR()
{
    co_await WaitForSeconds(m_btnContainerShowWait);
    SetCanClick(true);
    if (MoveAndFadeRectTransform* buttons = m_btnContainerMove.get())
    {
        buttons->SetVisible(true, false);
    }
    SetButtonsPressable(true);
    m_buttonsRevealed = true;
    // Only the real video offer gets a delayed way out. The flag must be set before the coroutine
    // starts, because its loop ends as soon as the flag is false.
    if (!FakeRVAvailable() && !m_showSimpleCollectOnly && AdsEnabled())
    {
        m_noThanksPending = true;
        StartCoroutine(NoThanksDelayCR());
    }
    // The cursor runs only when a multiplied button was chosen. With the plain button the gauge
    // object is inactive.
    if (ButtonActive(m_RVMultiplyCollectBtn.get()) || ButtonActive(m_FakeRVMultiplyCollectBtn.get()))
    {
        if (RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get())
        {
            gauge->StartCursorLoop();
        }
    }
}

// Counts down by frame time rather than one long wait, so it can stand still. A delay of 3.5 s
// with 10 s spent under a blocker shows the button after 13.5 s.
Coroutine WinPanel::NoThanksDelayCR()
{
    const GameConfig* config = ApplicationManager::configOrNull();
    float left = config != nullptr ? config->ui.noThankBtnApparitionDelay : 3.5f;
    // The delay only runs while the panel takes clicks (not under an ad or a popup's blocker).
    while (left > 0.0f && m_noThanksPending)
    {
        co_await NextFrame();
        if (CanClick())
        {
            left -= Time::deltaTime;
        }
    }
    // The loop also ends when OnDisable clears the flag, and in that case the button has already
    // been turned on there.
    if (m_noThanksPending)
    {
        m_noThanksPending = false;
        SetButtonActive(m_noThanksBtn.get(), true);
    }
}

// While the fake offer is shown, the real video's readiness must not start or stop the cursor.
void WinPanel::OnRVMultiplyInteractableChange(bool p_isInteractable)
{
    if (ButtonActive(m_FakeRVMultiplyCollectBtn.get()))
    {
        return;
    }
    if (RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get())
    {
        gauge->OnRVMultiplyInteractableChange(p_isInteractable);
    }
}

// Called each time the cursor enters a zone with another multiplier. With 125 collected and a
// multiplier of 3 both labels read 375, formatted for the current number style; the hidden button
// is updated too, which does no harm.
void WinPanel::OnRVMultiplyIndexUpdate()
{
    const std::string amount = Whole(static_cast<std::uint64_t>(m_collectedCurrency) *
                                     static_cast<std::uint64_t>(CurrentMultiplier()));
    if (PushButton* video = m_RVMultiplyCollectBtn.get())
    {
        video->SetText(amount);
    }
    if (PushButton* fake = m_FakeRVMultiplyCollectBtn.get())
    {
        fake->SetText(amount);
    }
}

void WinPanel::OnClickRVMultiplyCollect()
{
    if (!CanClick())
    {
        return;
    }
    // The cursor stops before the video is requested, so CurrentMultiplier still returns the zone
    // the player clicked when the reward arrives.
    if (RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get())
    {
        gauge->StopLoopOnClick();
    }
    ASceneManager* scene = SceneManager();
    if (scene == nullptr)
    {
        return;
    }
    // The video can outlast the panel. The Ref then yields null in the callback, where a captured
    // this would dangle.
    Ref<WinPanel> self(this);
    // While the video plays nothing else on the panel is pressed; a refused request changes nothing.
    SetCanClick(false);
    // Clicks are already off at this point, so an event delivered inside the call has the last
    // word. Turning them off afterwards would undo the release made on Failed.
    const bool shown = scene->ShowRewardedVideo(
        [self](RewardedVideoEvent event)
        {
            if (WinPanel* panel = self.get())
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

void WinPanel::OnRewardedVideoEvent(RewardedVideoEvent event)
{
    switch (event)
    {
    case RewardedVideoEvent::Rewarded:
    {
        m_hasCollectedRVReward = true;
        SetVeilsAlpha(0.0f);
        const int multiplier = CurrentMultiplier();
        if (RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get())
        {
            // Keeps the cursor from starting again, since the multiplier has now been spent.
            gauge->alreadyClicked = true;
        }
        StartCoroutine(CollectCR(static_cast<float>(m_collectedCurrency) * static_cast<float>(multiplier),
                                 m_RVMultiplyCollectBtn, true, multiplier));
        break;
    }
    case RewardedVideoEvent::Failed:
        // The cursor stays where it was stopped: another press pays the same multiplier.
        SetCanClick(true);
        break;
    case RewardedVideoEvent::Closed:
        break;
    }
}

// Pays like a watched video but without one: the cursor stops first, then the multiplier under it
// is read and collected straight away.
void WinPanel::OnClickFakeRVMultiplyCollect()
{
    if (!CanClick())
    {
        return;
    }
    RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get();
    if (gauge != nullptr)
    {
        gauge->StopLoopOnClick();
        gauge->alreadyClicked = true;
    }
    m_hasCollectedRVReward = true;
    SetVeilsAlpha(0.0f);
    const int multiplier = CurrentMultiplier();
    StartCoroutine(CollectCR(static_cast<float>(m_collectedCurrency) * static_cast<float>(multiplier),
                             m_FakeRVMultiplyCollectBtn, true, multiplier));
    if (GameDatas* datas = gameData())
    {
        datas->SetFakeRVclaimMultiplierUsed(true);
    }
}

void WinPanel::OnClickCollect()
{
    if (!CanClick())
    {
        return;
    }
    // The plain amount goes through the same coroutine with a multiplier of 1 and skips the pause
    // before payment.
    StartCoroutine(CollectCR(static_cast<float>(m_collectedCurrency), m_normalCollectBtn, false, 1));
}

void WinPanel::OnClickNoThanks()
{
    if (!CanClick())
    {
        return;
    }
    // OpenNextPanel reads this: with no video reward taken, the bonus cards are not held back by
    // the setting that limits them to simple collects.
    m_hasCollectedRVReward = false;
    StartCoroutine(NoThanksCR(static_cast<float>(m_collectedCurrency)));
    if (RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get())
    {
        gauge->PauseLoop();
    }
}

// Negative amounts become 0 and fractions are cut, so 2.9 pays 2. The balance and m_paidAmount are
// updated before the event is raised, so listeners already see the new values.
void WinPanel::Pay(float p_amount, int p_multiplier)
{
    const auto coins = static_cast<std::uint64_t>(std::max(0.0f, p_amount));
    ApplicationManager::AddSoftCurrency(coins);
    m_paidAmount = coins;
    onRewardCollected.Raise(coins, p_multiplier);
}

// Pays before the countdown, so the coins are not lost if the panel closes during the animation.
// The button is looked up again after each wait, because it may be gone by then. Clicks stay off
// to the end, which prevents a second payment.
Coroutine WinPanel::CollectCR(float p_amount, Ref<PushButton> p_button, bool p_multiplied, int p_multiplier)
{
    SetCanClick(false);
    if (p_multiplied)
    {
        co_await WaitForSeconds(kCollectWait);
    }
    Pay(p_amount, p_multiplier);
    if (PushButton* button = p_button.get())
    {
        if (ParticleSystem* particles = button->m_clickParticles.get())
        {
            particles->Play();
        }
    }
    const float total = m_counterGainTimer;
    float t = total;
    while (t > 0.0f)
    {
        co_await NextFrame();
        t -= Time::deltaTime;
        // The label shows the share of time left: 300 coins with 0.5 s of 1 s remaining reads 150.
        // Once t drops below zero the result turns negative and the else branch ends the loop.
        const float shown = total > 0.0f ? std::nearbyint(p_amount * t / total) : -1.0f;
        if (shown >= 0.0f)
        {
            if (PushButton* button = p_button.get())
            {
                button->SetText(Whole(static_cast<std::uint64_t>(shown)));
            }
        }
        else
        {
            t = 0.0f;
        }
    }
    // The countdown rarely lands exactly on zero, so the label is set to 0 here. With a timer of 0
    // the loop is skipped and the label jumps straight to it.
    if (PushButton* button = p_button.get())
    {
        button->SetText("0");
        if (ParticleSystem* particles = button->m_clickParticles.get())
        {
            particles->Stop();
        }
    }
    co_await WaitForSeconds(kRouteWait);
    OpenNextPanel();
}

// No button counts down on this path; the gain counter is sent to 0 instead, and the wait of
// m_counterGainTimer gives it time to get there before the next panel opens.
Coroutine WinPanel::NoThanksCR(float p_amount)
{
    SetCanClick(false);
    co_await WaitForSeconds(kCollectWait);
    Pay(p_amount, 1);
    if (CurrencyCounter* counter = m_currencyGainCounterDisplay.get())
    {
        counter->UpdateDisplay(0, "", -1.0f, true, "0");
    }
    co_await WaitForSeconds(m_counterGainTimer);
    co_await WaitForSeconds(kRouteWait);
    OpenNextPanel();
}

// The chest room comes first, then the bonus cards, then the main panel with the next level.
// Without a UI manager it logs a warning and opens nothing.
void WinPanel::OpenNextPanel()
{
    const GameDatas* datas = gameData();
    const GameConfig* config = ApplicationManager::configOrNull();
    m_showChestRoomPanelOnHide = datas != nullptr && datas->keyCount() >= kChestRoomKeys;
    // Cards need a configuration that enables them and no chest room due. If a video reward was
    // taken and bonusCardAppearOnlyAfterSimpleCollect is on, they are skipped.
    m_showBonusCardPanelOnHide =
        !m_showChestRoomPanelOnHide && config != nullptr && config->application.enableBonusCardPanel &&
        (!m_hasCollectedRVReward || !config->ui.bonusCardAppearOnlyAfterSimpleCollect);
    AUIManager* ui = AUIPanel::UIManager();
    if (ui == nullptr)
    {
        Log::Warning("WinPanel", "OpenNextPanel() - no UI manager");
        return;
    }
    // If the room is due but the UI has no such panel, control goes on to the main panel, not to
    // the cards, because their flag is already false.
    if (m_showChestRoomPanelOnHide && ui->HasPanel(ChestRoomPanel::kTypeName))
    {
        // The room prepares itself as it opens (its Init does nothing).
        if (ChestRoomPanel* room = ui->OpenPanel<ChestRoomPanel>())
        {
            room->Init();
        }
        return;
    }
    if (m_showBonusCardPanelOnHide && ui->HasPanel(BonusCardsPanel::kTypeName))
    {
        if (BonusCardsPanel* cards = ui->OpenPanel<BonusCardsPanel>())
        {
            cards->Init();
        }
        return;
    }
    // No room and no cards: on to the next level through the menu.
    ui->OpenPanelWithFade(
        kMainPanelClass,
        []
        {
            // The game manager is looked up when the callback runs, not when the panel is asked
            // for, and may be absent.
            if (GameManager* game = GameManager::Instance())
            {
                game->SetTargetLevelAndLoadLevel();
            }
        },
        0.0f, false, true);
}

Coroutine WinPanel::HidePanelCR(float p_delay, bool p_instant)
{
    SetCanClick(false);
    if (p_delay != 0.0f)
    {
        co_await WaitForSeconds(p_delay);
    }
    // The cursor is stopped before the hide animation, so the amount on the buttons no longer
    // changes while the panel leaves.
    if (RewardGaugeMultiplier* gauge = m_RVMultiplierManager.get())
    {
        gauge->StopAllCoroutines();
        gauge->PauseLoop();
    }
    // An instant hide skips the animator, the button tween and the wait. Otherwise the container
    // stays visible for kHideAnimationWait, so the animation can be seen before it goes.
    if (!p_instant)
    {
        if (Animator* animator = m_animator.get())
        {
            animator->SetTrigger(kHideTrigger);
        }
        if (MoveAndFadeRectTransform* buttons = m_btnContainerMove.get())
        {
            buttons->SetVisible(false, false);
        }
        co_await WaitForSeconds(kHideAnimationWait);
    }
    SetContainerVisible(false, p_instant);
    OnHideFinished();
}

} // namespace Corvel::UI
