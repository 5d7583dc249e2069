/*
 * Builds object trees from JSON templates, copies live ones, and checks that components, nested
 * templates and references end up where they should. The fixture registers two component types and
 * makes its library the current one, so that one template can name another, as Level does with
 * Bumper. References are written as paths and become pointers to the objects just built. Validate
 * reports a bad template by file, by path within the JSON and by what was expected there.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/TemplateLibrary.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
class Marker : public Component
{
    CORVEL_COMPONENT(Marker)
public:
    // The default differs from the 4 in the Bumper template and the 7 set on a live object, so a
    // value that was not carried over shows up.
    float m_speed = 1.0f;
    // A count rather than a flag, so that a second Awake on the same component would be noticed.
    int awakeCalls = 0;
    // The string is the key under which the templates below give the value, and also the last part
    // of the path in an error. Renaming it breaks both.
    void Fields(FieldVisitor& v) override { v("m_speed", m_speed); }

protected:
    void Awake() override { ++awakeCalls; }
};

class Pointer : public Component
{
    CORVEL_COMPONENT(Pointer)
public:
    Ref<GameObject> m_target;
    Ref<Marker> m_marker;
    void Fields(FieldVisitor& v) override
    {
        v("m_target", m_target);
        v("m_marker", m_marker);
    }
};

// The file is the name plus .json, so Broken is reported as Broken.json. The parser throws on
// malformed text, so even the bad templates must be well-formed JSON.
ObjectTemplate Make(const std::string& name, const char* json)
{
    return ObjectTemplate{name, name + ".json", nlohmann::json::parse(json)};
}

struct TemplateFixture : ::testing::Test
{
    // GoogleTest makes a new fixture for each test, so this registers the two types again every
    // time, before anything is built from them.
    TemplateFixture()
    {
        ComponentRegistry::Register<Marker>();
        ComponentRegistry::Register<Pointer>();
        library.Add(Make("Bumper", R"({"components": [{"type": "Marker", "m_speed": 4}], "layer": 9})"));
        library.Add(Make("Level", R"({
            "name": "Level_01",
            "components": [{"type": "Pointer", "m_target": "Board/End", "m_marker": "Board/Bumper"}],
            "children": [{"name": "Board", "children": [
                {"name": "End", "position": [0, 0, 30]},
                {"template": "Bumper", "position": [1, 0, 5], "rotation": [0, 90, 0]}]}]})"));
    }

    HeadlessWorld world;
    TemplateLibrary library;
    // Declared after library, so it is destroyed first and the library is never current once it is
    // gone.
    ScopedTemplates templatesCurrent{&library};
};
} // namespace

TEST_F(TemplateFixture, InstantiateBuildsTheTreeWithNestedTemplatesAndReferences)
{
    GameObject& level = world.runtime().Instantiate(*library.Find("Level"));
    // The name in the JSON wins over Level, the name the library knows the template by.
    EXPECT_EQ(level.name(), "Level_01");
    // The nested entry gives no name of its own and is found under its template's name.
    GameObject* bumper = level.Find("Board/Bumper");
    ASSERT_NE(bumper, nullptr);
    EXPECT_EQ(bumper->layer(), 9);
    // The entry's turn of 90 degrees about y points the bumper's forward along x. It comes from
    // Level, while layer and speed come from Bumper.
    EXPECT_NEAR(bumper->transform().forward().x, 1.0f, 1e-5);
    auto* marker = bumper->GetComponent<Marker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_FLOAT_EQ(marker->m_speed, 4.0f);
    EXPECT_EQ(marker->awakeCalls, 1);

    auto* pointer = level.GetComponent<Pointer>();
    EXPECT_EQ(pointer->m_target.get(), level.Find("Board/End"));
    EXPECT_EQ(pointer->m_marker.get(), marker);
}

TEST_F(TemplateFixture, CopiesOfLiveObjectsPointIntoTheCopyAndKeepOutsideReferences)
{
    GameObject& outside = world.runtime().CreateObject("Outside");
    GameObject& level = world.runtime().Instantiate(*library.Find("Level"));
    // Changed on the live object, so a copy built from the template again would show 4 instead of
    // 7.
    level.Find("Board/Bumper")->GetComponent<Marker>()->m_speed = 7.0f;
    auto& extra = world.runtime().CreateObject("Extra", &level);
    auto* extraPointer = extra.AddComponent<Pointer>();
    // This object is not under level, so the copy has no counterpart for it and must keep pointing
    // at the original.
    extraPointer->m_target = Ref<GameObject>(&outside);
    // A child whose name looks like the token a copy gives an outside object.
    auto& hashNamed = world.runtime().CreateObject("#0", &extra);
    // The target lies inside the copied tree, so the copy must point at its own Extra/#0 and not
    // read the name as a token.
    extraPointer->m_marker = Ref<Marker>(hashNamed.AddComponent<Marker>());

    GameObject& copy = world.runtime().Instantiate(level);
    EXPECT_NE(&copy, &level);
    auto* copiedMarker = copy.Find("Board/Bumper")->GetComponent<Marker>();
    EXPECT_FLOAT_EQ(copiedMarker->m_speed, 7.0f);
    EXPECT_EQ(copy.GetComponent<Pointer>()->m_marker.get(), copiedMarker);
    EXPECT_EQ(copy.Find("Extra")->GetComponent<Pointer>()->m_target.get(), &outside);
    EXPECT_EQ(copy.Find("Extra")->GetComponent<Pointer>()->m_marker.get(),
              copy.Find("Extra/#0")->GetComponent<Marker>());
}

TEST_F(TemplateFixture, BadTemplatesNameTheFileAndPath)
{
    struct Case
    {
        const char* json;
        const char* path;
        // Compared as a prefix, so the message may go on with further detail.
        const char* expectedStart;
    };
    // Each path walks the JSON from the root with indices from zero: a wrong m_speed in the first
    // component of the first child is children[0].components[0].m_speed.
    const Case cases[] = {
        {R"({"components": [{"type": "Nope"}]})", "components[0].type", "a known component type"},
        {R"({"components": [{"m_speed": 1}]})", "components[0].type", "the component's type name"},
        {R"({"children": [{"components": [{"type": "Marker", "m_speed": "fast"}]}]})",
         "children[0].components[0].m_speed", "a number"},
        {R"({"children": [{"template": "Missing"}]})", "children[0].template", "the name of a template"},
        {R"({"components": [{"type": "Pointer", "m_target": "Nowhere"}]})", "components[0].m_target",
         "a path to an object of this template"},
        {R"({"components": [{"type": "Pointer", "m_marker": "."}]})", "components[0].m_marker",
         "an object with a Marker component"},
        // "#N" is how a copy names an outside object; in a template it is a path like any other.
        {R"({"components": [{"type": "Pointer", "m_target": "#x"}]})", "components[0].m_target",
         "a path to an object of this template"},
        {R"({"components": [{"type": "Pointer", "m_target": "#0"}]})", "components[0].m_target",
         "a path to an object of this template"},
        {R"({"components": [{"type": "Pointer", "m_target": "#99999999999999999999"}]})",
         "components[0].m_target", "a path to an object of this template"},
        {R"({"layer": 40})", "layer", "a layer from 0 to 31"},
        {R"({"children": {"name": "x"}})", "children", "an array of objects"},
    };
    for (const auto& c : cases)
    {
        // A library of its own for each case, so that a broken template from an earlier case
        // cannot be the one reported.
        TemplateLibrary bad;
        bad.Add(Make("Broken", c.json));
        const auto error = bad.Validate();
        ASSERT_TRUE(error.has_value()) << c.json;
        EXPECT_EQ(error->file(), "Broken.json");
        EXPECT_EQ(error->path(), c.path) << c.json;
        EXPECT_TRUE(error->expected().starts_with(c.expectedStart)) << error->what();
    }
    // The fixture's library uses nesting and references correctly, which shows that Validate does
    // not simply refuse them.
    EXPECT_FALSE(library.Validate().has_value());
}

TEST_F(TemplateFixture, ATemplateContainingItselfIsAnError)
{
    TemplateLibrary loop;
    // Expanding A would call for another A without end, so Validate has to notice the loop and
    // return.
    loop.Add(Make("A", R"({"children": [{"template": "A"}]})"));
    const auto error = loop.Validate();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->expected(), "templates that do not contain themselves");
}
