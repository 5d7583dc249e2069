#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Device.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "game/app/GameBoot.h"
#include "game/app/GameComponents.h"
#include "game/app/GameContent.h"
#include "game/app/GameDatas.h"

using namespace Corvel;

namespace
{
const std::filesystem::path kContent = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";

/// One drawn frame of the busiest classic level at the phone's 540 x 960, seen from the main
/// camera's start pose, on whatever GL the machine has (llvmpipe without a display).
void RenderFrameOfALevel(benchmark::State& state)
{
    Log::SetEcho(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GlWindow::Settings settings;
    settings.vsync = false;
    auto window = GlWindow::Open(settings);
    if (!window)
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    auto content = GameContent::Load(kContent);
    auto templates = TemplateLibrary::LoadFolder(kContent / "templates");
    RegisterGameComponents();
    GameConfig config = content->config;
    GameAssets assets = content->assets;
    GameDatas datas;
    {
        Runtime runtime;
        PhysicsWorld physics(runtime);
        TemplateLibrary::SetCurrent(&templates.value());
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
        for (int i = 0; i < 5; ++i)
        {
            runtime.Step(1.0f / 60.0f);
        }
        for (auto _ : state)
        {
            runtime.Step(1.0f / 60.0f);
            render.ReadPixel(270, 480); // waits for the GPU to finish the frame
        }
        state.counters["draws"] = render.stats().drawCalls;
        TemplateLibrary::SetCurrent(nullptr);
    }
}
BENCHMARK(RenderFrameOfALevel)->Unit(benchmark::kMillisecond);

} // namespace
