/*
 * Turns a list of points and a few style settings into a ribbon mesh and hands it to the renderer
 * as one draw item. CollectDraws() asks mesh() for the ribbon, mesh() takes a snapshot of the
 * settings with CurrentInputs(), and Rebuild() runs when that snapshot differs from the one behind
 * the cached mesh. The setters therefore mark nothing as dirty. A new setting that affects the
 * shape must go into BuildInputs and CurrentInputs(), or changing it will leave the old ribbon in
 * place.
 */
#include "engine/render/LineRenderer.h"

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RibbonMesh.h"

namespace Corvel
{

void LineRenderer::Fields(FieldVisitor& v)
{
    v("positions", m_positions);
    v("useWorldSpace", useWorldSpace);
    v("startWidth", startWidth);
    v("endWidth", endWidth);
    v("startColor", startColor);
    v("endColor", endColor);
    v("alignment", alignment);
    v("textureMode", textureMode);
    v("material", material);
    v("sortingOrder", sortingOrder);
}

void LineRenderer::SetPositionCount(int count)
{
    // A negative count is treated as 0, since casting it to size_t would ask for an enormous
    // vector.
    m_positions.resize(static_cast<std::size_t>(std::max(count, 0)), glm::vec3(0.0f));
}

void LineRenderer::SetPosition(int index, const glm::vec3& position)
{
    if (index < 0 || index >= positionCount())
    {
        Log::Warning("LineRenderer", "SetPosition() - index " + std::to_string(index) + " out of " +
                                         std::to_string(positionCount()) + " points");
        return;
    }
    m_positions[static_cast<std::size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const
{
    if (index < 0 || index >= positionCount())
    {
        return glm::vec3(0.0f);
    }
    return m_positions[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const glm::vec3> positions)
{
    m_positions.assign(positions.begin(), positions.end());
}

LineRenderer::BuildInputs LineRenderer::CurrentInputs() const
{
    BuildInputs inputs;
    inputs.positions = m_positions;
    inputs.useWorldSpace = useWorldSpace;
    inputs.startWidth = startWidth;
    inputs.endWidth = endWidth;
    inputs.startColor = startColor;
    inputs.endColor = endColor;
    inputs.alignment = alignment;
    inputs.textureMode = textureMode;
    // For a world-space line in View alignment the matrix stays identity, so moving the object
    // does not cause a rebuild. TransformZ needs the matrix even in world space, for the facing.
    if (!useWorldSpace || alignment == LineAlignment::TransformZ)
    {
        inputs.model = transform().localToWorldMatrix();
    }
    if (alignment == LineAlignment::View)
    {
        if (const Camera* camera = Camera::main())
        {
            inputs.hasEye = true;
            inputs.eye = camera->transform().position();
        }
    }
    return inputs;
}

const Mesh& LineRenderer::mesh()
{
    BuildInputs inputs = CurrentInputs();
    // The flag forces the first build even if the inputs happen to equal a default BuildInputs.
    if (!m_everBuilt || !(inputs == m_built))
    {
        Rebuild(inputs);
        m_built = std::move(inputs);
        m_everBuilt = true;
    }
    return m_mesh;
}

void LineRenderer::Rebuild(const BuildInputs& inputs)
{
    ++m_rebuilds;
    const std::size_t n = inputs.positions.size();
    std::vector<RibbonPoint> points(n);
    float total = 0.0f;
    for (std::size_t i = 0; i < n; ++i)
    {
        const glm::vec3 p = inputs.positions[i];
        points[i].position = inputs.useWorldSpace ? p : glm::vec3(inputs.model * glm::vec4(p, 1.0f));
        if (i > 0)
        {
            total += glm::distance(points[i].position, points[i - 1].position);
        }
        // For now u holds the distance travelled from the first point, which the next loop needs
        // together with the final total.
        points[i].u = total;
    }
    for (RibbonPoint& point : points)
    {
        // Points 0, 3 and 4 units along a line get s = 0, 0.75 and 1, so widths from 1 to 0.2 give
        // 0.4 at the middle one. Tile keeps u at 0, 3 and 4, while Stretch replaces it with s. If
        // the points all coincide, s is 0 and the start values apply.
        const float s = total > 0.0f ? point.u / total : 0.0f;
        point.width = glm::mix(inputs.startWidth, inputs.endWidth, s);
        point.color = glm::mix(inputs.startColor, inputs.endColor, s);
        if (inputs.textureMode == LineTextureMode::Stretch)
        {
            point.u = s;
        }
    }
    RibbonFacing facing;
    if (inputs.alignment == LineAlignment::TransformZ)
    {
        // The fourth component is 0 so that the object's translation does not enter the direction.
        facing = RibbonMesh::Constant(-glm::vec3(inputs.model * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f)));
    }
    else if (inputs.hasEye)
    {
        facing = RibbonMesh::TowardsEye(inputs.eye);
    }
    else
    {
        facing = RibbonMesh::Constant(glm::vec3(0.0f, 1.0f, 0.0f));
    }
    RibbonMesh::Build(m_mesh, points, facing);
}

void LineRenderer::CollectDraws(std::vector<DrawItem>& out)
{
    // Checked before mesh() so that a line without a material costs no rebuild.
    if (!material)
    {
        return;
    }
    const Mesh& ribbon = mesh();
    if (ribbon.triangles.empty())
    {
        return;
    }
    DrawItem item;
    // The item borrows this renderer's own mesh and material by pointer, so both must outlive its
    // use.
    item.mesh = &ribbon;
    item.material = material.get();
    item.layer = gameObject().layer();
    item.sortingOrder = sortingOrder;
    out.push_back(item);
}

} // namespace Corvel
