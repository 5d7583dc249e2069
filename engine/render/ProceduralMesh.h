#pragma once

#include <array>
#include <span>
#include <string_view>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Mesh.h"

namespace Corvel
{

enum class ProceduralShape
{
    Box,
    RoundedBox,
    Sphere,
    Cylinder,
    BeveledCylinder,
    Capsule,
    Cone,
    Torus,
    Plane,
    Quad,
};

inline std::span<const std::string_view> EnumNames(ProceduralShape)
{
    static constexpr std::array<std::string_view, 10> names{
        "Box",     "RoundedBox", "Sphere", "Cylinder", "BeveledCylinder",
        "Capsule", "Cone",       "Torus",  "Plane",    "Quad"};
    return names;
}

/// A model made from a generated shape, described in content:
///   {"type": "ProceduralMesh", "shape": "Capsule", "radius": 0.3, "height": 1.2, "color": "#ff8800"}
/// It builds the mesh into the object's MeshFilter (adding one when missing) when it wakes, so a
/// MeshRenderer beside it draws the shape. `size` is used by boxes, planes and quads; `radius`,
/// `height`, `bevel` and `tube` by round shapes; `color` is painted into the vertices.
class ProceduralMesh : public Component
{
    CORVEL_COMPONENT(ProceduralMesh)
public:
    ProceduralShape shape = ProceduralShape::Box;
    glm::vec3 size{1.0f};
    float radius = 0.5f;
    float height = 1.0f;
    float bevel = 0.1f; ///< rounding of rounded boxes and bevelled cylinders
    float tube = 0.1f;  ///< torus tube radius
    int segments = 24;
    glm::vec4 color{1.0f};

    void Fields(FieldVisitor& v) override;

    /// Builds the mesh for the current fields and hands it to the MeshFilter.
    void Rebuild();
    MeshPtr mesh() const { return m_mesh; }

protected:
    void Awake() override;

private:
    MeshPtr m_mesh;
};

} // namespace Corvel
