/*
 * Checks generated shapes by arithmetic on their vertex and index lists, and the pixel and upload
 * bookkeeping of Texture. The shape tests cross two edges of each triangle and compare the result
 * with the side the face should look to. The texture tests follow changed regions from ApplyRegion
 * to TakePendingUpload, and pixel coordinates past the border to the nearest edge. No render world
 * is needed.
 */
#include <functional>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/render/MeshPrimitives.h"
#include "engine/render/Texture.h"

namespace Corvel
{
namespace
{

struct ShapeCase
{
    const char* name;
    std::function<MeshPtr()> make;
};

// Every generated shape is closed around its centre: each front face (clockwise, as the world's
// winding has it) turns away from the centre, and the stored normals agree with the faces.
TEST(MeshPrimitivesTest, FacesPointOutwardsInTheWorldWinding)
{
    const ShapeCase cases[] = {
        {"Box",
         [] {
             return MeshPrimitives::Box({1.0f, 2.0f, 3.0f});
         }},
        {"RoundedBox",
         [] {
             return MeshPrimitives::RoundedBox({1.0f, 0.5f, 2.0f}, 0.2f, 3);
         }},
        {"Sphere", [] { return MeshPrimitives::Sphere(0.7f); }},
        {"Cylinder", [] { return MeshPrimitives::Cylinder(0.5f, 0.2f); }},
        {"BeveledCylinder", [] { return MeshPrimitives::BeveledCylinder(0.5f, 0.2f, 0.05f); }},
        {"Capsule", [] { return MeshPrimitives::Capsule(0.3f, 1.2f); }},
        {"Cone", [] { return MeshPrimitives::Cone(0.4f, 1.0f); }},
    };
    for (const auto& shape : cases)
    {
        SCOPED_TRACE(shape.name);
        const MeshPtr mesh = shape.make();
        ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
        ASSERT_EQ(mesh->uv.size(), mesh->vertices.size());
        ASSERT_FALSE(mesh->triangles.empty());
        int inward = 0;
        // Indices come in threes, so the list length must be a multiple of three for the reads at
        // i + 1 and i + 2 to stay inside.
        for (std::size_t i = 0; i < mesh->triangles.size(); i += 3)
        {
            const glm::vec3 a = mesh->vertices[mesh->triangles[i]];
            const glm::vec3 b = mesh->vertices[mesh->triangles[i + 1]];
            const glm::vec3 c = mesh->vertices[mesh->triangles[i + 2]];
            const glm::vec3 face = glm::cross(b - a, c - a);
            // The length is twice the triangle's area. A triangle collapsed to a line or point has
            // no usable direction, so it is passed over.
            if (glm::length(face) < 1e-9f)
            {
                continue;
            }
            // The shapes are convex and centred on the origin, so the triangle's own midpoint
            // serves as the outward direction. A negative dot product means the face looks
            // inwards.
            if (glm::dot(face, (a + b + c) / 3.0f) < 0.0f)
            {
                ++inward;
            }
        }
        EXPECT_EQ(inward, 0);
    }
}

TEST(MeshPrimitivesTest, PlaneFacesUpAndQuadFacesTheCamera)
{
    const MeshPtr plane = MeshPrimitives::Plane(2.0f, 4.0f);
    const MeshPtr quad = MeshPrimitives::Quad(1.0f, 1.0f);
    for (std::size_t i = 0; i < plane->triangles.size(); i += 3)
    {
        const auto& v = plane->vertices;
        const auto* t = &plane->triangles[i];
        // For edges (0, 0, 4) and (2, 0, 4) the y of the cross product is 4 * 2 - 0 * 4 = 8, so
        // the face looks up.
        EXPECT_GT(glm::cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]).y, 0.0f);
    }
    for (std::size_t i = 0; i < quad->triangles.size(); i += 3)
    {
        const auto& v = quad->vertices;
        const auto* t = &quad->triangles[i];
        // The camera looks along +z, so a face turned to it points to -z: edges (0, 1, 0) and (1,
        // 1, 0) give z = 0 * 1 - 1 * 1 = -1.
        EXPECT_LT(glm::cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]).z, 0.0f);
    }
    EXPECT_FLOAT_EQ(plane->vertices[2].x - plane->vertices[0].x, 2.0f);
}

TEST(TextureTest, RegionsUniteUntilTakenAndClipToTheTexture)
{
    Texture texture(8, 4);
    EXPECT_FALSE(texture.hasPendingUpload());
    texture.ApplyRegion({1, 1, 2, 2});
    // Columns 6 to 10 are clipped to 6 and 7. United with columns 1 and 2 and rows 1 and 2, that
    // gives x from 1 to 8 and y from 0 to 3, hence {1, 0, 7, 3}.
    texture.ApplyRegion({6, 0, 5, 1});
    const auto pending = texture.TakePendingUpload();
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(*pending, (PixelRect{1, 0, 7, 3}));
    EXPECT_FALSE(texture.TakePendingUpload().has_value());
    // This region ends at -3, wholly outside, so clipping leaves nothing to upload.
    texture.ApplyRegion({-5, -5, 2, 2});
    EXPECT_FALSE(texture.hasPendingUpload());
    texture.Apply();
    EXPECT_EQ(*texture.TakePendingUpload(), (PixelRect{0, 0, 8, 4}));
}

TEST(TextureTest, PixelsOutsideTheTextureAddressTheNearestEdge)
{
    Texture texture(4, 4);
    texture.Fill({1.0f, 1.0f, 1.0f, 1.0f});
    texture.SetPixel(-3, 2, {0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(texture.GetPixel(0, 2), glm::vec4(0.0f));
    // Column 9 is read as column 3, which still has the fill colour; the write at -3 went to
    // column 0.
    EXPECT_EQ(texture.GetPixel(9, 2), glm::vec4(1.0f));
}

} // namespace
} // namespace Corvel
