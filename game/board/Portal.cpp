/*
 * Marks a disc for double points when it enters the trigger, then shows a label and grows the
 * disc's body.
 */
#include "game/board/Portal.h"

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TransformTweens.h"
#include "game/match/Disc.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/ScoreFeedback.h"

namespace Corvel
{

void Portal::OnTriggerEnter(Collider& other)
{
    if (!other.gameObject().CompareTag("Disc"))
    {
        return;
    }
    Rigidbody* body = other.attachedRigidbody();
    Disc* disc = body != nullptr ? body->GetComponent<Disc>() : nullptr;
    // The flag lives on the disc, not on the portal, so while it is set neither this portal nor
    // another repeats the label and the growth.
    if (disc == nullptr || disc->canDoublePoint)
    {
        return;
    }
    disc->canDoublePoint = true;

    GameManager* manager = GameManager::Instance();
    // Without a manager or a level the label is spawned with a null level object.
    GameObject* levelObject =
        manager != nullptr && manager->level() != nullptr ? &manager->level()->gameObject() : nullptr;
    if (ScoreFeedback* label = ScoreFeedback::Spawn(transform().position(), levelObject))
    {
        label->ShowPortalFeedback(true);
    }
    DOScale(body->transform(), kGrownScale, kGrowSeconds).SetEase(Ease::OutBack, kGrowOvershoot);
}

} // namespace Corvel
