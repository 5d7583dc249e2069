/*
 * Builds the ground mesh and hands it to a filter and a renderer. Awake makes sure both components
 * exist and subscribes to the theme event; a theme then picks the material and passes its
 * dimensions to the four-argument GenerateMesh, where the building happens. The overload without
 * arguments reaches the same place from the component's own fields.
 */
#include "game/board/PlaneGenerator.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/app/ThemeProfile.h"
#include "game/presentation/ThemeManager.h"

namespace Corvel
{

void PlaneGenerator::Fields(FieldVisitor& v)
{
    v("m_meshRenderer", m_meshRenderer);
    v("m_meshFilter", m_meshFilter);
    v("mat", mat);
    v("m_size", m_size);
    v("m_subdivisions", m_subdivisions);
    v("m_height", m_height);
    v.Limit("m_size", m_size, 0, kMaxSize);
    v.Limit("m_subdivisions", m_subdivisions, 1, kMaxSubdivisions);
}

void PlaneGenerator::Awake()
{
    if (!m_meshFilter)
    {
        MeshFilter* filter = GetComponent<MeshFilter>();
        m_meshFilter = Ref<MeshFilter>(filter != nullptr ? filter : gameObject().AddComponent<MeshFilter>());
    }
    if (!m_meshRenderer)
    {
        MeshRenderer* renderer = GetComponent<MeshRenderer>();
        m_meshRenderer =
            Ref<MeshRenderer>(renderer != nullptr ? renderer : gameObject().AddComponent<MeshRenderer>());
    }
    m_themeSubscription =
        ThemeManager::onSetupTheme.Subscribe([this](const ThemeProfile& theme) { GenerateMesh(theme); });
}

void PlaneGenerator::GenerateMesh()
{
    GenerateMesh(mat, m_size, m_subdivisions, m_height);
}

void PlaneGenerator::GenerateMesh(const ThemeProfile& theme)
{
    // Each theme has its own ground (grass, snow, lagoon): its material, when the library has it,
    // becomes the plane's.
    if (MaterialPtr ground = MaterialLibrary::Find(theme.planeMaterial.name))
    {
        // This replaces the field for good: a later theme whose material is not found keeps the
        // one set here, and so does a rebuild from the component's own fields.
        mat = std::move(ground);
    }
    GenerateMesh(mat, theme.planeSize, theme.planeSubdivision, theme.planeHeight);
}

void PlaneGenerator::GenerateMesh(const MaterialPtr&, int size, int subdivisions, float height)
{
    // Zero would divide by zero below and a negative count cannot size the arrays. Returning here
    // leaves the previous mesh, material and height in place.
    if (subdivisions <= 0)
    {
        Log::Warning("PlaneGenerator", "GenerateMesh() - " + std::to_string(subdivisions) +
                                           " subdivisions; the plane needs at least one cell");
        return;
    }
    const int s = subdivisions;
    // A row of cells has one more point than cells: 2 subdivisions give 3 points per side, 9
    // vertices and 24 indices.
    const int c = s + 1;
    const float sizeF = static_cast<float>(size);
    const float sF = static_cast<float>(s);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Plane";
    mesh->vertices.resize(static_cast<std::size_t>(c * c));
    mesh->uv.resize(mesh->vertices.size());
    mesh->triangles.reserve(static_cast<std::size_t>(s * s * 6));
    for (int i = 0; i <= s; ++i)
    {
        for (int k = 0; k <= s; ++k)
        {
            const auto v = static_cast<std::size_t>(i * c + k);
            // Subtracting half the size centres the grid on the object: size 10 with 2
            // subdivisions puts points at -5, 0 and 5.
            mesh->vertices[v] = {sizeF / sF * static_cast<float>(i) - sizeF * 0.5f, 0.0f,
                                 sizeF / sF * static_cast<float>(k) - sizeF * 0.5f};
            mesh->uv[v] = {static_cast<float>(i) / sF, static_cast<float>(k) / sF};
        }
    }
    for (int r = 0; r < s; ++r)
    {
        for (int k = 0; k < s; ++k)
        {
            const auto v = static_cast<std::uint32_t>(r * c + k);
            const auto cu = static_cast<std::uint32_t>(c);
            // Two triangles per cell, v + 1 being one step along z and v + cu one along x. With 2
            // subdivisions the first cell gives (0, 1, 4) and (0, 4, 3). Keep this order, since it
            // decides which side of the plane faces up.
            mesh->triangles.insert(mesh->triangles.end(), {v, v + 1, v + cu + 1, v, v + cu + 1, v + cu});
        }
    }
    // Needs the finished vertices and triangles, so it comes after both loops.
    mesh->RecalculateNormals();
    mesh->MarkChanged();
    m_mesh = mesh;

    if (MeshFilter* filter = m_meshFilter.get())
    {
        filter->sharedMesh = mesh;
    }
    if (MeshRenderer* renderer = m_meshRenderer.get())
    {
        renderer->SetSharedMaterial(mat);
    }
    // The renderer may sit on another object, and then that object is moved. The vertices all have
    // y = 0, so the height comes from this position alone.
    Transform& t = m_meshRenderer ? m_meshRenderer->transform() : transform();
    const glm::vec3 p = t.position();
    t.SetPosition({p.x, height, p.z});
}

MeshRenderer* PlaneGenerator::meshRenderer() const
{
    return m_meshRenderer.get();
}

} // namespace Corvel
