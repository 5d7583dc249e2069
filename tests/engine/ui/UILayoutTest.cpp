#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include "engine/ui/Font.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestScene.h"

namespace Corvel::UI
{
namespace
{

/// The element's rectangle in screen pixels (its lower-left corner and size).
UIRect ScreenRect(const GameObject& object)
{
    const Canvas* canvas = Canvas::RootOf(object);
    const glm::mat4 m = canvas->canvasToScreen() * RectTransform::MatrixTo(object, &canvas->gameObject());
    const UIRect local = RectTransform::RectOf(object);
    const glm::vec2 lo(m * glm::vec4(local.min, 0.0f, 1.0f));
    const glm::vec2 hi(m * glm::vec4(local.max(), 0.0f, 1.0f));
    return UIRect{lo, hi - lo};
}

void ExpectRect(const UIRect& actual, glm::vec4 expected, const char* what)
{
    EXPECT_NEAR(actual.min.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.min.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.size.x, expected.z, 1e-3f) << what;
    EXPECT_NEAR(actual.size.y, expected.w, 1e-3f) << what;
}

TEST(UILayout, AnchorsAndPivotsPlaceAChildInItsParent)
{
    Testing::UITestScene scene;
    // A 400 x 200 parent whose lower-left corner is at (100, 300) on the 1080 x 1920 screen.
    GameObject& parent = scene.Element("Parent", nullptr, {0, 0}, {400, 200});
    RectTransform* p = parent.GetComponent<RectTransform>();
    p->anchorMin = p->anchorMax = glm::vec2(0.0f);
    p->pivot = glm::vec2(0.0f);
    p->anchoredPosition = glm::vec2(100.0f, 300.0f);

    struct Case
    {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        glm::vec4 expected; ///< screen x, y, width, height
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {280, 390, 40, 20}},
        {"top-right corner, pivot top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -5},
         {40, 20},
         {450, 475, 40, 20}},
        {"lower-left pivot moved", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {40, 20}, {110, 320, 40, 20}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 320, 380, 160}},
        {"stretched across, fixed height at the bottom",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 5},
         {0, 30},
         {100, 305, 400, 30}},
    };
    for (const Case& c : cases)
    {
        GameObject& child = scene.Element(c.what, &parent, c.position, c.size);
        RectTransform* rt = child.GetComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        ExpectRect(ScreenRect(child), c.expected, c.what);
    }

    // The object's own scale and rotation act around the pivot.
    GameObject& scaled = scene.Element("Scaled", &parent, {0, 0}, {40, 20});
    scaled.transform().SetLocalScale(glm::vec3(2.0f));
    ExpectRect(ScreenRect(scaled), {260, 380, 80, 40}, "scaled about the centre");
    // The Transform follows the rectangle once laid out, for world poses.
    LayoutRebuilder::Rebuild(*scene.canvasObject);
    EXPECT_FLOAT_EQ(parent.transform().localPosition().x,
                    -440.0f); // 100 from the left of a centred 1080 canvas
}

TEST(UILayout, TheCanvasScalesFromThePortraitReference)
{
    struct Case
    {
        const char* what;
        int width, height;
        float match;
        float expectedScale;
    };
    const Case cases[] = {
        {"half size, matching width", 540, 960, 0.0f, 0.5f},
        {"half size, matching height", 540, 960, 1.0f, 0.5f},
        {"landscape, matching width", 1920, 1080, 0.0f, 1920.0f / 1080.0f},
        {"landscape, matching height", 1920, 1080, 1.0f, 1080.0f / 1920.0f},
        {"landscape, half and half", 1920, 1080, 0.5f, 1.0f},
    };
    for (const Case& c : cases)
    {
        Testing::UITestScene scene(c.width, c.height);
        scene.canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(scene.canvas->scaleFactor(), c.expectedScale, 1e-4f) << c.what;
        // A full-stretch child covers the screen; a 200-unit square at the top right is scaled.
        GameObject& full = scene.Element("Full", nullptr, {0, 0}, {0, 0});
        full.GetComponent<RectTransform>()->anchorMin = glm::vec2(0.0f);
        full.GetComponent<RectTransform>()->anchorMax = glm::vec2(1.0f);
        ExpectRect(ScreenRect(full), {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)},
                   c.what);
        GameObject& corner = scene.Element("Corner", nullptr, {0, 0}, {200, 200});
        RectTransform* rt = corner.GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(1.0f);
        const float s = 200.0f * c.expectedScale;
        ExpectRect(ScreenRect(corner), {c.width - s, c.height - s, s, s}, c.what);
    }
}

TEST(UILayout, AHorizontalGroupSpacesAndExpandsItsChildren)
{
    Testing::UITestScene scene;
    GameObject& row = scene.Element("Row", nullptr, {0, 0}, {500, 100});
    HorizontalLayoutGroup* group = row.AddComponent<HorizontalLayoutGroup>();
    group->padding.left = 10.0f;
    group->padding.right = 20.0f;
    group->padding.top = 5.0f;
    group->padding.bottom = 5.0f;
    group->spacing = 15.0f;
    GameObject* a = &scene.Element("A", &row, {0, 0}, {50, 40});
    GameObject* b = &scene.Element("B", &row, {0, 0}, {80, 40});
    GameObject* ignored = &scene.Element("Ignored", &row, {7, 7}, {30, 30});
    ignored->AddComponent<LayoutElement>()->ignoreLayout = true;
    GameObject* c = &scene.Element("C", &row, {0, 0}, {60, 40});
    // The row spans x 290..790 and y 910..1010 on the screen.

    // Sizes kept, no expansion: packed from the left, centred vertically.
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    group->childAlignment = TextAnchor::MiddleLeft;
    LayoutRebuilder::Rebuild(*scene.canvasObject);
    ExpectRect(ScreenRect(*a), {300, 940, 50, 40}, "packed A");
    ExpectRect(ScreenRect(*b), {365, 940, 80, 40}, "packed B");
    ExpectRect(ScreenRect(*c), {460, 940, 60, 40}, "packed C");
    ExpectRect(ScreenRect(*ignored), {532, 952, 30, 30}, "left alone");

    // Packed to the right: the free 230 units go before the first child.
    group->childAlignment = TextAnchor::UpperRight;
    LayoutRebuilder::Rebuild(*scene.canvasObject);
    ExpectRect(ScreenRect(*a), {550, 965, 50, 40}, "right A");
    ExpectRect(ScreenRect(*c), {710, 965, 60, 40}, "right C");

    // Sizes controlled and expanded: preferred widths plus equal shares of what is left; full height.
    group->childControlWidth = true;
    group->childControlHeight = true;
    group->childForceExpandWidth = true;
    group->childForceExpandHeight = true;
    a->AddComponent<LayoutElement>()->preferredWidth = 100.0f;
    LayoutElement* be = b->AddComponent<LayoutElement>();
    be->preferredWidth = 50.0f;
    be->flexibleWidth = 2.0f;
    // Inner width 470 - 2 gaps of 15 = 440; preferred 150; 290 left over for flexibles 1 + 2 + 1.
    LayoutRebuilder::Rebuild(*scene.canvasObject);
    ExpectRect(ScreenRect(*a), {300, 915, 172.5f, 90}, "expanded A");
    ExpectRect(ScreenRect(*b), {487.5f, 915, 195, 90}, "expanded B");
    ExpectRect(ScreenRect(*c), {697.5f, 915, 72.5f, 90}, "expanded C");
}

// A label that shrinks to fit keeps its size while its text fits, draws smaller when it would not,
// and grows back when the text gets short again; it never goes below a third of its size.
TEST(UILayout, AShrinkingLabelDrawsSmallerOnlyWhileItsTextWouldNotFit)
{
    Testing::UITestScene scene;
    ASSERT_NE(Font::Get(), nullptr) << "Comfortaa or DejaVu Sans must be installed";
    Text* label = scene.Element("Label", nullptr, {0, 0}, {300, 80}).AddComponent<Text>();
    label->fontSize = 60.0f;
    label->shrinkToFit = true;
    struct Case
    {
        const char* text;
        HorizontalWrapMode wrap;
        bool shrinks;
    };
    const Case cases[] = {
        {"RANK 4", HorizontalWrapMode::Overflow, false},
        {"LEVEL 10000", HorizontalWrapMode::Overflow, true},
        {"RANK 4", HorizontalWrapMode::Overflow, false},
        {"WRAPS", HorizontalWrapMode::Wrap, false},
        {"MANY WORDS THAT WRAP ONTO SEVERAL LINES", HorizontalWrapMode::Wrap, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        label->text = c.text;
        label->horizontalOverflow = c.wrap;
        if (c.shrinks)
        {
            EXPECT_LT(label->drawnFontSize(), label->fontSize);
        }
        else
        {
            EXPECT_EQ(label->drawnFontSize(), label->fontSize);
        }
        if (c.wrap == HorizontalWrapMode::Overflow)
        {
            EXPECT_LE(label->preferredWidth(), 300.0f + 0.5f);
        }
        EXPECT_LE(label->preferredHeight(), 80.0f + 0.5f);
    }
    label->text = "A TEXT FAR TOO LONG FOR ANY BOX OF THIS SIZE AT ALL, EVEN SMALL";
    label->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_FLOAT_EQ(label->drawnFontSize(), 20.0f) << "a third of its size at the least";
    label->shrinkToFit = false;
    EXPECT_EQ(label->drawnFontSize(), 60.0f);
}

} // namespace
} // namespace Corvel::UI
