#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/app/ThemeProfile.h"

namespace Corvel
{

/// Dresses the scene for the active theme whenever a level has loaded: the sky material and the
/// fog, then tells the theme's other listeners (the camera's sky scrolling, the ground plane).
class ThemeManager : public Component
{
    CORVEL_COMPONENT(ThemeManager)
public:
    /// Raised by SetupTheme with the theme it applied.
    static inline Event<const ThemeProfile&> onSetupTheme;

    /// Applies the active theme (GameAssets::theme) and raises onSetupTheme.
    void SetupTheme();
    /// Applies `theme`: sky from the material library, fog on or off and its colour. An unknown
    /// sky material is logged and the sky left as it was.
    static void ApplyTheme(const ThemeProfile& theme);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Subscription m_levelLoaded;
};

} // namespace Corvel
