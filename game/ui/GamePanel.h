#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "game/ui/AUIPanel.h"

namespace Corvel
{
class BannerAnimator;
class CircularFeverGauge;
class CurrencyCounter;
class HUDKey;
class LevelGaugeProgression;
class PlayerInfo;
class SlideArea;
class VsPlayerGauge;
class VsPlayerInfo;
} // namespace Corvel

namespace Corvel::UI
{

class Image;
class MainSceneUIManager;
class PushButton;
class Text;

/// The panel that stays open while a level is played: the level number, one plate per side with
/// the running total and a slot per throw, the turn banner, the key row, the level gauge, the coins
/// gained, the fever gauge, the home button and the aiming and finisher tutorials. In the marble
/// theme it also shows the rolling marble's distance and a skull when a marble falls in the void.
///
/// It listens to the match and never changes it, except that a won level moves the level's keys
/// into the save (at most 3) and that the level's end takes the player back to the menu.
class GamePanel : public AUIPanel
{
    CORVEL_COMPONENT(GamePanel)
public:
    /// The saved key count never goes above this.
    static constexpr int kMaxKeys = 3;
    /// Until the win panel and the lose popup exist, the result stays on screen this long before
    /// the menu comes back.
    static constexpr float kResultPauseSeconds = 1.5f;
    /// Seconds the lost match's end stays in view before the lose popup shows.
    static constexpr float kLosePopupDelay = 1.0f;
    static constexpr const char* kDefaultPlayerName = "PLAYER";
    static constexpr const char* kMainPanelClass = "MainPanel";

    Ref<MoveAndFadeRectTransform> m_tutorialFade;
    Ref<SlideArea> m_slideArea; ///< the match's touch area when unset
    bool m_showTutorialOnShowPanel = true;
    float m_showTutorialDelay = 2.0f;          ///< s
    float m_timeWithoutInputToTutorial = 4.0f; ///< s; -1: no inactivity tutorial
    Ref<MoveAndFadeRectTransform> m_finisherTutorialFade;
    bool m_showFinisherTutorialOnFinisher = true;
    float m_showFinisherTutorialDelay = 1.5f;          ///< s
    float m_timeWithoutInputToTutorialFinisher = 3.0f; ///< s; -1: off
    Ref<Text> m_levelText;
    Ref<LevelGaugeProgression> m_levelGaugeProgression;
    Ref<Text> m_distanceText;
    Ref<Image> m_deathIcon;
    Ref<VsPlayerInfo> m_vsPlayerInfo;
    Ref<VsPlayerGauge> m_vsPlayerGaugeInfo;
    std::vector<Ref<PlayerInfo>> m_playerInfos; ///< 0 the player, 1 the opponent
    Ref<BannerAnimator> m_turnBanner;
    Ref<MoveAndFadeRectTransform> m_keyContainerMoveAndFade;
    std::vector<Ref<HUDKey>> m_hudKeys;
    bool m_keyRemainsOnGet = true;
    float m_hideKeyInHudDelay = 2.5f; ///< s
    Ref<MoveAndFadeRectTransform> m_feverGaugeMoveAndFade;
    Ref<CircularFeverGauge> m_circularFeverGauge;
    Ref<CurrencyCounter> m_currencyCounter;
    Ref<PushButton> m_homeBtn;

    void Fields(FieldVisitor& v) override;

    void Init() {}
    void Revive();
    bool OnBackAction() override;
    void ResetToHiddenValue() override;

    void OnReachFinisher();
    void OnCurrencyUpdate(int p_valueInc);
    void UpdateFeverGauge();
    void UpdateFocus(int player, bool focus, int currentThrow);
    void OnLevelProgressionUpdate(float p_value);
    void OnInputDoneResetTutorialTimer();
    void OnClickHomeBtn();

    /// Keys picked up in the current level.
    int keyCollectedInLevel() const;
    MainSceneUIManager* UIManager() const;

    std::uint64_t currentCurrencyGained() const { return m_currentCurrencyGained; }
    int score(int side) const { return m_scores[side]; }
    float tutorialTimer() const { return m_tutorialTimer; }
    float tutorialFinisherTimer() const { return m_tutorialFinisherTimer; }
    bool tutorialArmed() const { return static_cast<bool>(m_tutorialCR); }
    bool finisherTutorialArmed() const { return static_cast<bool>(m_finisherTutorialCR); }
    bool marbleTheme() const { return m_marbleTheme; }

    /// Shrinks a label's font until its text fits its box's width (never grows it).
    static void FitText(Text& label, float maxFontSize);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    Coroutine ShowPanelCR(float p_delay, bool p_instant) override;
    Coroutine HidePanelCR(float p_delay, bool p_instant) override;
    void OnShowFinished() override {}

private:
    void Subscribe();
    bool SlideAreaWanted() const;
    void InitOpponentName();
    void OnLevelEnd(bool win);
    void OnKeyCollected();
    void StartPlayerTurn(int currentThrow);
    void StartOpponentTurn(int currentThrow);
    void OnScoreChanged(bool p_isPlayer, int scoreInc);
    void OnDiscScoreChanged(bool isPlayer, int scoreInc, int index);
    void OnDiscMiss(bool isPlayer, int index);
    void OnDistanceChanged(float distance);
    void OnDistanceShow();
    void OnDistanceHide();
    void OnMarbleInvalid();
    void OnFinisherStarted();
    void ReturnToMenu();
    /// Opens the lose popup for this loss; false when the interface has none.
    bool OpenLosePopup();
    static bool HasSlot(const PlayerInfo* plate, int index);

    Coroutine UpdateFocusCR(int player, bool focus, int currentThrow);
    Coroutine GetKeyCR();
    Coroutine ShowTutorialCR();
    Coroutine ShowFinisherTutorialCR();
    Coroutine ResultPauseCR();
    void StartTutorialCountdown();
    void StartFinisherTutorialCountdown();
    void StopTutorialCountdown();
    void StopFinisherTutorialCountdown();
    /// Stops the sequence `handle` names (if any) and starts `routine` in its place.
    void Restart(CoroutineHandle& handle, Coroutine routine);
    void Stop(CoroutineHandle& handle);
    bool InFinisher() const;
    static int Side(bool isPlayer) { return isPlayer ? 0 : 1; }
    static bool ObjectActive(const MoveAndFadeRectTransform* part);
    PlayerInfo* Plate(int side) const;

    std::uint64_t m_currentCurrencyGained = 0;
    std::array<int, 2> m_scores{0, 0};
    CoroutineHandle m_tutorialCR;
    CoroutineHandle m_finisherTutorialCR;
    CoroutineHandle m_resultCR;
    float m_tutorialTimer = 0.0f;
    float m_tutorialFinisherTimer = 0.0f;
    bool m_marbleTheme = false;
    bool m_slideAreaSubscribed = false;
    Tween m_distanceFade;
    Tween m_deathFade;
    Tween m_deathScale;
    Tween m_deathFadeOut;
    Subscription m_gameStart;
    Subscription m_levelEnd;
    Subscription m_keyCollected;
    Subscription m_playerTurnStart;
    Subscription m_opponentTurnStart;
    Subscription m_totalScoreUpdated;
    Subscription m_discScore;
    Subscription m_discMiss;
    Subscription m_previewDistance;
    Subscription m_discShot;
    Subscription m_endTurn;
    Subscription m_invalidate;
    Subscription m_pointerDown;
    Subscription m_homeClick;
    Subscription m_finisherStart;
};

} // namespace Corvel::UI
