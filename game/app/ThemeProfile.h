#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/AssetRef.h"
#include "engine/core/FieldVisitor.h"
#include "game/app/UnlockableContentInfo.h"
#include "game/app/UnlockableContentRef.h"

namespace Corvel
{

/// One visual theme: sky, fog and ground, the disc templates, its level list and its skin catalogue.
/// A profile owns its catalogue by value, so copies are independent and stay valid on their own.
struct ThemeProfile
{
    std::string name; ///< the record's name (its file stem); set by the loader, not a designer field

    AssetRef skybox;
    bool enableFog = false;
    glm::vec4 fogColor{0.0f, 0.0f, 0.0f, 1.0f}; ///< applied only when enableFog is on
    AssetRef planeMaterial;
    int planeSize = 0;        ///< side of the ground plane, units
    int planeSubdivision = 0; ///< cells per side of the ground plane
    float planeHeight = 0.0f; ///< world height of the ground plane
    AssetRef physicMaterial;
    TemplateRef playerDisc; ///< spawned for each player throw
    TemplateRef enemyDisc;  ///< spawned for each opponent throw
    /// The opponent's disc skin in the very first level: an item of this profile's own catalogue.
    /// The file names it by category record and index; see enemyDiscModel().
    UnlockableContentRef enemyDiscModelRef;
    float maximumShootDistance = 0.0f; ///< percent of the board length a full-power throw travels
    std::vector<TemplateRef> levels;
    /// The most levels a theme may list.
    static constexpr std::size_t kMaxLevels = 1000;
    /// Indexed by UnlockableContentType: entry t is the category of type t.
    std::vector<UnlockableContentInfo> unlockableContentInfoArray;

    /// The skin enemyDiscModelRef names, in this profile's catalogue; null when none is set.
    /// The pointer stays valid while this profile and its catalogue are alive and unchanged.
    const UnlockableContent* enemyDiscModel() const;

    /// Visits the fields held in the theme's own file, except the two references to other records
    /// (enemyDiscModel and unlockableContentInfoArray), which the content loader reads and resolves.
    void Fields(FieldVisitor& v);
};

} // namespace Corvel
