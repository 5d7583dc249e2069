#pragma once

#include <glm/vec4.hpp>

#include "engine/core/AssetRef.h"
#include "engine/core/FieldVisitor.h"

namespace Corvel
{

/// The look and the points of one target rank.
struct TargetInfo
{
    glm::vec4 color{0.0f};       ///< zone fill; its alpha is replaced by the zone's opacity
    glm::vec4 borderColor{0.0f}; ///< zone border
    float score = 0.0f;          ///< points of a disc resting in a zone of this rank
    AssetRef textMaterial;       ///< font material of the zone's number
    AssetRef feedbackMaterial;   ///< material of the zone's hit overlay
    TemplateRef scoreContainer;  ///< label shown for a direct score of this rank

    void Fields(FieldVisitor& v)
    {
        v("color", color);
        v("borderColor", borderColor);
        v("score", score);
        v("textMaterial", textMaterial);
        v("feedbackMaterial", feedbackMaterial);
        v("scoreContainer", scoreContainer);
    }
};

} // namespace Corvel
