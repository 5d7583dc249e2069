/*
 * Puts a cat model on a disc in a match world and checks how it reacts when the disc scores.
 * CatRide spawns a player disc, hangs a cat under the disc's skin model and runs one step, so each
 * test begins with a seated cat. The tests then change the disc with SetScore and SetState,
 * advance the world and read the cat's animator, local position and tweens. Where points are
 * wanted, the score is set before the Scored state.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/tween/TweenManager.h"
#include "game/presentation/CatModel.h"
#include "tests/game/match/MatchWorld.h"

using namespace Corvel;
using Corvel::Testing::MatchWorld;

namespace
{
const glm::vec3 kSeat{0.15f, 0.12f, -0.1f};

// The match owns the disc and the cat; the two pointers only refer into it. A test that destroys
// the cat must not dereference `cat` afterwards.
struct CatRide
{
    CatRide()
    {
        disc = &match.Spawn("PlayerDisc", {0.0f, 0.05f, 6.0f});
        cat = &Seat(*disc->discSkin->model);
        // The step comes before the disc is moved and before any test reads the animator state or
        // the remembered seat, so a new cat has had its first frame by then.
        match.world().Step();
        // Thrown well past the start line, where a scored disc stays on the board.
        disc->transform().SetPosition({0.0f, 0.05f, 14.0f});
    }
    CatModel& Seat(GameObject& parent)
    {
        GameObject& object = match.runtime().Instantiate(*match.templates().Find("Cat"), &parent);
        object.transform().SetLocalPosition(kSeat);
        return *object.GetComponent<CatModel>();
    }
    Animator& animator() { return *cat->m_animator; }
    glm::vec3 position() { return cat->transform().localPosition(); }

    MatchWorld match;
    Disc* disc = nullptr;
    CatModel* cat = nullptr;
};
} // namespace

TEST(CatModel, SitsWhereItWasPutFacingAnyWayInOneOfItsFurs)
{
    // A fixed seed makes the furs and turns repeatable. Without it, twelve draws could by chance
    // miss one of the three furs and fail the test.
    Random::SeedShared(7);
    CatRide ride;
    ASSERT_NE(ride.cat->m_animator.get(), nullptr);
    EXPECT_EQ(ride.cat->disc.get(), ride.disc) << "the disc it rides, found above it";
    EXPECT_EQ(ride.cat->m_sitPosition, kSeat);
    EXPECT_EQ(ride.animator().currentStateName(), "Idle");

    std::set<std::string> furs;
    std::set<int> yaws;
    MaterialPtr previous;
    for (int i = 0; i < 12; ++i)
    {
        GameObject& seat = ride.match.runtime().CreateObject("Seat");
        CatModel& cat = ride.Seat(seat);
        ride.match.world().Step();
        // The seat turns about the vertical only.
        EXPECT_NEAR(seat.transform().up().y, 1.0f, 1e-5f);
        // Angles are cut to whole degrees, so two cats can land on the same number. Ten different
        // values out of twelve leave room for that.
        yaws.insert(int(seat.transform().localEulerAngles().y));
        const MaterialPtr fur = cat.m_renderer->sharedMaterial();
        const std::string texture = fur->GetTexture("_MainTex");
        EXPECT_TRUE(texture == "CatFur_Tabby" || texture == "CatFur_Spots" || texture == "CatFur_Plain")
            << texture;
        furs.insert(texture);
        // Head, ears and tail wear the torso's fur; each cat has its own.
        for (const char* part : {"Model/Body/Head/Skull", "Model/Body/Head/EarL", "Model/Body/Tail/TailTip"})
        {
            EXPECT_EQ(cat.gameObject().Find(part)->GetComponent<MeshRenderer>()->sharedMaterial(), fur)
                << part;
        }
        // Compares material pointers, not pictures: two neighbours may share a texture but not a
        // material. The first round compares with null, so it also proves that a material is
        // there.
        EXPECT_NE(fur, previous);
        previous = fur;
    }
    EXPECT_EQ(furs.size(), 3u);
    EXPECT_GE(yaws.size(), 10u);
}

TEST(CatModel, ADiscWithoutPointsSettlesItsCatAtOnce)
{
    CatRide ride;
    ride.disc->SetState(DiscState::Scored); // no score
    ride.match.world().Step(2);
    EXPECT_TRUE(ride.animator().GetBool("Couch"));
    // The seat is about 0.217 from the middle, so after two steps any shorter distance shows that
    // the move has begun.
    EXPECT_LT(glm::length(ride.position()), glm::length(kSeat)) << "on its way to the middle";
    // The state is read on every one of the 60 frames, so that even a brief visit to Play is
    // noticed.
    for (int i = 0; i < 60; ++i)
    {
        ride.match.world().Step();
        EXPECT_NE(ride.animator().currentStateName(), "Play");
    }
    EXPECT_LT(glm::length(ride.position()), 1e-5f);
    ride.match.world().StepSeconds(0.5);
    EXPECT_EQ(ride.animator().currentStateName(), "Couch");
}

TEST(CatModel, AScoringDiscMakesItPlayThenSettle)
{
    CatRide ride;
    ride.disc->SetScore(5.0f);
    ride.disc->SetState(DiscState::Scored);
    ride.match.world().Step();
    EXPECT_EQ(ride.animator().currentStateName(), "Play");
    // Stops just short of the end of play. The 0.2 seconds added below carry the time about 0.1
    // seconds past it, so the two checks enclose the moment of change.
    ride.match.world().StepSeconds(CatModel::kPlaySeconds - 0.1);
    EXPECT_EQ(ride.position(), kSeat) << "it stays put while it plays";
    EXPECT_FALSE(ride.animator().GetBool("Couch"));
    ride.match.world().StepSeconds(0.2);
    EXPECT_TRUE(ride.animator().GetBool("Couch"));
    ride.match.world().StepSeconds(CatModel::kSettleSeconds);
    EXPECT_LT(glm::length(ride.position()), 1e-5f);
    ride.match.world().StepSeconds(0.6);
    EXPECT_EQ(ride.animator().currentStateName(), "Couch");
}

TEST(CatModel, AGoneCatNoLongerListensToItsDisc)
{
    CatRide ride;
    CatModel& stays = ride.Seat(*ride.disc->discSkin->model);
    ride.match.world().Step();
    // Kept only as a key for asking the tween manager; the object behind it is gone by the time it
    // is used.
    const void* gone = ride.cat;
    ride.match.runtime().Destroy(ride.cat->gameObject());
    ride.match.world().Step();
    ride.disc->SetScore(3.0f);
    ride.disc->SetState(DiscState::Scored);
    // Only the cat still riding starts its settle move.
    TweenManager& tweens = ride.match.runtime().OwnedSystem<TweenManager>();
    // No step runs between the score and these counts, so the remaining cat's tween has to be
    // registered during the SetState call itself.
    EXPECT_EQ(tweens.Kill(gone), 0);
    EXPECT_EQ(tweens.Kill(&stays), 1);
}
