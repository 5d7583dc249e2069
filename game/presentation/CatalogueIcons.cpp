/*
 * Turns the themes' catalogues into texture names that draw themselves on demand. Start passes the
 * deduplicated list from AllItems to Promise, which registers one drawing callback under an item's
 * names and a lookup under its category's tab name. Nothing is rendered here; the callbacks find
 * the IconRenderer again when a name is first used.
 */
#include "game/presentation/CatalogueIcons.h"

#include <set>
#include <string>

#include "engine/core/GameObject.h"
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
    // Shared by all themes, so the first listing of a template wins: if one theme lists a and b
    // and the next b and c, the second keeps only c.
    std::set<std::string> seen;
    for (const ThemeProfile& theme : assets.themes)
    {
        for (const UnlockableContentInfo& category : theme.unlockableContentInfoArray)
        {
            // The copy keeps the category's other data, such as its tab icon, while its items are
            // filtered afresh.
            UnlockableContentInfo unseen = category;
            unseen.unlockableContentArray.clear();
            for (const UnlockableContent& item : category.unlockableContentArray)
            {
                if (!item.contentToLoad.empty() && seen.insert(item.contentToLoad.name).second)
                {
                    unseen.unlockableContentArray.push_back(item);
                }
            }
            // A category whose items were all listed earlier, or have no template, is left out.
            if (!unseen.unlockableContentArray.empty())
            {
                categories.push_back(std::move(unseen));
            }
        }
    }
    return categories;
}

std::size_t CatalogueIcons::Promise(IconRenderer& icons, const std::vector<UnlockableContentInfo>& categories)
{
    // Each icon is promised under its names and staged the first time one is asked for, so a run
    // draws (and holds a render target for) only the icons its screens show.
    std::size_t count = 0;
    for (const UnlockableContentInfo& category : categories)
    {
        for (const UnlockableContent& item : category.unlockableContentArray)
        {
            const TemplateRef model = item.contentToLoad;
            const std::string alias = item.icon.name;
            // Runs long after this loop, so it copies the model and alias and holds a reference to
            // the renderer's object; once that object or its renderer is gone it yields null.
            auto stage = [owner = icons.gameObject().ref(), model, alias]() -> TexturePtr
            {
                GameObject* object = owner.get();
                IconRenderer* renderer = object != nullptr ? object->GetComponent<IconRenderer>() : nullptr;
                return renderer != nullptr ? renderer->Render(model, alias) : nullptr;
            };
            TextureLibrary::RegisterOnFirstUse(IconRenderer::IconName(model), stage);
            // An alias equal to the generated name is already covered by the registration above.
            if (!alias.empty() && alias != IconRenderer::IconName(model))
            {
                TextureLibrary::RegisterOnFirstUse(alias, stage);
            }
            // Counts items, not names: one with an alias still adds 1.
            ++count;
        }
        // A tab shows its category's first item.
        if (!category.tabIcon.empty() && !category.unlockableContentArray.empty() &&
            !category.unlockableContentArray.front().contentToLoad.empty())
        {
            const std::string first =
                IconRenderer::IconName(category.unlockableContentArray.front().contentToLoad);
            // The tab looks up the item's generated name when asked, so it needs no drawing
            // callback of its own.
            TextureLibrary::RegisterOnFirstUse(
                category.tabIcon.name, [first]() -> TexturePtr { return TextureLibrary::Find(first); });
        }
    }
    return count;
}

void CatalogueIcons::Start()
{
    const GameAssets* assets = ApplicationManager::assetsOrNull();
    // Without a render system or assets, promised() stays false.
    if (runtime().SystemOrNull<RenderSystem>() == nullptr || assets == nullptr)
    {
        return;
    }
    IconRenderer* icons = GetComponent<IconRenderer>();
    if (icons == nullptr)
    {
        icons = gameObject().AddComponent<IconRenderer>();
    }
    const std::size_t count = Promise(*icons, AllItems(*assets));
    m_promised = true;
    Log::Info("CatalogueIcons", "promised " + std::to_string(count) + " icons, drawn on first use");
}

} // namespace Corvel
