/*
 * Checks how a material stores floats, colours and textures by name, how it passes through JSON,
 * and how renderers share or override it. The first two tests work on a bare Material, the last
 * two put one shared instance on renderers and check that it stays as it was. ReadFields and
 * WriteFields carry a record in and out, and a value of the wrong type surfaces as a ContentError.
 * The renderers here stand alone without a world, so nothing is drawn.
 */
#include <gtest/gtest.h>

#include "engine/core/JsonFields.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"

using namespace Corvel;

TEST(Material, PropertiesAreSetAndReadByNameAndKindWithDefaultsWhenMissing)
{
    Material material("Disc_Red", "Lit");
    material.SetFloat("_Opacity", 0.5f);
    material.SetFloat("_Opacity", 0.25f);
    material.SetColor("_Color", {1.0f, 0.0f, 0.0f, 1.0f});
    material.SetTexture("_MainTex", "Stripes");

    EXPECT_EQ(material.floats().size(), 1u); // setting again replaces
    EXPECT_FLOAT_EQ(material.GetFloat("_Opacity"), 0.25f);
    EXPECT_EQ(material.GetColor("_Color"), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(material.GetTexture("_MainTex"), "Stripes");
    for (const char* name : {"_Opacity", "_Color", "_MainTex"})
    {
        EXPECT_TRUE(material.HasProperty(name)) << name;
    }

    EXPECT_FALSE(material.HasProperty("_Grayscale"));
    EXPECT_FLOAT_EQ(material.GetFloat("_Grayscale"), 0.0f);
    EXPECT_EQ(material.GetColor("_Opacity"), glm::vec4(0.0f)); // a float is not a colour
    EXPECT_EQ(material.GetTexture("_Color"), "");
}

TEST(Material, DesignersDescribeMaterialsAndTheRecordRoundTrips)
{
    const auto json = nlohmann::json::parse(R"({
        "name": "Board_Ice", "shader": "Lit",
        "floats": [{"name": "_Glossiness", "value": 0.8}],
        "colors": [{"name": "_Color", "value": "#80c0ff"}, {"name": "_FogTint", "value": [0.1, 0.2, 0.3, 1]}],
        "textures": [{"name": "_MainTex", "value": "Ice"}]})");
    Material material;
    ReadFields(json, "Board_Ice.json", material);
    EXPECT_EQ(material.name, "Board_Ice");
    EXPECT_EQ(material.shader, "Lit");
    EXPECT_FLOAT_EQ(material.GetFloat("_Glossiness"), 0.8f);
    // Hex text and number lists both load as colours: the last byte of "#80c0ff" is 255 / 255 = 1,
    // and the 0.2 of the list lands in g.
    EXPECT_NEAR(material.GetColor("_Color").b, 1.0f, 1e-6f);
    EXPECT_NEAR(material.GetColor("_FogTint").g, 0.2f, 1e-6f);
    EXPECT_EQ(material.GetTexture("_MainTex"), "Ice");

    Material copy;
    // Dumping and parsing again takes the record through real JSON text. The colour below is
    // compared exactly, so its floats must survive being printed.
    ReadFields(nlohmann::json::parse(WriteFields(material).dump()), "dump.json", copy);
    EXPECT_EQ(copy.name, material.name);
    EXPECT_EQ(copy.GetColor("_FogTint"), material.GetColor("_FogTint"));
    EXPECT_EQ(copy.GetTexture("_MainTex"), "Ice");

    const auto bad = nlohmann::json::parse(R"({"floats": [{"name": "_Opacity", "value": "half"}]})");
    try
    {
        ReadFields(bad, "Bad.json", copy);
        FAIL() << "a float given as text was accepted";
    }
    catch (const ContentError& error)
    {
        // The message has to carry the path of the bad value, here entry 0 of the floats, so that
        // its author can find it.
        EXPECT_NE(std::string(error.what()).find("floats[0].value"), std::string::npos) << error.what();
    }
}

TEST(Material, LoadingARendererNeverChangesAMaterialSharedWithOthers)
{
    auto shared = std::make_shared<Material>("Disc", "Lit");
    shared->SetFloat("_Opacity", 1.0f);
    MeshRenderer first;
    MeshRenderer second;
    first.SetSharedMaterial(shared);
    second.SetSharedMaterial(shared);

    // This record has neither name nor shader, so both must come from the material already in slot
    // 0. Writing 0.3 straight into that material would change the second renderer as well.
    ReadFields(nlohmann::json::parse(R"({"materials": [{"floats": [{"name": "_Opacity", "value": 0.3}]}]})"),
               "Renderer.json", first);
    ASSERT_EQ(first.sharedMaterials.size(), 1u);
    EXPECT_NE(first.sharedMaterial(), shared);
    EXPECT_EQ(first.sharedMaterial()->name, "Disc"); // starts from the material it had
    EXPECT_FLOAT_EQ(first.sharedMaterial()->GetFloat("_Opacity"), 0.3f);
    EXPECT_FLOAT_EQ(shared->GetFloat("_Opacity"), 1.0f);
    EXPECT_EQ(second.sharedMaterial(), shared);

    // An empty slot keeps its place in the list when written out.
    first.sharedMaterials.insert(first.sharedMaterials.begin(), nullptr);
    const auto written = WriteFields(first);
    // The empty slot is now index 0 and "Disc" index 1. Leaving the empty one out would move the
    // later materials to other slots on loading.
    ASSERT_EQ(written["materials"].size(), 2u);
    EXPECT_EQ(written["materials"][1]["name"], "Disc");
}

TEST(Material, APropertyBlockOverridesForOneRendererWithoutTouchingTheMaterial)
{
    auto shared = std::make_shared<Material>("Disc", "Lit");
    shared->SetColor("_Color", glm::vec4(1.0f));
    MeshRenderer renderer;
    renderer.SetSharedMaterial(shared);

    MaterialPropertyBlock block;
    renderer.GetPropertyBlock(block);
    EXPECT_TRUE(block.isEmpty());
    block.SetColor("_Color", {0.0f, 1.0f, 0.0f, 1.0f});
    block.SetFloat("_Grayscale", 1.0f);
    block.SetFloat("_Grayscale", 0.5f);
    renderer.SetPropertyBlock(block);
    // Clearing the caller's block after handing it over shows that the renderer keeps its own
    // copy: the values read back below must still be there.
    block.Clear();

    MaterialPropertyBlock read;
    renderer.GetPropertyBlock(read);
    EXPECT_TRUE(read.HasColor("_Color"));
    // Lookups go by name and kind, so a colour called "_Color" does not answer for a float.
    EXPECT_FALSE(read.HasFloat("_Color"));
    EXPECT_EQ(read.GetColor("_Color"), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(read.GetFloat("_Grayscale"), 0.5f);
    EXPECT_EQ(read.floats().size(), 1u);
    EXPECT_EQ(shared->GetColor("_Color"), glm::vec4(1.0f));
}
