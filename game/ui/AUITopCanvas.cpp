/*
 * Passes an overlay bar's visible flag to the field visitor and stores its UI manager.
 */
#include "game/ui/AUITopCanvas.h"

#include "engine/core/FieldVisitor.h"
#include "game/ui/AUIManager.h"

namespace Corvel::UI
{

void AUITopCanvas::Fields(FieldVisitor& v)
{
    v("m_visible", m_visible);
}

void AUITopCanvas::SetUIManager(AUIManager* manager)
{
    m_uiManager = Ref<AUIManager>(manager);
}

} // namespace Corvel::UI
