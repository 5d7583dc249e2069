#include "game/presentation/CatalogueIcons.h"

#include <chrono>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/presentation/IconRenderer.h"

namespace Corvel
{

std::vector<UnlockableContentInfo> CatalogueIcons::AllItems(const GameAssets& assets)
{
    std::vector<UnlockableContentInfo> categories;
    std::set<std::string> seen;
    for (const ThemeProfile& theme : assets.themes)
    {
        for (const UnlockableContentInfo& category : theme.unlockableContentInfoArray)
        {
            UnlockableContentInfo unseen = category;
            unseen.unlockableContentArray.clear();
            for (const UnlockableContent& item : category.unlockableContentArray)
            {
                if (!item.contentToLoad.empty() && seen.insert(item.contentToLoad.name).second)
                {
                    unseen.unlockableContentArray.push_back(item);
                }
            }
            if (!unseen.unlockableContentArray.empty())
            {
                categories.push_back(std::move(unseen));
            }
        }
    }
    return categories;
}

void CatalogueIcons::Start()
{
    if (RenderSystem::Current() == nullptr || !ApplicationManager::isInitialized())
    {
        return;
    }
    IconRenderer* icons = GetComponent<IconRenderer>();
    if (icons == nullptr)
    {
        icons = gameObject().AddComponent<IconRenderer>();
    }
    // Staging is the CPU side of the cost; the cameras draw the icons in this frame's render.
    const auto start = std::chrono::steady_clock::now();
    const std::vector<UnlockableContentInfo> categories = AllItems(ApplicationManager::assets());
    icons->RenderCatalogue(categories);
    m_rendered = true;
    std::size_t count = 0;
    for (const UnlockableContentInfo& category : categories)
    {
        count += category.unlockableContentArray.size();
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Log::Info("CatalogueIcons",
              "staged " + std::to_string(count) + " icons in " + std::to_string(int(ms)) + " ms");
}

} // namespace Corvel
