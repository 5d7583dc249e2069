/*
 * Folds the enabled fade groups on an object and its ancestors into one State, starting from
 * opaque, interactable and blocking.
 */
#include "engine/ui/FadeGroup.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace Corvel::UI
{

void FadeGroup::Fields(FieldVisitor& v)
{
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
}

FadeGroup::State FadeGroup::Evaluate(const GameObject& object)
{
    State state;
    for (const GameObject* o = &object; o != nullptr; o = o->parent())
    {
        const FadeGroup* group = o->GetComponent<FadeGroup>();
        if (group == nullptr || !group->enabled())
        {
            continue;
        }
        // Alphas of 0.5 and 0.4 on two levels give 0.2. A group that ignores its parents is itself
        // counted before the walk stops.
        state.alpha *= group->alpha;
        state.interactable = state.interactable && group->interactable;
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
        if (group->ignoreParentGroups)
        {
            break;
        }
    }
    return state;
}

} // namespace Corvel::UI
