#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/app/ThemeProfile.h"

namespace Corvel
{

/// Applies the theme of a loaded level and tells the theme's listeners.
class ThemeManager : public Component
{
    CORVEL_COMPONENT(ThemeManager)
public:
    static inline Event<const ThemeProfile&> onSetupTheme;
};

} // namespace Corvel
