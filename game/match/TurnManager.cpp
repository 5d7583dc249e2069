/*
 * Drives a match from its start through the turns to the win or loss. Level's start event builds a
 * state machine and both turn states; Update and FixedUpdate then pass frames and physics steps to
 * the current state, but only while the game is InGame. FadeToEndGame chains the screen fade, the
 * end camera and EndGame, which compares the totals. A revive puts the player's state back in
 * charge of the same match, keeping both scores. Event handlers capture this object, so their
 * subscriptions are members that OnDestroy clears.
 */
#include "game/match/TurnManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/match/AI.h"
#include "game/match/Disc.h"
#include "game/match/Finisher.h"
#include "game/match/DiscLauncher.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/presentation/FXManager.h"

namespace Corvel
{

void TurnManager::Fields(FieldVisitor& v)
{
    v("m_opponentAI", m_opponentAI);
}

// Passing null clears the choice, and launcher() goes back to searching.
void TurnManager::SetDragShootController(Component* controller)
{
    m_dragShootController = controller != nullptr ? controller->ref<Component>() : Ref<Component>();
}

IDiscLauncher* TurnManager::launcher() const
{
    // The stored component is only known as a Component, so the cast checks that it really is a
    // launcher; an empty or unsuitable one falls through to the next source.
    if (auto* set = dynamic_cast<IDiscLauncher*>(m_dragShootController.get()))
    {
        return set;
    }
    if (auto* own = gameObject().GetComponent<IDiscLauncher>())
    {
        return own;
    }
    GameManager* manager = GameManager::Instance();
    Level* level = manager != nullptr ? manager->level() : nullptr;
    return m_levelLauncher.Find(level != nullptr ? &level->gameObject() : nullptr);
}

// An AI set in the field comes first, then one on this object; the result may be null.
AI* TurnManager::opponentAI() const
{
    if (AI* set = m_opponentAI.get())
    {
        return set;
    }
    return gameObject().GetComponent<AI>();
}

bool TurnManager::CheckEnd() const
{
    if (!m_playerTurnState || !m_opponentTurnState)
    {
        // Before a match has created its states there is nothing to play, which counts as ended.
        return true;
    }
    return !m_playerTurnState->CheckIfCanPlay() && !m_opponentTurnState->CheckIfCanPlay();
}

void TurnManager::UpdateAllDiscScore()
{
    IDiscLauncher* discLauncher = launcher();
    const Disc* active = discLauncher != nullptr ? discLauncher->activeDisc() : nullptr;
    for (ActorState* side : {static_cast<ActorState*>(m_playerTurnState.get()),
                             static_cast<ActorState*>(m_opponentTurnState.get())})
    {
        if (side == nullptr)
        {
            continue;
        }
        // A copy: a score change may reach code that spawns or drops discs.
        const std::vector<Ref<Disc>> discs = side->allDisc;
        for (const Ref<Disc>& ref : discs)
        {
            if (Disc* disc = ref.get())
            {
                // The launcher's active disc gets true and false for the two flags, the other
                // discs get false and true. Without a launcher no disc counts as active.
                const bool feedback = disc == active;
                disc->UpdateScore(feedback, !feedback, nullptr);
            }
        }
    }
}

void TurnManager::FadeToEndGame()
{
    FXManager* fx = FXManager::Instance();
    if (fx == nullptr)
    {
        Log::Warning("TurnManager", "no screen fader; the match ends without a fade");
        if (GameManager* manager = GameManager::Instance(); manager != nullptr && manager->level() != nullptr)
        {
            manager->level()->SetEndCamera();
        }
        EndGame();
        return;
    }
    // Both notices are subscribed before FadeIn is called, so none raised during that call is
    // missed. The camera changes when the fade-in has finished, hidden from the player, and the
    // result waits for the fade-out.
    m_fadeInSubscription = FXManager::onFadeInFinishedAction.Subscribe(
        []
        {
            // The fader and the level are looked up anew, since time has passed since the
            // subscription.
            if (FXManager* fader = FXManager::Instance())
            {
                fader->FadeOut();
            }
            if (GameManager* manager = GameManager::Instance();
                manager != nullptr && manager->level() != nullptr)
            {
                manager->level()->SetEndCamera();
            }
        });
    m_fadeOutSubscription = FXManager::onFadeOutFinishedAction.Subscribe([this] { EndGame(); });
    fx->FadeIn(0.0f);
}

void TurnManager::EndGame()
{
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || !m_playerTurnState || !m_opponentTurnState)
    {
        return;
    }
    // Equal totals, such as 12 to 12, count as a win; the finisher is reached only on this branch.
    if (m_playerTurnState->totalScore >= m_opponentTurnState->totalScore)
    {
        // On a level with a finisher the duel comes first; it wins the level when it ends.
        Level* level = manager->level();
        if (Finisher* finisher = level != nullptr ? level->finisher.get() : nullptr)
        {
            finisher->StartFinisher();
            return;
        }
        manager->LevelWon();
    }
    else
    {
        manager->LevelFailed();
    }
}

void TurnManager::OnGameStart()
{
    // A new match replaces the states of an earlier one, whose end sequence must not run on.
    StopAllCoroutines();
    if (m_playerTurnState)
    {
        // The old states stop listening before they are replaced, so one score change is not
        // counted by two generations of states.
        m_playerTurnState->UnsubscribeFromDiscScore();
    }
    if (m_opponentTurnState)
    {
        m_opponentTurnState->UnsubscribeFromDiscScore();
    }
    // The machine comes first because the states take a reference to it.
    m_stateMachine = std::make_unique<StateMachine>();
    m_playerTurnState = std::make_unique<PlayerTurnState>(*m_stateMachine, *this);
    m_opponentTurnState = std::make_unique<OpponentTurnState>(*m_stateMachine, *this);
    // Both sides listen before the player's state is entered, so score changes from that moment on
    // reach them.
    m_playerTurnState->SubscribeToDiscScore();
    m_opponentTurnState->SubscribeToDiscScore();
    m_stateMachine->Initialize(*m_playerTurnState);
}

void TurnManager::OnRevive()
{
    // CheckEnd also returns true without states, so the states are tested first.
    if (!m_stateMachine || !m_playerTurnState || !CheckEnd())
    {
        return;
    }
    // The fade's notices are one-shot and have fired; the next end subscribes them again.
    m_fadeInSubscription = {};
    m_fadeOutSubscription = {};
    // The throw is granted before the state is entered, so Enter already finds it available.
    // ChangeState runs Exit on the current state even if that is the player's own.
    m_playerTurnState->GrantExtraThrow();
    m_stateMachine->ChangeState(*m_playerTurnState);
}

const ThemeProfile& TurnManager::SelectedTheme()
{
    const int theme = ApplicationManager::config().theme.selectedTheme;
    return ApplicationManager::assets().themes[static_cast<std::size_t>(theme)];
}

void TurnManager::Awake()
{
    m_gameStartSubscription = Level::onGameStart.Subscribe([this] { OnGameStart(); });
    m_reviveSubscription = GameManager::onRevive.Subscribe([this] { OnRevive(); });
}

void TurnManager::Update()
{
    GameManager* manager = GameManager::Instance();
    // There is no machine until the first match starts. Outside InGame the current state stands
    // still but is kept, so play can go on from it.
    if (m_stateMachine == nullptr || manager == nullptr || manager->gameState() != GameState::InGame)
    {
        return;
    }
    if (State* state = m_stateMachine->currentState())
    {
        state->LogicUpdate();
    }
}

void TurnManager::FixedUpdate()
{
    GameManager* manager = GameManager::Instance();
    if (m_stateMachine == nullptr || manager == nullptr || manager->gameState() != GameState::InGame)
    {
        return;
    }
    if (State* state = m_stateMachine->currentState())
    {
        state->PhysicsUpdate();
    }
}

void TurnManager::OnDestroy()
{
    m_gameStartSubscription = {};
    m_reviveSubscription = {};
    m_fadeInSubscription = {};
    m_fadeOutSubscription = {};
    if (m_playerTurnState)
    {
        // The states' own subscriptions are separate from the ones cleared above and have to be
        // ended as well.
        m_playerTurnState->UnsubscribeFromDiscScore();
    }
    if (m_opponentTurnState)
    {
        m_opponentTurnState->UnsubscribeFromDiscScore();
    }
}

} // namespace Corvel
