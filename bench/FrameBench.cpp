#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/boot/GameApp.h"
#include "game/match/GameManager.h"
#include "game/match/GameState.h"

using namespace Corvel;

namespace
{
const std::filesystem::path kContent = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";

/// Times whole frames from one frame's start (its input) to the next one's, for the frames that
/// begin while a match is being played, and splits each into its fixed steps (FixedUpdate and
/// the physics step), its logic (Start, Update, timed sequences, tweens, LateUpdate: the game,
/// the bot and the opponent's plan) and the rest (the end of the frame, destruction, input).
/// Joined last, so each of its calls comes after the other systems' of the same phase. Counts
/// the CPU time of the game's thread, so other work on the machine does not show as a slow frame.
class FrameTimer : public RuntimeSystem
{
public:
    /// The calling thread's CPU time.
    struct Clock
    {
        using duration = std::chrono::nanoseconds;
        using time_point = std::chrono::time_point<Clock, duration>;
        static time_point now()
        {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
        }
    };

    void OnInput() override
    {
        const Clock::time_point now = Clock::now();
        if (m_inMatch)
        {
            const Clock::time_point logicStart = m_steppedFixed ? m_fixedEnd : m_start;
            whole.push_back(Milliseconds(m_start, now));
            fixed.push_back(m_steppedFixed ? Milliseconds(m_start, m_fixedEnd) : 0.0);
            logic.push_back(Milliseconds(logicStart, m_lateEnd));
            rest.push_back(Milliseconds(m_lateEnd, now));
        }
        m_start = now;
        m_lateEnd = now;
        m_steppedFixed = false;
        const GameManager* manager = GameManager::Instance();
        m_inMatch = manager != nullptr && manager->gameState() == GameState::InGame;
    }
    void OnFixedStep(float) override
    {
        m_fixedEnd = Clock::now();
        m_steppedFixed = true;
    }
    void OnLateUpdate() override { m_lateEnd = Clock::now(); }

    std::vector<double> whole;
    std::vector<double> fixed;
    std::vector<double> logic;
    std::vector<double> rest;

private:
    static double Milliseconds(Clock::time_point from, Clock::time_point to)
    {
        return std::chrono::duration<double, std::milli>(to - from).count();
    }

    Clock::time_point m_start;
    Clock::time_point m_fixedEnd;
    Clock::time_point m_lateEnd;
    bool m_steppedFixed = false;
    bool m_inMatch = false;
};

double Percentile(std::vector<double> sorted, double share)
{
    if (sorted.empty())
    {
        return 0.0;
    }
    std::sort(sorted.begin(), sorted.end());
    const auto index = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

/// CPU per frame over whole bot matches run headless (no GPU): p50, p99, p99.9 and the longest
/// frame in milliseconds, and p99 and longest of each part of a frame. Argument 1 skips the
/// presentation nobody sees, as the headless game does; 0 runs particles, trails, dust, poses,
/// blends and label text as a rendered game would.
void MatchFrameCpu(benchmark::State& state)
{
    Log::SetEcho(false);
    FrameTimer timer;
    for (auto _ : state)
    {
        const auto data = std::filesystem::temp_directory_path() / "discduel-bench-frames";
        std::filesystem::remove_all(data);
        GameOptions options;
        options.headless = true;
        options.skipUnseenPresentation = state.range(0) != 0;
        options.autoplay = true;
        options.matches = 3;
        options.seed = 1;
        options.dataDir = data;
        options.contentDir = kContent;
        const Runtime* attached = nullptr;
        // The game makes its runtime inside RunGame: the timer joins it when the first level loads.
        Subscription join = GameManager::onLevelLoaded.Subscribe(
            [&]
            {
                Runtime& runtime = GameManager::Instance()->runtime();
                if (attached != &runtime)
                {
                    attached = &runtime;
                    runtime.AddSystem(timer);
                }
            });
        std::ostringstream captured;
        std::streambuf* previous = std::cout.rdbuf(captured.rdbuf());
        RunGame(options);
        std::cout.rdbuf(previous);
        std::filesystem::remove_all(data);
    }
    const auto& frames = timer.whole;
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["p50_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["p99.9_ms"] = Percentile(frames, 0.999);
    state.counters["max_ms"] = Percentile(frames, 1.0);
    state.counters["fixed_p99_ms"] = Percentile(timer.fixed, 0.99);
    state.counters["fixed_max_ms"] = Percentile(timer.fixed, 1.0);
    state.counters["logic_p99_ms"] = Percentile(timer.logic, 0.99);
    state.counters["logic_max_ms"] = Percentile(timer.logic, 1.0);
    state.counters["rest_p99_ms"] = Percentile(timer.rest, 0.99);
    state.counters["rest_max_ms"] = Percentile(timer.rest, 1.0);
    Log::SetEcho(true);
}
BENCHMARK(MatchFrameCpu)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

/// Something that changes every frame, as a spinning pickup or a blinking light does.
class Spinner : public Component
{
    CORVEL_COMPONENT(Spinner)
public:
    float angle = 0.0f;

protected:
    void Update() override { angle += 1.0f; }
};

/// Only set up once, as most of a level's components are (renderers, colliders, markers).
class Fixture : public Component
{
    CORVEL_COMPONENT(Fixture)
protected:
    void Start() override {}
};

/// The runtime's own cost of one frame over a level-sized scene: range(0) components of which
/// one in eight has an Update, the rest nothing to do each frame.
void RuntimeFrameOverhead(benchmark::State& state)
{
    Log::SetEcho(false);
    Runtime runtime;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
    {
        GameObject& object = runtime.CreateObject("Part");
        if (i % 8 == 0)
        {
            object.AddComponent<Spinner>();
        }
        else
        {
            object.AddComponent<Fixture>();
        }
    }
    runtime.Step(1.0f / 60.0f);
    for (auto _ : state)
    {
        runtime.Step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * count);
    Log::SetEcho(true);
}
BENCHMARK(RuntimeFrameOverhead)->Arg(400)->Unit(benchmark::kMicrosecond);
} // namespace
