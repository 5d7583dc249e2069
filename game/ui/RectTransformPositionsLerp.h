#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Corvel
{

/// Glides a rectangle between designer-set anchored positions: each frame it closes a constant
/// share (`m_damp` per second) of the distance left, and snaps onto the target once it is within
/// `m_minOffsetToValidate`.
///   {"type": "RectTransformPositionsLerp", "m_rect": "Bar", "m_poses": [[0, 200], [0, -60]]}
class RectTransformPositionsLerp : public Component
{
    CORVEL_COMPONENT(RectTransformPositionsLerp)
public:
    static constexpr float kNoOffset = 999.0f;

    Ref<UI::RectTransform> m_rect;
    std::vector<glm::vec2> m_poses;
    float m_damp = 3.0f;                 ///< share of the remaining distance per second
    float m_minOffsetToValidate = 0.05f; ///< canvas units
    float m_currentOffset = kNoOffset;   ///< distance to the target at the last step
    int m_currentIndex = 0;
    bool m_isInLerp = false;

    void Fields(FieldVisitor& v) override;

    /// Glides to position `index`, or puts the rectangle there at once.
    void SetPos(int index, bool instant);

protected:
    void OnDisable() override;

private:
    Coroutine MoveCR();
    void PlaceOnTarget();
    bool HasPose(int index) const { return index >= 0 && index < static_cast<int>(m_poses.size()); }

    CoroutineHandle m_move;
};

} // namespace Corvel
