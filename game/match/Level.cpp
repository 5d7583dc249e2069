#include "game/match/Level.h"

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "game/match/GameManager.h"

namespace Corvel
{

void Level::Fields(FieldVisitor& v)
{
    v("m_startVirtualCamera", m_startVirtualCamera);
    v("m_shotVirtualCamera", m_shotVirtualCamera);
    v("m_levelVirtualCamera", m_levelVirtualCamera);
    v("m_showcaseVirtualCamera", m_showcaseVirtualCamera);
    v("m_levelWonVirtualCamera", m_levelWonVirtualCamera);
    v("m_levelFailedVirtualCamera", m_levelFailedVirtualCamera);
    v("m_startBoard", m_startBoard);
    v("m_endBoard", m_endBoard);
    v("color", color);
    v("optimalDragForce", optimalDragForce);
    v("levelHasSlope", levelHasSlope);
    v("slopeForceMultiplier", slopeForceMultiplier);
    v("levelHasShowcase", levelHasShowcase);
}

float Level::GetLevelBoardSize() const
{
    const GameObject* start = m_startBoard.get();
    const GameObject* end = m_endBoard.get();
    if (start == nullptr || end == nullptr)
    {
        return 0.0f;
    }
    return glm::distance(start->transform().position(), end->transform().position());
}

void Level::Start()
{
    if (GameManager* manager = GameManager::Instance())
    {
        manager->SetCurrentVirtualCamera(m_startVirtualCamera.get());
    }
    StartCoroutine(SearchOpponentCR());
}

Coroutine Level::SearchOpponentCR()
{
    m_searchingForOpponent = true;
    co_await WaitForSecondsRealtime(kOpponentSearchSeconds);
    m_searchingForOpponent = false;
}

} // namespace Corvel
