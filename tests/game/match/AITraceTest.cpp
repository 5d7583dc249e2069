/*
 * Proves that the AI's faster search for shots gives exactly the results of the reference search,
 * which casts a ray for every step; traceByRecasting switches between them. Each level file
 * becomes one test case, which builds the level in its own world and runs both searches from the
 * same facing on the same frame. It compares the recorded shots first, then whole plans made from
 * the same random seed. A separate test checks that every level listed by a theme has a file, so
 * that no listed level escapes the comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameDatas.h"
#include "game/boot/GameBoot.h"
#include "game/boot/GameComponents.h"
#include "game/match/AI.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/Disc.h"
#include "game/match/Target.h"
#include "support/GameWorld.h"

using namespace Corvel;

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

const std::filesystem::path kLevelFolder =
    std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content/templates/levels";

/// The level templates in the content folder, by name (their file names): listed without loading
/// the content, which every run of the test binary would otherwise pay for.
std::vector<std::string> LevelFiles()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kLevelFolder))
    {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
        {
            // The stem alone is the name, whatever subfolder the file lies in.
            names.push_back(entry.path().stem().string());
        }
    }
    // Directory iteration has no fixed order; the binary search in the coverage test needs the
    // names sorted.
    std::sort(names.begin(), names.end());
    return names;
}

struct ShippedLevel
{
    int theme = -1; ///< the theme listing it; -1 when none does
    std::string name;
};

// Returns the first theme that lists the name. The caller must check for -1 before building a
// LevelScene, which uses the theme as an index.
ShippedLevel FindShippedLevel(const std::string& name)
{
    const auto& themes = Testing::ShippedContent().assets.themes;
    for (std::size_t theme = 0; theme < themes.size(); ++theme)
    {
        for (const TemplateRef& level : themes[theme].levels)
        {
            if (level.name == name)
            {
                return {static_cast<int>(theme), name};
            }
        }
    }
    return {-1, name};
}

/// A shipped level in a world of its own, on its theme, with the opponent's disc at the spawn
/// point and one of the player's discs resting on every zone, for the search for discs.
class LevelScene
{
public:
    explicit LevelScene(const ShippedLevel& level) : m_physics(m_runtime)
    {
        RegisterGameComponents();
        const GameContent& content = Testing::ShippedContent();
        content.RegisterMaterials();
        m_config = content.config;
        // The theme is chosen before the application is created from this configuration.
        m_config.theme.selectedTheme = level.theme;
        m_assets = content.assets;
        CreateRecordsOnlyApplication(m_runtime, m_config, m_assets, m_datas);
        const ObjectTemplate* found = Testing::ShippedTemplates().Find(level.name);
        if (found == nullptr)
        {
            return;
        }
        root = &m_runtime.Instantiate(*found);
        m_runtime.Step(kFrame);
        auto* control = root->GetComponentInChildren<ControlDragShoot>();
        ai = root->GetComponentInChildren<AI>();
        if (control == nullptr || ai == nullptr)
        {
            return;
        }
        const ThemeProfile& profile = m_assets.themes[static_cast<std::size_t>(level.theme)];
        disc = control->SpawnDisc(profile.enemyDisc, 0);
        const ObjectTemplate* playerDisc = Testing::ShippedTemplates().Find(profile.playerDisc.name);
        if (disc == nullptr || playerDisc == nullptr)
        {
            return;
        }
        // Player discs take x and z from each zone but their height from the opponent's disc,
        // whatever height the zone itself has.
        const float height = disc->transform().position().y;
        std::vector<Target*> zones;
        root->GetComponentsInChildren(zones);
        for (Target* zone : zones)
        {
            const glm::vec3 at = zone->transform().position();
            m_runtime.Instantiate(*playerDisc, {at.x, height, at.z}, glm::quat(1, 0, 0, 0), root);
        }
        // Saved before any search runs; the test puts it back before each one, so both methods
        // start their sweep from the same facing.
        aim = ai->transform().rotation();
        Step(0.5f);
    }
    // The physics world is bound to this object's runtime, and the public pointers lead into it,
    // so a copy would refer to the original's world.
    LevelScene(const LevelScene&) = delete;
    LevelScene& operator=(const LevelScene&) = delete;

    // Runs whole frames until the time is reached: 0.5 s is about 30 frames, give or take one for
    // float rounding.
    void Step(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += kFrame)
        {
            m_runtime.Step(kFrame);
        }
    }

    // disc is assigned only after root and ai are known to be set, so a non-null disc vouches for
    // all three.
    bool ready() const { return disc != nullptr; }
    GameDatas& datas() { return m_datas; }

    GameObject* root = nullptr;
    AI* ai = nullptr;
    Disc* disc = nullptr;
    glm::quat aim{1, 0, 0, 0}; ///< the AI's facing as the level was built

private:
    Runtime m_runtime;
    PhysicsWorld m_physics;
    GameConfig m_config;
    GameAssets m_assets;
    GameDatas m_datas;
    // Initialised before the constructor's body runs, so the shipped templates are already current
    // when the level is instantiated.
    ScopedTemplates m_templatesCurrent{&Testing::ShippedTemplates()};
};

// Compares floats with exact equality on purpose: the traced search must reproduce the reference,
// not merely come close.
void ExpectSameShot(const AI::ShootInfo& reference, const AI::ShootInfo& traced, const std::string& what)
{
    EXPECT_EQ(traced.direction.x, reference.direction.x) << what;
    EXPECT_EQ(traced.direction.y, reference.direction.y) << what;
    EXPECT_EQ(traced.direction.z, reference.direction.z) << what;
    EXPECT_EQ(traced.targetDistance, reference.targetDistance) << what;
    EXPECT_EQ(traced.targetTag, reference.targetTag) << what;
    EXPECT_EQ(traced.target.get(), reference.target.get()) << what;
    EXPECT_EQ(traced.rebound, reference.rebound) << what;
    EXPECT_EQ(traced.count, reference.count) << what;
}

/// Heading (x of the direction), bounces, count and target of each shot, for a failure message.
std::string Describe(const std::vector<AI::ShootInfo>& shots)
{
    std::string text;
    for (const AI::ShootInfo& shot : shots)
    {
        // One shot reads like "0.500000/1/9/Target "; a shot without a target shows "-" as its
        // name.
        text += std::to_string(shot.direction.x) + "/" + std::to_string(shot.rebound) + "/" +
                std::to_string(shot.count) + "/" + (shot.target ? shot.target->name() : "-") + " ";
    }
    return text;
}

TEST(AITrace, EveryLevelOfEveryThemeIsAmongTheComparedLevels)
{
    const std::vector<std::string> files = LevelFiles();
    int levels = 0;
    for (const ThemeProfile& theme : Testing::ShippedContent().assets.themes)
    {
        for (const TemplateRef& level : theme.levels)
        {
            EXPECT_TRUE(std::binary_search(files.begin(), files.end(), level.name))
                << theme.name << " lists " << level.name << ", which has no file under " << kLevelFolder;
            ++levels;
        }
    }
    // Without this, content with no levels at all would pass.
    EXPECT_GT(levels, 0);
}

class AITraceTest : public ::testing::TestWithParam<std::string>
{
};

TEST_P(AITraceTest, ThePlansTracingRecordsAndChoosesAsARayPerStepDoes)
{
    const ShippedLevel level = FindShippedLevel(GetParam());
    ASSERT_GE(level.theme, 0) << "no theme lists " << level.name;
    Log::SetEcho(false);
    LevelScene scene(level);
    ASSERT_TRUE(scene.ready()) << level.name << " has no opponent, AI or discs";
    AI& ai = *scene.ai;
    // The masks are read from the level's own AI, so any settings made in its template are the
    // ones tested.
    const std::pair<const char*, LayerMask> searches[] = {{"Target", ai.layerExcellent},
                                                          {"Target", ai.layerGreat},
                                                          {"Target", ai.layerGood},
                                                          {"Disc", ai.layerDisc}};
    // Moving and turning props change what the rays meet: three moments half a second apart.
    int zoneShots = 0;
    // Only reported at the end, never required to be positive, unlike the zone shots.
    int discShots = 0;
    int repeated = 0;
    for (int sample = 0; sample < 3; ++sample)
    {
        for (const auto& [tag, mask] : searches)
        {
            const std::string what = level.name + " at " + std::to_string(sample * 0.5f) + " s, " + tag +
                                     " through mask " + std::to_string(mask);
            ai.transform().SetRotation(scene.aim);
            ai.traceByRecasting = true;
            const std::vector<AI::ShootInfo> reference = ai.FindShots(*scene.disc, tag, mask);
            ai.transform().SetRotation(scene.aim);
            ai.traceByRecasting = false;
            const std::vector<AI::ShootInfo> traced = ai.FindShots(*scene.disc, tag, mask);
            // Fatal on a mismatch, because the loop below indexes both lists by the reference's
            // size.
            ASSERT_EQ(traced.size(), reference.size())
                << what << "\nreference: " << Describe(reference) << "\ntraced: " << Describe(traced);
            for (std::size_t i = 0; i < reference.size(); ++i)
            {
                ExpectSameShot(reference[i], traced[i], what + ", shot " + std::to_string(i));
                (std::string(tag) == "Disc" ? discShots : zoneShots) += 1;
                repeated += reference[i].count > 1 ? 1 : 0;
            }
        }
        // Time moves on only after all four searches, so both methods see the props in the same
        // place.
        scene.Step(0.5f);
    }
    EXPECT_GT(zoneShots, 0) << "the sweeps found no zone";
    // Makes sure the comparison covered records that merge several steps, where the count matters.
    EXPECT_GT(repeated, 0) << "no record stood for several steps";

    // Whole plans from the same seed at every difficulty (10 levels done is auto-lose, 14 hard)
    // and score gaps that search different ranks first.
    struct Plan
    {
        int levelDone;
        float player, opponent;
    };
    // 10 and 14 levels done fix the difficulty at 0 and 3; 11, 12 and 13 each draw from two
    // neighbouring values.
    const Plan plans[] = {{10, 0, 0}, {10, 6, 0}, {11, 2, 3}, {12, 4, 0}, {13, 0, 5}, {14, 0, 0}};
    std::set<int> difficulties;
    for (const Plan& plan : plans)
    {
        const std::string what = level.name + ", " + std::to_string(plan.levelDone) + " levels done, " +
                                 std::to_string(plan.player) + " to " + std::to_string(plan.opponent);
        scene.datas().SetTotalLevelDoneCount(plan.levelDone);
        // Replays are counted in static state and lower the difficulty, so a leftover count would
        // shift the plan.
        AI::ResetRetries();
        glm::vec3 impulse[2];
        AI::ShootInfo chosen[2];
        int difficulty[2];
        int nextDraw[2];
        // Index 0 holds the reference plan and index 1 the traced one.
        for (int traced = 0; traced < 2; ++traced)
        {
            ai.traceByRecasting = traced == 0;
            ai.transform().SetRotation(scene.aim);
            // Reseeded for each method so both get the same draws. The score keeps the two plans
            // at 10 levels apart: 310 and 316.
            Random::SeedShared(static_cast<std::uint32_t>(plan.levelDone * 31 + plan.player));
            impulse[traced] = ai.GetShootInfo(*scene.disc, plan.player, plan.opponent);
            chosen[traced] = ai.idealShot();
            difficulty[traced] = ai.difficulty();
            // One more draw after the plan exposes a method that used a different number of random
            // values, even if its throw came out the same.
            nextDraw[traced] = Random::Shared().Range(0, 1 << 30);
        }
        EXPECT_EQ(difficulty[1], difficulty[0]) << what;
        difficulties.insert(difficulty[0]);
        ExpectSameShot(chosen[0], chosen[1], what);
        EXPECT_EQ(impulse[1].x, impulse[0].x) << what;
        EXPECT_EQ(impulse[1].y, impulse[0].y) << what;
        EXPECT_EQ(impulse[1].z, impulse[0].z) << what;
        EXPECT_EQ(nextDraw[1], nextDraw[0]) << what << ": the plans drew differently from the shared random";
    }
    // Difficulties 1 and 2 depend on the seeded draws, so changing the seeds or the plans can lose
    // one of them.
    EXPECT_EQ(difficulties.size(), 4u) << "the plans did not cover every difficulty";
    // Retries and log echo outlive the scene, so they are restored for the tests that follow.
    AI::ResetRetries();
    ai.traceByRecasting = false;
    Log::SetEcho(true);
    RecordProperty("discShots", discShots);
}

// The file name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, AITraceTest, ::testing::ValuesIn(LevelFiles()),
                         [](const auto& info) { return info.param; });

} // namespace
