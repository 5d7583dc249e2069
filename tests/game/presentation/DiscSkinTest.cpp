/*
 * Checks that a disc's skin model can be put on, grown and greyed without touching what other
 * discs share. SpawnDressed places a player disc in a match and gives it a named skin. Greying is
 * written to each renderer's property block and the shared material keeps its value, which is why
 * a second disc with the same skin serves as the control. An unknown skin name must leave the
 * current model in place and be logged.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "tests/game/match/MatchWorld.h"

using namespace Corvel;
using Corvel::Testing::MatchWorld;

namespace
{
Disc& SpawnDressed(MatchWorld& match, const std::string& skin, float x)
{
    // The disc is placed under the level at z 6, with x left to the caller so that two discs need
    // not overlap. The quaternion lists w first, so these values mean no rotation.
    GameObject& object =
        match.runtime().Instantiate(*match.templates().Find("PlayerDisc"), {x, 0.05f, 6.0f},
                                    glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &match.level().gameObject());
    Disc& disc = *object.GetComponent<Disc>();
    disc.discSkin->SetSkinModel(TemplateRef{skin});
    return disc;
}

// A renderer that was never greyed has no such entry in its block, which counts as 0, the
// full-colour value.
float BlockGrey(const MeshRenderer& renderer)
{
    const MaterialPropertyBlock& block = renderer.propertyBlock();
    return block.HasFloat("_Grayscale") ? block.GetFloat("_Grayscale") : 0.0f;
}
} // namespace

TEST(DiscSkinModel, EveryRendererOfTheSkinIsTintedAndTheSharedLookIsKept)
{
    MatchWorld match;
    Disc& greyed = SpawnDressed(match, "DiscSkin_Galaxy", -1.0f);
    Disc& other = SpawnDressed(match, "DiscSkin_Galaxy", 1.0f);
    DiscSkin& skin = *greyed.discSkin;
    ASSERT_NE(skin.model.get(), nullptr);
    EXPECT_EQ(skin.model->name(), "DiscSkin_Galaxy");
    EXPECT_EQ(skin.model->parent(), &greyed.gameObject());
    ASSERT_EQ(skin.modelRenderers.size(), 2u) << "the face and the rim";

    // The model pops in from nothing to its own scale.
    skin.ScaleOutInit();
    // Checked before any step, so the call itself must set the scale to zero instead of leaving it
    // to the first frame of the tween.
    EXPECT_EQ(skin.model->transform().localScale(), glm::vec3(0.0f));
    match.world().StepSeconds(DiscSkin::kGrowDuration + 0.05);
    EXPECT_NEAR(skin.model->transform().localScale().x, 1.0f, 1e-4f);

    greyed.SetState(DiscState::Shot);
    greyed.SetState(DiscState::Invalid);
    // A first look at 0.25 seconds finds the fade under way. Another 0.3 seconds brings the total
    // to 0.55, when it must have finished.
    match.world().StepSeconds(0.25);
    for (const Ref<MeshRenderer>& renderer : skin.modelRenderers)
    {
        EXPECT_GT(BlockGrey(*renderer), 0.2f) << renderer->gameObject().name();
        EXPECT_LT(BlockGrey(*renderer), 1.0f) << renderer->gameObject().name();
    }
    match.world().StepSeconds(0.3);
    for (const Ref<MeshRenderer>& renderer : skin.modelRenderers)
    {
        EXPECT_FLOAT_EQ(BlockGrey(*renderer), 1.0f) << renderer->gameObject().name();
        EXPECT_FLOAT_EQ(renderer->sharedMaterial()->GetFloat("_Grayscale"), 0.0f)
            << "the material is not changed";
    }
    for (const Ref<MeshRenderer>& renderer : other.discSkin->modelRenderers)
    {
        EXPECT_FLOAT_EQ(BlockGrey(*renderer), 0.0f) << "another disc of the same skin keeps its colours";
    }
}

TEST(DiscSkinModel, AMissingTemplateKeepsTheCurrentModel)
{
    MatchWorld match;
    Disc& disc = SpawnDressed(match, "DiscSkin_Lime", 0.0f);
    GameObject* shown = disc.discSkin->model.get();
    // The capture has to exist before the call below, or the message would be missed.
    Testing::LogCapture log;
    disc.discSkin->SetSkinModel(TemplateRef{"DiscSkin_Nowhere"});
    EXPECT_EQ(disc.discSkin->model.get(), shown);
    EXPECT_EQ(disc.discSkin->modelRenderers.size(), 2u);
    EXPECT_TRUE(log.Contains("DiscSkin_Nowhere"));
}
