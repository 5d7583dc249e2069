/*
 * Loads each listed level into its own runtime and physics world, then inspects it by component
 * lookups, collider bounds and downward rays. CheckLevels does the setup, and CheckLevel appends
 * its findings to one shared list. A finding that later checks depend on ends that level's check,
 * while others let it go on, so one run can report several problems for a level. The board's top
 * is taken to lie at y = 0.
 */
#include "game/app/LevelCheck.h"

#include <algorithm>
#include <set>

#include <glm/geometric.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameBoot.h"
#include "game/app/GameContent.h"
#include "game/app/GameDatas.h"
#include "game/board/BackCollider.h"
#include "game/board/BoardGenerator.h"
#include "game/match/Level.h"
#include "game/match/Target.h"

namespace Corvel
{

namespace
{
constexpr float kProbeStep = 0.25f;  ///< world units between ground probes along a path
constexpr float kProbeHeight = 3.0f; ///< probes start this far above the board top

/// True when a ray straight down at (x, z) first meets a "Ground" collider near the board's top.
bool OnSolidBoard(const glm::vec3& at)
{
    // Just x and z of the point count: the ray runs from y = 3 down to y = -2.
    for (const RaycastHit& hit :
         Physics::RaycastAll(glm::vec3(at.x, kProbeHeight, at.z), glm::vec3(0, -1, 0), kProbeHeight + 2.0f))
    {
        // Hits on other tags are skipped, so a trigger volume above the board does not hide it.
        if (hit.collider->gameObject().CompareTag("Ground"))
        {
            // The first ground hit decides: ground at y = -0.5 under a gap gives false and ends
            // the search.
            return std::abs(hit.point.y) < 0.05f;
        }
    }
    return false;
}

bool PathOnSolidBoard(const glm::vec3& from, const glm::vec3& to)
{
    const glm::vec3 flat(to.x - from.x, 0.0f, to.z - from.z);
    const float length = glm::length(flat);
    // A length of 1.1 gives 4 steps and 5 probes, 0.275 apart. At least one step avoids a division
    // by zero when both points coincide.
    const int steps = std::max(1, static_cast<int>(length / kProbeStep));
    for (int i = 0; i <= steps; ++i)
    {
        if (!OnSolidBoard(from + flat * (static_cast<float>(i) / static_cast<float>(steps))))
        {
            return false;
        }
    }
    return true;
}

void CheckLevel(GameObject& root, bool marbleTheme, const std::string& where,
                std::vector<std::string>& problems)
{
    const auto problem = [&](const std::string& text) { problems.push_back(where + ": " + text); };
    Level* level = root.GetComponent<Level>();
    if (level == nullptr)
    {
        problem("no Level component on the root");
        return;
    }
    GameObject* start = level->m_startBoard.get();
    GameObject* end = level->m_endBoard.get();
    if (start == nullptr || end == nullptr)
    {
        problem("m_startBoard and m_endBoard must name the board's markers");
        return;
    }
    if (level->GetLevelBoardSize() < 5.0f)
    {
        problem("the start and end markers are less than 5 units apart");
    }
    const glm::vec3 startPosition = start->transform().position();
    if (!OnSolidBoard(startPosition))
    {
        problem("the start marker is not over solid board");
    }

    std::vector<Collider*> colliders;
    root.GetComponentsInChildren<Collider>(colliders, true);
    std::vector<BoardGenerator*> boards;
    root.GetComponentsInChildren<BoardGenerator>(boards, true);
    if (boards.empty())
    {
        problem("no BoardGenerator");
        return;
    }
    // Starts inside out, so the first ground collider sets both corners, and a level without one
    // leaves min above max, which the test after the loop detects.
    glm::vec3 boardMin(1e9f), boardMax(-1e9f);
    for (Collider* c : colliders)
    {
        if (c->gameObject().CompareTag("Ground"))
        {
            const auto [lo, hi] = c->bounds();
            boardMin = glm::min(boardMin, lo);
            boardMax = glm::max(boardMax, hi);
        }
    }
    if (boardMin.x > boardMax.x)
    {
        problem("no collider tagged \"Ground\" (the board)");
        return;
    }

    bool caught = false;
    for (Collider* c : colliders)
    {
        if (!c->gameObject().CompareTag("Killzone"))
        {
            continue;
        }
        const auto [lo, hi] = c->bounds();
        // One trigger has to span the ground's whole box in x and z by itself: with ground from -2
        // to 2, a trigger from -1 to 3 does not count, nor do two halves side by side.
        if (c->isTrigger && hi.y < boardMin.y && lo.x <= boardMin.x && hi.x >= boardMax.x &&
            lo.z <= boardMin.z && hi.z >= boardMax.z)
        {
            caught = true;
        }
    }
    if (!caught)
    {
        problem("no \"Killzone\" trigger below the whole board");
    }

    std::set<int> ranks;
    int zones = 0;
    for (Collider* c : colliders)
    {
        if (!c->gameObject().CompareTag("Target"))
        {
            continue;
        }
        Rigidbody* body = c->attachedRigidbody();
        Target* target = body != nullptr ? body->GetComponent<Target>() : nullptr;
        if (!c->isTrigger || target == nullptr)
        {
            problem("the \"Target\" volume " + c->gameObject().name() +
                    " is not a trigger on a body with a Target");
            continue;
        }
        ++zones;
        // Recorded before the placement checks, so a misplaced zone is not also reported as a
        // missing rank.
        ranks.insert(static_cast<int>(target->targetRank));
        const glm::vec3 centre = target->transform().position();
        // The path's last probe is the centre itself, so the path is tested only when the centre
        // passes, which gives one placement problem per zone at most.
        if (!OnSolidBoard(centre))
        {
            problem("the " + Target::RankName(target->targetRank) + " zone's centre is not over solid board");
        }
        else if (!PathOnSolidBoard(startPosition, centre))
        {
            problem("the " + Target::RankName(target->targetRank) +
                    " zone cannot be reached from the start along a straight line over solid board");
        }
    }
    if (marbleTheme)
    {
        std::vector<EndWallMarble*> endWalls;
        root.GetComponentsInChildren<EndWallMarble>(endWalls, true);
        if (endWalls.empty())
        {
            problem("a marble level needs an end wall with EndWallMarble");
        }
    }
    else if (zones == 0 || ranks.size() < 3)
    {
        // Ranks are counted once each: two Excellent zones and a Great one give 2, which is too
        // few.
        problem("a zone level needs a zone of every rank (Excellent, Great, Good)");
    }
}
} // namespace

std::vector<std::string> CheckLevels(const GameContent& content, const TemplateLibrary& templates)
{
    std::vector<std::string> problems;
    // Level components read the records through the application manager, as in the game.
    GameConfig config = content.config;
    GameAssets assets = content.assets;
    GameDatas datas;
    for (std::size_t theme = 0; theme < content.assets.themes.size(); ++theme)
    {
        for (const TemplateRef& levelRef : content.assets.themes[theme].levels)
        {
            const ObjectTemplate* levelTemplate = templates.Find(levelRef.name);
            if (levelTemplate == nullptr)
            {
                problems.push_back(levelRef.name + ": no such template");
                continue;
            }
            // Built anew for each level, so that the probes cannot hit colliders of an earlier
            // level.
            Runtime runtime;
            PhysicsWorld physics(runtime);
            CreateRecordsOnlyApplication(runtime, config, assets, datas);
            const TemplateLibrary* previous = TemplateLibrary::Current();
            // Nothing between here and the restoring call may leave the iteration early, or the
            // caller's library would not become current again.
            TemplateLibrary::SetCurrent(&templates);
            GameObject& root = runtime.Instantiate(*levelTemplate);
            // One fixed step puts every body into the world at its place.
            physics.OnFixedStep(Time::fixedDeltaTime);
            const std::filesystem::path file(levelTemplate->file);
            const std::string where = std::filesystem::relative(file, content.directory).string();
            // The theme at index 2, the third in the list, is checked by the marble rules. An
            // empty relative path, as between two drives, falls back to the template's own file
            // path.
            CheckLevel(root, theme == 2, where.empty() ? levelTemplate->file : where, problems);
            TemplateLibrary::SetCurrent(previous);
        }
    }
    return problems;
}

} // namespace Corvel
