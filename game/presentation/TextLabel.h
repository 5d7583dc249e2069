#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"

namespace Corvel
{

/// A line of text shown in the world (score labels, zone numbers). It holds what is shown; the
/// text renderer draws it. Hidden by deactivating its object.
class TextLabel : public Component
{
    CORVEL_COMPONENT(TextLabel)
public:
    std::string text;
    glm::vec4 color{1.0f};
    float fontSize = 36.0f; ///< canvas units
    AssetRef fontMaterial;  ///< empty: the default font material

    void Fields(FieldVisitor& v) override;
};

} // namespace Corvel
