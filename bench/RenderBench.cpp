#include <benchmark/benchmark.h>

#include "BenchMatch.h"
#include "BenchWindow.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Device.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "game/app/GameContent.h"
#include "game/app/GameDatas.h"
#include "game/boot/GameApp.h"
#include "game/boot/GameBoot.h"
#include "game/boot/GameComponents.h"
#include "game/match/Level.h"
#include "game/presentation/SkinTextures.h"

using namespace Corvel;

namespace
{
const std::filesystem::path kContent = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";

/// The process's peak resident set so far (VmHWM of /proc/self/status), in MB.
double PeakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
    {
        if (line.rfind("VmHWM:", 0) == 0)
        {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0.0;
}

/// Starts the peak resident set again from the current one (Linux: "5" to clear_refs).
void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

/// Bytes the allocator has handed out now (small blocks and mapped ones).
double HeapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

/// Samples the heap in use every millisecond on its own thread and keeps the highest figure.
class HeapPeakSampler
{
public:
    HeapPeakSampler()
        : m_thread(
              [this]
              {
                  while (!m_stop.load())
                  {
                      const double now = HeapMegabytes();
                      if (now > m_peak.load())
                      {
                          m_peak.store(now);
                      }
                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  }
              })
    {
    }
    ~HeapPeakSampler() { Stop(); }
    double Stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
        {
            m_thread.join();
        }
        return m_peak.load();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_peak{0.0};
    std::thread m_thread;
};

/// One drawn frame of the busiest classic level at the phone's 540 x 960, seen from the main
/// camera's start pose, with the level's world labels and any screen canvas it has (the render
/// system draws every canvas), on whatever GL the machine has (llvmpipe without a display). The level is
/// built from a fixed seed and stepped past the search for an opponent (both characters dressed,
/// as in a match), then the same frame is drawn on every iteration: how many frames the benchmark
/// runs never changes what it draws.
void RenderFrameOfALevel(benchmark::State& state)
{
    Random::SeedShared(1);
    auto window = OpenBenchWindow(state);
    if (!window)
    {
        return;
    }
    auto content = GameContent::Load(kContent);
    content->RegisterMaterials();
    SkinTextures::RegisterAll();
    auto templates = TemplateLibrary::LoadFolder(kContent / "templates");
    RegisterGameComponents();
    GameConfig config = content->config;
    GameAssets assets = content->assets;
    GameDatas datas;
    {
        Runtime runtime;
        PhysicsWorld physics(runtime);
        const ScopedTemplates templatesCurrent(&templates.value());
        CreateRecordsOnlyApplication(runtime, config, assets, datas);
        runtime.Instantiate(*templates->Find("Classic_Level_12"));
        GameObject& eye = runtime.CreateObject("Main Camera");
        eye.SetTag("MainCamera");
        eye.transform().SetPosition({0, 5, -7});
        eye.transform().SetEulerAngles({22, 0, 0});
        eye.AddComponent<Camera>();
        runtime.CreateObject("Sun").AddComponent<Light>()->transform().SetEulerAngles({50, -30, 0});
        Device::SetScreenSize(540, 960);
        RenderSystem render(runtime);
        constexpr float kFrame = 1.0f / 60.0f;
        const float settled = Level::kOpponentSearchSeconds + Level::kSearchOverlayFadeSeconds + 0.5f;
        for (int i = 0; i < static_cast<int>(settled / kFrame); ++i)
        {
            runtime.Step(kFrame);
        }
        for (auto _ : state)
        {
            render.OnRender();
            render.ReadPixel(270, 480); // waits for the GPU to finish the frame
        }
        state.counters["draws"] = render.stats().drawCalls;
    }
}
BENCHMARK(RenderFrameOfALevel)->Unit(benchmark::kMillisecond);

/// The memory of a whole offscreen bot match (boot, one match, the result panel), from the
/// process's own accounting: the peak resident set (VmHWM, Mesa's libraries and buffers included)
/// and the peak of the heap in use (sampled every millisecond). Run it alone
/// (--benchmark_filter=OffscreenMatchMemory): the resident peak is the process's.
void OffscreenMatchMemory(benchmark::State& state)
{
    Log::SetEcho(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    double residentPeak = 0.0;
    double heapPeak = 0.0;
    double heapBefore = 0.0;
    for (auto _ : state)
    {
        const auto data = std::filesystem::temp_directory_path() / "discduel-bench-memory";
        const GameOptions options = OneBotMatch(data, true);
        malloc_trim(0);
        ResetPeakResident();
        heapBefore = HeapMegabytes();
        {
            CapturedOutput captured;
            HeapPeakSampler sampler;
            RunGame(options);
            heapPeak = std::max(heapPeak, sampler.Stop());
        }
        residentPeak = std::max(residentPeak, PeakResidentMegabytes());
        std::filesystem::remove_all(data);
    }
    state.counters["peak_rss_MB"] = residentPeak;
    state.counters["heap_peak_MB"] = heapPeak;
    state.counters["heap_before_MB"] = heapBefore;
    Log::SetEcho(true);
}
BENCHMARK(OffscreenMatchMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

/// What a dressed level puts on screen: the sky, a lit board, 12 rounded discs, 40 props, five
/// target zones, with fog, at 540 x 960.
void RenderFrameOfABusyScene(benchmark::State& state)
{
    auto window = OpenBenchWindow(state);
    if (!window)
    {
        return;
    }
    Runtime runtime;
    auto add = [&](MeshPtr mesh, const char* shader, const glm::vec4& color, const glm::vec3& at)
    {
        GameObject& object = runtime.CreateObject(shader);
        object.transform().SetPosition(at);
        object.AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
        auto material = std::make_shared<Material>(shader, shader);
        material->SetColor("_Color", color);
        object.AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    };
    RenderSettings::skybox = std::make_shared<Material>("Sky", "Sky");
    RenderSettings::fog = true;
    add(MeshPrimitives::RoundedBox({6, 0.4f, 24}, 0.15f), "Lit", {0.9f, 0.7f, 0.5f, 1}, {0, -0.2f, 10});
    MeshPtr disc = MeshPrimitives::BeveledCylinder(0.35f, 0.12f, 0.03f);
    for (int i = 0; i < 12; ++i)
    {
        add(disc, "Lit", {0.9f, 0.2f + 0.05f * i, 0.2f, 1}, {-2.5f + 0.45f * i, 0.06f, 2.0f + 1.3f * i});
    }
    MeshPtr prop = MeshPrimitives::Sphere(0.3f);
    for (int i = 0; i < 40; ++i)
    {
        add(prop, "Lit", {0.3f, 0.6f, 0.9f, 1}, {i % 2 == 0 ? -3.4f : 3.4f, 0.3f, 0.6f * i});
    }
    for (int i = 0; i < 5; ++i)
    {
        add(MeshPrimitives::Plane(4, 2), "TargetZone", {1, 1, 1, 0.6f}, {0, 0.01f, 10.0f + 2.5f * i});
    }
    GameObject& eye = runtime.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.transform().SetPosition({0, 5, -7});
    eye.transform().SetEulerAngles({22, 0, 0});
    eye.AddComponent<Camera>();
    runtime.CreateObject("Sun").AddComponent<Light>()->transform().SetEulerAngles({50, -30, 0});
    Device::SetScreenSize(540, 960);
    RenderSystem render(runtime);
    render.SetPresentToWindow(state.range(0) != 0);
    runtime.Step(1.0f / 60.0f);
    for (auto _ : state)
    {
        runtime.Step(1.0f / 60.0f);
        render.ReadPixel(270, 480); // waits for the GPU to finish the frame
    }
    state.counters["draws"] = render.stats().drawCalls;
    RenderSettings::Reset();
}
BENCHMARK(RenderFrameOfABusyScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond); // 1: shown in the window

} // namespace
