#include <gtest/gtest.h>

#include "game/devtools/SingleShot.h"
#include "game/match/Disc.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "support/GameWorld.h"

using namespace Corvel;
using Corvel::Testing::GameWorld;

namespace
{
/// A throw on a shipped level, the way `discduel --shoot D,A` makes it.
nlohmann::ordered_json Throw(int theme, int level, float distance, float angle)
{
    GameManager::levelOverride = level;
    GameWorld::Setup setup;
    setup.editContent = [theme](GameConfig& config, GameAssets&) { config.theme.selectedTheme = theme; };
    GameWorld game(setup);
    EXPECT_TRUE(game.world().StepUntil(
        []
        {
            GameManager* manager = GameManager::Instance();
            return manager != nullptr && manager->level() != nullptr && !manager->inLoading() &&
                   !manager->level()->searchingForOpponent();
        }));
    auto result = ShootOnce(game.world().runtime(), distance, angle);
    EXPECT_TRUE(result.has_value());
    return result.value_or(nlohmann::ordered_json{});
}
} // namespace

TEST(SingleShot, ThrowsOnShippedLevelsLandScoreAndFall)
{
    // Straight ahead on the first board: the disc slides the planned distance and rests in a zone.
    const auto straight = Throw(0, 0, 10.0f, 0.0f);
    EXPECT_NEAR(straight["travelled"].get<float>(), 10.0f, 0.5f);
    EXPECT_EQ(straight["state"], "Scored");
    EXPECT_EQ(straight["score"], 5.0) << "the Great zone of Classic_Level_01";

    // Level 2 has a hole in row 3, column 0 (x -3..-1, z 7.5..10): a throw into it falls in and the
    // kill volume in the hole's lower half ends it.
    const auto hole = Throw(0, 1, 9.0f, -15.0f);
    EXPECT_EQ(hole["state"], "Dead");
    EXPECT_LT(hole["position"][1].get<float>(), Disc::kOutHeight);
    EXPECT_LT(hole["position"][0].get<float>(), -1.0f) << "in the hole, not off the board's side";
    EXPECT_GT(hole["position"][0].get<float>(), -3.0f);

    // Marbles score by how far they went.
    const auto marble = Throw(2, 0, 15.0f, 0.0f);
    EXPECT_EQ(marble["state"], "Scored");
    EXPECT_GT(marble["score"].get<float>(), 3.0f);
}
