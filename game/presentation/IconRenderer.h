#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/render/Texture.h"
#include "game/app/UnlockableContentInfo.h"

namespace Corvel
{

class Camera;

/// Catalogue icons drawn from the models themselves: each requested template is instantiated far
/// from the play area on a layer of its own, framed by a camera that draws into a render target,
/// and the target is registered in the TextureLibrary as "Icon_<template name>" (and under the
/// catalogue's own icon name when it differs). The stage is taken down once a frame has been drawn
/// (the target keeps its pixels); without a renderer the textures stay empty.
class IconRenderer : public Component
{
    CORVEL_COMPONENT(IconRenderer)
public:
    static constexpr int kIconLayer = 30;         ///< drawn by the icon cameras only
    static constexpr float kStageSpacing = 50.0f; ///< world units between two staged models
    static constexpr float kFieldOfView = 30.0f;  ///< degrees
    /// Below the board, out of sight of the game's cameras.
    static constexpr glm::vec3 kStageOrigin{0.0f, -500.0f, 0.0f};

    int iconSize = 256; ///< pixels per side of an icon

    void Fields(FieldVisitor& v) override;

    /// Stages the template and returns its icon (registered at once, drawn by the next frame);
    /// null when there is no such template. `alias` also names the texture.
    TexturePtr Render(const TemplateRef& model, const std::string& alias = {});
    /// Every item of the categories, under "Icon_<template>" and the item's `icon` name.
    void RenderCatalogue(const std::vector<UnlockableContentInfo>& categories);
    /// Models staged and not yet taken down.
    int stagedCount() const { return int(m_staged.size()); }

    static std::string IconName(const TemplateRef& model) { return "Icon_" + model.name; }
    /// Places `camera` to frame everything drawn under `model`: figures from the front, flat
    /// models (disc skins) from above at an angle so their face shows.
    static void Frame(Camera& camera, const GameObject& model);

private:
    Coroutine TakeDownCR();

    std::vector<Ref<GameObject>> m_staged;
    int m_stagedTotal = 0;
    bool m_takingDown = false;
};

} // namespace Corvel
