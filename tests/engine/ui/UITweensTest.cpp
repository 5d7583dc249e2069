/*
 * Runs the UI tweens on one image and compares its fields with the values expected at set times.
 * The first six start together and last 1 s, so a single step samples them all halfway and a
 * second one takes them past their end. Later tweens on the same object check fading alone,
 * killing by target and destroying the object.
 */
#include <gtest/gtest.h>

#include "engine/tween/TweenManager.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/UITweens.h"
#include "tests/engine/ui/UITestScene.h"

namespace Corvel::UI
{
namespace
{

TEST(UITweens, ElementsTweenTheirRectangleColourAlphaFillAndScale)
{
    Testing::UITestScene scene;
    Image& image = scene.ImageElement("Image", nullptr, {0, 0}, {100, 50});
    RectTransform& rect = *image.GetComponent<RectTransform>();
    FadeGroup* group = image.gameObject().AddComponent<FadeGroup>();
    image.type = ImageType::Filled;
    image.fillAmount = 0.0f;
    image.color = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);

    // Linear easing makes the halfway value the mean of start and end: x from 0 to 200 gives 100,
    // a width from 100 to 300 gives 200.
    DOAnchorPos(rect, {200.0f, -100.0f}, 1.0f).SetEase(Ease::Linear);
    DOSizeDelta(rect, {300.0f, 150.0f}, 1.0f).SetEase(Ease::Linear);
    DOScale(rect, 3.0f, 1.0f).SetEase(Ease::Linear);
    DOColor(image, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f), 1.0f).SetEase(Ease::Linear);
    DOFillAmount(image, 1.0f, 1.0f).SetEase(Ease::Linear);
    DOFade(*group, 0.0f, 1.0f).SetEase(Ease::Linear);
    scene.world.StepSeconds(0.5);
    EXPECT_NEAR(rect.anchoredPosition.x, 100.0f, 2.0f);
    EXPECT_NEAR(rect.anchoredPosition.y, -50.0f, 1.0f);
    EXPECT_NEAR(rect.sizeDelta.x, 200.0f, 2.0f);
    EXPECT_NEAR(rect.transform().localScale().x, 2.0f, 0.02f);
    EXPECT_NEAR(image.color.r, 0.5f, 0.01f);
    EXPECT_NEAR(image.color.g, 0.5f, 0.01f);
    EXPECT_NEAR(image.fillAmount, 0.5f, 0.01f);
    EXPECT_NEAR(group->alpha, 0.5f, 0.01f);
    // Brings the total to 1.1 s, past the end; the values must then equal the targets exactly,
    // with no overshoot.
    scene.world.StepSeconds(0.6);
    EXPECT_EQ(rect.anchoredPosition, glm::vec2(200.0f, -100.0f));
    EXPECT_EQ(rect.sizeDelta, glm::vec2(300.0f, 150.0f));
    EXPECT_FLOAT_EQ(rect.transform().localScale().y, 3.0f);
    EXPECT_EQ(image.color, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(image.fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);

    // A graphic's fade moves its alpha only; tweens are killed by target and die with the object.
    DOFade(image, 0.25f, 1.0f);
    scene.world.StepSeconds(1.1);
    EXPECT_EQ(image.color, glm::vec4(0.0f, 1.0f, 0.0f, 0.25f));
    DOFade(image, 1.0f, 1.0f);
    // Nothing was stepped since the fade began, so alpha must still be 0.25.
    scene.runtime().OwnedSystem<TweenManager>().Kill(&image);
    scene.world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(image.color.a, 0.25f);
    DOAnchorPos(rect, {0.0f, 0.0f}, 1.0f);
    // Taken before the object is destroyed; afterwards it only serves as a key and must not be
    // dereferenced.
    const void* target = &rect;
    scene.runtime().Destroy(image.gameObject());
    scene.world.StepSeconds(0.5);
    EXPECT_EQ(scene.runtime().OwnedSystem<TweenManager>().Kill(target), 0)
        << "the tween died with its object";
}

} // namespace
} // namespace Corvel::UI
