#include <benchmark/benchmark.h>

#include "BenchWindow.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/platform/Device.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/RenderSystem.h"
#include "game/app/GameBoot.h"
#include "game/app/GameComponents.h"
#include "game/app/GameContent.h"
#include "game/app/GameDatas.h"
#include "game/presentation/CatalogueIcons.h"
#include "game/presentation/IconRenderer.h"
#include "game/presentation/SkinTextures.h"
#include "game/presentation/ThemeTextures.h"

using namespace Corvel;

namespace
{
const std::filesystem::path kContent = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";

/// What drawing every icon of the shop at once costs: every catalogue item staged, drawn into its
/// 256 x 256 target in one frame (with the phone-sized screen), and taken down.
void RenderCatalogueIcons(benchmark::State& state)
{
    auto window = OpenBenchWindow(state);
    if (!window)
    {
        return;
    }
    auto content = GameContent::Load(kContent);
    auto templates = TemplateLibrary::LoadFolder(kContent / "templates");
    RegisterGameComponents();
    content->RegisterMaterials();
    SkinTextures::RegisterAll();
    GameConfig config = content->config;
    GameAssets assets = content->assets;
    GameDatas datas;
    {
        Runtime runtime;
        TemplateLibrary::SetCurrent(&templates.value());
        CreateRecordsOnlyApplication(runtime, config, assets, datas);
        auto* icons = runtime.CreateObject("Icons").AddComponent<IconRenderer>();
        const auto categories = CatalogueIcons::AllItems(assets);
        Device::SetScreenSize(540, 960);
        RenderSystem render(runtime);
        render.SetPresentToWindow(false);
        runtime.Step(1.0f / 60.0f);
        for (auto _ : state)
        {
            icons->RenderCatalogue(categories);
            runtime.Step(1.0f / 60.0f);
            render.ReadPixel(270, 480); // waits for the GPU to finish the frame
            runtime.Step(1.0f / 60.0f); // the stages are destroyed
        }
        std::size_t count = 0;
        for (const UnlockableContentInfo& category : categories)
        {
            count += category.unlockableContentArray.size();
        }
        state.counters["icons"] = double(count);
        TemplateLibrary::SetCurrent(nullptr);
    }
}
BENCHMARK(RenderCatalogueIcons)->Unit(benchmark::kMillisecond);

/// What a screen pays the first time it shows one catalogue icon: the promised name asked for,
/// the model staged, drawn into its target in the next frame and taken down.
void DrawOneIconOnFirstUse(benchmark::State& state)
{
    auto window = OpenBenchWindow(state);
    if (!window)
    {
        return;
    }
    auto content = GameContent::Load(kContent);
    auto templates = TemplateLibrary::LoadFolder(kContent / "templates");
    RegisterGameComponents();
    content->RegisterMaterials();
    SkinTextures::RegisterAll();
    GameConfig config = content->config;
    GameAssets assets = content->assets;
    GameDatas datas;
    {
        Runtime runtime;
        TemplateLibrary::SetCurrent(&templates.value());
        CreateRecordsOnlyApplication(runtime, config, assets, datas);
        auto* icons = runtime.CreateObject("Icons").AddComponent<IconRenderer>();
        const auto categories = CatalogueIcons::AllItems(assets);
        const UnlockableContent& item = categories.front().unlockableContentArray.front();
        Device::SetScreenSize(540, 960);
        RenderSystem render(runtime);
        render.SetPresentToWindow(false);
        runtime.Step(1.0f / 60.0f);
        for (auto _ : state)
        {
            CatalogueIcons::Promise(*icons, categories);
            benchmark::DoNotOptimize(TextureLibrary::Find(IconRenderer::IconName(item.contentToLoad)));
            runtime.Step(1.0f / 60.0f);
            render.ReadPixel(270, 480); // waits for the GPU to finish the frame
            runtime.Step(1.0f / 60.0f); // the stage is destroyed
            state.PauseTiming();
            TextureLibrary::Clear();
            ThemeTextures::Generate();
            SkinTextures::RegisterAll();
            state.ResumeTiming();
        }
        TemplateLibrary::SetCurrent(nullptr);
    }
}
BENCHMARK(DrawOneIconOnFirstUse)->Unit(benchmark::kMillisecond);

} // namespace
