/*
 * Loads the shipped content and checks what the player sees: materials, painted textures, themes
 * and the levels built from templates. Materials are registered first, since the tests then look
 * them up by name in the shared MaterialLibrary. Faulty records are tried on a temporary copy of
 * the content, where the load must fail with the right file and field. The level test instantiates
 * the levels of each theme in a runtime of their own and walks their objects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFields.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/SpriteRenderer.h"
#include "game/board/BoardDressing.h"
#include "game/boot/GameBoot.h"
#include "game/boot/GameComponents.h"
#include "game/match/Target.h"
#include "game/presentation/ThemeTextures.h"
#include "support/GameWorld.h"
#include "support/TempFolder.h"

using namespace Corvel;
using Corvel::Testing::TempFolder;

namespace
{
namespace fs = std::filesystem;

const fs::path kContent = fs::path(DISCDUEL_SOURCE_DIR) / "content";

/// A record holding materials the way renderers and boards do, for reading fields alone.
struct MaterialHolder
{
    std::vector<MaterialPtr> materials;
    // ReadFields fills the holder through this method, so a bad name is reported under the path
    // "materials" with its index.
    void Fields(FieldVisitor& v) { v("materials", materials); }
};

/// Whether `object` or one of its children draws something: an enabled renderer with a mesh
/// that has triangles and a material of a known shader, or a sprite with such a material.
bool IsDrawn(const GameObject& object, std::string& why)
{
    // The conditions must hold together on one renderer: a mesh on one child and a material on
    // another do not add up. `why` is written only when nothing qualifies, so after a success it
    // keeps its earlier text.
    std::vector<MeshRenderer*> renderers;
    object.GetComponentsInChildren<MeshRenderer>(renderers, true);
    for (const MeshRenderer* renderer : renderers)
    {
        const MeshFilter* filter = renderer->GetComponent<MeshFilter>();
        const MaterialPtr material = renderer->sharedMaterial();
        // The filter and its mesh are tested before the triangles are read, because a renderer may
        // stand on an object with no filter or an empty one.
        if (renderer->enabled() && filter != nullptr && filter->sharedMesh &&
            !filter->sharedMesh->triangles.empty() && material &&
            MaterialLibrary::IsKnownShader(material->shader))
        {
            return true;
        }
    }
    // Flat looks (a dust layer) are sprites lying on the board.
    std::vector<SpriteRenderer*> sprites;
    object.GetComponentsInChildren<SpriteRenderer>(sprites, true);
    for (const SpriteRenderer* sprite : sprites)
    {
        if (sprite->enabled() && sprite->material && MaterialLibrary::IsKnownShader(sprite->material->shader))
        {
            return true;
        }
    }
    why = object.name() + " has no renderer drawing a mesh or a sprite with a library material";
    return false;
}
} // namespace

TEST(Materials, EveryRecordLoadsWithAKnownShaderAndPaintedTextures)
{
    Testing::ShippedContent().RegisterMaterials();
    ASSERT_FALSE(Testing::ShippedContent().assets.themes.empty());
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(kContent / "materials"))
    {
        ++files;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        // The file's stem serves as the lookup name, so a record registered under another name
        // would not be found here.
        const MaterialPtr material = MaterialLibrary::Find(name);
        ASSERT_TRUE(material);
        EXPECT_TRUE(MaterialLibrary::IsKnownShader(material->shader)) << material->shader;
        for (const auto& texture : material->textures())
        {
            // Each texture the material names must be one ThemeTextures can paint. A material
            // without textures passes this loop untouched.
            const auto names = ThemeTextures::Names();
            EXPECT_NE(std::find(names.begin(), names.end(), texture.value), names.end()) << texture.value;
        }
    }
    // Guards against a folder that is empty or mostly gone, where the loop above would pass
    // without checking much. At least 31 entries are needed.
    EXPECT_GT(files, 30u);
}

TEST(Materials, PaintedTexturesTileAndAreNotFlat)
{
    for (std::string_view name : ThemeTextures::Names())
    {
        SCOPED_TRACE(std::string(name));
        const TexturePtr texture = ThemeTextures::Paint(name);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->width(), ThemeTextures::kSize);
        EXPECT_EQ(texture->wrap, TextureWrap::Repeat);
        // Opposite edges match closely, so a repeat shows no seam; and the picture varies.
        float seam = 0.0f;
        // The largest colour distance found between a sampled pixel and the corner pixel. A
        // texture of one flat colour would leave it at 0.
        float spread = 0.0f;
        const glm::vec4 first = texture->GetPixel(0, 0);
        const int last = ThemeTextures::kSize - 1;
        for (int i = 0; i < ThemeTextures::kSize; ++i)
        {
            // `a` compares the first and last pixel along one axis and `b` along the other, so
            // both pairs of opposite edges are covered in one pass.
            const glm::vec4 a = texture->GetPixel(0, i) - texture->GetPixel(last, i);
            const glm::vec4 b = texture->GetPixel(i, 0) - texture->GetPixel(i, last);
            seam += glm::length(a) + glm::length(b);
            // Every eighth pixel is enough to find variation and keeps the double loop short.
            for (int j = 0; j < ThemeTextures::kSize; j += 8)
            {
                spread = std::max(spread, glm::length(texture->GetPixel(i, j) - first));
            }
        }
        // Two distances are added per step, so dividing by twice kSize gives the mean mismatch per
        // pair of edge pixels. Pairs that all differed by 0.2 in one channel would average 0.2 and
        // fail, while a few stray pixels are averaged out.
        EXPECT_LT(seam / (2.0f * ThemeTextures::kSize), 0.12f);
        EXPECT_GT(spread, 0.05f);
    }
}

TEST(Materials, BadRecordsAndUnknownNamesFailWithTheirFileAndField)
{
    Testing::ShippedContent().RegisterMaterials();
    struct Case
    {
        const char* text;
        const char* path;
    };
    // Each text holds one fault: a shader that is not known, a texture that cannot be painted, a
    // name that differs from the file's stem "Broken", and text where a number belongs. Faults
    // inside a list carry the index of the entry, as in "floats[0].value".
    const Case cases[] = {
        {R"({"name": "Broken", "shader": "Shiny"})", "shader"},
        {R"({"name": "Broken", "shader": "Lit", "textures": [{"name": "_MainTex", "value": "Nope"}]})",
         "textures[0].value"},
        {R"({"name": "Other", "shader": "Lit"})", "name"},
        {R"({"name": "Broken", "shader": "Lit", "floats": [{"name": "_Glossiness", "value": "high"}]})",
         "floats[0].value"},
    };
    // One copy serves the whole test. The cases overwrite the same Broken.json, so just one bad
    // record is present at each load.
    TempFolder folder;
    fs::copy(kContent, folder.path(), fs::copy_options::recursive);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::ofstream(folder.path() / "materials" / "Broken.json", std::ios::trunc) << c.text;
        const auto loaded = GameContent::Load(folder.path());
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().file(), "materials/Broken.json");
        EXPECT_EQ(loaded.error().path(), c.path);
    }
    // The last bad record has to go first, or the next load would stop at it and never show the
    // missing sky.
    fs::remove(folder.path() / "materials" / "Broken.json");
    fs::remove(folder.path() / "materials" / "Sky_Frost.json");
    const auto withoutSky = GameContent::Load(folder.path());
    ASSERT_FALSE(withoutSky.ok());
    // The error belongs to the theme that refers to the material, not to the removed file, so a
    // maintainer is led to the dangling name.
    EXPECT_EQ(withoutSky.error().file(), "themes/Frost.json");
    EXPECT_EQ(withoutSky.error().path(), "skybox");

    // Templates name library materials by a plain string: the shared material, or a load fault.
    ASSERT_TRUE(MaterialLibrary::Find("Gold"));
    // The holder must share the library's material rather than own an equal one, which is why the
    // pointers themselves are compared below.
    MaterialHolder holder;
    ReadFields(nlohmann::json::parse(R"({"materials": ["Gold"]})"), "ok.json", holder);
    ASSERT_EQ(holder.materials.size(), 1u);
    EXPECT_EQ(holder.materials[0], MaterialLibrary::Find("Gold"));
    try
    {
        // "Gold" is valid and "Tinsel" is not, so the path must end in [1], the index of the
        // second entry.
        ReadFields(nlohmann::json::parse(R"({"materials": ["Gold", "Tinsel"]})"), "level.json", holder);
        // Reached only if no exception was thrown. Without this line a loader that accepted the
        // unknown name would pass the test in silence.
        ADD_FAILURE() << "an unknown material name loaded";
    }
    catch (const ContentError& error)
    {
        EXPECT_EQ(error.file(), "level.json");
        EXPECT_EQ(error.path(), "materials[1]");
    }
}

TEST(Themes, SkiesAndGroundsAreLibraryMaterialsAndTheFogMatchesTheHorizon)
{
    Testing::ShippedContent().RegisterMaterials();
    for (const ThemeProfile& theme : Testing::ShippedContent().assets.themes)
    {
        SCOPED_TRACE(theme.name);
        const MaterialPtr sky = MaterialLibrary::Find(theme.skybox.name);
        ASSERT_TRUE(sky);
        EXPECT_EQ(sky->shader, "Sky");
        EXPECT_FALSE(sky->GetTexture("_MainTex").empty());
        // HasVector asks whether the sky record sets the tiling itself, whatever its value.
        EXPECT_TRUE(sky->HasVector("_Tiling"));
        const MaterialPtr ground = MaterialLibrary::Find(theme.planeMaterial.name);
        ASSERT_TRUE(ground);
        EXPECT_EQ(ground->shader, "Lit");
        EXPECT_TRUE(theme.enableFog);
        const glm::vec4 horizon = sky->GetColor("_HorizonColor");
        // Only red, green and blue are compared, as the vec3 conversion drops alpha. A difference
        // of 0.01 in each channel gives a length of about 0.017 and passes; 0.03 in a single
        // channel fails.
        EXPECT_LT(glm::length(glm::vec3(theme.fogColor) - glm::vec3(horizon)), 0.02f);
        // The three skies differ: each theme has its own palette.
        for (const ThemeProfile& other : Testing::ShippedContent().assets.themes)
        {
            // A theme is left out of the comparison with itself, since its top colour would always
            // equal its own.
            if (other.name != theme.name)
            {
                EXPECT_NE(MaterialLibrary::Find(other.skybox.name)->GetColor("_TopColor"),
                          sky->GetColor("_TopColor"));
            }
        }
    }
}

TEST(LevelLooks, BoardsPropsWallsAndZonesAreDrawnAndTheirLooksCarryNoColliders)
{
    const GameContent& content = Testing::ShippedContent();
    const TemplateLibrary& templates = Testing::ShippedTemplates();
    content.RegisterMaterials();
    RegisterGameComponents();
    // These are copies, so work done on them in the runtimes below does not reach the shared
    // shipped content.
    GameConfig config = content.config;
    GameAssets assets = content.assets;
    GameDatas datas;
    int levels = 0;
    for (const ThemeProfile& theme : content.assets.themes)
    {
        for (const TemplateRef& levelRef : theme.levels)
        {
            SCOPED_TRACE(levelRef.name);
            const ObjectTemplate* levelTemplate = templates.Find(levelRef.name);
            ASSERT_NE(levelTemplate, nullptr);
            // Each level gets a fresh runtime and physics world, so objects of one level cannot
            // turn up in the next. Locals are destroyed in reverse order: the template scope ends
            // first, then the physics world, and the runtime it was built on goes last.
            Runtime runtime;
            PhysicsWorld physics(runtime);
            CreateRecordsOnlyApplication(runtime, config, assets, datas);
            // Makes the library current for this scope and must come before Instantiate, which
            // builds the level from a template.
            const ScopedTemplates templatesCurrent(&templates);
            GameObject& root = runtime.Instantiate(*levelTemplate);
            ++levels;

            std::vector<BoardDressing*> dressings;
            root.GetComponentsInChildren<BoardDressing>(dressings, true);
            // A level has exactly one board dressing. The steps below use index 0, so the test
            // stops here if the count is different.
            ASSERT_EQ(dressings.size(), 1u);
            // The meshes are read only after an explicit Rebuild, as no frame of the runtime is
            // run in this test.
            dressings[0]->Rebuild();
            ASSERT_TRUE(dressings[0]->meshes().top);
            EXPECT_FALSE(dressings[0]->meshes().top->triangles.empty());
            EXPECT_FALSE(dressings[0]->meshes().sides->triangles.empty());
            // Addresses are listed so that the loop looks at the dressing's own references. The
            // top, the sides and the hole walls each need a renderer with a "Lit" material.
            for (const Ref<MeshFilter>* part :
                 {&dressings[0]->m_top, &dressings[0]->m_sides, &dressings[0]->m_holeWalls})
            {
                ASSERT_NE(part->get(), nullptr);
                const MeshRenderer* renderer = part->get()->GetComponent<MeshRenderer>();
                ASSERT_NE(renderer, nullptr);
                ASSERT_TRUE(renderer->sharedMaterial());
                EXPECT_EQ(renderer->sharedMaterial()->shader, "Lit");
            }

            std::string why;
            for (const char* group : {"Props", "Walls", "Zones"})
            {
                const Transform* folder = root.transform().Find(group);
                // A level may lack one of these groups, so a missing one is skipped and not
                // counted as a failure.
                if (folder == nullptr)
                {
                    continue;
                }
                for (const auto& child : folder->gameObject().children())
                {
                    if (child->name() == "BackLine")
                    {
                        continue; // an invisible volume behind the thrower
                    }
                    const Target* marker = child->GetComponent<Target>();
                    // A target without a plane is accepted only in the "Marble" theme and only if
                    // nothing below it has a mesh renderer. Other children of the three groups
                    // must pass IsDrawn.
                    if (marker != nullptr && marker->m_plane.get() == nullptr)
                    {
                        // The opponent's aim marker on a marble board: it paints nothing at all.
                        EXPECT_EQ(theme.name, "Marble") << child->name();
                        std::vector<MeshRenderer*> renderers;
                        child->GetComponentsInChildren<MeshRenderer>(renderers, true);
                        EXPECT_TRUE(renderers.empty()) << child->name();
                        continue;
                    }
                    EXPECT_TRUE(IsDrawn(*child, why)) << why;
                }
            }
            // Unlike the groups above, water is required in each level, and it must lie below
            // height zero.
            const Transform* water = root.transform().Find("Scenery/Water");
            ASSERT_NE(water, nullptr);
            EXPECT_EQ(water->gameObject().GetComponent<MeshRenderer>()->sharedMaterial()->shader, "Water");
            EXPECT_LT(water->position().y, 0.0f);

            // Looks never change play: no generated shape shares its object with a collider.
            std::vector<ProceduralMesh*> shapes;
            root.GetComponentsInChildren<ProceduralMesh>(shapes, true);
            // Without a generated shape in the level, the loop below would check nothing and still
            // pass.
            EXPECT_FALSE(shapes.empty());
            for (const ProceduralMesh* shape : shapes)
            {
                EXPECT_EQ(shape->GetComponent<Collider>(), nullptr) << shape->gameObject().name();
                // Shapes also have to stay on layer 0, in addition to having no collider on their
                // own object.
                EXPECT_EQ(shape->gameObject().layer(), 0) << shape->gameObject().name();
            }
        }
    }
    // Counts the level references of all themes together, so a level listed by two themes counts
    // twice. Adding or removing a level in a theme means changing this number.
    EXPECT_EQ(levels, 36);
}
