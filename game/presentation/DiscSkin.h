#pragma once

#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "game/presentation/SurfaceMaterial.h"

namespace Corvel
{

/// Holds the visible model of a shot disc. The disc tints the model's surfaces (greys them out)
/// through `modelRenderers`: their material float "_Grayscale" goes from 0 (own colours) to 1.
class DiscSkin : public Component
{
    CORVEL_COMPONENT(DiscSkin)
public:
    static constexpr float kGrowDuration = 0.6f; ///< s, the pop-in of a new disc

    Ref<GameObject> model;
    std::vector<Ref<SurfaceMaterial>> modelRenderers;

    void Fields(FieldVisitor& v) override;

    /// Instantiates the skin's template under the disc and makes it the model; its first
    /// surface (on it or below it) becomes the one tinted surface. A missing template is logged
    /// and leaves the model unchanged.
    void SetSkinModel(const TemplateRef& skinTemplate);
    /// Pops the model in: its scale from 0 up to its current scale.
    void ScaleOutInit();
};

} // namespace Corvel
