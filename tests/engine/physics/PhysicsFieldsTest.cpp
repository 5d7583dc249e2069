/*
 * Checks the path from JSON content to physics components: the type names are registered, the
 * designers' keys reach the right members, and a bad enum name is refused. The components are read
 * on their own, without a game object or world.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentError.h"
#include "engine/core/JsonFields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/boot/GameComponents.h"

using namespace Corvel;

namespace
{

TEST(PhysicsFieldsTest, TemplatesNameTheBodyAndColliderTypes)
{
    // Fills the registry that the loop below queries, so it has to run first.
    RegisterGameComponents();
    for (const char* type : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider",
                             "CylinderCollider", "MeshCollider"})
    {
        EXPECT_TRUE(ComponentRegistry::Contains(type)) << type;
    }
}

TEST(PhysicsFieldsTest, DesignerNamesReachTheFields)
{
    Rigidbody rb;
    // Numbers written as integers, such as the mass, are read into float fields. The flat key
    // freezeRotationY sets one axis of freezeRotation and leaves the others at their default.
    ReadFields(nlohmann::json::parse(R"({"mass": 2, "drag": 0.5, "angularDrag": 1, "useGravity": false,
        "isKinematic": true, "collisionDetection": "Continuous", "freezeRotationY": true})"),
               "disc.json", rb);
    EXPECT_EQ(rb.mass, 2.0f);
    EXPECT_EQ(rb.drag, 0.5f);
    EXPECT_EQ(rb.angularDrag, 1.0f);
    EXPECT_FALSE(rb.useGravity);
    EXPECT_TRUE(rb.isKinematic);
    EXPECT_EQ(rb.collisionDetection, CollisionDetection::Continuous);
    EXPECT_TRUE(rb.freezeRotation.y);
    EXPECT_FALSE(rb.freezeRotation.x);

    CylinderCollider cylinder;
    // The centre is read from a three-element array and the material from a nested object. Keys
    // that are absent leave their members untouched.
    ReadFields(
        nlohmann::json::parse(R"({"isTrigger": true, "center": [0, 1, 0], "radius": 0.25, "height": 0.1,
        "material": {"dynamicFriction": 0.2, "bounciness": 0.1, "frictionCombine": "Minimum"}})"),
        "disc.json", cylinder);
    EXPECT_TRUE(cylinder.isTrigger);
    EXPECT_EQ(cylinder.center, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(cylinder.radius, 0.25f);
    EXPECT_EQ(cylinder.height, 0.1f);
    // Exact comparison works because the parsed 0.2 is narrowed to the same float as the literal
    // 0.2f.
    EXPECT_EQ(cylinder.material.dynamicFriction, 0.2f);
    EXPECT_EQ(cylinder.material.bounciness, 0.1f);
    EXPECT_EQ(cylinder.material.frictionCombine, PhysicsCombine::Minimum);
    EXPECT_EQ(cylinder.material.rollingFriction, 0.01f) << "left out: the default";

    BoxCollider box;
    ReadFields(nlohmann::json::parse(R"({"size": [1, 2, 3]})"), "wall.json", box);
    EXPECT_EQ(box.size, glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST(PhysicsFieldsTest, AnUnknownDetectionModeIsBadContent)
{
    Rigidbody rb;
    // An unknown enum name must throw and not fall back to a default mode, so a typing mistake in
    // content is noticed on loading.
    EXPECT_THROW(ReadFields(nlohmann::json::parse(R"({"collisionDetection": "Sometimes"})"), "disc.json", rb),
                 ContentError);
}

} // namespace
