#include <benchmark/benchmark.h>

#include "BenchMatch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameContent.h"
#include "game/app/GameDatas.h"
#include "game/boot/GameApp.h"
#include "game/boot/GameBoot.h"
#include "game/boot/GameComponents.h"
#include "game/match/AI.h"
#include "game/match/Disc.h"

using namespace Corvel;

namespace
{
const std::filesystem::path kContent = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";

/// The `fraction` quantile of the samples (sorted in place), nearest rank.
double Quantile(std::vector<double>& samples, double fraction)
{
    if (samples.empty())
    {
        return 0.0;
    }
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(samples.size())));
    return samples[std::min(samples.size(), std::max<std::size_t>(rank, 1)) - 1];
}

/// This thread's processor time in milliseconds: on a busy machine, what the work itself cost.
double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

/// One opponent plan on the busiest classic level: the ray sweeps, the choice and the shot, with
/// the plan's p50 and p99 in milliseconds, of the wall clock and of this thread's processor time
/// (which other work on the machine does not inflate). With argument 1 every trace step casts its own ray
/// (the reference tracing), for comparison.
void AIPlanOnARealLevel(benchmark::State& state)
{
    Log::SetEcho(false);
    auto content = GameContent::Load(kContent);
    auto templates = TemplateLibrary::LoadFolder(kContent / "templates");
    content->RegisterMaterials();
    RegisterGameComponents();
    GameConfig config = content->config;
    GameAssets assets = content->assets;
    GameDatas datas;
    Runtime runtime;
    PhysicsWorld physics(runtime);
    const ScopedTemplates templatesCurrent(&templates.value());
    CreateRecordsOnlyApplication(runtime, config, assets, datas);
    GameObject& level = runtime.Instantiate(*templates->Find("Classic_Level_12"));
    GameObject& discObject = runtime.Instantiate(*templates->Find("EnemyDisc"), glm::vec3(0, 0, 1.5f),
                                                 glm::quat(1, 0, 0, 0), &level);
    for (int i = 0; i < 5; ++i)
    {
        runtime.Step(1.0f / 60.0f);
    }
    AI* ai = level.GetComponentInChildren<AI>();
    ai->traceByRecasting = state.range(0) != 0;
    Disc* disc = discObject.GetComponent<Disc>();
    std::vector<double> plans;
    std::vector<double> cpu;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadMilliseconds();
        benchmark::DoNotOptimize(ai->GetShootInfo(*disc, 10.0f, 5.0f));
        cpu.push_back(ThreadMilliseconds() - cpuStart);
        plans.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["p50_ms"] = Quantile(plans, 0.5);
    state.counters["p99_ms"] = Quantile(plans, 0.99);
    state.counters["cpu_p50_ms"] = Quantile(cpu, 0.5);
    state.counters["cpu_p99_ms"] = Quantile(cpu, 0.99);
    state.SetLabel(ai->traceByRecasting ? "one plan, a ray per trace step; a frame is 16.7 ms"
                                        : "one plan; a frame is 16.7 ms");
    Log::SetEcho(true);
}
BENCHMARK(AIPlanOnARealLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// A whole headless match with the bot, from start to outcome; reports simulated seconds per wall second.
void HeadlessMatch(benchmark::State& state)
{
    Log::SetEcho(false);
    double simulated = 0.0;
    double wall = 0.0;
    for (auto _ : state)
    {
        const auto data = std::filesystem::temp_directory_path() / "discduel-bench-match";
        std::string output;
        {
            CapturedOutput captured;
            RunGame(OneBotMatch(data, false));
            output = captured.text();
        }
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
        {
            if (line.find("\"summary\"") != std::string::npos)
            {
                const auto summary = nlohmann::json::parse(line);
                simulated += summary["simulated_seconds"].get<double>();
                wall += summary["wall_seconds"].get<double>();
            }
        }
        std::filesystem::remove_all(data);
    }
    state.counters["simulated_s_per_wall_s"] = wall > 0.0 ? simulated / wall : 0.0;
    Log::SetEcho(true);
}
BENCHMARK(HeadlessMatch)->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace
