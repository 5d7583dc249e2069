/*
 * Checks how the marble theme scores and aims, with two tests that run real physics. The first
 * slides a disc, then a marble, through one zone of a small hand-built match, counting score
 * events and noting whether the zone ever entered the target list. The second builds each board of
 * the marble theme afresh for each target rank, asks the AI for its shots, throws the first direct
 * one with a force worked out from its distance, and scores the marble once it has stopped.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/ApplicationManager.h"
#include "game/boot/GameBoot.h"
#include "game/boot/GameComponents.h"
#include "game/match/AI.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/Marble.h"
#include "game/match/PhysicsCalculation.h"
#include "game/match/Target.h"
#include "tests/game/match/MatchWorld.h"

using namespace Corvel;
using Corvel::Testing::MatchWorld;

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

/// A ranked zone of the Good rank: a kinematic body with a Target and its trigger volume.
Target& Zone(MatchWorld& match, const glm::vec3& position)
{
    GameObject& object = match.runtime().CreateObject("Target", &match.level().gameObject());
    object.transform().SetPosition(position);
    Rigidbody* body = object.AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    GameObject& volume = match.runtime().CreateObject("Volume", &object);
    volume.SetTag("Target");
    auto* box = volume.AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {1.0f, 1.0f, 1.0f};
    Target* target = object.AddComponent<Target>();
    target->targetRank = TargetRank::Good;
    // The box sits on the child object, so the Target is handed that collider explicitly.
    target->m_collider = Ref<Collider>(box);
    target->size = {3.0f, 0.6f, 1.0f};
    return *target;
}

/// Score events raised while a disc of `name`, not the disc of the current throw, slides
/// through a zone on a flat floor.
int ScoreEventsThroughAZone(const std::string& name, bool& listed)
{
    MatchWorld match(30.0f);
    PhysicsWorld physics(match.runtime());
    GameObject& floor = match.runtime().CreateObject("Floor", &match.level().gameObject());
    floor.SetTag("Ground");
    // Centred at y = -0.5 with a height of 1, the floor has its top at y = 0; it runs from z = -10
    // to 30, well past the zone at z = 6.
    floor.transform().SetPosition({0.0f, -0.5f, 10.0f});
    floor.AddComponent<BoxCollider>()->size = {10.0f, 1.0f, 40.0f};
    Zone(match, {0.0f, 0.0f, 6.0f});
    Disc& disc = match.Spawn(name, {0.0f, 0.0f, 2.0f});
    match.world().Step(2);
    int events = 0;
    // Subscribed after the two settling steps, so score events raised by spawning are not counted.
    Subscription counted = Disc::onUpdateDiscScore.Subscribe([&](bool, int, int) { ++events; });
    disc.SetState(DiscState::Shot);
    disc.rb->isKinematic = false;
    disc.rb->SetVelocity({0.0f, 0.0f, 8.0f});
    listed = false;
    for (int frame = 0; frame < 180; ++frame)
    {
        match.world().Step();
        // Latched, since the list may be empty again by the time the disc has left the zone.
        listed = listed || !disc.targetList.empty();
    }
    // The trigger is 1 deep around z = 6 and so ends at 6.5. Ending beyond 7 rules out a count of
    // zero from a disc that stopped short.
    EXPECT_GT(disc.transform().position().z, 7.0f) << name << " slid through the zone";
    return events;
}
} // namespace

// The disc's run is the control: it shows that this floor, zone and speed do raise score events,
// so the marble's zero cannot come from a setup in which nothing scores.
TEST(MarbleAimMarkers, AKnockedMarbleIgnoresTheZoneItSlidesThroughWhereADiscIsRescored)
{
    bool listed = false;
    EXPECT_GT(ScoreEventsThroughAZone("PlayerDisc", listed), 0) << "a disc scores as it enters a zone";
    EXPECT_TRUE(listed);
    EXPECT_EQ(ScoreEventsThroughAZone("PlayerMarble", listed), 0) << "a marble's score is its distance";
    EXPECT_FALSE(listed);
}

TEST(MarbleAimMarkers, TheOpponentsThrowsAtEachRankEndFarAlongEveryShippedMarbleBoard)
{
    // Each rank's marker, planned as the opponent plans it (2.5 times its distance, the sweep's
    // direction), must send the marble well along the board and keep it there.
    RegisterGameComponents();
    Testing::ShippedContent().RegisterMaterials();
    const GameContent& content = Testing::ShippedContent();
    // A copy, because the theme is changed below and the shipped content is shared with other
    // tests.
    GameConfig config = content.config;
    config.theme.selectedTheme = AI::kMarbleTheme;
    GameAssets assets = content.assets;
    GameDatas datas;
    const ThemeProfile& profile = content.assets.themes[AI::kMarbleTheme];
    const ScopedTemplates templatesCurrent(&Testing::ShippedTemplates());
    Log::SetEcho(false);
    for (const TemplateRef& levelRef : profile.levels)
    {
        // The lowest score accepted falls by one with each easier rank.
        const std::pair<TargetRank, int> ranks[] = {
            {TargetRank::Excellent, 9}, {TargetRank::Great, 8}, {TargetRank::Good, 7}};
        for (const auto& [rank, leastScore] : ranks)
        {
            // A new world for each rank, so no earlier marble or moved prop affects the throw.
            Runtime runtime;
            PhysicsWorld physics(runtime);
            CreateRecordsOnlyApplication(runtime, config, assets, datas);
            GameObject& root = runtime.Instantiate(*Testing::ShippedTemplates().Find(levelRef.name));
            runtime.Step(kFrame);
            auto* control = root.GetComponentInChildren<ControlDragShoot>();
            auto* ai = root.GetComponentInChildren<AI>();
            ASSERT_TRUE(control != nullptr && ai != nullptr) << levelRef.name;
            Disc* disc = control->SpawnDisc(profile.enemyDisc, 0);
            ASSERT_NE(disc, nullptr);
            runtime.Step(kFrame);
            // Only the layer of this rank's zones is searched, so the shots found belong to the
            // rank being tested.
            const LayerMask mask = rank == TargetRank::Excellent ? ai->layerExcellent
                                   : rank == TargetRank::Great   ? ai->layerGreat
                                                                 : ai->layerGood;
            const std::vector<AI::ShootInfo> shots = ai->FindShots(*disc, "Target", mask);
            ASSERT_FALSE(shots.empty()) << levelRef.name << " " << Target::RankName(rank);
            // The edge of the sweep's spread: the first direct shot found.
            const auto shot =
                std::find_if(shots.begin(), shots.end(), [](const auto& s) { return s.rebound == 0; });
            ASSERT_NE(shot, shots.end()) << levelRef.name << " " << Target::RankName(rank);
            const float force = PhysicsCalculation::SimulateForceFromDistance(
                shot->targetDistance, AI::kAimFriction, disc->rb->mass, Physics::gravity().y);
            control->ShootDisc(shot->direction * force);
            // At most 960 frames, 16 seconds of play; a marble that stops or dies ends the loop
            // sooner.
            for (int frame = 0; frame < 16 * 60 && disc->IsMoving() && disc->State() != DiscState::Dead;
                 ++frame)
            {
                runtime.Step(kFrame);
            }
            disc->UpdateScore(false, false, nullptr);
            const std::string what = levelRef.name + " " + Target::RankName(rank) + " planned " +
                                     std::to_string(shot->targetDistance) + ", at z " +
                                     std::to_string(disc->transform().localPosition().z);
            // A marble that left the board or is still rolling at the limit shows up here, before
            // its score is compared.
            EXPECT_EQ(disc->State(), DiscState::Scored) << what;
            EXPECT_GE(disc->Score(), static_cast<float>(leastScore)) << what;
        }
    }
    Log::SetEcho(true);
}
