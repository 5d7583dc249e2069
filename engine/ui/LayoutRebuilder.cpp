/*
 * Works in one depth-first pass: an object runs its enabled group, copies its rectangle's position
 * to its Transform, then visits its children.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace Corvel::UI
{

void LayoutRebuilder::Rebuild(GameObject& root)
{
    // An inactive object ends the walk here, so its whole subtree keeps its old placement.
    if (!root.activeSelf())
    {
        return;
    }
    if (HorizontalLayoutGroup* group = root.GetComponent<HorizontalLayoutGroup>();
        group != nullptr && group->enabled())
    {
        group->SetLayout();
    }
    if (RectTransform* rt = root.GetComponent<RectTransform>())
    {
        rt->SyncTransform();
    }
    for (const auto& child : root.children())
    {
        Rebuild(*child);
    }
}

} // namespace Corvel::UI
