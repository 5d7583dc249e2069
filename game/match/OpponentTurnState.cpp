/*
 * Runs one opponent turn, from spawning the disc to handing over to the player's state. Enter
 * prepares the turn, and LogicUpdate does nothing until m_canShoot holds; it then plans a single
 * shot and starts AIDrag, which waits, pulls the rope and calls OnEndDrag to launch. Meanwhile
 * LogicUpdate keeps checking whether the turn is over. The planned impulse is passed along
 * unchanged, so the pull does not alter its strength.
 */
#include "game/match/OpponentTurnState.h"

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TransformTweens.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/match/AI.h"
#include "game/match/Disc.h"
#include "game/match/DiscLauncher.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerTurnState.h"
#include "game/match/TurnManager.h"

namespace Corvel
{

namespace
{
constexpr float kPullScale = 1.5f; ///< the rope is pulled back by the shot direction / 1.5
constexpr float kMinPause = 0.5f;  ///< s before the pull starts
constexpr float kMaxPause = 1.0f;
} // namespace

void OpponentTurnState::Enter()
{
    ActorState::Enter();
    if (AI* ai = m_turnManager->opponentAI())
    {
        const glm::vec3 euler = ai->transform().eulerAngles();
        ai->transform().SetEulerAngles({euler.x, -90.0f, euler.z});
    }
    IDiscLauncher* launcher = m_turnManager->launcher();
    Disc* disc = launcher != nullptr
                     ? launcher->SpawnDisc(TurnManager::SelectedTheme().enemyDisc, m_throwIndex - 1)
                     : nullptr;
    if (GameManager* manager = GameManager::Instance())
    {
        manager->playerTurn = false;
    }
    // An empty reference stands in when no disc was spawned, so the list still grows by one entry
    // per turn.
    allDisc.push_back(disc != nullptr ? disc->ref<Disc>() : Ref<Disc>());
    onOpponentTurnStart.Raise(m_throwIndex - 1);
}

void OpponentTurnState::LogicUpdate()
{
    if (!m_canShoot)
    {
        return;
    }
    if (!m_hasShoot)
    {
        // Set before the shot is planned, so planning is tried once per turn even when the disc is
        // missing.
        m_hasShoot = true;
        IDiscLauncher* launcher = m_turnManager->launcher();
        Disc* disc = launcher != nullptr ? launcher->activeDisc() : nullptr;
        AI* ai = m_turnManager->opponentAI();
        if (disc != nullptr && ai != nullptr)
        {
            const glm::vec3 impulse =
                ai->GetShootInfo(*disc, m_turnManager->playerTurnState()->totalScore, totalScore);
            m_turnManager->StartCoroutine(AIDrag(kDragTime, disc->ref<Disc>(), impulse));
        }
    }
    // The disc counts as moving until it has been launched and has settled, so this cannot hold
    // early; the stuck-turn clock counts from the planned shot, which launches within 2 s.
    if (CheckForEndTurnCondition() || CheckForStuckTurn())
    {
        EndTurn(*m_turnManager->playerTurnState());
    }
}

Coroutine OpponentTurnState::AIDrag(float waitTime, Ref<Disc> disc, glm::vec3 impulse)
{
    co_await WaitForSeconds(Random::Shared().Range(kMinPause, kMaxPause));
    // The pull has a length of 1 / 1.5, about 0.67, however strong the shot is. A zero impulse has
    // no direction, and normalizing it would give NaN, hence the zero pull.
    const glm::vec3 pull =
        glm::length(impulse) > 0.0f ? glm::normalize(impulse) / kPullScale : glm::vec3(0.0f);
    IDiscLauncher* launcher = m_turnManager->launcher();
    Transform* rope = launcher != nullptr ? launcher->ropeCenter() : nullptr;
    if (rope != nullptr)
    {
        DOLocalMove(*rope, -pull, waitTime).SetEase(Ease::OutCubic);
        // The disc may have gone during the pause, so the reference is resolved only now.
        Disc* pulled = disc.get();
        if (ApplicationManager::config().game.activateSlingshot && pulled != nullptr)
        {
            Transform& discTransform = pulled->transform();
            const glm::vec3 centre = rope->position();
            const Collider* collider = pulled->collider.get();
            const float halfWidth = collider != nullptr ? collider->transform().lossyScale().x / 2.0f : 0.0f;
            glm::vec3 placed = discTransform.position();
            // The disc is lined up with the rope's centre and set half its collider's width in
            // front along z; a width of 0.8 gives 0.4. Its height stays as it was.
            placed.x = centre.x;
            placed.z = centre.z + halfWidth;
            discTransform.SetPosition(placed);
            if (Rigidbody* body = pulled->rb.get())
            {
                body->MovePosition(discTransform.position());
            }
            // Starts from the position just set, so it has to follow the placement. Offset, time
            // and easing match the rope's, so both move back together.
            DOLocalMove(discTransform, discTransform.localPosition() - pull, waitTime)
                .SetEase(Ease::OutCubic);
        }
    }
    // Waits out the pull even when there is no rope, so the launch comes 1.5 to 2 s after planning
    // either way.
    co_await WaitForSeconds(waitTime);
    OnEndDrag(impulse);
}

void OpponentTurnState::OnEndDrag(glm::vec3 impulse)
{
    IDiscLauncher* launcher = m_turnManager->launcher();
    if (launcher == nullptr)
    {
        return;
    }
    if (Transform* rope = launcher->ropeCenter())
    {
        DOLocalMove(*rope, glm::vec3(0.0f), kRopeReturnSeconds).SetEase(Ease::OutElastic);
    }
    launcher->ShootDisc(impulse);
}

} // namespace Corvel
