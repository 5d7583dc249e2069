#include "game/boot/GameBoot.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/TemplateLibrary.h"
#include "game/ads/AdsAgentFactory.h"
#include "game/app/GameConfig.h"
#include "game/presentation/CatalogueIcons.h"

namespace Corvel
{

bool BootApplication(Runtime& runtime, const TemplateLibrary& templates, ApplicationReferences references)
{
    const ObjectTemplate* initScene = templates.Find(kInitScene);
    if (initScene == nullptr)
    {
        return false;
    }
    references.sceneLoader = [&runtime, &templates](const std::string& name)
    {
        runtime.ResetActiveScene(name);
        if (const ObjectTemplate* scene = templates.Find(name))
        {
            runtime.Instantiate(*scene);
        }
    };
    if (references.adsAgent == nullptr && references.gameConfig != nullptr &&
        references.gameConfig->application.enableAds)
    {
        // The application manager's one ads agent lives as long as the run.
        GameObject& holder = runtime.CreateObject("AdsAgent");
        runtime.DontDestroyOnLoad(holder);
        references.adsAgent = CreateAdsAgent(holder, references.gameConfig->adsAgent);
    }
    ApplicationManager::Bind(std::move(references));
    runtime.ResetActiveScene(kInitScene);
    runtime.Instantiate(*initScene);
    ApplicationManager::LoadScene(SceneName::MainScene);
    // The shop's icons are drawn from the models once, on the first drawn frame; they outlive
    // scene loads as textures, and the stager outlives them too so a reload never draws them twice.
    GameObject& icons = runtime.CreateObject("CatalogueIcons");
    runtime.DontDestroyOnLoad(icons);
    icons.AddComponent<CatalogueIcons>();
    return true;
}

ApplicationManager& CreateRecordsOnlyApplication(Runtime& runtime, GameConfig& config, GameAssets& assets,
                                                 GameDatas& datas)
{
    ApplicationReferences references;
    references.gameConfig = &config;
    references.gameAssets = &assets;
    references.gameDatas = &datas;
    ApplicationManager::Bind(std::move(references));
    return *runtime.CreateObject("ApplicationManager").AddComponent<ApplicationManager>();
}

} // namespace Corvel
