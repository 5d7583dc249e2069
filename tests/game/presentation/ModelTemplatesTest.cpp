/*
 * Checks the shipped character and disc skin templates by instantiating them and measuring the
 * result. The shared fixture supplies a world, makes the template library current and reduces a
 * model to two simple measures: the range of heights its vertices cover, and a set of strings
 * describing its parts. The character tests look at structure, size and the poses reached through
 * the animator. The two look-alike tests collect the part sets first and then compare them pair by
 * pair, so a model can be destroyed once it has been described.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"
#include "game/presentation/CharacterModel.h"
#include "game/presentation/SkinTextures.h"
#include "support/GameWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
// Each entry is completed with a prefix, so Wizard is looked up as Character_Wizard. A name added
// here is covered by the three character tests at once, and needs a template of that name.
const char* const kCast[] = {"Astronaut", "Champion", "Chef",   "Detective", "Explorer", "Farmer",
                             "Knight",    "Legend",   "Ninja",  "Pirate",    "Rival",    "Robot",
                             "Rockstar",  "Rookie",   "Skater", "Sprinter",  "Surfer",   "Wizard"};
// An entry names two things: the template DiscSkin_Gold and the face texture Disc_Gold, which must
// agree.
const char* const kSkins[] = {"Classic", "Crimson", "Galaxy",  "Gold",   "Honeycomb",
                              "Lime",    "Ocean",   "Rainbow", "Sunset", "Zebra"};

// GoogleTest builds a new fixture for each test, so no figure or animation state passes from one
// test to the next.
struct ModelWorld : ::testing::Test
{
    GameObject& Make(const std::string& name)
    {
        const ObjectTemplate* found = Testing::ShippedTemplates().Find(name);
        EXPECT_NE(found, nullptr) << name;
        return world.runtime().Instantiate(*found);
    }

    static std::vector<MeshRenderer*> Renderers(const GameObject& root)
    {
        std::vector<MeshRenderer*> renderers;
        root.GetComponentsInChildren<MeshRenderer>(renderers, true);
        return renderers;
    }

    static std::string Hex(const glm::vec4& c)
    {
        char text[16];
        // Adding 0.5 before the cut to int rounds to the nearest step: 0.5 becomes 127.5, then
        // 128, printed as 80. Channels are expected within 0 to 1, where two digits each are
        // enough. Alpha is left out, so parts differing only in alpha count as alike.
        std::snprintf(text, sizeof text, "%02x%02x%02x", int(c.r * 255.0f + 0.5f), int(c.g * 255.0f + 0.5f),
                      int(c.b * 255.0f + 0.5f));
        return text;
    }

    /// What a part looks like: its shape, colour and pattern.
    static std::set<std::string> Signature(const GameObject& root)
    {
        // Being a set, it holds equal parts once, so a pair of matching arms adds one entry and
        // their positions do not matter. Its sorted order is also what Differences relies on.
        std::set<std::string> parts;
        for (MeshRenderer* renderer : Renderers(root))
        {
            const ProceduralMesh* shape = renderer->GetComponent<ProceduralMesh>();
            const MaterialPtr material = renderer->sharedMaterial();
            if (shape == nullptr || material == nullptr)
            {
                // A part without a procedural shape or a material has nothing to describe and adds
                // no entry.
                continue;
            }
            // The slashes keep the three fields apart, and a part without a texture still differs
            // from a textured one of the same shape and colour.
            parts.insert(std::to_string(int(shape->shape)) + "/" + Hex(material->GetColor("_Color")) + "/" +
                         material->GetTexture("_MainTex"));
        }
        return parts;
    }

    /// The lowest and highest world height of the model's meshes.
    static std::pair<float, float> HeightRange(const GameObject& root)
    {
        // The limits start the wrong way round so that the first vertex replaces both. A model
        // without any mesh keeps them and fails the height checks. lowest() is needed because
        // min() of a float is the smallest positive value.
        float low = std::numeric_limits<float>::max();
        float high = std::numeric_limits<float>::lowest();
        for (MeshRenderer* renderer : Renderers(root))
        {
            const MeshFilter* filter = renderer->GetComponent<MeshFilter>();
            if (filter == nullptr || !filter->sharedMesh)
            {
                continue;
            }
            const glm::mat4 model = renderer->transform().localToWorldMatrix();
            for (const glm::vec3& v : filter->sharedMesh->vertices)
            {
                // Each vertex is taken to world space by itself, so tilted parts are measured
                // exactly and not by a turned bounding box.
                const float y = (model * glm::vec4(v, 1.0f)).y;
                low = std::min(low, y);
                high = std::max(high, y);
            }
        }
        return {low, high};
    }

    static std::size_t Differences(const std::set<std::string>& a, const std::set<std::string>& b)
    {
        std::vector<std::string> out;
        // Counts entries found in exactly one of the two sets. A part that is merely recoloured
        // counts twice, once for the old look and once for the new. Both inputs must be sorted,
        // which std::set ensures.
        std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
        return out.size();
    }

    HeadlessWorld world;
    // Declared after the world and so destroyed before it: the library stops being current while
    // the world still exists.
    ScopedTemplates templatesCurrent{&Testing::ShippedTemplates()};
};
} // namespace

TEST_F(ModelWorld, EveryCharacterIsALitFigureStandingOnTheGroundWithAHandForTheDisc)
{
    for (const char* who : kCast)
    {
        const std::string name = std::string("Character_") + who;
        GameObject& figure = Make(name);
        world.Step();
        CharacterModel* model = figure.GetComponent<CharacterModel>();
        ASSERT_NE(model, nullptr) << name;
        // These are fatal checks because discParent() is used straight after, and a missing node
        // would end the run instead of failing this test.
        ASSERT_NE(model->m_discParent.get(), nullptr) << name;
        EXPECT_EQ(model->discParent().name(), "DiscParent") << name;
        EXPECT_NE(model->discParent().GetComponentInParent<CharacterModel>(), nullptr);

        const auto renderers = Renderers(figure);
        EXPECT_GE(renderers.size(), 12u) << name << " is made of parts";
        for (MeshRenderer* renderer : renderers)
        {
            ASSERT_NE(renderer->sharedMaterial(), nullptr) << name << "/" << renderer->gameObject().name();
            EXPECT_EQ(renderer->sharedMaterial()->shader, "Lit")
                << name << "/" << renderer->gameObject().name();
            const MeshFilter* filter = renderer->GetComponent<MeshFilter>();
            ASSERT_TRUE(filter != nullptr && filter->sharedMesh && !filter->sharedMesh->triangles.empty())
                << name << "/" << renderer->gameObject().name();
        }
        const auto [low, high] = HeightRange(figure);
        EXPECT_NEAR(low, 0.0f, 0.03f) << name << " stands on the ground";
        EXPECT_GT(high, 1.45f) << name;
        EXPECT_LT(high, 2.1f) << name;
        // The disc (radius 0.5 at the hand's scale, standing upright) is held above the ground.
        const glm::vec3 hand = model->discParent().transform().position();
        // Half the scale is the disc's lowest reach below the hand. At a scale of 0.4 the disc
        // reaches 0.2 down, so the hand would have to be higher than 0.25.
        EXPECT_GT(hand.y - 0.5f * model->discParent().transform().localScale().x, 0.05f) << name;
        EXPECT_GT(hand.x, 0.2f) << name << " holds the disc in the right hand";
        world.runtime().Destroy(figure);
        world.Step();
    }
}

TEST_F(ModelWorld, EveryCharacterBreathesJumpsForJoyAndSlumpsInDefeat)
{
    for (const char* who : kCast)
    {
        const std::string name = std::string("Character_") + who;
        // A new capture for each character, so that a line logged by one is not blamed on the
        // next.
        Testing::LogCapture log;
        GameObject& figure = Make(name);
        CharacterModel& model = *figure.GetComponent<CharacterModel>();
        ASSERT_NE(model.m_animator.get(), nullptr) << name;
        Animator& animator = *model.m_animator;
        Transform& rig = figure.Find("Rig")->transform();
        Transform& head = figure.Find("Rig/Body/Head")->transform();
        Transform& hand = model.discParent().transform();
        world.Step();
        EXPECT_EQ(animator.currentStateName(), "Idle") << name;
        // The rest pose is read after one step in Idle and serves as the yardstick for both the
        // reset and the slump.
        const glm::vec3 restHand = hand.position();
        const float restHead = head.position().y;

        model.LaunchWinAnimation();
        // Sampled 0.4 s in, while the figure is off the ground with its hand up. Changing the
        // timing of the win animation may call for another moment here.
        world.StepSeconds(0.4);
        EXPECT_EQ(animator.currentStateName(), "Win") << name;
        EXPECT_GT(rig.localPosition().y, 0.1f) << name << " jumps";
        EXPECT_GT(hand.position().y, head.position().y) << name << " raises the disc above the head";

        model.ResetAnim();
        // Nothing is stepped after ResetAnim, so the state and the pose have to be back at once,
        // without waiting for the next animator update.
        EXPECT_EQ(animator.currentStateName(), "Idle") << name;
        EXPECT_NEAR(rig.localPosition().y, 0.0f, 1e-5f) << name;
        EXPECT_LT(glm::length(hand.position() - restHand), 1e-4f) << name << " is back at rest";

        model.LaunchLooseAnimation();
        world.StepSeconds(1.2);
        EXPECT_EQ(animator.currentStateName(), "Lose") << name;
        // The up axis of an upright head has z = 0. A value below -0.3 means the head is tipped
        // forward by more than about 17 degrees.
        EXPECT_LT(head.up().z, -0.3f) << name << " hangs the head towards the front (-z)";
        EXPECT_LT(head.position().y, restHead) << name << " slumps";
        EXPECT_TRUE(log.lines.empty()) << name << ": " << (log.lines.empty() ? "" : log.lines.front());
        world.runtime().Destroy(figure);
        world.Step();
    }
}

TEST_F(ModelWorld, TheCastLooksPairwiseDifferent)
{
    std::vector<std::pair<std::string, std::set<std::string>>> looks;
    for (const char* who : kCast)
    {
        GameObject& figure = Make(std::string("Character_") + who);
        looks.emplace_back(who, Signature(figure));
        world.runtime().Destroy(figure);
    }
    for (std::size_t i = 0; i < looks.size(); ++i)
    {
        // Starting at i + 1 compares each pair once and never a character with itself: 18
        // characters make 153 pairs.
        for (std::size_t j = i + 1; j < looks.size(); ++j)
        {
            // Since a changed part counts twice, six differences correspond to three parts swapped
            // for others. Two characters in the same outfit with another hat would fall short.
            EXPECT_GE(Differences(looks[i].second, looks[j].second), 6u)
                << looks[i].first << " and " << looks[j].first << " look alike";
        }
    }
}

TEST_F(ModelWorld, DiscSkinsAreAPatternedBodyAndARimEachTheirOwn)
{
    std::vector<std::pair<std::string, std::set<std::string>>> looks;
    for (const char* skin : kSkins)
    {
        const std::string name = std::string("DiscSkin_") + skin;
        GameObject& model = Make(name);
        const auto renderers = Renderers(model);
        // Exactly two renderers are required, because the count of 4 at the end of this test rests
        // on one body and one rim per skin.
        ASSERT_EQ(renderers.size(), 2u) << name;
        GameObject* body = model.Find("Body");
        ASSERT_NE(body, nullptr) << name;
        const ProceduralMesh* shape = body->GetComponent<ProceduralMesh>();
        ASSERT_NE(shape, nullptr);
        // The painted faces are laid out for exactly this body.
        EXPECT_EQ(shape->shape, ProceduralShape::BeveledCylinder);
        EXPECT_FLOAT_EQ(shape->radius, SkinTextures::kDiscBodyRadius) << name;
        EXPECT_FLOAT_EQ(shape->height, SkinTextures::kDiscBodyHeight) << name;
        EXPECT_FLOAT_EQ(shape->bevel, SkinTextures::kDiscBodyBevel) << name;
        const MaterialPtr face = body->GetComponent<MeshRenderer>()->sharedMaterial();
        EXPECT_EQ(face->GetTexture("_MainTex"), std::string("Disc_") + skin);
        // The name on the material is not proof that a picture exists, so the texture is actually
        // made from it.
        EXPECT_NE(SkinTextures::Make(face->GetTexture("_MainTex")), nullptr) << name;
        GameObject* rim = model.Find("Rim");
        ASSERT_NE(rim, nullptr) << name;
        EXPECT_EQ(rim->GetComponent<ProceduralMesh>()->shape, ProceduralShape::Torus);
        // The shot disc is 0.12 thick with its bottom at its origin: the model sits on it.
        const auto [low, high] = HeightRange(model);
        EXPECT_NEAR(low, 0.0f, 0.02f) << name;
        EXPECT_NEAR(high, 0.12f, 0.02f) << name;
        looks.emplace_back(skin, Signature(model));
        world.runtime().Destroy(model);
    }
    for (std::size_t i = 0; i < looks.size(); ++i)
    {
        for (std::size_t j = i + 1; j < looks.size(); ++j)
        {
            // Two skins with nothing in common differ in two bodies and two rims, which makes 4.
            // If they shared a rim, only the two bodies would remain and the count would be 2.
            EXPECT_EQ(Differences(looks[i].second, looks[j].second), 4u)
                << looks[i].first << " and " << looks[j].first << " share a face or a rim";
        }
    }
}
