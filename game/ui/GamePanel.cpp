/*
 * Runs the in-match interface, fed mostly by events. Awake subscribes to the match, and the
 * handlers pass scores, turns, keys and distances on to widgets, most of which are optional and
 * tested before use. ShowPanelCR resets scores, currency and names for a new match; from then on
 * the panel adds up the increments it receives. Two tutorials appear through countdown coroutines
 * that read their timers from members, so input can push them back while they run. A level's end
 * leads to the win panel, the lose popup or, without those, a pause and the menu.
 */
#include "game/ui/GamePanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/board/Collectible.h"
#include "game/match/ActorState.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/Disc.h"
#include "game/match/Finisher.h"
#include "game/match/GameManager.h"
#include "game/match/InputManager.h"
#include "game/match/Level.h"
#include "game/match/OpponentTurnState.h"
#include "game/match/PlayerTurnState.h"
#include "game/meta/LosePopup.h"
#include "game/meta/WinPanel.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/MainSceneUIManager.h"
#include "game/ui/MoveAndFadeRectTransform.h"
#include "game/ui/PushButton.h"
#include "game/ui/SlideArea.h"
#include "game/ui/hud/BannerAnimator.h"
#include "game/ui/hud/CircularFeverGauge.h"
#include "game/ui/hud/HUDKey.h"
#include "game/ui/hud/LevelGaugeProgression.h"
#include "game/ui/hud/PlayerInfo.h"
#include "game/ui/hud/VsPlayerGauge.h"
#include "game/ui/hud/VsPlayerInfo.h"

namespace Corvel::UI
{

namespace
{
/// The theme whose discs are marbles rolling to a distance.
constexpr int kMarbleTheme = 2;
// Both the show and the hide sequence switch this bar off if the manager has it.
constexpr const char* kMoneyTopCanvas = "MoneyTopCanvas";

// Unlike ObjectActive, this also fails when a parent is inactive, so a widget in a switched-off
// branch is not updated.
bool ActiveWidget(const Component* widget)
{
    return widget != nullptr && widget->gameObject().activeInHierarchy();
}

bool Visible(const MoveAndFadeRectTransform* part)
{
    return part != nullptr && part->IsVisible();
}
} // namespace

void GamePanel::Fields(FieldVisitor& v)
{
    // The base visits the durations, the moving parts and the click blocker.
    AUIPanel::Fields(v);
    v("m_tutorialFade", m_tutorialFade);
    v("m_slideArea", m_slideArea);
    v("m_showTutorialOnShowPanel", m_showTutorialOnShowPanel);
    v("m_showTutorialDelay", m_showTutorialDelay);
    v("m_timeWithoutInputToTutorial", m_timeWithoutInputToTutorial);
    v("m_finisherTutorialFade", m_finisherTutorialFade);
    v("m_showFinisherTutorialOnFinisher", m_showFinisherTutorialOnFinisher);
    v("m_showFinisherTutorialDelay", m_showFinisherTutorialDelay);
    v("m_timeWithoutInputToTutorialFinisher", m_timeWithoutInputToTutorialFinisher);
    v("m_levelText", m_levelText);
    v("m_levelGaugeProgression", m_levelGaugeProgression);
    v("m_distanceText", m_distanceText);
    v("m_deathIcon", m_deathIcon);
    v("m_vsPlayerInfo", m_vsPlayerInfo);
    v("m_vsPlayerGaugeInfo", m_vsPlayerGaugeInfo);
    v("m_playerInfos", m_playerInfos);
    v("m_turnBanner", m_turnBanner);
    v("m_keyContainerMoveAndFade", m_keyContainerMoveAndFade);
    v("m_hudKeys", m_hudKeys);
    v("m_keyRemainsOnGet", m_keyRemainsOnGet);
    v("m_hideKeyInHudDelay", m_hideKeyInHudDelay);
    v.Limit("m_hideKeyInHudDelay", m_hideKeyInHudDelay, 0.0, 60.0);
    v("m_feverGaugeMoveAndFade", m_feverGaugeMoveAndFade);
    v("m_circularFeverGauge", m_circularFeverGauge);
    v("m_currencyCounter", m_currencyCounter);
    v("m_homeBtn", m_homeBtn);
}

void GamePanel::Awake()
{
    m_scores = {0, 0};
    // The base calls the virtual ResetToHiddenValue, which lands in this class's version and hides
    // the tutorials, key row and fever gauge too.
    AUIPanel::Awake();
    // Has to come before Subscribe, which listens to this area: a panel without one of its own
    // borrows the input manager's.
    if (!m_slideArea)
    {
        if (InputManager* input = InputManager::Instance())
        {
            m_slideArea = input->m_slideArea;
        }
    }
    Subscribe();
    // The default is stored, not just displayed, so later readers of the saved name find it as
    // well.
    if (GameDatas* datas = gameData(); datas != nullptr && datas->playerName().empty())
    {
        datas->SetPlayerName(kDefaultPlayerName);
    }
}

// The handlers capture this, so each subscription is held in a member and cannot outlive the
// panel.
void GamePanel::Subscribe()
{
    m_gameStart = Level::onGameStart.Subscribe([this] { InitOpponentName(); });
    m_levelEnd = GameManager::onLevelEnd.Subscribe([this](bool win) { OnLevelEnd(win); });
    m_keyCollected = CollectibleKey::onKeyCollected.Subscribe([this] { OnKeyCollected(); });
    m_playerTurnStart = PlayerTurnState::onPlayerTurnStart.Subscribe([this](int t) { StartPlayerTurn(t); });
    m_opponentTurnStart =
        OpponentTurnState::onOpponentTurnStart.Subscribe([this](int t) { StartOpponentTurn(t); });
    m_totalScoreUpdated =
        ActorState::onTotalScoreUpdated.Subscribe([this](bool p, int inc) { OnScoreChanged(p, inc); });
    m_discScore = Disc::onUpdateDiscScore.Subscribe([this](bool p, int inc, int index)
                                                    { OnDiscScoreChanged(p, inc, index); });
    m_discMiss = Disc::onDiscMiss.Subscribe([this](bool p, int index) { OnDiscMiss(p, index); });
    // The finisher tutorial arms itself when the duel begins; nothing else in the match says so.
    m_finisherStart = Finisher::onFinisherStart.Subscribe([this] { OnFinisherStarted(); });

    const GameConfig* config = ApplicationManager::configOrNull();
    // The theme is read once, here; a later change does not add or remove the handlers below.
    m_marbleTheme = config != nullptr && config->theme.selectedTheme == kMarbleTheme;
    if (m_marbleTheme)
    {
        m_previewDistance =
            Disc::onPreviewMarbleDistance.Subscribe([this](float d) { OnDistanceChanged(d); });
        m_discShot = ControlDragShoot::onDiscShot.Subscribe([this] { OnDistanceShow(); });
        m_endTurn = ActorState::onEndTurn.Subscribe([this] { OnDistanceHide(); });
        m_invalidate = Disc::onInvalidate.Subscribe([this] { OnMarbleInvalid(); });
    }
    // Pointer presses matter only to a tutorial that waits for idle time, so without one the area
    // is left alone.
    if (SlideArea* area = m_slideArea.get(); area != nullptr && SlideAreaWanted())
    {
        m_pointerDown = area->onPointerDownAction.Subscribe([this] { OnInputDoneResetTutorialTimer(); });
        m_slideAreaSubscribed = true;
    }
    if (PushButton* home = m_homeBtn.get())
    {
        m_homeClick = home->onClick.Subscribe([this] { OnClickHomeBtn(); });
    }
}

// An idle time of -1 turns the idle countdown off. With -1 for the first tutorial and 5 for the
// finisher's, the area is wanted as long as the finisher tutorial's object is active.
bool GamePanel::SlideAreaWanted() const
{
    return (m_timeWithoutInputToTutorial != -1.0f && ObjectActive(m_tutorialFade.get())) ||
           (m_timeWithoutInputToTutorialFinisher != -1.0f && ObjectActive(m_finisherTutorialFade.get()));
}

void GamePanel::OnDestroy()
{
    // Subscriptions go with their members; the slide area's test is kept for symmetry with creation.
    if (m_slideAreaSubscribed)
    {
        m_pointerDown = {};
        m_slideAreaSubscribed = false;
    }
    AUIPanel::OnDestroy();
}

void GamePanel::OnEnable()
{
    AUIPanel::OnEnable();
    // ReturnToMenu and a won level leave clicks blocked, so a panel that is used again has to open
    // them.
    SetCanClick(true);
    if (CircularFeverGauge* gauge = m_circularFeverGauge.get())
    {
        gauge->ResetAll();
    }
}

// Looks at the object's own flag and ignores its parents; it is how the panel tells whether an
// optional part is in use.
bool GamePanel::ObjectActive(const MoveAndFadeRectTransform* part)
{
    return part != nullptr && part->gameObject().activeSelf();
}

// Side 0 is the player and 1 the opponent. A list that is too short or an empty entry gives null;
// a negative side is not tested for and must not be passed.
PlayerInfo* GamePanel::Plate(int side) const
{
    return side < static_cast<int>(m_playerInfos.size()) ? m_playerInfos[static_cast<std::size_t>(side)].get()
                                                         : nullptr;
}

// Keys picked up in the current level, which are not part of the saved count until OnLevelEnd adds
// them on a win. Zero without a level.
int GamePanel::keyCollectedInLevel() const
{
    const GameManager* manager = GameManager::Instance();
    const Level* level = manager != nullptr ? manager->level() : nullptr;
    return level != nullptr ? level->keyCollected() : 0;
}

// Hides the base accessor and gives null if the manager is of another class. The code here calls
// the base accessor instead, so it works with any manager.
MainSceneUIManager* GamePanel::UIManager() const
{
    return dynamic_cast<MainSceneUIManager*>(AUIPanel::UIManager());
}

void GamePanel::ResetToHiddenValue()
{
    // The parts in the loop below are shown and hidden on conditions of their own, so each is
    // reset here as well, without animation.
    SetContainerVisible(false, true);
    for (MoveAndFadeRectTransform* part : {m_tutorialFade.get(), m_finisherTutorialFade.get(),
                                           m_keyContainerMoveAndFade.get(), m_feverGaugeMoveAndFade.get()})
    {
        if (ObjectActive(part))
        {
            part->SetVisible(false, true);
        }
    }
}

// Shrinks a label in proportion to its overflow. At size 40, a text that needs 260 in a width of
// 200 gets 40 * 200 / 260 = 30.8, floored to 30; the result never drops below 1.
void GamePanel::FitText(Text& label, float maxFontSize)
{
    const RectTransform* rect = label.gameObject().GetComponent<RectTransform>();
    // Set before measuring, because the preferred width has to belong to the largest size. A label
    // that already fits, or has no text, keeps this size.
    label.fontSize = maxFontSize;
    if (rect == nullptr || label.text.empty())
    {
        return;
    }
    const float width = rect->rect().size.x;
    const float preferred = label.preferredWidth();
    if (width > 0.0f && preferred > width)
    {
        label.fontSize = std::max(1.0f, std::floor(maxFontSize * width / preferred));
    }
}

// Replaces the base sequence: it fills the widgets with the new match's data before or while the
// parts slide in. Data is read after the delay, so it is as fresh as the first visible frame.
Coroutine GamePanel::ShowPanelCR(float p_delay, bool p_instant)
{
    if (AUIManager* manager = AUIPanel::UIManager();
        manager != nullptr && manager->HasTopCanvas(kMoneyTopCanvas))
    {
        manager->HideTopCanvas(kMoneyTopCanvas);
    }
    if (p_delay != 0.0f)
    {
        co_await WaitForSeconds(p_delay);
    }
    const GameDatas* datas = gameData();
    // The level being played comes after the finished ones: 4 done gives LEVEL 5, and the gauge
    // below runs from 5 to 6.
    const int levelNumber = (datas != nullptr ? datas->totalLevelDoneCount() : 0) + 1;
    if (Text* label = m_levelText.get())
    {
        label->text = "LEVEL " + std::to_string(levelNumber);
    }
    if (ObjectActive(m_keyContainerMoveAndFade.get()))
    {
        const int saved = datas != nullptr ? datas->keyCount() : 0;
        for (std::size_t i = 0; i < m_hudKeys.size(); ++i)
        {
            if (HUDKey* key = m_hudKeys[i].get())
            {
                // With 2 keys saved, the icons at index 0 and 1 are shown and the one at index 2
                // is hidden, all without animation.
                key->SetVisible(saved >= static_cast<int>(i) + 1, true);
            }
        }
    }
    if (ObjectActive(m_feverGaugeMoveAndFade.get()))
    {
        m_feverGaugeMoveAndFade->SetVisible(true, p_instant);
    }
    // OnScoreChanged and OnCurrencyUpdate only add to these, so the last match's totals would
    // carry over without the reset.
    m_scores = {0, 0};
    m_currentCurrencyGained = 0;
    if (CurrencyCounter* counter = m_currencyCounter.get())
    {
        counter->SetCurrencyInstant(0.0f, "", true, "0");
    }
    if (LevelGaugeProgression* gauge = m_levelGaugeProgression.get(); ActiveWidget(gauge))
    {
        gauge->SetTexts(std::to_string(levelNumber), std::to_string(levelNumber + 1));
        OnLevelProgressionUpdate(0.0f);
    }
    SetContainerVisible(true, p_instant);
    if (ObjectActive(m_tutorialFade.get()))
    {
        // The first showing follows either its own delay or the idle time. If the flag is off and
        // the idle time is -1, no countdown starts here.
        if (m_showTutorialOnShowPanel)
        {
            m_tutorialTimer = m_showTutorialDelay;
            StartTutorialCountdown();
        }
        else if (m_timeWithoutInputToTutorial != -1.0f)
        {
            m_tutorialTimer = m_timeWithoutInputToTutorial;
            StartTutorialCountdown();
        }
    }
    const std::string playerName = datas != nullptr ? datas->playerName() : std::string(kDefaultPlayerName);
    if (VsPlayerInfo* vs = m_vsPlayerInfo.get(); ActiveWidget(vs))
    {
        vs->Init(playerName);
    }
    if (VsPlayerGauge* vs = m_vsPlayerGaugeInfo.get(); ActiveWidget(vs))
    {
        vs->Init(playerName);
    }
    if (PlayerInfo* plate = Plate(0))
    {
        plate->Init(playerName);
        if (Text* name = plate->m_nameTxt.get())
        {
            FitText(*name, name->fontSize);
        }
    }
    // The opponent's plate too, with the level's opponent: until the level's start raises its
    // notice (after the camera's showcase) it would still show the last match's totals.
    InitOpponentName();
    // An instant show has no movement to wait for, so clicks open at once through OnShowFinished.
    if (!p_instant)
    {
        co_await WaitForSeconds(m_showDuration);
    }
    OnShowFinished();
}

Coroutine GamePanel::HidePanelCR(float p_delay, bool p_instant)
{
    if (p_delay != 0.0f)
    {
        co_await WaitForSeconds(p_delay);
    }
    if (AUIManager* manager = AUIPanel::UIManager();
        manager != nullptr && manager->HasTopCanvas(kMoneyTopCanvas))
    {
        manager->HideTopCanvas(kMoneyTopCanvas);
    }
    SetContainerVisible(false, p_instant);
    if (ObjectActive(m_tutorialFade.get()))
    {
        // Stopped before the part is hidden, or a countdown still pending could bring the tutorial
        // up over a closed panel. The finisher's tutorial below is treated the same way.
        StopTutorialCountdown();
        if (m_tutorialFade->IsVisible())
        {
            m_tutorialFade->SetVisible(false, p_instant);
        }
    }
    if (ObjectActive(m_finisherTutorialFade.get()))
    {
        StopFinisherTutorialCountdown();
        if (m_finisherTutorialFade->IsVisible())
        {
            m_finisherTutorialFade->SetVisible(false, p_instant);
        }
    }
    if (ObjectActive(m_keyContainerMoveAndFade.get()) && m_keyContainerMoveAndFade->IsVisible())
    {
        m_keyContainerMoveAndFade->SetVisible(false, p_instant);
    }
    if (ObjectActive(m_feverGaugeMoveAndFade.get()))
    {
        m_feverGaugeMoveAndFade->SetVisible(false, p_instant);
    }
    // An instant hide waits as well; the object goes inactive in OnHideFinished after this time.
    co_await WaitForSeconds(m_hideDuration);
    OnHideFinished();
}

void GamePanel::InitOpponentName()
{
    const GameManager* manager = GameManager::Instance();
    const Level* level = manager != nullptr ? manager->level() : nullptr;
    PlayerInfo* plate = Plate(1);
    // The plate keeps what it shows when the level, the plate or the opponent is absent. The
    // panel's show and the game's start both call this, so a level that was not ready at the show
    // is picked up later.
    if (level == nullptr || plate == nullptr || !level->opponent)
    {
        return;
    }
    plate->Init(level->opponent->characterName);
    if (Text* name = plate->m_nameTxt.get())
    {
        FitText(*name, name->fontSize);
    }
}

void GamePanel::StartPlayerTurn(int currentThrow)
{
    UpdateFocus(0, true, currentThrow);
    UpdateFocus(1, false, currentThrow);
    // The tutorial's object is active in the player's turn and inactive in the opponent's. Its
    // countdown runs on this panel, so it goes on meanwhile, with ShowTutorialCR holding the timer
    // up.
    if (MoveAndFadeRectTransform* tutorial = m_tutorialFade.get())
    {
        tutorial->gameObject().SetActive(true);
    }
}

void GamePanel::StartOpponentTurn(int currentThrow)
{
    UpdateFocus(0, false, currentThrow);
    UpdateFocus(1, true, currentThrow);
    if (MoveAndFadeRectTransform* tutorial = m_tutorialFade.get())
    {
        tutorial->gameObject().SetActive(false);
    }
}

void GamePanel::UpdateFocus(int player, bool focus, int currentThrow)
{
    // Each turn starts two of these, one per side; they do not replace each other.
    StartCoroutine(UpdateFocusCR(player, focus, currentThrow));
}

Coroutine GamePanel::UpdateFocusCR(int player, bool focus, int currentThrow)
{
    co_await NextFrame();
    // Looked up after the frame's wait, so no plain pointer is held across it.
    if (PlayerInfo* plate = Plate(player))
    {
        plate->SetFocus(focus, currentThrow);
    }
    // Of a turn's two calls one has the focus, so the banner is shown once, for the side that is
    // about to play.
    if (focus)
    {
        if (BannerAnimator* banner = m_turnBanner.get())
        {
            banner->ShowBanner(player == 0);
        }
    }
}

void GamePanel::OnScoreChanged(bool p_isPlayer, int scoreInc)
{
    const int s = Side(p_isPlayer);
    // The event carries an increment, while the widgets below take totals: 10 and then 15 arrive
    // as scores of 10 and 25.
    m_scores[s] += scoreInc;
    if (VsPlayerGauge* vs = m_vsPlayerGaugeInfo.get(); ActiveWidget(vs))
    {
        vs->UpdateValues(s, m_scores[s], 1.0f, 2.0f);
    }
    if (VsPlayerInfo* vs = m_vsPlayerInfo.get(); ActiveWidget(vs))
    {
        vs->UpdateValues(s, m_scores[s]);
    }
    if (PlayerInfo* plate = Plate(s))
    {
        plate->SetScore(m_scores[s]);
    }
}

// With three slots, indices 0 to 2 are accepted and 3 is refused.
bool GamePanel::HasSlot(const PlayerInfo* plate, int index)
{
    // A revive's extra throw has no slot of its own: the plate's total counts it.
    return plate != nullptr && index >= 0 && index < static_cast<int>(plate->m_smallScore.size());
}

void GamePanel::OnDiscScoreChanged(bool isPlayer, int scoreInc, int index)
{
    if (PlayerInfo* plate = Plate(Side(isPlayer)); HasSlot(plate, index))
    {
        plate->SetDiscScore(index, scoreInc);
    }
}

void GamePanel::OnDiscMiss(bool isPlayer, int index)
{
    if (PlayerInfo* plate = Plate(Side(isPlayer)); HasSlot(plate, index))
    {
        // A miss fills its slot with 0 and leaves the running total as it is.
        plate->SetDiscScore(index, 0);
    }
}

void GamePanel::OnDistanceShow()
{
    if (Text* label = m_distanceText.get())
    {
        // Showing and hiding share this tween, so the newer one ends the older; two live fades
        // would fight over the label's alpha.
        m_distanceFade.Kill();
        m_distanceFade = DOFade(*label, 1.0f, 0.3f).SetEase(Ease::OutSine);
    }
}

void GamePanel::OnDistanceHide()
{
    if (Text* label = m_distanceText.get())
    {
        m_distanceFade.Kill();
        m_distanceFade = DOFade(*label, 0.0f, 0.5f).SetEase(Ease::OutSine);
    }
}

void GamePanel::OnDistanceChanged(float distance)
{
    if (Text* label = m_distanceText.get())
    {
        // Rounds to the nearest whole number, halves away from zero: 12.4 reads "12 m" and 12.5
        // reads "13 m".
        label->text = std::to_string(static_cast<long long>(std::lround(distance))) + " m";
    }
}

// Pops the icon up and lets it go: it fades in over 0.3 s while growing for 0.5 s, stays, then
// fades out from 1.0 s to 1.6 s. The three tweens are restarted together, so a second invalid
// marble plays the whole effect again.
void GamePanel::OnMarbleInvalid()
{
    Image* icon = m_deathIcon.get();
    if (icon == nullptr)
    {
        return;
    }
    m_deathFade.Kill();
    m_deathScale.Kill(true); // back at its resting scale before popping again
    m_deathFadeOut.Kill();
    m_deathFade = DOFade(*icon, 1.0f, 0.3f).SetEase(Ease::OutSine);
    if (RectTransform* rect = icon->gameObject().GetComponent<RectTransform>())
    {
        // From() makes 0 the start and the icon's present scale the goal, which is why an
        // unfinished pop must be completed first.
        m_deathScale = DOScale(*rect, 0.0f, 0.5f).From().SetEase(Ease::OutBack);
    }
    // The delay keeps the two fades apart; both drive the icon's alpha.
    m_deathFadeOut = DOFade(*icon, 0.0f, 0.6f).SetDelay(1.0f).SetEase(Ease::OutSine);
}

void GamePanel::OnKeyCollected()
{
    if (ObjectActive(m_keyContainerMoveAndFade.get()))
    {
        StartCoroutine(GetKeyCR());
    }
}

// Lights the icon of a key just collected, bringing the row in first if it is hidden, and sends
// the row away again after a pause unless it is set to remain.
Coroutine GamePanel::GetKeyCR()
{
    MoveAndFadeRectTransform* row = m_keyContainerMoveAndFade.get();
    if (row == nullptr)
    {
        co_return;
    }
    if (!row->IsVisible())
    {
        row->SetVisible(true, false);
        // Gives the row time to arrive before the key lights up; a row already in place needs only
        // a short beat.
        co_await WaitForSeconds(0.5f);
    }
    else
    {
        co_await WaitForSeconds(0.15f);
    }
    const GameDatas* datas = gameData();
    // Saved keys plus this level's: 1 saved and 1 just found make 2, which lights the icon at
    // index 1. A count of 0 or one beyond the last icon lights nothing.
    const int k = (datas != nullptr ? datas->keyCount() : 0) + keyCollectedInLevel();
    if (k - 1 >= 0 && k - 1 < static_cast<int>(m_hudKeys.size()))
    {
        if (HUDKey* key = m_hudKeys[static_cast<std::size_t>(k - 1)].get())
        {
            key->SetVisible(true, false);
        }
    }
    if (m_keyRemainsOnGet)
    {
        co_return;
    }
    co_await WaitForSeconds(m_hideKeyInHudDelay);
    // Fetched again, because the row may have gone during the wait.
    if (MoveAndFadeRectTransform* still = m_keyContainerMoveAndFade.get())
    {
        still->SetVisible(false, false);
    }
}

// True in the finisher state or once a duel has started within a running game. A started duel
// alone is not enough, so the answer turns false when the match leaves InGame for another state.
bool GamePanel::InFinisher() const
{
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr)
    {
        return false;
    }
    if (manager->gameState() == GameState::InFinisher)
    {
        return true;
    }
    // The duel keeps the match's InGame state: its own flag says it is under way.
    const Level* level = manager->level();
    const Finisher* finisher = level != nullptr ? level->finisher.get() : nullptr;
    return finisher != nullptr && finisher->started() && manager->gameState() == GameState::InGame;
}

// Set m_tutorialTimer before calling: the coroutine counts down from whatever it finds there, and
// a value of 0 or less shows the tutorial without a countdown.
void GamePanel::StartTutorialCountdown()
{
    Restart(m_tutorialCR, ShowTutorialCR());
}

void GamePanel::StopTutorialCountdown()
{
    Stop(m_tutorialCR);
}

void GamePanel::StartFinisherTutorialCountdown()
{
    Restart(m_finisherTutorialCR, ShowFinisherTutorialCR());
}

void GamePanel::StopFinisherTutorialCountdown()
{
    Stop(m_finisherTutorialCR);
}

void GamePanel::Restart(CoroutineHandle& handle, Coroutine routine)
{
    // One countdown per handle; without the stop, the old routine would run on and lower the same
    // timer twice a frame.
    Stop(handle);
    handle = StartCoroutine(std::move(routine));
}

void GamePanel::Stop(CoroutineHandle& handle)
{
    if (handle)
    {
        StopCoroutine(handle);
        // An empty handle means nothing is running, so stopping twice does no harm.
        handle = {};
    }
}

Coroutine GamePanel::ShowTutorialCR()
{
    // OnInputDoneResetTutorialTimer starts this right after it begins to hide the tutorial, so the
    // count waits until the part is out of sight.
    while (Visible(m_tutorialFade.get()))
    {
        co_await NextFrame();
    }
    while (m_tutorialTimer > 0.0f)
    {
        const GameManager* manager = GameManager::Instance();
        const bool moving = InputManager::isMoving();
        // The player can act only in a running game, in their own turn, before the disc is shot
        // and outside the finisher, and must not be moving already.
        const bool cannotAct = manager == nullptr || manager->gameState() != GameState::InGame ||
                               !manager->playerTurn || moving || manager->discShot || InFinisher();
        if (cannotAct)
        {
            // The wait starts over instead of pausing. With a delay of 2 s, 1.5 s spent in the
            // player's turn are lost once the disc is shot, and the next turn counts the full 2 s
            // again. A moving finger sets the idle time instead.
            m_tutorialTimer = moving ? m_timeWithoutInputToTutorial : m_showTutorialDelay;
        }
        else
        {
            m_tutorialTimer -= Time::deltaTime;
        }
        co_await NextFrame();
    }
    // The routine is about to end, so a later Stop must not find its handle.
    m_tutorialCR = {};
    if (MoveAndFadeRectTransform* tutorial = m_tutorialFade.get())
    {
        tutorial->SetVisible(true, false);
    }
}

Coroutine GamePanel::ShowFinisherTutorialCR()
{
    while (Visible(m_finisherTutorialFade.get()))
    {
        co_await NextFrame();
    }
    while (m_tutorialFinisherTimer > 0.0f)
    {
        // Outside the finisher the timer merely pauses, unlike the turn tutorial's, which is
        // refilled. Movement alone sets it back to the full idle time.
        if (InFinisher())
        {
            m_tutorialFinisherTimer -= Time::deltaTime;
        }
        if (InputManager::isMoving())
        {
            m_tutorialFinisherTimer = m_timeWithoutInputToTutorialFinisher;
        }
        co_await NextFrame();
    }
    m_finisherTutorialCR = {};
    if (MoveAndFadeRectTransform* tutorial = m_finisherTutorialFade.get())
    {
        tutorial->SetVisible(true, false);
    }
}

void GamePanel::OnInputDoneResetTutorialTimer()
{
    // A countdown under way reads these members each frame, so it goes on from the full idle time
    // without a restart.
    m_tutorialTimer = m_timeWithoutInputToTutorial;
    m_tutorialFinisherTimer = m_timeWithoutInputToTutorialFinisher;
    const GameManager* manager = GameManager::Instance();
    const GameState state = manager != nullptr ? manager->gameState() : GameState::None;
    if (MoveAndFadeRectTransform* tutorial = m_tutorialFade.get(); Visible(tutorial))
    {
        tutorial->SetVisible(false, false);
        // A visible tutorial has no countdown left, so after hiding it a new one is started,
        // provided the match is still in the phase this tutorial belongs to.
        if (state == GameState::InGame && !InFinisher())
        {
            StartTutorialCountdown();
        }
    }
    if (MoveAndFadeRectTransform* tutorial = m_finisherTutorialFade.get(); Visible(tutorial))
    {
        tutorial->SetVisible(false, false);
        if (InFinisher())
        {
            StartFinisherTutorialCountdown();
        }
    }
}

void GamePanel::OnFinisherStarted()
{
    // The duel has no turns: neither plate nor the banner speaks for a side any more.
    for (int side = 0; side < 2; ++side)
    {
        if (PlayerInfo* plate = Plate(side))
        {
            // Passes -1 where a turn would pass its throw number.
            plate->SetFocus(false, -1);
        }
    }
    OnReachFinisher();
}

// Hands over from the turn tutorial to the finisher's. The first is stopped and hidden; the second
// gets a countdown if its object is active.
void GamePanel::OnReachFinisher()
{
    if (MoveAndFadeRectTransform* tutorial = m_tutorialFade.get(); ObjectActive(tutorial))
    {
        StopTutorialCountdown();
        if (tutorial->IsVisible())
        {
            tutorial->SetVisible(false, false);
        }
    }
    if (!ObjectActive(m_finisherTutorialFade.get()))
    {
        return;
    }
    // The finisher tutorial comes after its own delay or, with the flag off, after the idle time.
    // An idle time of -1 then means it is not started here.
    if (m_showFinisherTutorialOnFinisher)
    {
        m_tutorialFinisherTimer = m_showFinisherTutorialDelay;
    }
    else
    {
        if (m_timeWithoutInputToTutorialFinisher == -1.0f)
        {
            return;
        }
        m_tutorialFinisherTimer = m_timeWithoutInputToTutorialFinisher;
    }
    StartFinisherTutorialCountdown();
}

void GamePanel::OnCurrencyUpdate(int p_valueInc)
{
    // Added as a signed number, because a loss on the unsigned total would wrap round to a huge
    // amount: 5 gained and then -8 gives -3, which is stored as 0.
    const long long total = static_cast<long long>(m_currentCurrencyGained) + p_valueInc;
    m_currentCurrencyGained = static_cast<std::uint64_t>(std::max(0LL, total));
    if (CurrencyCounter* counter = m_currencyCounter.get())
    {
        counter->UpdateDisplay(m_currentCurrencyGained, "", 0.5f, true, "0");
    }
}

void GamePanel::UpdateFeverGauge()
{
    if (CircularFeverGauge* gauge = m_circularFeverGauge.get(); ActiveWidget(gauge))
    {
        gauge->UpdateGaugeFill(-1.0f, false, true);
    }
}

void GamePanel::OnLevelProgressionUpdate(float p_value)
{
    // An absent or inactive gauge is ignored, so callers need no test of their own.
    if (LevelGaugeProgression* gauge = m_levelGaugeProgression.get(); ActiveWidget(gauge))
    {
        gauge->UpdateGauge(p_value);
    }
}

void GamePanel::Revive()
{
    if (GameManager* manager = GameManager::Instance())
    {
        manager->Revive();
    }
}

// Chooses what follows the match. A win saves the keys and opens the win panel, a loss opens the
// lose popup, and if neither can be opened the pause leads back to the menu.
void GamePanel::OnLevelEnd(bool win)
{
    if (win)
    {
        if (GameDatas* datas = gameData())
        {
            // Keys found in the level are banked on a win alone and capped at kMaxKeys; after a
            // loss the saved count stays as it was.
            datas->SetKeyCount(std::min(kMaxKeys, datas->keyCount() + keyCollectedInLevel()));
        }
        // A won level ends on the win panel, which pays the earning and goes on from there.
        if (AUIManager* manager = AUIPanel::UIManager();
            manager != nullptr && manager->HasPanel(WinPanel::kTypeName) && gameObject().activeInHierarchy())
        {
            // A pause still running would otherwise return to the menu while the win panel is
            // open.
            Stop(m_resultCR);
            SetCanClick(false);
            if (WinPanel* panel = manager->OpenPanel<WinPanel>())
            {
                panel->Init();
            }
            return;
        }
    }
    else if (OpenLosePopup())
    {
        return;
    }
    // An interface without the win panel or the lose popup (a test rig) goes back to the menu after a pause.
    if (gameObject().activeInHierarchy())
    {
        Restart(m_resultCR, ResultPauseCR());
    }
}

// True means the popup is open and initialised. On false, OnLevelEnd falls back to the timed
// return to the menu.
bool GamePanel::OpenLosePopup()
{
    AUIManager* manager = AUIPanel::UIManager();
    if (manager == nullptr || !manager->HasPopup(LosePopup::kTypeName) || !gameObject().activeInHierarchy())
    {
        return false;
    }
    if (auto* popup = manager->OpenPopup<LosePopup>(kLosePopupDelay))
    {
        popup->Init(false);
        return true;
    }
    return false;
}

Coroutine GamePanel::ResultPauseCR()
{
    co_await WaitForSeconds(kResultPauseSeconds);
    // Cleared before leaving, since this routine is finished and must not be stopped later through
    // a stale handle.
    m_resultCR = {};
    ReturnToMenu();
}

void GamePanel::OnClickHomeBtn()
{
    // Pressing home during the result pause would otherwise open the menu twice, once now and once
    // when the pause ends.
    Stop(m_resultCR);
    ReturnToMenu();
}

void GamePanel::ReturnToMenu()
{
    // Comes first, so neither the home button nor OnBackAction, which asks CanClick, can start a
    // second return during the fade.
    SetCanClick(false);
    AUIManager* manager = AUIPanel::UIManager();
    if (manager == nullptr)
    {
        return;
    }
    // The callback captures nothing and looks the game manager up when it runs, so it does not
    // depend on this panel or on a manager that has since gone.
    manager->OpenPanelWithFade(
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

// Treats the back key as a press on the home button, under the conditions a tap would need: the
// button active, clicks open and the button interactable. It returns false either way, because the
// panel leaves through ReturnToMenu and is not to be closed by the back press itself.
bool GamePanel::OnBackAction()
{
    const PushButton* home = m_homeBtn.get();
    if (home != nullptr && home->gameObject().activeSelf() && CanClick() && home->isInteractable())
    {
        OnClickHomeBtn();
    }
    return false;
}

} // namespace Corvel::UI
