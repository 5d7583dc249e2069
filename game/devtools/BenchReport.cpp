/*
 * Measures the game's speed, physics, opponent planning, frame times, boot time and memory, then
 * writes the figures as a table and, on request, as one JSON object. Match, frame, boot and memory
 * figures come from child processes of this same executable, whose JSON lines on standard output
 * are parsed. Physics and plans are timed inside this process, in a LevelWorld built from the
 * loaded content. Every measure writes into one shared BenchFigures: a measure that fails adds a
 * line to its problems and leaves its own figures unset, and the rest still run. The exit code at
 * the end depends on whether the required figures are present, not on how good they are.
 */
#include "game/devtools/BenchReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

#include <glm/geometric.hpp>

#include "bench/bare/BareBulletWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/app/GameContent.h"
#include "game/app/GameDatas.h"
#include "game/boot/GameBoot.h"
#include "game/boot/GameComponents.h"
#include "game/boot/GameOptions.h"
#include "game/devtools/BenchProbe.h"
#include "game/devtools/ChildProcess.h"
#include "game/match/AI.h"
#include "game/match/Disc.h"


namespace Corvel
{

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kAimFriction = 0.2f;     ///< the friction a planned throw assumes
constexpr float kGravity = 9.81f;        ///< m/s²
constexpr float kRestSpeed = 0.05f;      ///< m/s; the game's sleep threshold
constexpr int kThrowPeriodSteps = 240;   ///< a throw slides for about 4 s
constexpr float kThrowUnits = 20.0f;     ///< the planned length of the measured throw
constexpr int kSlidingPeriodSteps = 180; ///< each disc thrown again every 3 s while sliding
constexpr double kMegabyte = 1024.0 * 1024.0;

/// The speed that makes a disc slide `distance` units on the board.
float ThrowSpeed(float distance)
{
    // A disc slowed by friction alone obeys v² = 2 · friction · g · distance. For the measured
    // throw of 20 units that is sqrt(2 · 0.2 · 9.81 · 20), about 8.86 m/s.
    return std::sqrt(2.0f * kAimFriction * kGravity * distance);
}

// Nearest-rank quantile: the result is a value that was really measured, with no interpolation.
// The vector is taken by value because it is sorted here, so the caller's order stays as it was.
double Quantile(std::vector<double> values, double q)
{
    if (values.empty())
    {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    // The rank counts from 1. Five values at q 0.5 give ceil(2.5) = 3, the third smallest; ten
    // values at q 0.99 give ceil(9.9) = 10, the largest. The clamp keeps q = 0, which gives rank
    // 0, from indexing before the first value.
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// With an even number of values this is the lower of the middle two, not their mean: four boot
// times give the second fastest.
double Median(std::vector<double> values)
{
    return Quantile(std::move(values), 0.5);
}

/// A level of a theme in a runtime and physics world of its own, with records but no boot sequence.
struct LevelWorld
{
    // The order matters: the random sources are seeded first, the theme is chosen and the
    // application created next, and only then is the level instantiated, so that its objects start
    // with all of these in place. The theme is set on this world's own config, which leaves the
    // shared content untouched for the next level.
    LevelWorld(const GameContent& content, const TemplateLibrary& templates, int theme,
               const ObjectTemplate& level, std::uint32_t seed)
        : config(content.config), assets(content.assets), physics(runtime), templatesCurrent(&templates)
    {
        // Every level starts from the same draws, whichever levels were measured before it.
        Random::SeedShared(seed);
        runtime.OwnedSystem<TweenManager>().SetRandomSeed(seed);
        config.theme.selectedTheme = theme;
        CreateRecordsOnlyApplication(runtime, config, assets, datas);
        root = &runtime.Instantiate(level);
        // The board and the zones are built over the first frames.
        for (int i = 0; i < 5; ++i)
        {
            runtime.Step(kFrame);
        }
    }
    // The physics world is built on this object's own runtime and root points to an object inside
    // it, so a copy would refer to another world's members.
    LevelWorld(const LevelWorld&) = delete;
    LevelWorld& operator=(const LevelWorld&) = delete;

    // World position of the level's "Start" child, or (0, 0, 1) when the level has none.
    glm::vec3 StartPosition() const
    {
        const Transform* start = root->transform().Find("Start");
        return start != nullptr ? start->position() : glm::vec3(0.0f, 0.0f, 1.0f);
    }

    // Members are built from top to bottom and destroyed in reverse. The runtime has to precede
    // the physics world built on it, and the config, assets and records that the application is
    // created with outlive the runtime. Reordering these lines changes both sequences.
    GameConfig config;
    GameAssets assets;
    GameDatas datas;
    Runtime runtime;
    PhysicsWorld physics;
    /// The level's nested templates, while the objects are built and run (not while they go).
    ScopedTemplates templatesCurrent;
    // Points to the level object that the runtime created; it is valid only as long as this
    // world's runtime.
    GameObject* root = nullptr;
};

/// Where the theme and the level of a template name are.
std::optional<std::pair<int, const ObjectTemplate*>>
FindLevel(const GameContent& content, const TemplateLibrary& templates, const std::string& name)
{
    for (std::size_t theme = 0; theme < content.assets.themes.size(); ++theme)
    {
        for (const TemplateRef& level : content.assets.themes[theme].levels)
        {
            // A level counts only if its theme lists it and its template is loaded. The first
            // theme that lists the name wins. The returned pointer refers into the template
            // library, which must therefore outlive the result.
            if (level.name == name && templates.Find(name) != nullptr)
            {
                return std::make_pair(static_cast<int>(theme), templates.Find(name));
            }
        }
    }
    return std::nullopt;
}

BareSurface SurfaceOf(const PhysicsMaterial& material)
{
    // Bullet multiplies the two sides' values: the square roots give the game's value between two
    // colliders of the same material.
    BareSurface surface;
    // For example, a dynamic friction of 0.2 becomes 0.447 on each side, and 0.447 · 0.447 gives
    // 0.2 again. Negative values are raised to 0 first, since their square root would be NaN. The
    // rolling and spinning values are passed on without a root.
    surface.friction = std::sqrt(std::max(0.0f, material.dynamicFriction));
    surface.restitution = std::sqrt(std::max(0.0f, material.bounciness));
    surface.rollingFriction = material.rollingFriction;
    surface.spinningFriction = material.spinningFriction;
    return surface;
}

/// A collider's shape as plain geometry, scaled as the game's world scales it.
std::optional<BareShape> ShapeOf(const Collider& collider)
{
    // Mirrored objects have negative scale factors, which would turn sizes negative, so the
    // primitive shapes use the absolute scale. The mesh branch below reads the signed scale again
    // because its vertices have to be mirrored.
    const glm::vec3 s = glm::abs(collider.transform().lossyScale());
    BareShape shape;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider))
    {
        shape.type = BareShape::Type::Box;
        shape.extents = 0.5f * box->size * s;
    }
    else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider))
    {
        shape.type = BareShape::Type::Sphere;
        // A sphere cannot be stretched, so the largest of the three scale factors sets its radius.
        shape.extents = glm::vec3(sphere->radius * std::max({s.x, s.y, s.z}));
    }
    else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider))
    {
        const float radius = capsule->radius * std::max(s.x, s.z);
        shape.type = BareShape::Type::Capsule;
        // The second extent is the length of the straight part between the two round ends, not a
        // half extent as for boxes and cylinders. A height of 2 with a radius of 0.5 gives 2 - 2 ·
        // 0.5 = 1. A capsule shorter than its two ends gets 0 and is in effect a sphere.
        shape.extents = glm::vec3(radius, std::max(0.0f, capsule->height * s.y - 2.0f * radius), 0.0f);
    }
    else if (const auto* cylinder = dynamic_cast<const CylinderCollider*>(&collider))
    {
        const float radius = cylinder->radius * std::max(s.x, s.z);
        shape.type = BareShape::Type::Cylinder;
        shape.extents = glm::vec3(radius, 0.5f * cylinder->height * s.y, radius);
    }
    else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider))
    {
        if (!mesh->sharedMesh || mesh->sharedMesh->triangles.empty())
        {
            // No geometry means no shape; the caller leaves such a collider out of the bare scene,
            // as it does with collider kinds not handled here.
            return std::nullopt;
        }
        const glm::vec3 scale = collider.transform().lossyScale();
        shape.type = BareShape::Type::Mesh;
        for (const glm::vec3& v : mesh->sharedMesh->vertices)
        {
            // Only the scale is baked into the vertices. Position and rotation are given
            // separately with the static piece, so applying them here would move the mesh twice.
            shape.vertices.push_back(v * scale);
        }
        shape.triangles = mesh->sharedMesh->triangles;
    }
    else
    {
        return std::nullopt;
    }
    return shape;
}

/// The physics settings of the theme's disc template, read from an instance of it.
struct DiscModel
{
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    CollisionDetection collisionDetection = CollisionDetection::Discrete;
    int layer = 0;
    glm::vec3 colliderOffset{0.0f}; ///< collider object from the disc's object, world units
    glm::vec3 colliderScale{1.0f};
    float radius = 0.5f;
    float height = 1.0f;
    glm::vec3 center{0.0f};
    PhysicsMaterial material;
};

// Builds a real instance of the disc template to read values as they are on the finished object,
// including the collider's world offset and scale, which depend on the object hierarchy. The
// result is empty if the template has no Rigidbody on its own object or no CylinderCollider on it
// or below.
std::optional<DiscModel> ReadDiscModel(LevelWorld& world, const ObjectTemplate& discTemplate)
{
    // The instance is placed 50 units up and 50 units back, with no rotation, so that the offset
    // read below is not turned by the disc's own pose.
    GameObject& instance = world.runtime.Instantiate(discTemplate, glm::vec3(0.0f, 50.0f, -50.0f),
                                                     glm::quat(1.0f, 0.0f, 0.0f, 0.0f), world.root);
    const Rigidbody* rb = instance.GetComponent<Rigidbody>();
    const CylinderCollider* cylinder = instance.GetComponentInChildren<CylinderCollider>();
    std::optional<DiscModel> model;
    if (rb != nullptr && cylinder != nullptr)
    {
        model.emplace();
        model->mass = rb->mass;
        model->drag = rb->drag;
        model->angularDrag = rb->angularDrag;
        model->collisionDetection = rb->collisionDetection;
        model->layer = instance.layer();
        model->colliderOffset = cylinder->transform().position() - instance.transform().position();
        model->colliderScale = cylinder->transform().lossyScale();
        model->radius = cylinder->radius;
        model->height = cylinder->height;
        model->center = cylinder->center;
        model->material = cylinder->material;
    }
    // The instance stays under the level's root, so it is switched off: the later pass over the
    // level's colliders takes only active ones and would otherwise be able to pick up this disc.
    instance.SetActive(false);
    return model;
}

/// Bullet's damping for a game-engine drag k over fixed steps of h: 1 - (1 - k h)^(1 / h).
float BulletDamping(float drag, float h)
{
    // The game's drag scales the velocity by (1 - k h) in each step, while Bullet scales it by (1
    // - damping)^h. Setting the two equal gives this formula. With k = 0.5 and h = 1/60 it is 1 -
    // 0.99167^60, about 0.395. When k · h reaches 1 the base is held at 0 and the damping is 1, a
    // full stop.
    return 1.0f - std::pow(std::max(0.0f, 1.0f - drag * h), 1.0f / h);
}

/// Spots on the board's top where a disc lies flat and whole, spread along the board.
std::vector<glm::vec3> RestSpots(LevelWorld& world, const MeshCollider& board, float discRadius)
{
    const auto [low, high] = board.bounds();
    const float top = high.y;
    // The distance kept from the side edges, and also how far from the centre the four outer
    // probes of each spot lie. It is a little more than the disc's radius, so a disc at an
    // accepted spot does not touch an edge or a neighbouring piece there.
    const float margin = discRadius + 0.4f;
    std::vector<glm::vec3> spots;
    // Rows are 2 units apart and keep clear of both ends. A board from z = 0 to z = 20 gives rows
    // at 4, 6, and so on up to 16, which is seven rows of five columns and so at most 35 spots.
    for (float z = low.z + 4.0f; z < high.z - 3.0f; z += 2.0f)
    {
        for (int column = 0; column < 5; ++column)
        {
            // Five columns spread evenly between the margins. For a board from x = -3 to x = 3 and
            // a margin of 0.9 they lie at -2.1, -1.05, 0, 1.05 and 2.1.
            const float x =
                low.x + margin + (high.x - low.x - 2.0f * margin) * static_cast<float>(column) / 4.0f;
            bool solid = true;
            for (const glm::vec2 offset : {glm::vec2(0.0f), glm::vec2(margin, 0.0f), glm::vec2(-margin, 0.0f),
                                           glm::vec2(0.0f, margin), glm::vec2(0.0f, -margin)})
            {
                RaycastHit hit;
                const glm::vec3 from(x + offset.x, top + 3.0f, z + offset.y);
                // All five probes, the centre and four around it, must hit this very board within
                // 0.02 of its highest point. A hole, a slope, a lower part or another collider
                // lying over the board makes at least one probe fail and rejects the spot.
                solid = solid &&
                        world.physics.Raycast(from, glm::vec3(0.0f, -1.0f, 0.0f), hit, 6.0f, ~0u, false) &&
                        hit.collider == &board && std::abs(hit.point.y - top) < 0.02f;
            }
            if (solid)
            {
                // Lifted by 0.01 so that the disc starts just above the surface and settles onto
                // it instead of starting inside it.
                spots.emplace_back(x, top + 0.01f, z);
            }
        }
    }
    return spots;
}

/// What a physics state script does to a world, the game's or the bare one.
struct ScriptTarget
{
    // The arguments are the disc's index, the position of the disc object and its velocity. Both
    // worlds use the object's position, not the collider's centre, so that one script and one
    // distance calculation serve both.
    std::function<void(std::size_t, const glm::vec3&, const glm::vec3&)> launch; ///< disc object pose
    std::function<void()> step;
    std::function<int()> awake;
    std::function<glm::vec3(std::size_t)> position; ///< disc object position
};

struct StateTimes
{
    BenchPhysicsState resting;
    BenchPhysicsState sliding;
    BenchPhysicsState oneThrow;
};

struct ScriptResult
{
    // Indexed 0 for resting, 1 for sliding and 2 for the repeated throw. MeasurePhysics reads the
    // entries by these numbers, so the two must change together.
    std::array<std::pair<double, int>, 3> states; ///< mean microseconds per step, awake discs
    // Stays empty when the run has no more than kThrowPeriodSteps steps, because the distance is
    // read at the moment of the second throw.
    std::optional<float> throwUnits;              ///< how far the first throw went before the next
};

/// The same inputs for both worlds: discs laid at rest, then a single throw repeated, then every
/// disc thrown on a fixed rota.
ScriptResult RunPhysicsScript(const ScriptTarget& target, const std::vector<glm::vec3>& spots,
                              const glm::vec3& start, const BenchSettings& settings)
{
    const std::size_t discs = spots.size();
    const int steps = std::max(1, settings.physicsSteps);
    // Runs the given number of steps and returns the mean CPU time of one step in microseconds
    // with the count of awake discs. The callback runs before the clock is read, so launching
    // discs is not part of the time.
    auto measure = [&](const std::function<void(int)>& before)
    {
        int awake = 0;
        double total = 0.0;
        for (int i = 0; i < steps; ++i)
        {
            before(i);
            // The count is taken once, after the callback of the first step: in the throw state it
            // already includes the disc just launched, and it says nothing about discs that fall
            // asleep later in the run.
            if (i == 0)
            {
                awake = target.awake();
            }
            const std::int64_t t0 = BenchProbe::ThreadCpuNanoseconds();
            target.step();
            total += static_cast<double>(BenchProbe::ThreadCpuNanoseconds() - t0) / 1e3;
        }
        return std::make_pair(total / steps, awake);
    };
    for (std::size_t i = 0; i < discs; ++i)
    {
        target.launch(i, spots[i], glm::vec3(0.0f));
    }
    // Untimed steps in which the laid discs come to rest, so that the first measured state starts
    // from a settled world.
    for (int i = 0; i < settings.physicsSettleSteps; ++i)
    {
        target.step();
    }
    ScriptResult result;
    auto& results = result.states;
    // The order of the three measures is part of the script. The resting state needs discs that
    // nobody has thrown yet, the single throw needs the other discs still lying at their spots,
    // and the rota, which moves every disc, comes last.
    results[0] = measure([](int) {});
    results[2] = measure(
        [&](int i)
        {
            // Before the second launch, disc 0 still lies where the first throw took it, so the
            // distance must be read ahead of the launch below. Later periods do not overwrite it.
            if (i == kThrowPeriodSteps)
            {
                result.throwUnits = glm::length(target.position(0) - start);
            }
            // Disc 0 is taken from its resting spot at step 0 and thrown from the start, then
            // again every 240 steps. The other discs are not touched.
            if (i % kThrowPeriodSteps == 0)
            {
                target.launch(0, start, glm::vec3(0.0f, 0.0f, ThrowSpeed(kThrowUnits)));
            }
        });
    auto rota = [&](int i)
    {
        for (std::size_t d = 0; d < discs; ++d)
        {
            // Spreads the launches evenly over the period. With 6 discs the phases are 0, 30, 60,
            // 90, 120 and 150, so disc 0 goes at step 0 and disc 1 at step 150, where 150 + 30 =
            // 180. Each phase is below the period, so every disc is thrown exactly once in it.
            const int phase = static_cast<int>(d) * kSlidingPeriodSteps / static_cast<int>(discs);
            if ((i + phase) % kSlidingPeriodSteps == 0)
            {
                // The side runs from -2 to 2 and sets both the lane and a slight drift back to the
                // middle: disc 0 starts 1.6 to the left and moves right at 0.6.
                const float side = static_cast<float>(static_cast<int>(d % 5) - 2);
                // Planned lengths run from 10 to 29 units. Disc 3 gets 10 + 21 % 20 = 11. Since 7
                // and 20 share no factor, the first 20 discs all get different lengths, and no
                // random numbers are needed, which keeps both worlds' inputs the same.
                const float distance = 10.0f + static_cast<float>((d * 7) % 20);
                target.launch(d, start + glm::vec3(0.8f * side, 0.0f, 0.0f),
                              glm::vec3(-0.3f * side, 0.0f, ThrowSpeed(distance)));
            }
        }
    };
    // One full untimed period, so that every disc has been thrown before timing starts. The
    // measure begins again at step 0, which continues the rota without a gap because this loop is
    // exactly one period long.
    for (int i = 0; i < kSlidingPeriodSteps; ++i)
    {
        rota(i);
        target.step();
    }
    results[1] = measure([&](int i) { rota(i); });
    return result;
}

/// A fresh data folder for one child run, removed with this.
class TempFolder
{
public:
    // The process id keeps two reports running at once apart, and the counter keeps apart the runs
    // of one report. A leftover folder of the same name is removed first, so that the child never
    // starts with old data. File errors are ignored here; they would show up as a failing child.
    TempFolder()
    {
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("discduel-bench-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
        std::filesystem::create_directories(m_path, ec);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// A child run with a fresh data folder and the report's content; its JSON lines by kind.
struct ChildResult
{
    ChildRun run;
    std::optional<nlohmann::json> probe;
    std::optional<nlohmann::json> summary;
};

// Runs the game to its end and picks out the probe's report and the match summary from its output.
// The arguments are taken by value, so the options added here do not reach the caller's list or
// the problem texts made from it.
ChildResult RunGameChild(const BenchSettings& settings, std::vector<std::string> args)
{
    // Must live until the child has ended, since its destructor deletes the folder that the child
    // writes to.
    TempFolder data;
    args.insert(args.end(),
                {"--data-dir", data.path().string(), "--content", settings.contentFolder.string()});
    ChildResult result;
    result.run = RunChild(settings.executable, args);
    std::istringstream lines(result.run.out);
    for (std::string line; std::getline(lines, line);)
    {
        // Output can mix plain text with JSON, so only lines that open with a brace are parsed.
        if (line.empty() || line.front() != '{')
        {
            continue;
        }
        // The last argument turns exceptions off: a broken line comes back as a discarded value
        // and is skipped, so it cannot end the whole report.
        nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object())
        {
            continue;
        }
        if (parsed.value("event", "") == "bench_probe")
        {
            // If a kind of line appears more than once, the last one is kept.
            result.probe = parsed;
        }
        else if (parsed.value("summary", false))
        {
            result.summary = parsed;
        }
    }
    return result;
}

// Gives texts such as "the run with --headless --report-boot ended with exit code 3", which the
// callers extend with what was missing.
std::string Describe(const std::vector<std::string>& args, const ChildRun& run)
{
    std::string text = "the run with";
    for (const std::string& arg : args)
    {
        text += " " + arg;
    }
    return text + " ended with exit code " + std::to_string(run.exitCode);
}
} // namespace

// Decides the exit code of the report. The distances of the measured throw, the menu and interface
// frames, the speed by CPU and the longest plan are not asked for here, so a report can be
// complete without them. The problems list is not consulted either.
bool BenchFigures::complete() const
{
    return matchSpeed && physicsResting && physicsSliding && physicsThrow && planP50Ms && planP99Ms &&
           frameP50Ms && frameP99Ms && frameMaxMs && bootOffscreenMs && bootHeadlessMs && memoryOffscreen &&
           memoryHeadless;
}

// Times the game's physics world against a plain Bullet world built to match it: the same level
// geometry, the same disc values, the same step length and the same script. The difference between
// the two is the cost of the game's own layer. Without a level, disc model, board or flat spot it
// notes a problem and sets no figure.
void MeasurePhysics(const BenchSettings& settings, const GameContent& content,
                    const TemplateLibrary& templates, BenchFigures& figures)
{
    const auto found = FindLevel(content, templates, settings.physicsLevel);
    if (!found)
    {
        figures.problems.push_back("physics: no level named " + settings.physicsLevel);
        return;
    }
    LevelWorld world(content, templates, found->first, *found->second, settings.seed);
    const ThemeProfile& theme = content.assets.themes[static_cast<std::size_t>(found->first)];
    const ObjectTemplate* discTemplate = templates.Find(theme.playerDisc.name);
    std::optional<DiscModel> model =
        discTemplate != nullptr ? ReadDiscModel(world, *discTemplate) : std::nullopt;
    // The first mesh collider found under the level's root is taken as the board; the resting
    // spots are searched only on it.
    std::vector<MeshCollider*> meshes;
    world.root->GetComponentsInChildren<MeshCollider>(meshes);
    if (!model || meshes.empty())
    {
        figures.problems.push_back("physics: no disc collider or no board on " + settings.physicsLevel);
        return;
    }
    const float discRadius = model->radius * std::max(model->colliderScale.x, model->colliderScale.z);
    const glm::vec3 start = world.StartPosition() + glm::vec3(0.0f, 0.01f, 0.0f);
    // The measured throw runs straight down the board from the start: no resting disc lies in
    // its lane, so both worlds measure one disc sliding its planned length.
    std::vector<glm::vec3> allSpots = RestSpots(world, *meshes.front(), discRadius);
    // Clears a lane on both sides of the start's x. With a disc radius of 0.5, spots closer than
    // 1.25 are dropped.
    std::erase_if(allSpots,
                  [&](const glm::vec3& spot) { return std::abs(spot.x - start.x) < 2.5f * discRadius; });
    // Twice the configured number of throws, or fewer when the board has fewer free spots. A throw
    // count of 3 asks for 6 discs.
    const std::size_t discCount = std::min<std::size_t>(
        allSpots.size(), static_cast<std::size_t>(2 * std::max(1, content.config.game.throwCount)));
    if (discCount == 0)
    {
        figures.problems.push_back("physics: no flat spot for a disc on " + settings.physicsLevel);
        return;
    }
    std::vector<glm::vec3> spots;
    for (std::size_t i = 0; i < discCount; ++i)
    {
        // Picks evenly through the whole list instead of filling the first rows. For 20 spots and
        // 6 discs the indices are 0, 3, 6, 10, 13 and 16. They never repeat, because there are at
        // least as many spots as discs.
        spots.push_back(allSpots[i * allSpots.size() / discCount]);
    }
    // One step length for both worlds and for the damping conversion. The conversion depends on
    // it, so stepping either world with another value would make the discs slow down differently.
    const float h = Time::fixedDeltaTime > 0.0f ? Time::fixedDeltaTime : kFrame;

    // The bare world: the level's colliders where they are now (zones on kinematic bodies do not
    // move during the measure), and the discs.
    BareScene scene;
    scene.gravity = world.physics.gravity();
    scene.subSteps = world.physics.subSteps();
    std::vector<Collider*> colliders;
    world.root->GetComponentsInChildren<Collider>(colliders);
    for (const Collider* collider : colliders)
    {
        const Rigidbody* owner = collider->attachedRigidbody();
        // Only pieces that stay in place are copied: those without a body and those on kinematic
        // ones. Loose bodies are left out, and so is the switched-off disc instance from
        // ReadDiscModel.
        if (!collider->isActiveAndEnabled() || (owner != nullptr && !owner->isKinematic))
        {
            continue;
        }
        std::optional<BareShape> shape = ShapeOf(*collider);
        if (!shape)
        {
            continue;
        }
        BareStatic piece;
        piece.shape = std::move(*shape);
        // The collider's centre is a local offset, so it goes through the transform, which also
        // applies scale and rotation to it.
        piece.position = collider->transform().TransformPoint(collider->center);
        piece.rotation = collider->transform().rotation();
        piece.trigger = collider->isTrigger;
        piece.surface = SurfaceOf(collider->material);
        scene.statics.push_back(std::move(piece));
    }
    // The sphere swept for fast discs has to fit inside the disc, so it is 80% of the smaller half
    // size. A disc of radius 0.5 and height 0.2 at scale 1 gives 0.8 · min(0.5, 0.1) = 0.08.
    const float sweptRadius =
        0.8f * std::min(discRadius, 0.5f * model->height * std::abs(model->colliderScale.y));
    for (const glm::vec3& spot : spots)
    {
        BareDisc disc;
        disc.shape.type = BareShape::Type::Cylinder;
        disc.shape.extents =
            glm::vec3(discRadius, 0.5f * model->height * std::abs(model->colliderScale.y), discRadius);
        // The bare world places the shape's centre, not the disc object, so the collider's offset
        // and scaled centre are added. The launch and position functions further down convert by
        // the same amount.
        disc.position = spot + model->colliderOffset + model->center * model->colliderScale;
        disc.mass = model->mass;
        disc.linearDamping = BulletDamping(model->drag, h);
        disc.angularDamping = BulletDamping(model->angularDrag, h);
        // Continuous detection costs time, so the bare discs use it only when the game's disc
        // does; otherwise the two times would not be comparable.
        if (model->collisionDetection == CollisionDetection::Continuous)
        {
            disc.ccdRadius = sweptRadius;
            disc.ccdThreshold = sweptRadius;
        }
        disc.sleepLinear = kRestSpeed;
        disc.sleepAngular = kRestSpeed;
        disc.surface = SurfaceOf(model->material);
        scene.discs.push_back(std::move(disc));
    }

    // The game's discs: plain bodies with the template's physics, so that no game rule runs.
    std::vector<Rigidbody*> bodies;
    // These are created after the bare scene has been collected from the level. The order of this
    // list is the disc index that the script uses, the same as the order of the bare discs.
    for (std::size_t i = 0; i < spots.size(); ++i)
    {
        GameObject& object = world.runtime.CreateObject("BenchDisc" + std::to_string(i), world.root);
        object.SetLayer(model->layer);
        object.transform().SetPosition(spots[i]);
        auto* rb = object.AddComponent<Rigidbody>();
        rb->mass = model->mass;
        rb->drag = model->drag;
        rb->angularDrag = model->angularDrag;
        rb->collisionDetection = model->collisionDetection;
        GameObject& shapeObject = world.runtime.CreateObject("Collider", &object);
        // The offset and scale were read in world terms from the template's instance. They are
        // used as local values here, which is right as long as the new disc object is itself
        // unrotated and unscaled.
        shapeObject.transform().SetLocalPosition(model->colliderOffset);
        shapeObject.transform().SetLocalScale(model->colliderScale);
        auto* cylinder = shapeObject.AddComponent<CylinderCollider>();
        cylinder->radius = model->radius;
        cylinder->height = model->height;
        cylinder->center = model->center;
        cylinder->material = model->material;
        bodies.push_back(rb);
    }

    ScriptTarget game;
    game.launch = [&](std::size_t i, const glm::vec3& position, const glm::vec3& velocity)
    {
        Rigidbody& rb = *bodies[i];
        // The full state is reset, with an upright pose and no spin, so that a throw does not
        // depend on how the previous one ended. The body is woken last, because a sleeping disc
        // would otherwise stay where it is put.
        rb.transform().SetPositionAndRotation(position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        rb.SetVelocity(velocity);
        rb.SetAngularVelocity(glm::vec3(0.0f));
        rb.WakeUp();
    };
    // Steps the physics system directly instead of the runtime, so the other systems' updates are
    // not in the measured time.
    game.step = [&] { world.physics.OnFixedStep(h); };
    game.awake = [&]
    {
        return static_cast<int>(
            std::count_if(bodies.begin(), bodies.end(), [](Rigidbody* rb) { return !rb->IsSleeping(); }));
    };
    game.position = [&](std::size_t i) { return bodies[i]->transform().position(); };

    BareBulletWorld bare(scene);
    const glm::vec3 shapeOffset = model->colliderOffset + model->center * model->colliderScale;
    ScriptTarget bareTarget;
    bareTarget.launch = [&](std::size_t i, const glm::vec3& position, const glm::vec3& velocity)
    { bare.Launch(i, position + shapeOffset, velocity); };
    bareTarget.step = [&] { bare.Step(h); };
    bareTarget.awake = [&] { return bare.awakeDiscs(); };
    // Takes the shape's offset off again, which is the reverse of the launch above. This treats
    // the disc as upright, since the offset is not turned with it.
    bareTarget.position = [&](std::size_t i) { return bare.discPosition(i) - shapeOffset; };

    // The target functions refer to local objects such as the bodies and the bare world, so both
    // scripts have to run before this function returns.
    const auto gameTimes = RunPhysicsScript(game, spots, start, settings);
    const auto bareTimes = RunPhysicsScript(bareTarget, spots, start, settings);
    auto state = [&](std::size_t i)
    {
        BenchPhysicsState s;
        s.gameMicroseconds = gameTimes.states[i].first;
        s.gameAwake = gameTimes.states[i].second;
        s.bareMicroseconds = bareTimes.states[i].first;
        s.bareAwake = bareTimes.states[i].second;
        return s;
    };
    figures.physicsResting = state(0);
    figures.physicsSliding = state(1);
    figures.physicsThrow = state(2);
    figures.physicsThrowPlanned = kThrowUnits;
    figures.physicsThrowGame = gameTimes.throwUnits;
    figures.physicsThrowBare = bareTimes.throwUnits;
    figures.physicsDiscs = static_cast<int>(spots.size());
}

// Times single throw plans of the opponent on chosen levels of every theme. The times of all
// levels go into one list, so the quantiles describe all plans together and a slow level shows
// mainly in the high ones.
void MeasurePlans(const BenchSettings& settings, const GameContent& content, const TemplateLibrary& templates,
                  BenchFigures& figures)
{
    std::vector<double> times;
    int levels = 0;
    for (std::size_t t = 0; t < content.assets.themes.size(); ++t)
    {
        const ThemeProfile& theme = content.assets.themes[t];
        const ObjectTemplate* discTemplate = templates.Find(theme.enemyDisc.name);
        std::vector<int> indices;
        for (const int index : settings.planLevels)
        {
            // A number beyond a theme's last level means its last level. With 8 levels, the wanted
            // levels 0, 5 and 12 become 0, 5 and 7. The search below drops repeats, so that 7 and
            // 12 together do not measure the last level twice.
            const int clamped = std::clamp(index, 0, static_cast<int>(theme.levels.size()) - 1);
            if (std::find(indices.begin(), indices.end(), clamped) == indices.end())
            {
                indices.push_back(clamped);
            }
        }
        for (const int index : indices)
        {
            const ObjectTemplate* levelTemplate =
                index >= 0 ? templates.Find(theme.levels[static_cast<std::size_t>(index)].name) : nullptr;
            if (levelTemplate == nullptr || discTemplate == nullptr)
            {
                figures.problems.push_back("plans: theme " + theme.name + " has no level " +
                                           std::to_string(index) + " or no opponent disc");
                continue;
            }
            // Each level gets a new world from the same seed, so its plans do not depend on the
            // levels measured before it.
            LevelWorld world(content, templates, static_cast<int>(t), *levelTemplate, settings.seed);
            GameObject& discObject =
                world.runtime.Instantiate(*discTemplate, world.StartPosition() + glm::vec3(0.0f, 0.0f, 0.5f),
                                          glm::quat(1.0f, 0.0f, 0.0f, 0.0f), world.root);
            // Two frames let the newly made disc's components run before the opponent plans with
            // it.
            for (int i = 0; i < 2; ++i)
            {
                world.runtime.Step(kFrame);
            }
            AI* ai = world.root->GetComponentInChildren<AI>();
            Disc* disc = discObject.GetComponent<Disc>();
            if (ai == nullptr || disc == nullptr)
            {
                figures.problems.push_back("plans: no opponent on " + levelTemplate->name);
                continue;
            }
            ++levels;
            for (int i = 0; i < settings.plansPerLevel; ++i)
            {
                const std::int64_t t0 = BenchProbe::ThreadCpuNanoseconds();
                const glm::vec3 shot = ai->GetShootInfo(*disc, 10.0f, 5.0f);
                times.push_back(static_cast<double>(BenchProbe::ThreadCpuNanoseconds() - t0) / 1e6);
                // Written as a negation so that a NaN length counts as no throw too. The plan's
                // time has been recorded by then and stays in the figures.
                if (!(glm::length(shot) > 0.0f))
                {
                    figures.problems.push_back("plans: a plan on " + levelTemplate->name + " gave no throw");
                }
            }
        }
    }
    if (times.empty())
    {
        figures.problems.push_back("plans: no plan was made");
        return;
    }
    figures.plans = static_cast<int>(times.size());
    figures.planLevels = levels;
    figures.planP50Ms = Quantile(times, 0.5);
    figures.planP99Ms = Quantile(times, 0.99);
    figures.planMaxMs = *std::max_element(times.begin(), times.end());
}

// Runs the same seeded matches twice: first for the speed, then with frame reporting for the times
// per frame. If the first run fails, the second is not started and the frame figures stay unset as
// well.
void MeasureMatches(const BenchSettings& settings, BenchFigures& figures)
{
    // The speed is taken from a run of its own: the frame report also builds the screen's interface
    // meshes in every frame, as a drawn frame would, which a headless run otherwise skips.
    std::vector<std::string> args = {"--headless", "--autoplay", "--matches", std::to_string(settings.matches),
                                     "--seed",     std::to_string(settings.seed)};
    const ChildResult speed = RunGameChild(settings, args);
    if (speed.run.exitCode != 0 || !speed.summary)
    {
        figures.problems.push_back("matches: " + Describe(args, speed.run) + " without its summary");
        return;
    }
    const double game = speed.summary->value("simulated_seconds", 0.0);
    const double wall = speed.summary->value("wall_seconds", 0.0);
    figures.matches = speed.summary->value("matches", 0);
    figures.matchGameSeconds = game;
    figures.matchWallSeconds = wall;
    figures.matchCpuSeconds = speed.run.cpuSeconds;
    if (speed.run.cpuSeconds > 0.0)
    {
        // Speed against the CPU time of the child process, which is less affected by other
        // programs than the wall time below. For example, 600 game seconds in 1.2 CPU seconds is
        // 500 times real time. With a time of zero the ratio is not set.
        figures.matchSpeedByCpu = game / speed.run.cpuSeconds;
    }
    if (wall > 0.0)
    {
        figures.matchSpeed = game / wall;
    }

    // Added to the same list, so the second run differs from the first only in this option.
    args.push_back("--report-frames");
    const ChildResult result = RunGameChild(settings, args);
    if (result.run.exitCode != 0 || !result.probe || !result.probe->contains("frames"))
    {
        figures.problems.push_back("matches: " + Describe(args, result.run) + " without its frame figures");
        return;
    }
    const nlohmann::json& frames = (*result.probe)["frames"];
    figures.frames = frames.value("count", 0L);
    if (figures.frames > 0)
    {
        figures.frameP50Ms = frames.value("p50_ms", 0.0);
        figures.frameP99Ms = frames.value("p99_ms", 0.0);
        figures.frameMaxMs = frames.value("max_ms", 0.0);
    }
    else
    {
        figures.problems.push_back("matches: no frame ran inside a match");
    }
    // Both parts have the same members in the probe's report, so one loop fills them. A part that
    // is missing or has no frames leaves its times unset and is not reported as a problem.
    for (auto [key, times] : {std::pair{"menu_frames", &figures.menuFrames},
                              std::pair{"interface", &figures.interfaceBuild}})
    {
        const nlohmann::json& part = result.probe->value(key, nlohmann::json::object());
        times->count = part.value("count", 0L);
        if (times->count > 0)
        {
            times->p50Ms = part.value("p50_ms", 0.0);
            times->p99Ms = part.value("p99_ms", 0.0);
            times->maxMs = part.value("max_ms", 0.0);
        }
    }
}

// Measures offscreen and headless boots separately, each run in a new process with an empty data
// folder. At least one run is made, even when zero are asked for.
void MeasureBoot(const BenchSettings& settings, BenchFigures& figures)
{
    for (const bool offscreen : {true, false})
    {
        const std::vector<std::string> args = {offscreen ? "--offscreen" : "--headless", "--report-boot"};
        std::vector<double> times;
        for (int i = 0; i < std::max(1, settings.bootRuns); ++i)
        {
            const ChildResult result = RunGameChild(settings, args);
            if (result.run.exitCode != 0 || !result.probe || !(*result.probe)["ready_at_ns"].is_number())
            {
                figures.problems.push_back("boot: " + Describe(args, result.run) + " before a ready level");
                // One failed run ends the series for this mode, since the next would most likely
                // fail the same way. The times gathered before it still give a median, and the
                // problem is listed beside it.
                break;
            }
            const auto readyAt = (*result.probe)["ready_at_ns"].get<std::int64_t>();
            // The child's ready time minus the moment the parent started it, in milliseconds. The
            // result therefore includes starting the process, and it needs both times to be on the
            // one steady clock that all processes share.
            times.push_back(static_cast<double>(readyAt - result.run.startedAt) / 1e6);
        }
        if (!times.empty())
        {
            (offscreen ? figures.bootOffscreenMs : figures.bootHeadlessMs) = Median(times);
        }
    }
}

void MeasureMemory(const BenchSettings& settings, BenchFigures& figures)
{
    for (const bool offscreen : {true, false})
    {
        const std::vector<std::string> args = {offscreen ? "--offscreen" : "--headless",
                                               "--autoplay",
                                               "--matches",
                                               std::to_string(settings.memoryMatches),
                                               "--seed",
                                               std::to_string(settings.seed),
                                               "--report-memory"};
        const ChildResult result = RunGameChild(settings, args);
        if (result.run.exitCode != 0 || !result.probe || !(*result.probe)["peak_rss_bytes"].is_number())
        {
            figures.problems.push_back("memory: " + Describe(args, result.run) + " without its figures");
            // Goes on with the other mode, so that one failure does not cost both figures.
            continue;
        }
        BenchMemory memory;
        memory.peakResidentMegabytes = (*result.probe)["peak_rss_bytes"].get<double>() / kMegabyte;
        memory.heapPeakMegabytes = (*result.probe)["heap_peak_bytes"].get<double>() / kMegabyte;
        (offscreen ? figures.memoryOffscreen : figures.memoryHeadless) = memory;
    }
}

// The child runs come first because they need nothing loaded here; if the content then fails to
// load, their figures are still returned. Progress lines are flushed with std::endl so that each
// shows before the long work it announces.
BenchFigures MeasureBench(const BenchSettings& settings, std::ostream& progress)
{
    BenchFigures figures;
    progress << "bench: " << settings.matches << " headless bot matches (seed " << settings.seed << ")"
             << std::endl;
    MeasureMatches(settings, figures);
    progress << "bench: boot to a ready level, " << settings.bootRuns << " fresh processes each" << std::endl;
    MeasureBoot(settings, figures);
    progress << "bench: memory of offscreen and headless bot matches" << std::endl;
    MeasureMemory(settings, figures);

    auto content = GameContent::Load(settings.contentFolder);
    auto templates = TemplateLibrary::LoadFolder(settings.contentFolder / "templates");
    if (!content || !templates)
    {
        figures.problems.push_back("content: " + settings.contentFolder.string() + " does not load");
        return figures;
    }
    // Component types and materials have to be registered before the first level is instantiated
    // by the measures below.
    RegisterGameComponents();
    content->RegisterMaterials();
    // Keeps the log lines of the levels run in this process from mixing with the progress output.
    // It is turned on again once both measures are done.
    Log::SetEcho(false);
    progress << "bench: physics on " << settings.physicsLevel << ", the game's world and bare Bullet"
             << std::endl;
    MeasurePhysics(settings, *content, *templates, figures);
    progress << "bench: opponent plans" << std::endl;
    MeasurePlans(settings, *content, *templates, figures);
    Log::SetEcho(true);
    return figures;
}

namespace
{
// A figure that was not measured becomes null, so its key stays in the output and a reader can
// tell it from a real zero.
nlohmann::ordered_json Optional(const std::optional<double>& value)
{
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}

nlohmann::ordered_json PhysicsJson(const std::optional<BenchPhysicsState>& state)
{
    if (!state)
    {
        return nullptr;
    }
    return {
        {"game_us", state->gameMicroseconds},
        {"bare_us", state->bareMicroseconds},
        {"ratio", state->bareMicroseconds > 0.0 ? state->gameMicroseconds / state->bareMicroseconds : 0.0},
        {"game_awake", state->gameAwake},
        {"bare_awake", state->bareAwake}};
}

nlohmann::ordered_json MemoryJson(const std::optional<BenchMemory>& memory)
{
    if (!memory)
    {
        return nullptr;
    }
    return {{"peak_rss_mb", memory->peakResidentMegabytes}, {"heap_peak_mb", memory->heapPeakMegabytes}};
}

std::string Number(const std::optional<double>& value, const char* format)
{
    if (!value)
    {
        return "n/a";
    }
    char text[64];
    std::snprintf(text, sizeof text, format, *value);
    return text;
}
} // namespace

// The keys come out in the order they are set here, because ordered_json keeps insertion order.
// Every section is present whatever failed, with null for missing figures and the reasons in
// "problems".
nlohmann::ordered_json BenchJson(const BenchSettings& settings, const BenchFigures& f)
{
    nlohmann::ordered_json json;
    json["event"] = "bench_report";
    json["seed"] = settings.seed;
    json["match"] = {{"matches", f.matches},
                     {"game_seconds", Optional(f.matchGameSeconds)},
                     {"wall_seconds", Optional(f.matchWallSeconds)},
                     {"process_cpu_seconds", Optional(f.matchCpuSeconds)},
                     {"speed_by_cpu", Optional(f.matchSpeedByCpu)},
                     {"speed", Optional(f.matchSpeed)}};
    json["physics"] = {{"level", settings.physicsLevel},
                       {"discs", f.physicsDiscs},
                       {"no_disc_awake", PhysicsJson(f.physicsResting)},
                       {"discs_sliding", PhysicsJson(f.physicsSliding)},
                       {"a_throw", PhysicsJson(f.physicsThrow)},
                       {"throw_units",
                        {{"planned", Optional(f.physicsThrowPlanned)},
                         {"game", Optional(f.physicsThrowGame)},
                         {"bare", Optional(f.physicsThrowBare)}}}};
    json["plan"] = {{"plans", f.plans},
                    {"levels", f.planLevels},
                    {"p50_ms", Optional(f.planP50Ms)},
                    {"p99_ms", Optional(f.planP99Ms)},
                    {"max_ms", Optional(f.planMaxMs)}};
    json["frame"] = {{"frames", f.frames},
                     {"p50_ms", Optional(f.frameP50Ms)},
                     {"p99_ms", Optional(f.frameP99Ms)},
                     {"max_ms", Optional(f.frameMaxMs)}};
    for (auto [key, times] : {std::pair{"menu_frame", &f.menuFrames}, std::pair{"interface", &f.interfaceBuild}})
    {
        json[key] = {{"frames", times->count},
                     {"p50_ms", Optional(times->p50Ms)},
                     {"p99_ms", Optional(times->p99Ms)},
                     {"max_ms", Optional(times->maxMs)}};
    }
    json["boot"] = {{"offscreen_ms", Optional(f.bootOffscreenMs)},
                    {"headless_ms", Optional(f.bootHeadlessMs)}};
    json["memory"] = {{"offscreen", MemoryJson(f.memoryOffscreen)},
                      {"headless", MemoryJson(f.memoryHeadless)}};
    json["problems"] = f.problems;
    return json;
}

// Collects all rows first and prints them afterwards, because the column widths depend on the
// longest cell. The budgets are only text for the reader: nothing here compares a figure with
// them, and going over one does not change the exit code.
void PrintBenchTable(const BenchSettings& settings, const BenchFigures& f, std::ostream& out)
{
    struct Row
    {
        std::string figure;
        std::string value;
        std::string against;
        std::string budget;
    };
    std::vector<Row> rows;
    rows.push_back({"headless match speed (" + std::to_string(f.matches) + " bot matches, seed " +
                        std::to_string(settings.seed) + ")",
                    Number(f.matchSpeed, "%.0fx real time"),
                    f.matchGameSeconds && f.matchWallSeconds
                        ? Number(f.matchGameSeconds, "%.0f s game") + " in " +
                              Number(f.matchWallSeconds, "%.1f s") + " (" +
                              Number(f.matchCpuSeconds, "%.1f s CPU") + ", " +
                              Number(f.matchSpeedByCpu, "%.0fx by CPU") + ")"
                        : "",
                    ">= 500x"});
    auto physicsRow = [&](const std::string& name, const std::optional<BenchPhysicsState>& state)
    {
        // Starts as "n/a" so that a state that was not measured still has its row with the budget.
        Row row{"physics per fixed step, " + name, "n/a", "", "<= 1.5x bare"};
        if (state)
        {
            row.value = Number(state->gameMicroseconds, "%.1f us") + " (" + std::to_string(state->gameAwake) +
                        " awake)";
            row.against =
                "bare Bullet " + Number(state->bareMicroseconds, "%.1f us") + " (" +
                std::to_string(state->bareAwake) + " awake), " +
                Number(state->bareMicroseconds > 0.0
                           ? std::optional<double>(state->gameMicroseconds / state->bareMicroseconds)
                           : std::nullopt,
                       "%.1fx");
        }
        rows.push_back(row);
    };
    physicsRow("no disc awake", f.physicsResting);
    physicsRow("discs sliding", f.physicsSliding);
    physicsRow("a throw", f.physicsThrow);
    rows.push_back({"the measured throw travels (planned " + Number(f.physicsThrowPlanned, "%.0f") + ")",
                    Number(f.physicsThrowGame, "%.2f units"),
                    "bare Bullet " + Number(f.physicsThrowBare, "%.2f units"), "same board, same discs"});
    rows.push_back({"opponent plan p50 / p99 (" + std::to_string(f.plans) + " plans, " +
                        std::to_string(f.planLevels) + " levels)",
                    Number(f.planP50Ms, "%.2f") + " / " + Number(f.planP99Ms, "%.2f ms"),
                    "max " + Number(f.planMaxMs, "%.2f ms"), "p99 <= 0.3 ms"});
    rows.push_back({"CPU per match frame p50 / p99 / max (" + std::to_string(f.frames) + " frames)",
                    Number(f.frameP50Ms, "%.3f") + " / " + Number(f.frameP99Ms, "%.3f") + " / " +
                        Number(f.frameMaxMs, "%.2f ms"),
                    "main thread CPU, headless: logic, physics, UI", "p99 <= 0.5, max <= 2 ms"});
    auto frameRow = [&](const std::string& name, const BenchFrameTimes& times, const std::string& note,
                        const std::string& budget)
    {
        rows.push_back({name + " p50 / p99 / max (" + std::to_string(times.count) + " frames)",
                        Number(times.p50Ms, "%.3f") + " / " + Number(times.p99Ms, "%.3f") + " / " +
                            Number(times.maxMs, "%.2f ms"),
                        note, budget});
    };
    frameRow("CPU per menu frame", f.menuFrames, "the same run, on the main menu", "p99 <= 0.5, max <= 2 ms");
    frameRow("interface meshes per frame", f.interfaceBuild,
             "screen canvases built as for drawing, inside the frames above", "a share of the frame");
    rows.push_back({"boot to a ready level, offscreen / headless",
                    Number(f.bootOffscreenMs, "%.0f") + " / " + Number(f.bootHeadlessMs, "%.0f ms"),
                    "median of " + std::to_string(settings.bootRuns) + " fresh processes",
                    "<= 500 / <= 100 ms"});
    auto memoryRow =
        [&](const std::string& name, const std::optional<BenchMemory>& memory, const std::string& budget)
    {
        rows.push_back({"peak RSS / heap peak, " + name,
                        memory ? Number(memory->peakResidentMegabytes, "%.0f") + " / " +
                                     Number(memory->heapPeakMegabytes, "%.0f MB")
                               : "n/a",
                        std::to_string(settings.memoryMatches) + " bot match, own accounting", budget});
    };
    memoryRow("offscreen", f.memoryOffscreen, "<= 180 / <= 80 MB");
    memoryRow("headless", f.memoryHeadless, "");

    // Starts with the lengths of the four headings, so that a column is never narrower than its
    // title.
    std::size_t widths[4] = {6, 5, 7, 6};
    for (const Row& row : rows)
    {
        widths[0] = std::max(widths[0], row.figure.size());
        widths[1] = std::max(widths[1], row.value.size());
        widths[2] = std::max(widths[2], row.against.size());
        widths[3] = std::max(widths[3], row.budget.size());
    }
    // Pads each cell to its column's width plus two spaces; the last column needs none. The
    // subtraction is unsigned, so each width must already be at least as long as the cell, which
    // is why the loop above covers every row before the first line is printed.
    auto line = [&](const std::string& a, const std::string& b, const std::string& c, const std::string& d)
    {
        out << a << std::string(widths[0] - a.size() + 2, ' ') << b
            << std::string(widths[1] - b.size() + 2, ' ') << c << std::string(widths[2] - c.size() + 2, ' ')
            << d << "\n";
    };
    line("figure", "value", "against", "budget");
    line(std::string(widths[0], '-'), std::string(widths[1], '-'), std::string(widths[2], '-'),
         std::string(widths[3], '-'));
    for (const Row& row : rows)
    {
        line(row.figure, row.value, row.against, row.budget);
    }
    for (const std::string& problem : f.problems)
    {
        out << "not measured: " << problem << "\n";
    }
    out.flush();
}

// Entry point of the report: prepares the settings, checks the content, measures, and prints.
// Returns kExitBadContent if the content does not load, kExitOk if the required figures are all
// there, and 1 otherwise.
int RunBenchReport(const GameOptions& options, const std::filesystem::path& contentFolder)
{
    BenchSettings settings;
    std::error_code ec;
    // The children must run this same binary, so its real path is read from the link. If that
    // fails, the link itself is used as the path.
    settings.executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
    {
        settings.executable = "/proc/self/exe";
    }
    // Made absolute because the path is handed to child processes and should not depend on a
    // working directory.
    settings.contentFolder = std::filesystem::absolute(contentFolder, ec);
    settings.seed = options.seed.value_or(1);
    // Loaded only to find bad content before the long child runs begin; the loaded object is
    // dropped after the check and MeasureBench loads its own.
    if (auto content = GameContent::Load(settings.contentFolder); !content)
    {
        std::cerr << "discduel: bad content: " << content.error().what() << "\n";
        return kExitBadContent;
    }
    const BenchFigures figures = MeasureBench(settings, std::cerr);
    // With JSON output the table moves to the error stream, where the progress lines go as well,
    // so that standard output carries only the JSON object and can be read by a program.
    std::ostream& table = options.logJson ? std::cerr : std::cout;
    PrintBenchTable(settings, figures, table);
    if (options.logJson)
    {
        std::cout << BenchJson(settings, figures).dump() << std::endl;
    }
    return figures.complete() ? kExitOk : 1;
}

} // namespace Corvel
