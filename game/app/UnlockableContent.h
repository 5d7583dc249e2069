#pragma once

#include "engine/core/AssetRef.h"
#include "engine/core/FieldVisitor.h"
#include "game/app/ClaimType.h"
#include "game/app/UnlockableContentType.h"

namespace Corvel
{

/// One skin. Its identity in the save record is its index in its category's item list.
struct UnlockableContent
{
    /// Always the type of the category that holds the item: the loader overwrites what the file says.
    UnlockableContentType unlockableContentType = UnlockableContentType::CHARACTER;
    ClaimType claimType = ClaimType::Shop;
    AssetRef icon;             ///< image shown on buttons and rewards
    TemplateRef contentToLoad; ///< the model instantiated to show the skin

    void Fields(FieldVisitor& v)
    {
        v("unlockableContentType", unlockableContentType);
        v("claimType", claimType);
        v("icon", icon);
        v("contentToLoad", contentToLoad);
    }
};

} // namespace Corvel
