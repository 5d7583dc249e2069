/*
 * Drives discs, marbles and zones through scoring without physics contacts, then reads back score,
 * state, events, labels and zone visuals. A scoring case spawns a piece, steps the world, puts the
 * piece into a state, starts recording events and calls UpdateScore. Discs take the best zone in
 * their target list, which the tests fill by hand, while marbles turn their distance along the
 * board into points. Zone tests prepare a target's fields before the first step, because its look
 * is set up then.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "game/match/Disc.h"
#include "game/match/Marble.h"
#include "game/match/ScoreContainer.h"
#include "game/match/ScoreFeedback.h"
#include "game/match/Target.h"
#include "game/presentation/TextLabel.h"
#include "tests/game/match/MatchWorld.h"

using namespace Corvel;
using Corvel::Testing::MatchWorld;

namespace
{
/// A zone with its plane, overlay and number, as level templates lay them out (no volume).
Target& Zone(MatchWorld& match, TargetRank rank)
{
    // The parts are wired by hand, and this has to happen before the world steps, since the target
    // reads them when it sets itself up. The name given here is replaced then by one made from the
    // rank.
    GameObject& root = match.runtime().CreateObject("Zone", &match.level().gameObject());
    GameObject& plane = match.runtime().CreateObject("Plane", &root);
    GameObject& overlay = match.runtime().CreateObject("Feedback", &root);
    GameObject& number = match.runtime().CreateObject("Number", &root);
    auto* target = root.AddComponent<Target>();
    target->m_plane = Ref<MeshRenderer>(plane.AddComponent<MeshRenderer>());
    auto* overlaySurface = overlay.AddComponent<MeshRenderer>();
    auto overlayMaterial = std::make_shared<Material>("TargetFeedback", "Transparent");
    // Later checks look for these values: the pulse has to return to red 0.2 and blue 0.6, and the
    // opacity of 0.8 has to survive when the target renames the material.
    overlayMaterial->SetColor("_Color", glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    overlayMaterial->SetFloat("_Opacity", 0.8f);
    overlaySurface->SetSharedMaterial(overlayMaterial);
    target->m_feedback = Ref<MeshRenderer>(overlaySurface);
    target->m_text = Ref<TextLabel>(number.AddComponent<TextLabel>());
    target->targetRank = rank;
    // Becomes the alpha of the plane's _Color, beside the rank's own red, green and blue.
    target->m_opacity = 0.6f;
    return *target;
}

// Records what the static disc events report from its construction on, so it is made after the
// state changes that are not under test. The handlers capture its address, so an instance must
// stay where it was made.
struct Events
{
    // Holds changes of score, not totals: a doubled 10 arrives as 10 and 10.
    std::vector<int> increments;
    int misses = 0;
    Subscription score =
        Disc::onUpdateDiscScore.Subscribe([this](bool, int inc, int) { increments.push_back(inc); });
    Subscription miss = Disc::onDiscMiss.Subscribe([this](bool, int) { ++misses; });
};

std::vector<ScoreFeedback*> Labels(MatchWorld& match)
{
    return match.Labels();
}

/// Counts the frames on which the zone's plane turns white, over `seconds`.
int CountFlashes(MatchWorld& match, const Target& zone, double seconds)
{
    int flashes = 0;
    bool white = false;
    const double end = Time::realtimeSinceStartup + seconds;
    while (Time::realtimeSinceStartup < end)
    {
        match.world().Step();
        const bool now = zone.m_plane->propertyBlock().GetColor("_Color") == glm::vec4(1.0f);
        // Counts the change from dark to white, so a flash that stays white over several frames
        // adds one.
        flashes += now && !white ? 1 : 0;
        white = now;
    }
    return flashes;
}
} // namespace

TEST(DiscZoneScoring, KeepsTheBestZoneTheEarlierOnATie)
{
    struct Case
    {
        std::vector<TargetRank> zones;
        float expected;
        int bestIndex; ///< -1: none
    };
    // Order matters when ranks are equal: in the third row both Greats are worth 5 and index 1
    // wins over index 2. The first two rows swap the same zones to show that otherwise the value
    // decides.
    const Case cases[] = {
        {{TargetRank::Great, TargetRank::Excellent}, 10.0f, 1},
        {{TargetRank::Excellent, TargetRank::Great}, 10.0f, 0},
        {{TargetRank::Good, TargetRank::Great, TargetRank::Great}, 5.0f, 1},
        {{TargetRank::Good}, 3.0f, 0},
        {{}, 0.0f, -1},
    };
    for (const auto& c : cases)
    {
        MatchWorld match;
        std::vector<Target*> zones;
        for (TargetRank rank : c.zones)
        {
            zones.push_back(&Zone(match, rank));
        }
        Disc& disc = match.Spawn("PlayerDisc", {0.0f, 0.05f, 10.0f});
        match.world().Step();
        disc.SetState(DiscState::Shot);
        for (Target* zone : zones)
        {
            // Stands in for the disc touching the zone, as the world has no physics; the list
            // order is the order of arrival that settles a tie.
            disc.targetList.emplace_back(zone);
        }
        Events events;
        // The first argument marks a direct score, which brings up the rank's own label even
        // though the second is false.
        disc.UpdateScore(true, false);

        EXPECT_EQ(disc.Score(), c.expected);
        EXPECT_EQ(disc.State(), DiscState::Scored);
        EXPECT_EQ(events.misses, c.bestIndex < 0 ? 1 : 0);
        const auto labels = Labels(match);
        ASSERT_EQ(labels.size(), 1u);
        if (c.bestIndex < 0)
        {
            EXPECT_EQ(labels[0]->container()->scoreText->text, "MISS");
            continue;
        }
        EXPECT_EQ(labels[0]->container()->scoreText->text, "+" + ScoreFeedback::PlainNumber(c.expected));
        // The best zone flashes once per point; the others stay dark.
        std::vector<int> flashes(zones.size(), 0);
        // Has room for eight zones; the longest row has three, and a row with more than eight
        // would need a larger array.
        bool white[8] = {};
        // All zones are watched over the same frames. Calling CountFlashes for one after another
        // would step the world past the flashes of the later ones.
        for (int frame = 0; frame < 150; ++frame)
        {
            match.world().Step();
            for (std::size_t i = 0; i < zones.size(); ++i)
            {
                const bool now = zones[i]->m_plane->propertyBlock().GetColor("_Color") == glm::vec4(1.0f);
                flashes[i] += now && !white[i] ? 1 : 0;
                white[i] = now;
            }
        }
        for (std::size_t i = 0; i < zones.size(); ++i)
        {
            // For Great and Excellent the expected counts are 0 and 10, since a zone that lost to
            // a better one must not flash at all.
            EXPECT_EQ(flashes[i], static_cast<int>(i) == c.bestIndex ? static_cast<int>(c.expected) : 0);
        }
    }
}

TEST(DiscZoneScoring, DoublePointsRaiseTwoStepsAndShowTwiceThePoints)
{
    MatchWorld match;
    Target& zone = Zone(match, TargetRank::Excellent);
    Disc& disc = match.Spawn("PlayerDisc", {0.0f, 0.05f, 10.0f});
    match.world().Step();
    disc.SetState(DiscState::Shot);
    disc.canDoublePoint = true;
    disc.targetList.emplace_back(&zone);
    Events events;

    disc.UpdateScore(true, false);
    // Two events take the total from 0 to 10 and then to 20, while the label shows the sum once.
    EXPECT_EQ(events.increments, (std::vector<int>{10, 10}));
    EXPECT_EQ(disc.Score(), 20.0f);
    const auto labels = Labels(match);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->containerTemplate(), "ScoreContainer_Excellent");
    EXPECT_EQ(labels[0]->container()->scoreText->text, "+20");
    EXPECT_EQ(labels[0]->container()->comment->text, "EXCELLENT!!!");

    events.increments.clear();
    disc.UpdateScore(false, true);
    // The re-score first drops from 20 to the plain 10 and then adds the second 10 again, so the
    // two steps cancel and the total stays 20.
    EXPECT_EQ(events.increments, (std::vector<int>{-10, 10}));
}

TEST(DiscZoneScoring, DeadDiscsKeepTheirStateAndAnInvalidOneStillScores)
{
    struct Case
    {
        DiscState state;
        bool withZone;
        DiscState after;
        std::string containerTemplate;
        std::string text;
    };
    // Out and Dead keep their state and show the Out label. Invalid also keeps its state but still
    // earns the zone's 5 points. TemporarilyInvalid is treated like a disc in play: it becomes
    // Scored, and without a zone it shows MISS.
    const Case cases[] = {
        {DiscState::Out, false, DiscState::Out, "ScoreContainer_Out", "OUT"},
        {DiscState::Dead, false, DiscState::Dead, "ScoreContainer_Out", "OUT"},
        {DiscState::Invalid, true, DiscState::Invalid, "ScoreContainer_Great", "+5"},
        {DiscState::TemporarilyInvalid, false, DiscState::Scored, "ScoreContainer_Player", "MISS"},
    };
    for (const auto& c : cases)
    {
        MatchWorld match;
        Target& zone = Zone(match, TargetRank::Great);
        Disc& disc = match.Spawn("PlayerDisc", {0.0f, 0.05f, 10.0f});
        match.world().Step();
        disc.SetState(DiscState::Shot);
        disc.SetState(c.state);
        if (c.withZone)
        {
            disc.targetList.emplace_back(&zone);
        }
        Events events;
        disc.UpdateScore(true, false);
        EXPECT_EQ(disc.State(), c.after) << ToString(c.state);
        EXPECT_EQ(disc.Score(), c.withZone ? 5.0f : 0.0f);
        EXPECT_EQ(events.misses, c.withZone ? 0 : 1);
        const auto labels = Labels(match);
        // A state change can put up a label of its own before UpdateScore does, so the number is
        // left open and the newest label, the last child, is read.
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.back()->containerTemplate(), c.containerTemplate) << ToString(c.state);
        EXPECT_EQ(labels.back()->container()->scoreText->text, c.text) << ToString(c.state);
    }
}

TEST(DiscZoneScoring, AnIndirectScorePulsesTheZoneAndShowsASideLabelWithoutFlashing)
{
    MatchWorld match;
    Target& zone = Zone(match, TargetRank::Good);
    Disc& disc = match.Spawn("EnemyDisc", {0.0f, 0.05f, 10.0f});
    match.world().Step();
    disc.SetState(DiscState::Scored);
    disc.targetList.emplace_back(&zone);

    // An indirect score shows a label because the second argument is true, and the zone passed in
    // is the one that pulses.
    disc.UpdateScore(false, true, &zone);
    const auto labels = Labels(match);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->containerTemplate(), "ScoreContainer_Enemy");
    EXPECT_EQ(labels[0]->container()->scoreText->text, "+3");
    EXPECT_FALSE(labels[0]->container()->comment->gameObject().activeSelf());
    // The pulse is a child of the overlay and exists as soon as UpdateScore returns, before any
    // step.
    EXPECT_NE(zone.m_feedback->gameObject().Find(Target::kPulseName), nullptr);
    EXPECT_EQ(CountFlashes(match, zone, 1.0), 0);

    // Leaving the zone re-scores without any label.
    disc.targetList.clear();
    disc.UpdateScore(false, false);
    // The score is worked out again from the current list, so emptying the list takes the 3 points
    // away.
    EXPECT_EQ(disc.Score(), 0.0f);
    // Relies on the second stepped by CountFlashes above: a side label lasts about that long, so
    // the earlier one no longer counts here.
    EXPECT_TRUE(Labels(match).empty());
}

TEST(TargetZone, SetsUpItsRankLookOnThePlaneAndItsVolumeOnTheRankLayer)
{
    struct Case
    {
        TargetRank rank;
        std::string name;
        int layer;
        std::string number;
        bool invert;
    };
    const Case cases[] = {
        {TargetRank::Excellent, "Target_EXCELLENT", 16, "10", false},
        {TargetRank::Great, "Target_GREAT", 15, "5", true},
        {TargetRank::Good, "Target_GOOD", 14, "3", false},
    };
    for (const auto& c : cases)
    {
        MatchWorld match;
        Target& zone = Zone(match, c.rank);
        GameObject& volume = match.runtime().CreateObject("Volume", &zone.gameObject());
        // The volume is optional: other tests leave it out, and it is added here to check its
        // layer and scale.
        zone.m_collider = Ref<Collider>(volume.AddComponent<BoxCollider>());
        zone.size = glm::vec3(2.0f, 0.5f, 3.0f);
        zone.invert = c.invert;
        // The block is filled before the first step so that the target finds a value already
        // there, which it has to keep when it adds its own.
        zone.m_plane->SetPropertyBlock(
            []
            {
                MaterialPropertyBlock designer;
                designer.SetFloat("_Designer", 7.0f);
                return designer;
            }());
        match.world().Step();

        const TargetInfo& info = match.assets().targetsInfo[static_cast<std::size_t>(c.rank)];
        const MaterialPropertyBlock& block = zone.m_plane->propertyBlock();
        EXPECT_EQ(zone.gameObject().name(), c.name);
        EXPECT_EQ(volume.layer(), c.layer);
        EXPECT_EQ(volume.transform().localScale(), zone.size);
        EXPECT_EQ(block.GetColor("_Color"), glm::vec4(glm::vec3(info.color), 0.6f));
        EXPECT_EQ(block.GetColor("_BorderColor"), info.borderColor);
        // Asserted first because an uninverted zone expects 0, and that number alone would not
        // prove that the property was written.
        ASSERT_TRUE(block.HasFloat("_Invert"));
        EXPECT_EQ(block.GetFloat("_Invert"), c.invert ? 1.0f : 0.0f);
        // Takes the width and depth of the size and leaves out the height: (2, 0.5, 3) becomes (2,
        // 3).
        EXPECT_EQ(block.GetVector("_PreThickness"), glm::vec4(2.0f, 3.0f, 0.0f, 0.0f));
        EXPECT_EQ(block.GetFloat("_Designer"), 7.0f); // loaded from the plane, not replaced
        EXPECT_EQ(zone.m_text->text, c.number);
        EXPECT_EQ(zone.m_text->fontMaterial, info.textMaterial);
        ASSERT_NE(zone.m_feedback->sharedMaterial(), nullptr);
        EXPECT_EQ(zone.m_feedback->sharedMaterial()->name, info.feedbackMaterial.name);
        // The overlay's look is kept under the rank's name.
        EXPECT_EQ(zone.m_feedback->sharedMaterial()->GetFloat("_Opacity"), 0.8f);
        EXPECT_EQ(zone.score(), info.score);
    }
}

TEST(TargetZone, ARankBeyondTheListWraps)
{
    MatchWorld match;
    // Rank 4 wraps round the three entries to index 1, because 4 mod 3 is 1. The object name keeps
    // the unwrapped number.
    Target& zone = Zone(match, static_cast<TargetRank>(4));
    match.world().Step();
    EXPECT_EQ(zone.score(), match.assets().targetsInfo[1].score);
    EXPECT_EQ(zone.m_text->text, ScoreFeedback::PlainNumber(match.assets().targetsInfo[1].score));
    EXPECT_EQ(zone.gameObject().name(), "Target_4");
}

TEST(TargetZone, TheOverlayWearsTheDesignersFeedbackMaterialWhenThereIsOne)
{
    MatchWorld match;
    const std::string name = match.assets().targetsInfo[2].feedbackMaterial.name;
    auto designed = std::make_shared<Material>(name, "Additive");
    // Has to be registered before the zone's first step, which looks for a material with the name
    // in the rank's entry. The comparison below is by pointer, so the zone must wear this very
    // object and not a copy.
    MaterialLibrary::Register(designed);
    Target& zone = Zone(match, TargetRank::Good);
    match.world().Step();
    EXPECT_EQ(zone.m_feedback->sharedMaterial(), designed);
    // The library is shared by the whole process; left registered, the material would be picked up
    // by Good zones in later tests.
    MaterialLibrary::Clear();
}

TEST(TargetZone, TheSecondaryPulseWhitensGrowsFadesAndGoes)
{
    MatchWorld match;
    Target& zone = Zone(match, TargetRank::Great);
    match.world().Step();
    zone.SecondaryFeedback();
    GameObject* pulse = zone.m_feedback->gameObject().Find(Target::kPulseName);
    ASSERT_NE(pulse, nullptr);
    // Follows the first pulse, so its removal can be seen after the raw pointer has become
    // useless.
    Ref<GameObject> held(pulse);
    auto* surface = pulse->GetComponent<MeshRenderer>();
    ASSERT_NE(surface, nullptr);
    // A reference, not a copy, so the later reads see the values the animation has written by
    // then.
    const MaterialPropertyBlock& block = surface->propertyBlock();
    EXPECT_EQ(block.GetColor("_Color"), glm::vec4(1.0f));
    EXPECT_EQ(block.GetFloat("_Opacity"), Target::kPulseStartOpacity);
    ASSERT_NE(surface->sharedMaterial(), nullptr);
    EXPECT_EQ(surface->sharedMaterial()->name, zone.m_feedback->sharedMaterial()->name);
    EXPECT_NE(surface->sharedMaterial(), zone.m_feedback->sharedMaterial())
        << "the pulse has its own material";
    EXPECT_TRUE(zone.m_feedback->propertyBlock().isEmpty()) << "the overlay itself is untouched";

    // By now the colour has gone from white back to the overlay's and the growth is complete,
    // while the fade is still under way.
    match.world().StepSeconds(0.85);
    const glm::vec4 back = block.GetColor("_Color");
    EXPECT_NEAR(back.r, 0.2f, 1e-5f);
    EXPECT_NEAR(back.b, 0.6f, 1e-5f);
    EXPECT_NEAR(pulse->transform().localScale().x, Target::kPulseScale, 1e-5f);
    EXPECT_GT(block.GetFloat("_Opacity"), 0.5f);
    EXPECT_LT(block.GetFloat("_Opacity"), 0.8f);
    // A pulse started over a running one does not copy it.
    zone.SecondaryFeedback();
    int pulses = 0;
    for (const auto& child : zone.m_feedback->gameObject().children())
    {
        pulses += child->name() == Target::kPulseName ? 1 : 0;
        for (const auto& grandChild : child->children())
        {
            // A pulse is copied from the overlay, and the running one is a child of that overlay.
            // A nested pulse may therefore exist for a moment, but it must already be marked for
            // removal.
            EXPECT_TRUE(grandChild->destroyRequested() || grandChild->name() != Target::kPulseName);
        }
    }
    EXPECT_EQ(pulses, 2);
    // The first pulse is now about 1.25 s old and gone, while the second has run for just 0.4 s.
    match.world().StepSeconds(0.4);
    EXPECT_FALSE(held);
}

TEST(DistanceScore, FollowsTheExponentialCurveAlongTheBoard)
{
    struct Case
    {
        float z, board;
        int expected;
    };
    // The curve climbs slowly at first: z = 11 is halfway between 1 and 21 but gives 5, where a
    // straight line from 3 to 10 would give 6.5.
    const Case cases[] = {
        {1.0f, 21.0f, 3},  {11.0f, 21.0f, 5},  {16.0f, 21.0f, 7}, {21.0f, 21.0f, 10},
        {-4.0f, 21.0f, 3}, {40.0f, 21.0f, 10}, {7.0f, 1.0f, 3}, // clamped; a board of 1 gives t = 0
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Disc::DistanceScore(c.z, c.board, 1.5f, 10.0f), c.expected) << c.z << " on " << c.board;
    }

    MatchWorld match(21.0f);
    match.level().transform().SetPosition({0.0f, 0.0f, 100.0f}); // the score reads the level's own z
    // Spawned after the level has moved, so the disc is not carried along with it. Its distance is
    // 111 - 100 = 11, which matches the second row.
    Disc& disc = match.Spawn("PlayerDisc", {0.0f, 0.05f, 111.0f});
    EXPECT_EQ(disc.CalculateScore(), 5);
}

TEST(MarbleScoring, ScoresItsDistanceOnlyWhenItChanges)
{
    MatchWorld match(21.0f);
    Marble& marble = match.Spawn<Marble>("PlayerMarble", {0.0f, 0.15f, 11.0f});
    match.world().Step();
    marble.SetState(DiscState::Shot);
    Events events;

    marble.UpdateScore(true, false);
    EXPECT_EQ(events.increments, std::vector<int>{5});
    EXPECT_EQ(marble.State(), DiscState::Scored);
    auto labels = Labels(match);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->containerTemplate(), "ScoreContainer_Great");
    EXPECT_EQ(labels[0]->container()->scoreText->text, "+5");
    EXPECT_EQ(labels[0]->container()->comment->text, "GREAT!");

    // The marble has not moved, so its score is still 5 and neither an event nor a label follows.
    marble.UpdateScore(true, true);
    EXPECT_EQ(events.increments.size(), 1u);
    EXPECT_EQ(Labels(match).size(), 1u);

    // Knocked further: an indirect re-score shows the side label.
    marble.transform().SetPosition({0.0f, 0.15f, 21.0f});
    marble.UpdateScore(false, true);
    // The event carries the difference, 10 - 5 = 5, while the label below shows the new total of
    // +10.
    EXPECT_EQ(events.increments, (std::vector<int>{5, 5}));
    labels = Labels(match);
    // No time has passed since the first score, so its label is still on the level and the new one
    // comes second.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[1]->containerTemplate(), "ScoreContainer_Player");
    EXPECT_EQ(labels[1]->container()->scoreText->text, "+10");
}

TEST(MarbleScoring, ADeadMarbleMissesAndAParkedOneKeepsItsState)
{
    struct Case
    {
        DiscState state;
        DiscState after;
        int misses;
        std::string containerTemplate;
        std::string text;
    };
    // At z = 11 a marble in play would earn 5, but these states hold it at 0. Unlike a disc, an
    // Invalid marble counts as dead and misses, and a TemporarilyInvalid one keeps its state and
    // reports no miss.
    const Case cases[] = {
        {DiscState::Out, DiscState::Out, 1, "ScoreContainer_Out", "DEAD"},
        {DiscState::Invalid, DiscState::Invalid, 1, "ScoreContainer_Out", "DEAD"},
        {DiscState::TemporarilyInvalid, DiscState::TemporarilyInvalid, 0, "ScoreContainer_Player", "OUT"},
    };
    for (const auto& c : cases)
    {
        MatchWorld match(21.0f);
        Marble& marble = match.Spawn<Marble>("PlayerMarble", {0.0f, 0.15f, 11.0f});
        match.world().Step();
        marble.SetState(DiscState::Shot);
        marble.SetState(c.state);
        Events events;
        marble.UpdateScore(true, false);
        EXPECT_EQ(marble.State(), c.after);
        EXPECT_EQ(marble.Score(), 0.0f);
        EXPECT_EQ(events.misses, c.misses);
        EXPECT_TRUE(events.increments.empty()); // 0 was its score already
        // Falling off the board showed the out label already.
        auto labels = Labels(match);
        // Out therefore has two labels, one from SetState and one from UpdateScore, and the last
        // is the one to check.
        ASSERT_EQ(labels.size(), c.state == DiscState::Out ? 2u : 1u) << ToString(c.state);
        EXPECT_EQ(labels.back()->containerTemplate(), c.containerTemplate);
        EXPECT_EQ(labels.back()->container()->scoreText->text, c.text);
    }
}
