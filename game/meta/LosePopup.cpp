/*
 * Carries the lose popup from wiring to hide. Awake subscribes the buttons, Init picks which of
 * them are on show, and an accepted choice is only recorded before the popup closes. The
 * consequences wait for HidePopupCR, which reads the validated flags, clears them, and then either
 * revives the match in place or goes to the main panel and loads a level. CanClick is the gate
 * shared by the click handlers: it is shut while the popup shows, while a video is requested and
 * while it hides, so a second press cannot start a second outcome.
 */
#include "game/meta/LosePopup.h"

#include "engine/animation/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/match/GameManager.h"
#include "game/ui/AUIManager.h"
#include "game/ui/GamePanel.h"
#include "game/ui/MoveAndFadeRectTransform.h"
#include "game/ui/PushButton.h"

namespace Corvel
{

void LosePopup::Fields(FieldVisitor& v)
{
    AClosablePopup::Fields(v);
    v("m_animator", m_animator);
    v("m_btnContainerMove", m_btnContainerMove);
    v("m_retryRVBtn", m_retryRVBtn);
    v("m_retryFakeRVBtn", m_retryFakeRVBtn);
    v("m_useReviveNotRetry", m_useReviveNotRetry);
    v("m_reviveRVBtn", m_reviveRVBtn);
    v("m_reviveFakeRVBtn", m_reviveFakeRVBtn);
    v("m_skipRVBtn", m_skipRVBtn);
    v("m_skipFakeRVBtn", m_skipFakeRVBtn);
    v("m_noThanksBtn", m_noThanksBtn);
    v("m_nextBtn", m_nextBtn);
    v("m_showOnlyNextBtn", m_showOnlyNextBtn);
    v("m_body", m_body);
    v("m_bodyFade", m_bodyFade);
    v("m_scoreText", m_scoreText);
    v("m_hintText", m_hintText);
}

void LosePopup::Awake()
{
    AClosablePopup::Awake();
    // The delay is read once here, so a later change of configuration does not reach a popup
    // already made. Without a configuration the 3.5 seconds set in the header stay.
    if (const GameConfig* config = ApplicationManager::configOrNull())
    {
        m_noThxDelayWFS = config->ui.noThankBtnApparitionDelay;
    }
    // An empty button reference is skipped, so a popup may be built with only some of its buttons.
    // Binding happens only in Awake: a button assigned later gets no handler.
    const auto bind = [](Subscription& slot, const Ref<UI::PushButton>& button, auto handler)
    {
        if (UI::PushButton* b = button.get())
        {
            slot = b->onClick.Subscribe(handler);
        }
    };
    // Retry and revive share their handlers. Which of the two is carried out is decided in
    // HidePopupCR, from m_useReviveNotRetry.
    bind(m_retryRVClick, m_retryRVBtn, [this] { OnClickRetryRV(); });
    bind(m_reviveRVClick, m_reviveRVBtn, [this] { OnClickRetryRV(); });
    bind(m_retryFakeClick, m_retryFakeRVBtn, [this] { OnClickRetryFakeRV(); });
    bind(m_reviveFakeClick, m_reviveFakeRVBtn, [this] { OnClickRetryFakeRV(); });
    bind(m_skipRVClick, m_skipRVBtn, [this] { OnClickSkipRV(); });
    bind(m_skipFakeClick, m_skipFakeRVBtn, [this] { OnClickSkipFakeRV(); });
    bind(m_noThanksClick, m_noThanksBtn, [this] { OnClickNoThanks(); });
    // "Next" takes the same path as "no thanks": it closes with no flag set.
    bind(m_nextClick, m_nextBtn, [this] { OnClickNoThanks(); });
}

void LosePopup::OnDestroy()
{
    // The handlers hold a bare `this`, so the subscriptions are dropped before the popup goes; a
    // button that outlived it would otherwise call into a dead object.
    for (Subscription* slot : {&m_retryRVClick, &m_reviveRVClick, &m_retryFakeClick, &m_reviveFakeClick,
                               &m_skipRVClick, &m_skipFakeClick, &m_noThanksClick, &m_nextClick})
    {
        slot->Reset();
    }
    m_bodyScaleTween.Kill();
    m_bodyFadeTween.Kill();
    AClosablePopup::OnDestroy();
}

void LosePopup::OnEnable()
{
    AClosablePopup::OnEnable();
    ResetToHiddenValue();
    // A flag left over from an earlier showing would make the next hide pay out a choice the
    // player did not make this time.
    m_retryOrReviveValidated = false;
    m_skipValidated = false;
    m_fadeCovered = false;
    SetCanClick(true);
}

// Writes the hidden pose at once, without tweens, so that the next show starts from scale 0.85 and
// alpha 0 with the buttons away.
void LosePopup::ResetToHiddenValue()
{
    if (UI::MoveAndFadeRectTransform* container = m_btnContainerMove.get())
    {
        container->SetVisible(false, true);
    }
    PlayLook(false, true);
}

// Without a configuration or game data the free offer is withheld. HidePopupCR marks it used after
// a granted retry or revive, whether that came from a video or for free.
bool LosePopup::FakeRVAvailable()
{
    const GameConfig* config = ApplicationManager::configOrNull();
    const GameDatas* datas = ApplicationManager::datasOrNull();
    return config != nullptr && datas != nullptr && config->application.enableFakeRV &&
           !datas->fakeRVRetryUsed();
}

void LosePopup::HideAllButtons()
{
    for (const Ref<UI::PushButton>* button :
         {&m_retryRVBtn, &m_retryFakeRVBtn, &m_reviveRVBtn, &m_reviveFakeRVBtn, &m_skipRVBtn,
          &m_skipFakeRVBtn, &m_noThanksBtn, &m_nextBtn})
    {
        SetShown(button->get(), false);
    }
}

void LosePopup::SetShown(UI::PushButton* button, bool shown)
{
    if (button == nullptr)
    {
        return;
    }
    GameObject& object = button->gameObject();
    object.SetActive(shown);
    // A button drawn with a soft shadow beside it (the popups' look) takes its shadow along, or
    // the hidden offers' shadows would darken the one on show.
    if (Transform* parent = object.transform().parent())
    {
        // The shadow is tied to its button by name alone: "NextButton" looks for
        // "NextButtonShadow" through its parent. Renaming one without the other leaves the shadow
        // out of step.
        if (GameObject* shadow = parent->gameObject().Find(object.name() + "Shadow"))
        {
            shadow->SetActive(shown);
        }
    }
}

void LosePopup::Show(UI::PushButton* button)
{
    SetShown(button, true);
}

void LosePopup::Init(bool _showSkipBtnInRV)
{
    HideAllButtons();
    // A timer left from an earlier Init would bring up "no thanks" in the middle of this one, even
    // in the next-only layout.
    StopCoroutine(m_noThanksCR);
    m_noThanksCR = {};
    RefreshScore();
    const GameConfig* config = ApplicationManager::configOrNull();
    // A missing configuration counts as ads off. This branch returns before the timer starts, so
    // "no thanks" does not join "next" later.
    if (m_showOnlyNextBtn || config == nullptr || !config->application.enableAds)
    {
        SetHint(kNextHint);
        Show(m_nextBtn.get());
        return;
    }
    SetHint(_showSkipBtnInRV ? kSkipHint : (m_useReviveNotRetry ? kReviveHint : kRetryHint));
    m_noThanksCR = StartCoroutine(NoThanksDelayCR());
    // Asked once, then used to pick between the two buttons of one offer. A skip outranks the
    // revive-or-retry setting: with no skip, m_useReviveNotRetry true and the free video still
    // unused, m_reviveFakeRVBtn is the one shown.
    const bool fake = FakeRVAvailable();
    if (_showSkipBtnInRV)
    {
        Show(fake ? m_skipFakeRVBtn.get() : m_skipRVBtn.get());
    }
    else if (m_useReviveNotRetry)
    {
        Show(fake ? m_reviveFakeRVBtn.get() : m_reviveRVBtn.get());
    }
    else
    {
        Show(fake ? m_retryFakeRVBtn.get() : m_retryRVBtn.get());
    }
}

Coroutine LosePopup::NoThanksDelayCR()
{
    // The wait counts from Init, not from the end of the show animation. The handle is cleared
    // afterwards so that it does not keep naming a coroutine that is about to end.
    co_await WaitForSeconds(m_noThxDelayWFS);
    m_noThanksCR = {};
    Show(m_noThanksBtn.get());
}

void LosePopup::SetHint(const char* text)
{
    if (UI::Text* label = m_hintText.get())
    {
        label->text = text;
    }
}

void LosePopup::RefreshScore()
{
    UI::Text* label = m_scoreText.get();
    UI::AUIManager* manager = UIManager();
    // When the score cannot be read, the label keeps the text it had. The panel's presence is
    // checked before it is fetched, and the cast below turns away a panel of another type.
    if (label == nullptr || manager == nullptr || !manager->HasPanel(kGamePanelClass))
    {
        return;
    }
    if (const auto* hud = dynamic_cast<const UI::GamePanel*>(manager->GetPanel(kGamePanelClass)))
    {
        label->text = std::to_string(hud->score(0)) + "  -  " + std::to_string(hud->score(1));
    }
}

void LosePopup::PlayLook(bool show, bool instant)
{
    if (Animator* animator = m_animator.get())
    {
        // The trigger is fired for an instant change too; `instant` only governs the body's own
        // scale and fade.
        animator->SetTrigger(show ? "Show" : "Hide");
    }
    // A hide may begin while the show is still running. The old tweens are stopped first, or two
    // of them would write the same scale and alpha.
    m_bodyScaleTween.Kill();
    m_bodyFadeTween.Kill();
    const float duration = show ? m_showDuration : m_hideDuration;
    if (UI::RectTransform* body = m_body.get())
    {
        // The card shrinks only to 0.85, so it is the fade that makes it disappear. OutBack
        // overshoots 1 before settling, which gives the pop.
        const float scale = show ? 1.0f : 0.85f;
        if (instant || duration <= 0.0f)
        {
            body->transform().SetLocalScale(glm::vec3(scale));
        }
        else
        {
            m_bodyScaleTween =
                UI::DOScale(*body, scale, duration).SetEase(show ? Ease::OutBack : Ease::InQuad);
        }
    }
    if (UI::FadeGroup* fade = m_bodyFade.get())
    {
        if (instant || duration <= 0.0f)
        {
            fade->alpha = show ? 1.0f : 0.0f;
        }
        else
        {
            m_bodyFadeTween = UI::DOFade(*fade, show ? 1.0f : 0.0f, duration).SetEase(Ease::OutSine);
        }
    }
}

// Plays the look, waits for it, and only then brings in the buttons. With a delay of 0.5 and a
// show duration of 0.35, the buttons start to appear after 0.85 seconds; an instant show skips the
// second wait.
Coroutine LosePopup::ShowPopupCR(float delay, bool instant)
{
    SetCanClick(false);
    if (delay != 0.0f)
    {
        co_await WaitForSeconds(delay);
    }
    PlayLook(true, instant);
    if (!instant)
    {
        co_await WaitForSeconds(m_showDuration);
    }
    if (UI::MoveAndFadeRectTransform* container = m_btnContainerMove.get())
    {
        container->SetVisible(true, instant);
    }
    ShowSequenceEnded();
    OnShowFinished();
}

void LosePopup::RequestVideo(const std::string& placement, bool skip)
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
    // The video can outlast the popup, so the callback holds a reference it checks on each event
    // instead of a bare `this`.
    Ref<LosePopup> self = ref<LosePopup>();
    // Presses are refused before the request: an agent may report the outcome (a failure, most
    // often) before the request returns, and that report must be the last word.
    SetCanClick(false);
    const bool accepted = scene->ShowRewardedVideo(
        [self, skip](RewardedVideoEvent event)
        {
            if (LosePopup* popup = self.get())
            {
                popup->OnVideoEvent(event, skip);
            }
        },
        placement);
    // No video will play, so the clicks shut above are given back and the player can choose again.
    if (!accepted)
    {
        SetCanClick(true);
    }
}

void LosePopup::OnVideoEvent(RewardedVideoEvent event, bool skip)
{
    switch (event)
    {
    case RewardedVideoEvent::Failed:
        SetCanClick(true);
        break;
    case RewardedVideoEvent::Rewarded:
        // The reward is granted on this event alone; a request being accepted pays nothing.
        Grant(skip);
        break;
    case RewardedVideoEvent::Closed:
        break;
    }
}

void LosePopup::Grant(bool skip)
{
    // The free offers arrive here without passing through RequestVideo, so the gate has to be shut
    // here as well. The flag must be set before Close, because the hide it starts is what reads
    // it.
    SetCanClick(false);
    (skip ? m_skipValidated : m_retryOrReviveValidated) = true;
    Close(kGrantedCloseDelay, false);
}

void LosePopup::OnClickRetryRV()
{
    RequestVideo(kRetryPlacement, false);
}

void LosePopup::OnClickSkipRV()
{
    RequestVideo(kSkipPlacement, true);
}

// No video is requested, so this handler tests the gate itself and grants straight away.
void LosePopup::OnClickRetryFakeRV()
{
    if (CanClick())
    {
        Grant(false);
    }
}

void LosePopup::OnClickSkipFakeRV()
{
    if (CanClick())
    {
        Grant(true);
    }
}

// Closes with both validated flags still false, which HidePopupCR takes as no offer accepted.
void LosePopup::OnClickNoThanks()
{
    if (!CanClick())
    {
        return;
    }
    SetCanClick(false);
    Close(kNoThanksCloseDelay, false);
}

// Both ways out of HidePopupCR end here, so the base class is told once per hide, after the
// consequences have been carried out.
void LosePopup::FinishHiding()
{
    HideSequenceEnded();
    OnHideFinished();
}

Coroutine LosePopup::HidePopupCR(float delay, bool instant)
{
    SetCanClick(false);
    // If the timer kept running, "no thanks" could appear on a popup that is already closing.
    StopCoroutine(m_noThanksCR);
    m_noThanksCR = {};
    if (delay != 0.0f)
    {
        co_await WaitForSeconds(delay);
    }
    GameManager* game = GameManager::Instance();
    GameDatas* datas = ApplicationManager::datasOrNull();
    if (m_skipValidated)
    {
        m_skipValidated = false;
        if (game != nullptr)
        {
            game->IncreaseLevelDoneCount();
        }
    }
    if (m_retryOrReviveValidated)
    {
        // The flag is consumed before acting on it, so one grant pays once.
        m_retryOrReviveValidated = false;
        if (datas != nullptr)
        {
            datas->SetFakeRVRetryUsed(true);
            // Saved right away, so the spent offer is still spent if the game is quit during the
            // hide.
            ApplicationManager::SaveGameDatas();
        }
        if (m_useReviveNotRetry)
        {
            // A revive stays in the match and returns early, with no fade and no level load. With
            // a hide duration of 0.3, the match gets its revive 0.25 seconds after the look starts
            // and the hide is reported at 0.55.
            PlayLook(false, instant);
            co_await WaitForSeconds(kReviveHideDelay);
            if (UI::MoveAndFadeRectTransform* container = m_btnContainerMove.get())
            {
                container->SetVisible(false, false);
            }
            UI::AUIManager* manager = UIManager();
            auto* hud = manager != nullptr && manager->HasPanel(kGamePanelClass)
                            ? dynamic_cast<UI::GamePanel*>(manager->GetPanel(kGamePanelClass))
                            : nullptr;
            // Exactly one of the two may revive the match: the panel when there is one, otherwise
            // the game manager directly.
            if (hud != nullptr)
            {
                hud->Revive();
            }
            else if (game != nullptr)
            {
                game->Revive();
            }
            co_await WaitForSeconds(m_hideDuration);
            FinishHiding();
            co_return;
        }
    }
    else
    {
        // A granted retry does not come through here, so it neither raises the event nor touches
        // sameLevel, though it goes on to the same reload below.
        onRetryLevel.Raise();
        if (game != nullptr)
        {
            game->sameLevel = true;
        }
    }

    // Back to the menu with the level loaded behind the covered screen.
    m_fadeCovered = false;
    UI::AUIManager* manager = UIManager();
    Ref<LosePopup> self = ref<LosePopup>();
    // True only when the main panel exists and the fade was really started. m_fadeCovered is
    // cleared before this call, so a callback that fires during the call still counts.
    const bool fading = manager != nullptr && manager->HasPanel(kMainPanelClass) &&
                        manager->OpenPanelWithFade(
                            kMainPanelClass,
                            [self]
                            {
                                if (LosePopup* popup = self.get())
                                {
                                    popup->m_fadeCovered = true;
                                }
                            },
                            0.0f, false, true) != nullptr;
    // Without a fade nothing would set m_fadeCovered and the wait would not end, so the load then
    // follows at once.
    if (fading)
    {
        co_await WaitUntil([this] { return m_fadeCovered; });
    }
    // The look is dropped in one step, since under a fade the screen is already covered. The load
    // comes after the wait so that the change of level stays out of sight.
    PlayLook(false, true);
    if (GameManager* loader = GameManager::Instance())
    {
        loader->SetTargetLevelAndLoadLevel();
    }
    FinishHiding();
}

} // namespace Corvel
