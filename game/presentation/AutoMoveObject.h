#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

/// Moves a target back and forth for ever: it jumps to the first local pose and slides to the
/// second, waiting m_delay before the first leg and m_pause before each later one. Disabling
/// pauses the slide; enabling again starts over from the first pose after m_delay.
class AutoMoveObject : public Component
{
    CORVEL_COMPONENT(AutoMoveObject)
public:
    float m_delay = 0.0f;    ///< s before the first leg
    float m_pause = 0.0f;    ///< s before each later leg
    float m_duration = 0.5f; ///< s of one slide
    Ease m_ease = Ease::Linear;
    Ref<GameObject> m_target;            ///< the moved object; this object when unset
    std::vector<glm::vec3> m_localPoses; ///< [0] where a leg starts, [1] where it ends
    float m_currentPause = 0.0f;         ///< the wait before the coming leg

    void Fields(FieldVisitor& v) override;

    const Tween& tween() const { return m_tween; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void StartLeg();

    Tween m_tween;
};

} // namespace Corvel
