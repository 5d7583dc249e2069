/*
 * Resolves the enemy disc reference to an item in the unlockable content, and lists the theme's
 * fields with their limits. The lookup takes two steps, category and then item, and gives null
 * when the reference is empty or either position is out of range.
 */
#include "game/app/ThemeProfile.h"

#include "game/board/PlaneGenerator.h"

namespace Corvel
{

const UnlockableContent* ThemeProfile::enemyDiscModel() const
{
    if (enemyDiscModelRef.empty())
    {
        return nullptr;
    }
    const auto category = static_cast<std::size_t>(enemyDiscModelRef.type);
    if (category >= unlockableContentInfoArray.size())
    {
        return nullptr;
    }
    const auto& items = unlockableContentInfoArray[category].unlockableContentArray;
    // A negative index becomes a huge unsigned value here, so the single comparison below rejects
    // it too.
    const auto index = static_cast<std::size_t>(enemyDiscModelRef.index);
    return index < items.size() ? &items[index] : nullptr;
}

void ThemeProfile::Fields(FieldVisitor& v)
{
    v("skybox", skybox);
    v("enableFog", enableFog);
    v("fogColor", fogColor);
    v("planeMaterial", planeMaterial);
    v("planeSize", planeSize);
    v("planeSubdivision", planeSubdivision);
    v("planeHeight", planeHeight);
    v("physicMaterial", physicMaterial);
    v("playerDisc", playerDisc);
    v("enemyDisc", enemyDisc);
    v("maximumShootDistance", maximumShootDistance);
    v("levels", levels);
    // The limits follow the field visits so that they see values just read.
    v.Limit("planeSize", planeSize, 0, PlaneGenerator::kMaxSize);
    v.Limit("planeSubdivision", planeSubdivision, 1, PlaneGenerator::kMaxSubdivisions);
    v.LimitCount("levels", levels.size(), kMaxLevels);
}

} // namespace Corvel
