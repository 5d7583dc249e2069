#pragma once

#include <glm/vec4.hpp>

#include "engine/core/AssetRef.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace Corvel::UI
{

/// A texture (a generated one or a camera's render target) over the rectangle, showing the part
/// `uvRect` (x, y, width, height in texture fractions; beyond 0..1 it repeats or clamps).
class RawImage : public Graphic
{
    CORVEL_COMPONENT(RawImage)
public:
    /// The texture by name (TextureLibrary); `texture` is set from it when empty.
    AssetRef textureName;
    TexturePtr texture;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void Fields(FieldVisitor& v) override;
    void Populate(UIMeshBuilder& builder, const glm::vec4& color) override;

protected:
    void Awake() override;
};

} // namespace Corvel::UI
