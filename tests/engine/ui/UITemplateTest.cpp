#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace Corvel;
using namespace Corvel::UI;

// An image's own kind sits beside the component's "type" without taking its place, both when a
// template is read and when a live image is written back.
TEST(UITemplate, AnImagesKindIsReadAndWrittenBesideTheComponentType)
{
    ComponentRegistry::Register<RectTransform>();
    ComponentRegistry::Register<Image>();
    TemplateLibrary library;
    library.Add(ObjectTemplate{"Gauge", "Gauge.json", nlohmann::json::parse(R"({"name": "Gauge",
        "components": [{"type": "RectTransform"},
                       {"type": "Image", "imageType": "Filled", "fillAmount": 0.25, "cornerRadius": 12}]})")});
    std::shared_ptr<GameObject> built = library.Build(*library.Find("Gauge"));
    const Image* image = built->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, ImageType::Filled);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(image->cornerRadius, 12.0f);

    const nlohmann::json written = SerializeObject(*built);
    const nlohmann::json& component = written["components"][1];
    EXPECT_EQ(component["type"], "Image");
    EXPECT_EQ(component["imageType"], "Filled");
}
