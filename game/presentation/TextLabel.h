#pragma once

#include "engine/core/AssetRef.h"
#include "engine/ui/Text.h"

namespace Corvel
{

/// A line of text shown in the world (score labels, zone numbers): an interface label on a world
/// canvas. Without a canvas above it the label makes its own object a world canvas, so one canvas
/// unit is one unit of the object's space (`fontSize` 1.2 on an unscaled zone number is 1.2 world
/// units; under the score feedback's 0.01 scale, 96 is 0.96). The text sits centred on the object's
/// origin, facing along its -z, and fades with the fade groups above it. Hidden by deactivating its
/// object.
class TextLabel : public UI::Text
{
    CORVEL_COMPONENT(TextLabel)
public:
    TextLabel();

    /// The look of the zone numbers by rank: a material of the library whose "_Color" tints the text.
    AssetRef fontMaterial;

    void Fields(FieldVisitor& v) override;
    void Populate(UI::UIMeshBuilder& builder, const glm::vec4& color) override;

protected:
    void Awake() override;
};

} // namespace Corvel
