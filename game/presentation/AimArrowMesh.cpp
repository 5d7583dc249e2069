/*
 * Turns the object's world scale into a seven-vertex arrow. Awake creates one mesh and shares it
 * with the MeshFilter; Rebuild then refills that same mesh and marks it changed. LateUpdate
 * compares the scale ratios with the last built ones, which start at -1; pop is clamped to 0 or
 * more, so the first usable frame always builds.
 */
#include "game/presentation/AimArrowMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"

namespace Corvel
{

namespace
{
constexpr float kTiny = 1e-5f;
constexpr float kMaxPop = 1.5f; ///< the pop-in overshoots a little
} // namespace

void AimArrowMesh::Fields(FieldVisitor& v)
{
    v("m_startOffset", m_startOffset);
    v("m_length", m_length);
    v("m_shaftWidth", m_shaftWidth);
    v("m_headWidth", m_headWidth);
    v("m_headLength", m_headLength);
    v("m_tailColor", m_tailColor);
    v("m_headColor", m_headColor);
    v("m_lowPowerTint", m_lowPowerTint);
    v("m_fullPowerTint", m_fullPowerTint);
}

void AimArrowMesh::Awake()
{
    m_mesh = std::make_shared<Mesh>();
    m_mesh->name = "AimArrow";
    MeshFilter* filter = GetComponent<MeshFilter>();
    if (filter == nullptr)
    {
        filter = gameObject().AddComponent<MeshFilter>();
    }
    filter->sharedMesh = m_mesh;
}

void AimArrowMesh::LateUpdate()
{
    if (Runtime::PresentationHidden())
    {
        return;
    }
    const glm::vec3 scale = transform().lossyScale();
    // Both values are divided by later, so a scale near zero keeps the last mesh.
    if (std::abs(scale.x) < kTiny || std::abs(scale.z) < kTiny)
    {
        return;
    }
    const float stretch = scale.z / scale.x;
    const float pop = std::clamp(scale.y / scale.x, 0.0f, kMaxPop);
    if (std::abs(stretch - m_builtStretch) > kTiny || std::abs(pop - m_builtPop) > kTiny)
    {
        Rebuild(stretch, pop);
    }
}

void AimArrowMesh::Rebuild(float stretch, float pop)
{
    m_builtStretch = stretch;
    m_builtPop = pop;
    Mesh& mesh = *m_mesh;
    mesh.Clear();
    const glm::vec3 scale = transform().lossyScale();
    if (pop <= kTiny || std::abs(scale.x) < kTiny || std::abs(scale.z) < kTiny)
    {
        mesh.MarkChanged();
        return;
    }
    // World sizes, then into the object's own (scaled) space.
    const float tail = m_startOffset;
    // Stretch lengthens only the shaft, while pop scales everything but the start offset. With the
    // default sizes, stretch 2 and pop 1 give tail 0.6, neck 2.2 and tip 2.54.
    const float neck = tail + std::max(m_length * stretch * pop, 0.0f);
    const float tip = neck + m_headLength * pop;
    const float shaft = 0.5f * m_shaftWidth * pop;
    const float head = 0.5f * m_headWidth * pop;
    // Dividing by the scale cancels what the transform applies: at a z scale of 2 the tip is
    // stored at 1.27 and drawn at 2.54.
    auto at = [&](float x, float z) { return glm::vec3(x / scale.x, 0.0f, z / scale.z); };
    const glm::vec4 tint =
        glm::mix(m_lowPowerTint, m_fullPowerTint, std::clamp((stretch - 1.0f) * 0.5f, 0.0f, 1.0f));
    const glm::vec4 tailColor = m_tailColor * tint;
    const glm::vec4 headColor = m_headColor * tint;
    const glm::vec4 neckColor = glm::mix(tailColor, headColor, 0.85f);
    // Shaft and head have separate vertices at the neck because their widths and colours differ
    // there.
    mesh.vertices = {at(-shaft, tail), at(shaft, tail), at(-shaft, neck), at(shaft, neck),
                     at(-head, neck),  at(head, neck),  at(0.0f, tip)};
    mesh.colors = {tailColor, tailColor, neckColor, neckColor, headColor, headColor, headColor};
    mesh.uv = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.8f}, {1.0f, 0.8f},
               {0.0f, 0.8f}, {1.0f, 0.8f}, {0.5f, 1.0f}};
    mesh.normals.assign(mesh.vertices.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    // Clockwise seen from above.
    mesh.triangles = {0, 2, 3, 0, 3, 1, 4, 6, 5};
    mesh.MarkChanged();
}

} // namespace Corvel
