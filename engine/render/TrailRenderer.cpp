/*
 * Turns the recent path of a moving object into a ribbon mesh. Each LateUpdate advances a private
 * clock, expires old points, maybe drops a new one, then rebuilds the ribbon unless presentation
 * is hidden; CollectDraws later hands that mesh out. Ages are differences on that clock, so the
 * clock keeps running through Clear, and only the points, the mesh and the drop flag are reset.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RibbonMesh.h"

namespace Corvel
{

void TrailRenderer::Fields(FieldVisitor& v)
{
    v("time", time);
    v("minVertexDistance", minVertexDistance);
    v("widthMultiplier", widthMultiplier);
    v("widthCurve", widthCurve);
    v("colorGradient", colorGradient);
    v("emitting", emitting);
    v("material", material);
    v("sortingOrder", sortingOrder);
}

void TrailRenderer::OnEnable()
{
    Renderer::OnEnable();
    // A trail switched back on starts from where its object is now.
    Clear();
}

void TrailRenderer::Clear()
{
    m_points.clear();
    m_mesh.Clear();
    // With the flag off, the next LateUpdate drops a point at once if emitting, whatever the
    // distance from the stale m_lastDrop.
    m_dropped = false;
}

glm::vec3 TrailRenderer::GetPosition(int index) const
{
    if (index < 0 || index >= positionCount())
    {
        return glm::vec3(0.0f);
    }
    return m_points[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::Expire()
{
    // Points are appended in clock order, so the oldest is at the front and the loop can stop at
    // the first one still alive.
    while (!m_points.empty() && m_clock - m_points.front().born >= time)
    {
        m_points.pop_front();
    }
}

void TrailRenderer::LateUpdate()
{
    m_clock += Time::deltaTime;
    Expire();
    // The distance is measured from m_lastDrop rather than the newest point, because that point
    // may already have expired.
    const glm::vec3 here = transform().position();
    // An object at rest drops nothing, so its trail runs out.
    if (emitting && (!m_dropped || glm::distance(m_lastDrop, here) >= std::max(minVertexDistance, 0.0f)))
    {
        m_points.push_back({here, m_clock});
        m_lastDrop = here;
        m_dropped = true;
    }
    // The points are kept (they are the trail's state); only the ribbon nobody sees is not built.
    if (!Runtime::PresentationHidden())
    {
        RebuildMesh();
    }
}

void TrailRenderer::RebuildMesh()
{
    std::vector<RibbonPoint> ribbon;
    ribbon.reserve(m_points.size() + 1);
    // A zero or negative time would break the division below, so 1 stands in for it.
    const float life = time > 0.0f ? time : 1.0f;
    auto add = [&](const glm::vec3& position, double born)
    {
        // With time 0.3, a point born at 2.0 has age 0.5 when the clock reads 2.15.
        const float age = std::clamp(static_cast<float>((m_clock - born) / life), 0.0f, 1.0f);
        RibbonPoint point;
        point.position = position;
        point.width = widthMultiplier * (widthCurve.empty() ? 1.0f : widthCurve.Evaluate(age));
        point.color = colorGradient.Evaluate(age);
        point.u = age;
        ribbon.push_back(point);
    };
    for (const Point& p : m_points)
    {
        add(p.position, p.born);
    }
    // The head follows the object between drops.
    const glm::vec3 here = transform().position();
    // Right after a drop the newest point is already here, and a second one would add a segment of
    // no length.
    if (emitting && !m_points.empty() && glm::distance(m_points.back().position, here) > 1e-5f)
    {
        add(here, m_clock);
    }
    const Camera* camera = Camera::main();
    RibbonMesh::Build(m_mesh, ribbon,
                      camera != nullptr ? RibbonMesh::TowardsEye(camera->transform().position())
                                        : RibbonMesh::Constant(glm::vec3(0.0f, 1.0f, 0.0f)));
}

void TrailRenderer::CollectDraws(std::vector<DrawItem>& out)
{
    if (!material || m_mesh.triangles.empty())
    {
        return;
    }
    DrawItem item;
    // The item borrows the mesh and material by raw pointer, so both must stay alive until it is
    // drawn.
    item.mesh = &m_mesh;
    item.material = material.get();
    item.layer = gameObject().layer();
    item.sortingOrder = sortingOrder;
    out.push_back(item);
}

} // namespace Corvel
