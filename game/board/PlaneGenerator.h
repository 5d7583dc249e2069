#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Mesh.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace Corvel
{

class MeshFilter;
class MeshRenderer;
struct ThemeProfile;

/// The flat square ground around the board: a grid of `m_subdivisions` cells per side, `m_size`
/// units across, rebuilt at the theme's size, density and height whenever a level's theme is set
/// up. Drawn only: it has no collider.
///
/// Grid point (i, k), i along x and k along z (0..S), is vertex i * (S + 1) + k at
/// (size / S * i - size / 2, 0, size / S * k - size / 2) with texture coordinate (i / S, k / S).
class PlaneGenerator : public Component
{
    CORVEL_COMPONENT(PlaneGenerator)
public:
    Ref<MeshRenderer> m_meshRenderer; ///< the object's own when left unset
    Ref<MeshFilter> m_meshFilter;     ///< the object's own when left unset
    MaterialPtr mat;
    int m_size = 10;
    int m_subdivisions = 2;
    float m_height = -1.0f; ///< world height

    /// The ranges content may set, for these fields and the theme's planeSize and planeSubdivision:
    /// (S + 1)² vertices and 6 S² indices must stay within memory and 32-bit arithmetic.
    static constexpr int kMaxSize = 100000;
    static constexpr int kMaxSubdivisions = 512;

    void Fields(FieldVisitor& v) override;

    MeshRenderer* meshRenderer() const;

    /// From the component's own fields.
    void GenerateMesh();
    /// From the theme's planeSize, planeSubdivision and planeHeight, with the theme's planeMaterial as
    /// `mat` when the material library has it.
    void GenerateMesh(const ThemeProfile& theme);
    /// From the arguments; the renderer always receives `mat` (`material` is not used).
    void GenerateMesh(const MaterialPtr& material, int size, int subdivisions, float height);

    /// The mesh of the last build (null before the first).
    MeshPtr mesh() const { return m_mesh; }

protected:
    void Awake() override;

private:
    Subscription m_themeSubscription;
    MeshPtr m_mesh;
};

} // namespace Corvel
