#pragma once

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

/// Which theme the game uses.
struct ThemeSettings
{
    /// Index into GameAssets.themes. -1 makes the `theme` lookup rotate with progress, but the level
    /// list, the skin catalogue and the disc templates always come from this index, so the content
    /// loader accepts only a valid theme index.
    int selectedTheme = -1;
    int levelCountBeforeNewTheme = 1; ///< levels completed per theme step while rotating

    void Fields(FieldVisitor& v)
    {
        v("selectedTheme", selectedTheme);
        v("levelCountBeforeNewTheme", levelCountBeforeNewTheme);
    }
};

} // namespace Corvel
