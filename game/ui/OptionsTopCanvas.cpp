/*
 * Turns the bar's visible flag into a pose index for the lerp, whose m_poses must therefore hold
 * the hidden place first and the shown place second.
 */
#include "game/ui/OptionsTopCanvas.h"

#include "engine/core/FieldVisitor.h"
#include "game/ui/RectTransformPositionsLerp.h"

namespace Corvel::UI
{

void OptionsTopCanvas::Fields(FieldVisitor& v)
{
    AUITopCanvas::Fields(v);
    v("m_posLerp", m_posLerp);
}

void OptionsTopCanvas::SetVisible(bool visible)
{
    m_visible = visible;
    if (RectTransformPositionsLerp* lerp = m_posLerp.get())
    {
        lerp->SetPos(visible ? kShownIndex : kHiddenIndex, false);
    }
}

} // namespace Corvel::UI
