#pragma once

#include "engine/core/Component.h"

namespace Corvel::UI
{

/// Overrides the sizes a layout group reads from an element (values below 0 are left unset), or
/// takes the element out of its group's layout.
class LayoutElement : public Component
{
    CORVEL_COMPONENT(LayoutElement)
public:
    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f; ///< share of the space left over, relative to its neighbours
    float flexibleHeight = -1.0f;

    void Fields(FieldVisitor& v) override;
};

} // namespace Corvel::UI
