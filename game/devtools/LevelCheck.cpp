/*
 * Loads every level of every theme into a runtime of its own and gathers the faults found as lines
 * of text, each led by the level's file or name. Static checks come first: markers, board, kill
 * zone and target zones, probed with rays against the physics world. If they find the parts the
 * later checks rely on, the opponent's sweep is tried and then a fan of player throws is simulated
 * frame by frame. These steps share one runtime per level, so time and moving props run on from
 * one to the next.
 */
#include "game/devtools/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <set>
#include <sstream>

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
#include "game/app/GameContent.h"
#include "game/app/GameDatas.h"
#include "game/board/BackCollider.h"
#include "game/board/BoardGenerator.h"
#include "game/boot/GameBoot.h"
#include "game/match/AI.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/Disc.h"
#include "game/match/Level.h"
#include "game/match/Target.h"

namespace Corvel
{

namespace
{
constexpr float kProbeStep = 0.25f;         ///< world units between ground probes along a path
constexpr float kProbeHeight = 3.0f;        ///< probes start this far above the board top
constexpr float kCheckFrame = 1.0f / 60.0f; ///< s, the game's frame
constexpr int kReachSamples = 8;            ///< sweeps of the reach check, ...
constexpr int kReachSampleFrames = 30;      ///< ... half a second apart

/// True when a ray straight down at (x, z) first meets a "Ground" collider near the board's top.
bool OnSolidBoard(const glm::vec3& at)
{
    for (const RaycastHit& hit :
         Physics::RaycastAll(glm::vec3(at.x, kProbeHeight, at.z), glm::vec3(0, -1, 0), kProbeHeight + 2.0f))
    {
        // Hits on other colliders, such as zone volumes over the board, are passed over; the first
        // Ground hit decides. The ray runs from y = 3 to y = -2, and the board's top has to lie
        // within 0.05 of y = 0, so a Ground surface at y = -0.5 fails. The height of `at` plays no
        // part.
        if (hit.collider->gameObject().CompareTag("Ground"))
        {
            return std::abs(hit.point.y) < 0.05f;
        }
    }
    return false;
}

bool PathOnSolidBoard(const glm::vec3& from, const glm::vec3& to)
{
    const glm::vec3 flat(to.x - from.x, 0.0f, to.z - from.z);
    const float length = glm::length(flat);
    // Both ends are probed. The count is rounded down, so the spacing can be somewhat wider than
    // kProbeStep: a path of 10 units gets 40 steps of 0.25, one of 0.9 gets 3 steps of 0.3. The
    // minimum of 1 keeps the division below valid when both points coincide.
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

/// The static checks of one level. Returns false when the level lacks what the throws need
/// (a Level with markers, a board); `boardBottom` gets the lowest point of the board.
bool CheckLevel(GameObject& root, bool marbleTheme, const std::string& where,
                std::vector<std::string>& problems, float& boardBottom)
{
    const auto problem = [&](const std::string& text) { problems.push_back(where + ": " + text); };
    Level* level = root.GetComponent<Level>();
    if (level == nullptr)
    {
        problem("no Level component on the root");
        return false;
    }
    GameObject* start = level->m_startBoard.get();
    GameObject* end = level->m_endBoard.get();
    if (start == nullptr || end == nullptr)
    {
        problem("m_startBoard and m_endBoard must name the board's markers");
        return false;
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
        return false;
    }
    // The box starts inside out, so the first Ground collider replaces both corners. If none is
    // found, the minimum is still above the maximum, which is what the test after the loop looks
    // for.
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
        return false;
    }
    // Set only once a board is known; the early returns leave the caller's value alone, so it is
    // to be used only after a true result.
    boardBottom = boardMin.y;

    bool caught = false;
    for (Collider* c : colliders)
    {
        if (!c->gameObject().CompareTag("Killzone"))
        {
            continue;
        }
        const auto [lo, hi] = c->bounds();
        // One trigger alone must span the whole board in x and z and have its top under the
        // board's lowest point. Two half-size zones side by side do not pass, as the bounds are
        // not joined.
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
        // A set, so three zones of the same rank count as one. The rank is noted before the
        // position is tested: a badly placed zone gets its own problem but is not also reported as
        // a missing rank.
        ranks.insert(static_cast<int>(target->targetRank));
        const glm::vec3 centre = target->transform().position();
        if (!OnSolidBoard(centre))
        {
            problem("the " + Target::RankName(target->targetRank) + " zone's centre is not over solid board");
        }
        else if (!PathOnSolidBoard(startPosition, centre))
        {
            // Tested only when the centre itself is on the board; otherwise the path's last probe
            // would fail too and the same fault would be listed twice.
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
        problem("a zone level needs a zone of every rank (Excellent, Great, Good)");
    }
    // True even when problems were added: it says that the markers and the board exist, not that
    // the level passed.
    return true;
}

/// Where a falling disc is caught: the footprints and bottoms of the level's kill zones.
struct KillVolumes
{
    std::vector<std::pair<glm::vec3, glm::vec3>> bounds;

    bool Below(const glm::vec3& at) const
    {
        return std::any_of(bounds.begin(), bounds.end(),
                           [&](const auto& b)
                           {
                               // The zone's top is left out on purpose of the test: a disc still
                               // above the zone is about to fall into it. For a zone from y = -10
                               // to y = -5, a disc at y = -3 inside the footprint counts as
                               // caught, one at y = -11 has gone through and does not.
                               return at.x >= b.first.x && at.x <= b.second.x && at.z >= b.first.z &&
                                      at.z <= b.second.z && at.y >= b.first.y;
                           });
    }
};

KillVolumes FindKillVolumes(GameObject& root)
{
    KillVolumes kill;
    std::vector<Collider*> colliders;
    root.GetComponentsInChildren<Collider>(colliders, true);
    for (Collider* c : colliders)
    {
        if (c->isTrigger && c->gameObject().CompareTag("Killzone"))
        {
            kill.bounds.push_back(c->bounds());
        }
    }
    return kill;
}

// The sign of the angle gives the side: -30 and 0.75 become "30 degrees left at 75 % power".
std::string Describe(float angle, float power)
{
    std::ostringstream text;
    if (angle == 0.0f)
    {
        text << "straight ahead";
    }
    else
    {
        text << std::abs(angle) << " degrees " << (angle < 0.0f ? "left" : "right");
    }
    text << " at " << std::lround(power * 100.0f) << " % power";
    return text.str();
}

std::string At(const glm::vec3& v)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return text.str();
}

/// Throws the fan of player discs through the level's own launcher, one at a time, and names
/// every throw that does not end (settle or die) in time or falls where no kill zone catches it.
void CheckThrows(Runtime& runtime, GameObject& root, const ThemeProfile& profile, float boardBottom,
                 const LevelCheckOptions& options, const std::string& where,
                 std::vector<std::string>& problems)
{
    ControlDragShoot* control = root.GetComponentInChildren<ControlDragShoot>();
    if (control == nullptr)
    {
        problems.push_back(where + ": no ControlDragShoot to throw from");
        return;
    }
    const KillVolumes kill = FindKillVolumes(root);
    // Rounded up to whole frames: 10 seconds make 600 frames of 1/60 s.
    const int frames = static_cast<int>(std::ceil(options.throwSeconds / kCheckFrame));
    for (const float angle : options.throwAngles)
    {
        for (const float power : options.throwPowers)
        {
            Disc* disc = control->SpawnDisc(profile.playerDisc, 0);
            if (disc == nullptr)
            {
                problems.push_back(where + ": the theme's player disc " + profile.playerDisc.name +
                                   " cannot be spawned");
                // Every throw uses the same disc template, so the first failure ends the check
                // instead of repeating the message for each angle and power.
                return;
            }
            runtime.Step(kCheckFrame); // the disc sets itself up on its first frame
            // Angle 0 points along +z and positive angles turn towards +x. At 30 degrees and power
            // 0.5 the direction is (0.5, 0, 0.87), scaled by half of the full force.
            const float radians = glm::radians(angle);
            const float force = control->FullPowerForce() * power;
            control->ShootDisc(glm::vec3(std::sin(radians), 0.0f, std::cos(radians)) * force);
            GameObject& object = disc->gameObject();
            std::string fault;
            // The extra pass at frame == frames takes no step; it is reached only when no earlier
            // pass broke out, and it records the timeout.
            for (int frame = 0; frame <= frames; ++frame)
            {
                if (frame == frames)
                {
                    fault = "does not end within " + std::to_string(std::lround(options.throwSeconds)) +
                            " s: the disc is " + std::string(ToString(disc->State())) + " at " +
                            At(object.transform().position());
                    break;
                }
                runtime.Step(kCheckFrame);
                // Checked before the height, so a disc that has already died or come to rest ends
                // the throw without a fault, wherever it is.
                if (!object.activeInHierarchy() || disc->State() == DiscState::Dead || !disc->IsMoving())
                {
                    break;
                }
                const glm::vec3 at = object.transform().position();
                // Being below the board is fine as long as a kill zone can still take the disc;
                // the fault names the first frame where none can.
                if (at.y < boardBottom && !kill.Below(at))
                {
                    fault = "falls below the board outside every \"Killzone\" trigger, at " + At(at);
                    break;
                }
            }
            if (!fault.empty())
            {
                problems.push_back(where + ": the throw " + Describe(angle, power) + " " + fault);
            }
            // The disc is removed and a frame run before the next one is spawned, so throws do not
            // meet each other's discs. The level itself is not reset: its props go on from where
            // this throw left them.
            runtime.Destroy(object);
            runtime.Step(kCheckFrame);
        }
    }
}

/// The opponent's real sweep from the spawn point must find a zone of every rank. Rotating and
/// moving props may hide a zone for a while: the sweep runs every half second over the level's
/// first seconds, and each rank must be found at least once.
void CheckOpponentReach(Runtime& runtime, GameObject& root, const ThemeProfile& profile,
                        const std::string& where, std::vector<std::string>& problems)
{
    ControlDragShoot* control = root.GetComponentInChildren<ControlDragShoot>();
    AI* ai = root.GetComponentInChildren<AI>();
    if (control == nullptr || ai == nullptr)
    {
        problems.push_back(where + ": the opponent needs a ControlDragShoot and an AI");
        return;
    }
    Disc* disc = control->SpawnDisc(profile.enemyDisc, 0);
    if (disc == nullptr)
    {
        problems.push_back(where + ": the theme's opponent disc " + profile.enemyDisc.name +
                           " cannot be spawned");
        return;
    }
    runtime.Step(kCheckFrame);
    // One rank to look for, the layers its zones are searched on, and whether any sweep so far has
    // found it.
    struct Search
    {
        TargetRank rank;
        LayerMask mask;
        bool found;
    };
    Search searches[] = {{TargetRank::Excellent, ai->layerExcellent, false},
                         {TargetRank::Great, ai->layerGreat, false},
                         {TargetRank::Good, ai->layerGood, false}};
    for (int sample = 0; sample < kReachSamples; ++sample)
    {
        bool all = true;
        for (Search& search : searches)
        {
            // Once found, a rank stays found and its sweep is skipped from then on, so the ranks
            // may be seen at different moments.
            search.found = search.found || !ai->FindShots(*disc, "Target", search.mask).empty();
            all = all && search.found;
        }
        if (all)
        {
            break;
        }
        // With 30 frames between them, the 8 sweeps fall at 0, 0.5 and so on up to 3.5 s after the
        // disc's first frame.
        for (int frame = 0; frame < kReachSampleFrames; ++frame)
        {
            runtime.Step(kCheckFrame);
        }
    }
    for (const Search& search : searches)
    {
        if (!search.found)
        {
            problems.push_back(where + ": the opponent's sweep from the spawn point reaches no " +
                               Target::RankName(search.rank) + " zone");
        }
    }
    // The opponent's disc has to be gone before the player throws, which run next in the same
    // level.
    runtime.Destroy(disc->gameObject());
    runtime.Step(kCheckFrame);
}

} // namespace

std::vector<std::string> CheckLevels(const GameContent& content, const TemplateLibrary& templates,
                                     const LevelCheckOptions& options)
{
    std::vector<std::string> problems;
    // Level components read the records through the application manager, as in the game.
    GameAssets assets = content.assets;
    GameDatas datas;
    // The throws' "Not Moving" lines would bury the problems.
    Log::SetEcho(false);
    for (std::size_t theme = 0; theme < content.assets.themes.size(); ++theme)
    {
        // A fresh copy per theme, so that selecting the theme leaves the caller's content
        // unchanged.
        GameConfig config = content.config;
        config.theme.selectedTheme = static_cast<int>(theme);
        const ThemeProfile& profile = content.assets.themes[theme];
        for (const TemplateRef& levelRef : profile.levels)
        {
            const ObjectTemplate* levelTemplate = templates.Find(levelRef.name);
            if (levelTemplate == nullptr)
            {
                problems.push_back(levelRef.name + ": no such template");
                continue;
            }
            // Each level gets its own runtime and physics world, so no object or body carries
            // over. Locals are destroyed in reverse order: the physics world goes before the
            // runtime it was built on.
            Runtime runtime;
            PhysicsWorld physics(runtime);
            CreateRecordsOnlyApplication(runtime, config, assets, datas);
            const ScopedTemplates templatesCurrent(&templates);
            GameObject& root = runtime.Instantiate(*levelTemplate);
            // One fixed step puts every body into the world at its place.
            physics.OnFixedStep(Time::fixedDeltaTime);
            const std::filesystem::path file(levelTemplate->file);
            const std::string relative = std::filesystem::relative(file, content.directory).string();
            // Problems name the file relative to the content folder, such as levels/a.json; when
            // no relative path can be formed, the template's own path stands in.
            const std::string where = relative.empty() ? levelTemplate->file : relative;
            float boardBottom = 0.0f;
            // The later checks depend on this result: without a board there is nothing to throw on
            // and no bottom height to compare a falling disc with.
            if (CheckLevel(root, theme == static_cast<std::size_t>(AI::kMarbleTheme), where, problems,
                           boardBottom))
            {
                CheckOpponentReach(runtime, root, profile, where, problems);
                if (!options.throwAngles.empty() && !options.throwPowers.empty())
                {
                    CheckThrows(runtime, root, profile, boardBottom, options, where, problems);
                }
            }
        }
    }
    Log::SetEcho(true);
    return problems;
}

} // namespace Corvel
