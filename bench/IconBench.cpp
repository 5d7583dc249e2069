#include <benchmark/benchmark.h>

#include "BenchWindow.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/platform/Device.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/RenderSystem.h"
#include "game/app/GameContent.h"
#include "game/app/GameDatas.h"
#include "game/boot/GameBoot.h"
#include "game/boot/GameComponents.h"
#include "game/presentation/CatalogueIcons.h"
#include "game/presentation/IconRenderer.h"
#include "game/presentation/SkinTextures.h"
#include "game/presentation/ThemeTextures.h"

using namespace Corvel;

namespace
{
const std::filesystem::path kContent = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";

/// The shop's icons ready to draw: the shipped content loaded, the records-only application
/// running with an IconRenderer, a phone-sized screen and a render system, one frame stepped.
class IconScene
{
public:
    IconScene()
        : m_content(LoadContent()), m_templates(LoadTemplates()), m_config(m_content.config),
          m_assets(m_content.assets)
    {
        CreateRecordsOnlyApplication(m_runtime, m_config, m_assets, m_datas);
        icons = m_runtime.CreateObject("Icons").AddComponent<IconRenderer>();
        categories = CatalogueIcons::AllItems(m_assets);
        Device::SetScreenSize(540, 960);
        render = std::make_unique<RenderSystem>(m_runtime);
        render->SetPresentToWindow(false);
        Step();
    }
    ~IconScene() { render.reset(); }
    IconScene(const IconScene&) = delete;
    IconScene& operator=(const IconScene&) = delete;

    void Step() { m_runtime.Step(1.0f / 60.0f); }
    /// The next frame drawn and finished on the GPU, then the frame after it (stages taken down).
    void DrawAndTakeDown()
    {
        Step();
        render->ReadPixel(270, 480); // waits for the GPU to finish the frame
        Step();
    }

    IconRenderer* icons = nullptr;
    std::vector<UnlockableContentInfo> categories;
    std::unique_ptr<RenderSystem> render;

private:
    static GameContent LoadContent()
    {
        auto content = GameContent::Load(kContent);
        RegisterGameComponents();
        content->RegisterMaterials();
        SkinTextures::RegisterAll();
        return std::move(content.value());
    }
    static TemplateLibrary LoadTemplates()
    {
        return std::move(TemplateLibrary::LoadFolder(kContent / "templates").value());
    }

    GameContent m_content;
    TemplateLibrary m_templates;
    GameConfig m_config;
    GameAssets m_assets;
    GameDatas m_datas;
    Runtime m_runtime;
    ScopedTemplates m_templatesCurrent{&m_templates};
};

/// What drawing every icon of the shop at once costs: every catalogue item staged, drawn into its
/// 256 x 256 target in one frame (with the phone-sized screen), and taken down.
void RenderCatalogueIcons(benchmark::State& state)
{
    auto window = OpenBenchWindow(state);
    if (!window)
    {
        return;
    }
    IconScene scene;
    for (auto _ : state)
    {
        scene.icons->RenderCatalogue(scene.categories);
        scene.DrawAndTakeDown();
    }
    std::size_t count = 0;
    for (const UnlockableContentInfo& category : scene.categories)
    {
        count += category.unlockableContentArray.size();
    }
    state.counters["icons"] = double(count);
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
    IconScene scene;
    const UnlockableContent& item = scene.categories.front().unlockableContentArray.front();
    for (auto _ : state)
    {
        CatalogueIcons::Promise(*scene.icons, scene.categories);
        benchmark::DoNotOptimize(TextureLibrary::Find(IconRenderer::IconName(item.contentToLoad)));
        scene.DrawAndTakeDown();
        state.PauseTiming();
        TextureLibrary::Clear();
        ThemeTextures::Generate();
        SkinTextures::RegisterAll();
        state.ResumeTiming();
    }
}
BENCHMARK(DrawOneIconOnFirstUse)->Unit(benchmark::kMillisecond);

} // namespace
