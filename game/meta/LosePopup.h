#pragma once

#include <string>

#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "game/app/ASceneManager.h"
#include "game/ui/AClosablePopup.h"

namespace Corvel
{

class Animator;

namespace UI
{
class FadeGroup;
class MoveAndFadeRectTransform;
class PushButton;
class RectTransform;
class Text;
} // namespace UI

/// The popup after a lost level. It offers one way back into the level, a revive (the match goes
/// on with one more throw for the player) or a retry (the level is reloaded), through a rewarded
/// video or once for free, and "no thanks" after a delay; with ads off, only "next". Its hide
/// sequence carries out the choice: revive the match, or fade to the main menu and reload.
class LosePopup : public UI::AClosablePopup
{
    CORVEL_COMPONENT(LosePopup)
public:
    /// The lost level is replayed without a revive or retry granted (the opponent AI weakens).
    static inline Event<> onRetryLevel;

    static constexpr const char* kRetryPlacement = "RV_LosePopUp_Retry";
    static constexpr const char* kSkipPlacement = "RV_LosePopUp_Skip";
    static constexpr const char* kMainPanelClass = "MainPanel";
    static constexpr const char* kGamePanelClass = "GamePanel";
    /// Seconds between a granted choice and the start of the hide.
    static constexpr float kGrantedCloseDelay = 0.3f;
    static constexpr float kNoThanksCloseDelay = 0.2f;
    /// Seconds of the "Hide" look before a revive hands the match back.
    static constexpr float kReviveHideDelay = 0.25f;

    Ref<Animator> m_animator; ///< optional; the built popup plays its "Show" and "Hide" itself
    Ref<UI::MoveAndFadeRectTransform> m_btnContainerMove;
    Ref<UI::PushButton> m_retryRVBtn;
    Ref<UI::PushButton> m_retryFakeRVBtn;
    bool m_useReviveNotRetry = true;
    Ref<UI::PushButton> m_reviveRVBtn;
    Ref<UI::PushButton> m_reviveFakeRVBtn;
    Ref<UI::PushButton> m_skipRVBtn;
    Ref<UI::PushButton> m_skipFakeRVBtn;
    Ref<UI::PushButton> m_noThanksBtn;
    Ref<UI::PushButton> m_nextBtn;
    bool m_showOnlyNextBtn = false;
    /// The card the built look pops in and out, and its fade group.
    Ref<UI::RectTransform> m_body;
    Ref<UI::FadeGroup> m_bodyFade;
    /// "120 - 180", the lost match's totals (optional).
    Ref<UI::Text> m_scoreText;
    /// A line on what the offer gives (optional).
    Ref<UI::Text> m_hintText;

    static constexpr const char* kReviveHint = "ONE MORE THROW CAN TURN IT AROUND!";
    static constexpr const char* kRetryHint = "PLAY THIS LEVEL AGAIN!";
    static constexpr const char* kSkipHint = "SKIP TO THE NEXT LEVEL!";
    static constexpr const char* kNextHint = "BETTER LUCK NEXT TIME!";

    void Fields(FieldVisitor& v) override;

    /// Shows or hides a button, with the shadow drawn beside it when it has one.
    static void SetShown(UI::PushButton* button, bool shown);

    /// Chooses the buttons for this loss; the in-game panel passes false (no skip offered).
    void Init(bool _showSkipBtnInRV);

    void OnClickRetryRV();
    void OnClickRetryFakeRV();
    void OnClickSkipRV();
    void OnClickSkipFakeRV();
    void OnClickNoThanks();

    void ResetToHiddenValue() override;

    bool retryOrReviveValidated() const { return m_retryOrReviveValidated; }
    bool skipValidated() const { return m_skipValidated; }
    /// The free (fake) video may be offered now.
    static bool FakeRVAvailable();
    /// Seconds before "no thanks" shows, as read when the popup was made.
    float noThanksDelay() const { return m_noThxDelayWFS; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    Coroutine ShowPopupCR(float delay, bool instant) override;
    Coroutine HidePopupCR(float delay, bool instant) override;

private:
    void SetHint(const char* text);
    void HideAllButtons();
    void Show(UI::PushButton* button);
    void RequestVideo(const std::string& placement, bool skip);
    void OnVideoEvent(RewardedVideoEvent event, bool skip);
    void Grant(bool skip);
    void PlayLook(bool show, bool instant);
    void RefreshScore();
    Coroutine NoThanksDelayCR();
    void FinishHiding();

    bool m_retryOrReviveValidated = false;
    bool m_skipValidated = false;
    float m_noThxDelayWFS = 3.5f;
    bool m_fadeCovered = false;
    CoroutineHandle m_noThanksCR;
    Tween m_bodyScaleTween;
    Tween m_bodyFadeTween;
    Subscription m_retryRVClick;
    Subscription m_reviveRVClick;
    Subscription m_retryFakeClick;
    Subscription m_reviveFakeClick;
    Subscription m_skipRVClick;
    Subscription m_skipFakeClick;
    Subscription m_noThanksClick;
    Subscription m_nextClick;
};

} // namespace Corvel
