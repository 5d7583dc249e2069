/*
 * Converts screen pixels into an element's own units, measured from its pivot, and checks the
 * cases that must be refused. Elements on a screen canvas are converted without a camera, while a
 * world-space canvas needs a ray from the camera that hits its plane in front of it. A refused
 * call returns false.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/UITestScene.h"

namespace Corvel::UI
{
namespace
{

using RectTransformUtility::ScreenPointToLocalPointInRectangle;

TEST(RectTransformUtility, ScreenPointsInAScreenElementsOwnSpace)
{
    // Half the reference size: one canvas unit is half a pixel.
    Testing::UITestScene scene(540, 960);
    GameObject& element = scene.Element("Panel", nullptr, {100.0f, -200.0f}, {300.0f, 300.0f});
    // Puts the origin of the local space at the lower left corner instead of the middle.
    element.GetComponent<RectTransform>()->pivot = glm::vec2(0.0f);
    // The pivot sits at canvas (100, -200), i.e. 50 px right of and 100 px below the centre (270, 480).
    glm::vec2 local(-1.0f);
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(element, {320.0f, 380.0f}, nullptr, local));
    EXPECT_NEAR(local.x, 0.0f, 1e-3f);
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);
    // 10 px right of and 10 px below the pivot, at two units per pixel: (20, -20).
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(element, {330.0f, 370.0f}, nullptr, local));
    EXPECT_NEAR(local.x, 20.0f, 1e-3f);
    EXPECT_NEAR(local.y, -20.0f, 1e-3f) << "outside the rectangle still converts";

    GameObject& loose = scene.runtime().CreateObject("NotUnderACanvas");
    // A value that no conversion here would give, so an unwanted write shows up.
    local = glm::vec2(7.0f);
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(loose, {10.0f, 10.0f}, nullptr, local));
    EXPECT_EQ(local, glm::vec2(7.0f)) << "left unchanged";
}

TEST(RectTransformUtility, AWorldElementNeedsTheCameraThatSeesIt)
{
    Testing::UITestScene scene(540, 960);
    GameObject& eye = scene.runtime().CreateObject("Eye");
    Camera* camera = eye.AddComponent<Camera>();
    GameObject& canvasObject = scene.runtime().CreateObject("WorldCanvas");
    canvasObject.AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    canvasObject.AddComponent<RectTransform>()->sizeDelta = glm::vec2(1000.0f);
    canvasObject.transform().SetPosition({0.0f, 0.0f, 10.0f});
    // One canvas unit becomes 0.01 world units, so the world point (-1.5, 2) should come back as
    // (-150, 200).
    canvasObject.transform().SetLocalScale(glm::vec3(0.01f));

    glm::vec2 local(0.0f);
    // Projects a known point to the screen first, so the conversion has to undo the camera's own
    // projection.
    const glm::vec3 seen = camera->WorldToScreenPoint({-1.5f, 2.0f, 10.0f});
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(canvasObject, glm::vec2(seen), camera, local));
    EXPECT_NEAR(local.x, -150.0f, 0.05f);
    EXPECT_NEAR(local.y, 200.0f, 0.05f);
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(canvasObject, glm::vec2(seen), nullptr, local))
        << "no camera";
    eye.transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(canvasObject, {270.0f, 480.0f}, camera, local))
        << "the element is behind the camera";
    // The middle of the 540 x 960 screen gives a ray straight along the view direction, which
    // after a quarter turn never meets the plane at z = 10.
    eye.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(canvasObject, {270.0f, 480.0f}, camera, local))
        << "the ray runs along the element's plane";
}

} // namespace
} // namespace Corvel::UI
