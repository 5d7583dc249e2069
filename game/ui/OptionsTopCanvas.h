#pragma once

#include "engine/core/Ref.h"
#include "game/ui/AUITopCanvas.h"

namespace Corvel
{
class RectTransformPositionsLerp;
}

namespace Corvel::UI
{

/// The options bar: it glides between its hidden (index 0) and shown (index 1) positions.
class OptionsTopCanvas : public AUITopCanvas
{
    CORVEL_COMPONENT(OptionsTopCanvas)
public:
    static constexpr int kHiddenIndex = 0;
    static constexpr int kShownIndex = 1;

    Ref<RectTransformPositionsLerp> m_posLerp;

    void Fields(FieldVisitor& v) override;
    void SetVisible(bool visible) override;
};

} // namespace Corvel::UI
