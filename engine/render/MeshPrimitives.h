#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Mesh.h"

namespace Corvel
{

/// Generated shapes centred on the origin, with normals and texture coordinates, in the world's
/// winding (clockwise seen from the front). `segments` counts steps around a round shape.
namespace MeshPrimitives
{
MeshPtr Box(const glm::vec3& size);
/// A box whose edges are rounded with `radius` (clamped to half the smallest side).
MeshPtr RoundedBox(const glm::vec3& size, float radius, int segments = 4);
MeshPtr Sphere(float radius, int segments = 24, int rings = 16);
/// Axis along y, from -height/2 to +height/2, capped both ends.
MeshPtr Cylinder(float radius, float height, int segments = 32);
/// A cylinder whose top and bottom rims are rounded with `bevel`.
MeshPtr BeveledCylinder(float radius, float height, float bevel, int segments = 32);
/// Axis along y; `height` includes the two half-sphere ends.
MeshPtr Capsule(float radius, float height, int segments = 24);
/// Axis along y, base at -height/2, tip at +height/2.
MeshPtr Cone(float radius, float height, int segments = 32);
/// Ring in the xz plane: `radius` to the tube's centre, tube radius `tube`.
MeshPtr Torus(float radius, float tube, int segments = 32, int tubeSegments = 12);
/// A flat rectangle in the xz plane facing +y.
MeshPtr Plane(float width, float depth);
/// A flat rectangle in the xy plane facing -z (towards a camera looking along +z).
MeshPtr Quad(float width, float height);

/// Every vertex's colour to `color` (shaders multiply it with the material colour).
void Paint(Mesh& mesh, const glm::vec4& color);
} // namespace MeshPrimitives

} // namespace Corvel
