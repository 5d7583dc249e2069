/*
 * Times building the game's sounds by name: the whole name list per iteration in one benchmark,
 * the single entry "Music" in the other.
 */
#include <benchmark/benchmark.h>

#include "game/presentation/GameSounds.h"

namespace
{

/// Every sound of the game made from scratch, as at start-up.
void BM_GameSoundsBuildAll(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (std::string_view name : Corvel::GameSounds::kNames)
        {
            // The result is otherwise unused, so DoNotOptimize keeps the compiler from discarding
            // the work being timed.
            benchmark::DoNotOptimize(Corvel::GameSounds::Build(name));
        }
    }
}
BENCHMARK(BM_GameSoundsBuildAll)->Unit(benchmark::kMillisecond);

void BM_GameSoundsBuildMusic(benchmark::State& state)
{
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Corvel::GameSounds::Build("Music"));
    }
}
BENCHMARK(BM_GameSoundsBuildMusic)->Unit(benchmark::kMillisecond);

} // namespace
