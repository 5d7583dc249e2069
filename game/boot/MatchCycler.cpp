/*
 * Runs an endless coroutine that waits for a ready level, starts the match, waits for the
 * level-end event and loads the next target level.
 */
#include "game/boot/MatchCycler.h"

#include "game/match/GameManager.h"
#include "game/match/Level.h"

namespace Corvel
{

void MatchCycler::Start()
{
    m_levelEnd = GameManager::onLevelEnd.Subscribe([this](bool) { m_ended = true; });
    StartCoroutine(CycleCR());
}

Coroutine MatchCycler::CycleCR()
{
    while (true)
    {
        co_await WaitUntil(
            []
            {
                GameManager* manager = GameManager::Instance();
                return manager != nullptr && manager->level() != nullptr && !manager->inLoading() &&
                       !manager->level()->searchingForOpponent();
            });
        co_await WaitForSeconds(kStartPause);
        // Cleared just before the match starts, so an end event from before it cannot satisfy the
        // wait below.
        m_ended = false;
        GameManager::Instance()->SetGameState(GameState::InMenu);
        GameManager::Instance()->StartGame();
        co_await WaitUntil([this] { return m_ended; });
        co_await WaitForSeconds(kResultPause);
        GameManager::Instance()->SetTargetLevelAndLoadLevel();
        co_await NextFrame();
    }
}

} // namespace Corvel
