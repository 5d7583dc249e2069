/*
 * Redraws two rope lines from the current positions of four referenced objects, once in Start and
 * again in each LateUpdate, both through UpdateLines. The mesh given to the filter only gets a
 * name here; the ropes themselves are two-point LineRenderers.
 */
#include "game/board/SlingshotRope.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"

namespace Corvel
{

namespace
{
void PlaceLine(LineRenderer* line, const Ref<GameObject>& from, const Ref<GameObject>& to)
{
    if (line == nullptr)
    {
        return;
    }
    // SetPosition below writes indices 0 and 1, so the line needs exactly two points; one that has
    // them is not resized every frame.
    if (line->positionCount() != 2)
    {
        line->SetPositionCount(2);
    }
    // Each end is tested separately: an unset reference leaves its point untouched while the other
    // end still follows its object.
    if (const GameObject* anchor = from.get())
    {
        line->SetPosition(0, anchor->transform().position());
    }
    if (const GameObject* end = to.get())
    {
        line->SetPosition(1, end->transform().position());
    }
}
} // namespace

void SlingshotRope::Fields(FieldVisitor& v)
{
    v("vertices", vertices);
    v("triangles", triangles);
    v("m_meshFilter", m_meshFilter);
    v("m_ropeThickness", m_ropeThickness);
    v("m_ropeHeight", m_ropeHeight);
    v("m_leftPoint", m_leftPoint);
    v("m_middlePointLeft", m_middlePointLeft);
    v("m_middlePointRight", m_middlePointRight);
    v("m_rightPoint", m_rightPoint);
    v("m_leftLine", m_leftLine);
    v("m_rightLine", m_rightLine);
}

void SlingshotRope::Start()
{
    m_mesh = std::make_shared<Mesh>();
    m_mesh->name = "Rope";
    if (MeshFilter* filter = m_meshFilter.get())
    {
        filter->sharedMesh = m_mesh;
    }
    UpdateLines();
}

void SlingshotRope::LateUpdate()
{
    UpdateLines();
}

void SlingshotRope::UpdateLines()
{
    PlaceLine(m_leftLine.get(), m_leftPoint, m_middlePointLeft);
    PlaceLine(m_rightLine.get(), m_rightPoint, m_middlePointRight);
}

} // namespace Corvel
