#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"

namespace Corvel
{

/// Fades everything under its object together: the drawn alpha of the subtree is multiplied by
/// `alpha` (0 transparent, 1 opaque).
class WorldFadeGroup : public Component
{
    CORVEL_COMPONENT(WorldFadeGroup)
public:
    float alpha = 1.0f;

    void Fields(FieldVisitor& v) override { v("alpha", alpha); }
};

} // namespace Corvel
