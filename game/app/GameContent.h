#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/ContentError.h"
#include "engine/render/Material.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/app/ShopConfig.h"

namespace Corvel
{

/// Everything the designer ships under the content folder, loaded and cross-checked:
///
///   config/GameConfig.json      the tuning record (groups application, ads, game, ui, meta, theme)
///   config/ShopConfig.json      the shop layout record
///   assets/GameAssets.json      the asset catalogue; "themes" lists theme record names
///   themes/NAME.json            one ThemeProfile; "unlockableContentInfoArray" lists skin category
///                               names in type order, "enemyDiscModel" is {"category": NAME, "index": i}
///   skins/NAME.json             one UnlockableContentInfo (a skin category and its items)
///   text/nicknames.txt          opponent nicknames, one per line; blank lines are ignored
///   materials/NAME.json         one Material named by its file stem (optional folder), drawn with a
///                               shader of the library, naming only painted textures (ThemeTextures);
///                               the themes' "skybox" and "planeMaterial" name them
///   templates/**/NAME.json      object templates, named by their file stem (unique over the folder)
///
/// Every template name a record uses must be one of the templates; every record a record names must
/// exist. The first fault found is returned with its file (relative to the content folder), its JSON
/// path and what was expected there.
struct GameContent
{
    std::filesystem::path directory;
    GameConfig config;
    GameAssets assets;
    ShopConfig shop;
    std::vector<std::string> nicknames;
    /// Sorted by name; the application registers them in the MaterialLibrary at start-up.
    std::vector<MaterialPtr> materials;
    /// Template name (file stem) to its file, for the template loader.
    std::map<std::string, std::filesystem::path> templates;

    static Result<GameContent> Load(const std::filesystem::path& contentDir);

    /// Puts `materials` in the MaterialLibrary (replacing what it held).
    void RegisterMaterials() const;
};

} // namespace Corvel
