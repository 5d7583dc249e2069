/*
 * Times a TweenManager by itself, with no runtime or window, by calling Update with a fixed step
 * of 1/60 s. The tweens reach plain locals through captured references, so those locals must stay
 * in place for as long as updates run. Throughput is reported as iterations times the benchmark's
 * argument.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/tween/TweenManager.h"

using namespace Corvel;

namespace
{

/// One frame of many endless float tweens (UI pulses, blinking dots, bobbing indicators).
void TweenUpdateFloats(benchmark::State& state)
{
    TweenManager tweens;
    std::vector<float> values(static_cast<std::size_t>(state.range(0)), 0.0f);
    // The lambdas keep references to the elements, so the vector gets its full size first and must
    // not grow afterwards.
    for (float& v : values)
    {
        // Endless loops keep the number of live tweens constant, so iterations do like work. One
        // leg of 0.7 s takes about 42 updates.
        tweens.To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.7f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::InOutSine);
    }
    for (auto _ : state)
    {
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TweenUpdateFloats)->Arg(1000);

/// Short tweens made and finished every frame, with a completion callback each.
void TweenChurn(benchmark::State& state)
{
    TweenManager tweens;
    float value = 0.0f;
    int completed = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < state.range(0); ++i)
        {
            // 0.05 s spans about three updates, so an update finishes tweens begun in earlier
            // iterations while newer ones are still running.
            tweens.To([&value] { return value; }, [&value](float x) { value = x; }, 1.0f, 0.05f)
                .OnComplete([&completed] { ++completed; });
        }
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(completed);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TweenChurn)->Arg(100);

/// A looping sequence of punches and callbacks per item (score bounces).
void TweenSequenceUpdate(benchmark::State& state)
{
    TweenManager tweens;
    std::vector<glm::vec3> scales(static_cast<std::size_t>(state.range(0)), glm::vec3(1.0f));
    int calls = 0;
    for (glm::vec3& s : scales)
    {
        // One round is the 0.5 s punch, the callback, then a 0.2 s pause: 0.7 s, or about 42
        // updates per callback.
        Sequence sequence = tweens.CreateSequence();
        sequence
            .Append(tweens.Punch([&s] { return s; }, [&s](glm::vec3 v) { s = v; }, glm::vec3(0.3f), 0.5f, 3,
                                 0.3f))
            .AppendCallback([&calls] { ++calls; })
            .AppendInterval(0.2f)
            .SetLoops(-1);
    }
    for (auto _ : state)
    {
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TweenSequenceUpdate)->Arg(200);

} // namespace
