#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "game/app/UnlockableContentInfo.h"

namespace Corvel
{

struct GameAssets;
class IconRenderer;

/// Offers the skin catalogue's icons, on its first frame, through the IconRenderer beside it (added
/// when missing): every item of every theme's catalogue is registered in the TextureLibrary under
/// "Icon_<template>" and its own icon name, and drawn the first time either name is asked for, so a
/// theme change finds its icons too. Does nothing without a render system (headless runs have no
/// pictures to draw into).
class CatalogueIcons : public Component
{
    CORVEL_COMPONENT(CatalogueIcons)
public:
    /// The items of all themes' catalogues, each template once, in catalogue order.
    static std::vector<UnlockableContentInfo> AllItems(const GameAssets& assets);
    /// Registers every item's icon to be staged by `icons` the first time it is asked for (while
    /// `icons` lives); returns the items.
    static std::size_t Promise(IconRenderer& icons, const std::vector<UnlockableContentInfo>& categories);

    /// True once the icons have been offered.
    bool promised() const { return m_promised; }

protected:
    void Start() override;

private:
    bool m_promised = false;
};

} // namespace Corvel
