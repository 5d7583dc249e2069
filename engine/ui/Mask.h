#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/ui/UIRect.h"

namespace Corvel::UI
{

/// Clips the elements below it to its rectangle: what lies outside is neither drawn nor touched.
/// The clip is the rectangle's bounds in canvas space (rotated masks clip to their bounding box).
class Mask : public Component
{
    CORVEL_COMPONENT(Mask)
public:
    /// Draw the mask's own graphic (false: it only clips).
    bool showMaskGraphic = true;

    void Fields(FieldVisitor& v) override;

    /// The rectangle in canvas space.
    UIRect canvasRect() const;

    /// The intersection of the masks above `object` (not its own), in canvas space; none when
    /// nothing clips it.
    static std::optional<UIRect> ClipOf(const GameObject& object);
};

} // namespace Corvel::UI
