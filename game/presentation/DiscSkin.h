#pragma once

#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"

namespace Corvel
{

/// Holds the visible model of a shot disc. The disc tints the model's renderers (greys them out)
/// through `modelRenderers`: the float "_Grayscale" of their property blocks goes from 0 (own
/// colours) to 1, so the skin's shared materials stay untouched for the other discs.
class DiscSkin : public Component
{
    CORVEL_COMPONENT(DiscSkin)
public:
    static constexpr float kGrowDuration = 0.6f; ///< s, the pop-in of a new disc

    Ref<GameObject> model;
    std::vector<Ref<MeshRenderer>> modelRenderers;

    void Fields(FieldVisitor& v) override;

    /// Instantiates the skin's template under the disc and makes it the model; its renderers (on
    /// it and below it: body, rim, pattern) become the tinted ones. A missing template is logged
    /// and leaves the model unchanged.
    void SetSkinModel(const TemplateRef& skinTemplate);
    /// Pops the model in: its scale from 0 up to its current scale.
    void ScaleOutInit();
};

} // namespace Corvel
