#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Corvel
{

struct GameContent;
struct GameOptions;
class TemplateLibrary;

/// How much the speed report measures. The defaults make the full report (2 to 5 minutes on a
/// release build, by the machine's load); tests shrink every count.
struct BenchSettings
{
    std::filesystem::path executable = "/proc/self/exe"; ///< the game the child runs start
    std::filesystem::path contentFolder;
    std::uint32_t seed = 1;
    int matches = 20;       ///< headless bot matches for the match speed and the frame times
    int memoryMatches = 1;  ///< bot matches of each memory run
    int bootRuns = 3;       ///< fresh processes per boot figure; the median is shown
    int physicsSteps = 600; ///< fixed steps measured in each physics state
    int physicsSettleSteps = 300;
    std::string physicsLevel = "Classic_Level_12";
    std::vector<int> planLevels = {0, 3, 7, 11}; ///< level indices planned on, in every theme
    int plansPerLevel = 15;
};

/// One physics state: the game's world and a bare Bullet world of the same board and discs.
struct BenchPhysicsState
{
    double gameMicroseconds = 0.0; ///< the thread's CPU time per fixed step, mean
    double bareMicroseconds = 0.0;
    int gameAwake = 0; ///< discs awake at the first measured step (a throw: once thrown)
    int bareAwake = 0;
};

struct BenchMemory
{
    double peakResidentMegabytes = 0.0; ///< VmHWM at exit
    double heapPeakMegabytes = 0.0;     ///< malloc's bytes in use, highest at a frame's start
};

/// Every figure of the report; a figure that could not be measured stays empty and `problems` says why.
/// Quantiles of per-frame CPU times.
struct BenchFrameTimes
{
    long count = 0;
    std::optional<double> p50Ms;
    std::optional<double> p99Ms;
    std::optional<double> maxMs;
};

struct BenchFigures
{
    std::optional<double> matchGameSeconds;
    std::optional<double> matchWallSeconds;
    std::optional<double> matchCpuSeconds; ///< the whole child process, start-up included
    std::optional<double> matchSpeedByCpu; ///< game time per CPU time: the speed on an idle machine, about
    std::optional<double> matchSpeed;      ///< game time per wall time
    int matches = 0;

    std::optional<BenchPhysicsState> physicsResting; ///< discs at rest on the board
    std::optional<BenchPhysicsState> physicsSliding; ///< every disc thrown again and again
    std::optional<BenchPhysicsState> physicsThrow;   ///< one disc thrown, the others at rest
    int physicsDiscs = 0;
    /// How far the measured throw slid in each world (units), to show that both simulate the same.
    std::optional<double> physicsThrowPlanned;
    std::optional<double> physicsThrowGame;
    std::optional<double> physicsThrowBare;

    std::optional<double> planP50Ms; ///< the thread's CPU time of one plan
    std::optional<double> planP99Ms;
    std::optional<double> planMaxMs;
    int plans = 0;
    int planLevels = 0;

    std::optional<double> frameP50Ms;
    std::optional<double> frameP99Ms;
    std::optional<double> frameMaxMs;
    long frames = 0;
    /// Frames on the main menu of the same run (the bot looks at it before every match).
    BenchFrameTimes menuFrames;
    /// The screen's interface meshes built in each of the match and menu frames (inside their time).
    BenchFrameTimes interfaceBuild;

    std::optional<double> bootOffscreenMs;
    std::optional<double> bootHeadlessMs;

    std::optional<BenchMemory> memoryOffscreen;
    std::optional<BenchMemory> memoryHeadless;

    std::vector<std::string> problems;

    bool complete() const;
};

// The report's pieces; each fills its figures or adds a problem.

/// The game's physics world on a real level against bare Bullet with the same geometry, in three states.
void MeasurePhysics(const BenchSettings& settings, const GameContent& content,
                    const TemplateLibrary& templates, BenchFigures& figures);
/// The opponent's plans on the chosen levels of every theme.
void MeasurePlans(const BenchSettings& settings, const GameContent& content, const TemplateLibrary& templates,
                  BenchFigures& figures);
/// A headless bot match set in a child process: the match speed and the CPU per match frame.
void MeasureMatches(const BenchSettings& settings, BenchFigures& figures);
/// Fresh child processes, offscreen and headless, from their start to their first ready level.
void MeasureBoot(const BenchSettings& settings, BenchFigures& figures);
/// Bot matches in child processes, offscreen and headless, with their own memory accounting.
void MeasureMemory(const BenchSettings& settings, BenchFigures& figures);

/// Every piece, with a line on `progress` before each.
BenchFigures MeasureBench(const BenchSettings& settings, std::ostream& progress);

nlohmann::ordered_json BenchJson(const BenchSettings& settings, const BenchFigures& figures);
void PrintBenchTable(const BenchSettings& settings, const BenchFigures& figures, std::ostream& out);

/// `discduel --bench`: the table on stdout (with --log-json: one JSON line on stdout, the table on
/// stderr). Returns 0 when every figure was measured, 1 otherwise, 3 on bad content.
int RunBenchReport(const GameOptions& options, const std::filesystem::path& contentFolder);

} // namespace Corvel
