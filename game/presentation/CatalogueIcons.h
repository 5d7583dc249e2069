#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "game/app/UnlockableContentInfo.h"

namespace Corvel
{

struct GameAssets;

/// Draws the skin catalogue's icons once, on its first frame, through the IconRenderer beside it
/// (added when missing): every item of every theme's catalogue, so a theme change finds its icons
/// ready. Does nothing without a render system (headless runs have no pictures to draw into).
class CatalogueIcons : public Component
{
    CORVEL_COMPONENT(CatalogueIcons)
public:
    /// The items of all themes' catalogues, each template once, in catalogue order.
    static std::vector<UnlockableContentInfo> AllItems(const GameAssets& assets);

    /// True once the icons have been staged.
    bool rendered() const { return m_rendered; }

protected:
    void Start() override;

private:
    bool m_rendered = false;
};

} // namespace Corvel
