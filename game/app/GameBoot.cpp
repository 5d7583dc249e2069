/*
 * Starts the application inside a runtime, either by loading its first scenes or with the data
 * records alone. The references are bound before the manager is created, and in a full boot the
 * scene loader is bound with them because MainScene is loaded through it.
 */
#include "game/app/GameBoot.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/TemplateLibrary.h"

namespace Corvel
{

bool BootApplication(Runtime& runtime, const TemplateLibrary& templates, ApplicationReferences references)
{
    const ObjectTemplate* initScene = templates.Find(kInitScene);
    if (initScene == nullptr)
    {
        return false;
    }
    // Keeps references to the runtime and templates, so both must outlive its use. A name without
    // a template leaves an empty active scene.
    references.sceneLoader = [&runtime, &templates](const std::string& name)
    {
        runtime.ResetActiveScene(name);
        if (const ObjectTemplate* scene = templates.Find(name))
        {
            runtime.Instantiate(*scene);
        }
    };
    ApplicationManager::Bind(std::move(references));
    runtime.ResetActiveScene(kInitScene);
    runtime.Instantiate(*initScene);
    ApplicationManager::LoadScene(SceneName::MainScene);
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
