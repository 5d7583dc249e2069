#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/GameContent.h"
#include "game/app/GameDatas.h"
#include "game/board/BoardGenerator.h"
#include "game/boot/GameBoot.h"
#include "game/boot/GameComponents.h"
#include "game/match/Disc.h"
#include "game/match/PhysicsCalculation.h"

using namespace Corvel;

namespace
{
constexpr float kFrame = 1.0f / 60.0f; ///< s, the game's frame
/// Planned distances, from a short nudge to past the longest board.
constexpr float kDistances[] = {5.0f, 10.0f, 20.0f, 30.0f, 45.0f, 60.0f};
constexpr float kStartZ = 2.0f;
/// The board is lengthened (its rows repeated) so that the longest throw ends on it.
constexpr float kBoardLength = kStartZ + 60.0f + 6.0f;

struct Shipped
{
    const GameContent& content;
    const TemplateLibrary& templates;
};

const Shipped& Content()
{
    static const std::filesystem::path folder = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";
    static auto records = [&]
    {
        auto loaded = GameContent::Load(folder);
        loaded->RegisterMaterials();
        RegisterGameComponents();
        return loaded;
    }();
    static auto templates = TemplateLibrary::LoadFolder(folder / "templates");
    static const Shipped shipped{records.value(), templates.value()};
    return shipped;
}

/// Every level file shipped, by name; found without loading the content, when the tests are listed.
std::vector<std::string> ShippedLevels()
{
    std::vector<std::string> names;
    const auto folder = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content" / "templates" / "levels";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
        {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// The theme whose list has the level.
std::optional<int> ThemeOf(const std::string& level)
{
    const auto& themes = Content().content.assets.themes;
    for (std::size_t t = 0; t < themes.size(); ++t)
    {
        for (const TemplateRef& ref : themes[t].levels)
        {
            if (ref.name == level)
            {
                return static_cast<int>(t);
            }
        }
    }
    return std::nullopt;
}

/// Switches off everything of the level but the board's own object and the way up to it.
void KeepOnlyBoard(GameObject& object, const GameObject& board)
{
    for (const auto& child : object.children())
    {
        GameObject& o = *child;
        if (&o == &board)
        {
            for (const auto& dressing : o.children())
            {
                dressing->SetActive(false);
            }
        }
        else if (board.transform().IsChildOf(o.transform()))
        {
            KeepOnlyBoard(o, board);
        }
        else
        {
            o.SetActive(false);
        }
    }
}

class BoardThrowTest : public ::testing::TestWithParam<std::string>
{
};

/// The opponent and the aim plan a throw's impulse from the distance by Coulomb friction on a flat
/// board; the board's collider must let the disc go that distance. Each shipped board is lengthened by
/// repeating its rows, and the theme's player disc is thrown straight along a column with no hole, from the
/// near end.
TEST_P(BoardThrowTest, PlannedThrowsTravelTheirDistanceAlongTheBoard)
{
    const std::string& name = GetParam();
    const Shipped& shipped = Content();
    const std::optional<int> theme = ThemeOf(name);
    ASSERT_TRUE(theme.has_value()) << name << " is in no theme's list";
    GameConfig config = shipped.content.config;
    config.theme.selectedTheme = *theme;
    GameAssets assets = shipped.content.assets;
    GameDatas datas;
    Log::SetEcho(false);
    Runtime runtime;
    PhysicsWorld physics(runtime);
    CreateRecordsOnlyApplication(runtime, config, assets, datas);
    const ScopedTemplates templatesCurrent(&shipped.templates);
    GameObject& level = runtime.Instantiate(*shipped.templates.Find(name));
    BoardGenerator* board = level.GetComponentInChildren<BoardGenerator>();
    ASSERT_NE(board, nullptr);
    KeepOnlyBoard(level, board->gameObject());

    const std::vector<BoardLine> rows = board->m_Zsubdivisions;
    const std::int32_t columns = board->m_Xsubdivisions;
    const auto repeats = static_cast<std::size_t>(std::ceil(kBoardLength / board->m_size.y));
    std::vector<BoardLine> longRows;
    for (std::size_t i = 0; i < repeats; ++i)
    {
        longRows.insert(longRows.end(), rows.begin(), rows.end());
    }
    board->GenerateMesh(board->mat, {board->m_size.x, board->m_size.y * static_cast<float>(repeats)}, columns,
                        longRows);
    // Along the middle of the widest band of columns with no hole in any row, so that the disc
    // never rubs a hole's rim.
    const auto solid = [&rows](std::int32_t c)
    {
        return std::none_of(rows.begin(), rows.end(),
                            [c](const BoardLine& row) {
                                return std::find(row.holesPosition.begin(), row.holesPosition.end(), c) !=
                                       row.holesPosition.end();
                            });
    };
    std::int32_t bandStart = 0;
    std::int32_t bandWidth = 0;
    for (std::int32_t c = 0, run = 0; c < columns; ++c)
    {
        run = solid(c) ? run + 1 : 0;
        if (run > bandWidth)
        {
            bandWidth = run;
            bandStart = c - run + 1;
        }
    }
    ASSERT_GT(bandWidth, 0) << name << " has no column without a hole";
    const Transform& boardTransform = board->transform();
    const float columnWidth = board->m_size.x / static_cast<float>(columns);
    const float laneX = -0.5f * board->m_size.x +
                        columnWidth * (static_cast<float>(bandStart) + 0.5f * static_cast<float>(bandWidth));
    const glm::vec3 start = boardTransform.TransformPoint(glm::vec3(laneX, 0.0f, kStartZ));
    const glm::vec3 forward = glm::normalize(boardTransform.TransformDirection(glm::vec3(0.0f, 0.0f, 1.0f)));

    const ObjectTemplate* discTemplate = shipped.templates.Find(
        shipped.content.assets.themes[static_cast<std::size_t>(*theme)].playerDisc.name);
    ASSERT_NE(discTemplate, nullptr);
    for (const float distance : kDistances)
    {
        GameObject& disc = runtime.Instantiate(*discTemplate, start, boardTransform.rotation(), &level);
        Rigidbody* rb = disc.GetComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr);
        for (int frame = 0; frame < 30; ++frame)
        {
            runtime.Step(kFrame);
        }
        const glm::vec3 from = disc.transform().position();
        const float impulse = PhysicsCalculation::SimulateForceFromDistance(distance, Disc::kAimFriction,
                                                                            rb->mass, Physics::gravity().y);
        rb->AddForce(forward * impulse, ForceMode::Impulse);
        int frames = 0;
        do
        {
            runtime.Step(kFrame);
            ++frames;
        } while (glm::length(rb->velocity()) > 1e-3f && !rb->IsSleeping() && frames < 60 * 15);
        const glm::vec3 moved = disc.transform().position() - from;
        const float travelled = glm::dot(moved, forward);
        const float error = (travelled - distance) / distance;
        std::printf("%s, planned %4.0f: travelled %7.3f (%+5.2f %%)\n", name.c_str(), distance, travelled,
                    100.0f * error);
        // The aim's tolerance, as on the flat test board of the physics tests: the mesh's inner edges
        // still take a little speed from some throws (up to about 3 % on a few boards).
        EXPECT_LT(std::abs(error), 0.05f) << name << ": planned " << distance << ", travelled " << travelled;
        EXPECT_LT(glm::length(moved - forward * travelled), 0.05f * distance) << name << ": straight ahead";
        runtime.Destroy(disc);
        runtime.Step(kFrame);
    }
    Log::SetEcho(true);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, BoardThrowTest, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& info) { return info.param; });

} // namespace
