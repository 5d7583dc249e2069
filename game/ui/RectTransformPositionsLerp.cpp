/*
 * Moves a rectangle towards one of its listed positions, fast at first and slower as it nears.
 * SetPos picks the target and at most starts one MoveCR, which reads m_currentIndex anew each
 * frame, so a new target bends the running glide instead of starting another. An instant move, a
 * finished glide and a disable all end in PlaceOnTarget, which sets the exact position.
 */
#include "game/ui/RectTransformPositionsLerp.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RefField.h"
#include "engine/core/Time.h"

namespace Corvel
{

void RectTransformPositionsLerp::Fields(FieldVisitor& v)
{
    v("m_rect", m_rect);
    v("m_poses", m_poses);
    v("m_damp", m_damp);
    v("m_minOffsetToValidate", m_minOffsetToValidate);
    v("m_currentOffset", m_currentOffset);
    v("m_currentIndex", m_currentIndex);
    v("m_isInLerp", m_isInLerp);
    v.Limit("m_damp", m_damp, 0, 1000);
    v.Limit("m_minOffsetToValidate", m_minOffsetToValidate, 0, 1e6);
}

void RectTransformPositionsLerp::SetPos(int index, bool instant)
{
    if (!HasPose(index))
    {
        Log::Error("RectTransformPositionsLerp",
                   gameObject().name() + ": no position " + std::to_string(index));
        return;
    }
    if (instant)
    {
        // The running glide must stop first, or it would go on writing the position.
        StopCoroutine(m_move);
        m_move = {};
        m_currentOffset = kNoOffset;
        m_currentIndex = index;
        m_isInLerp = false;
        PlaceOnTarget();
        return;
    }
    // While the object is inactive a glide request is dropped and the index stays as it was; an
    // instant one still works.
    if (index == m_currentIndex || !gameObject().activeInHierarchy())
    {
        return;
    }
    // A large offset keeps the loop in MoveCR going for the new target, even if the old one was
    // nearly reached.
    m_currentOffset = kNoOffset;
    m_currentIndex = index;
    if (!m_isInLerp)
    {
        m_move = StartCoroutine(MoveCR());
    }
}

Coroutine RectTransformPositionsLerp::MoveCR()
{
    m_isInLerp = true;
    while (m_currentOffset > m_minOffsetToValidate)
    {
        UI::RectTransform* rect = m_rect.get();
        if (rect == nullptr)
        {
            break;
        }
        const glm::vec2 target = m_poses[static_cast<std::size_t>(m_currentIndex)];
        // Measured before this frame's step, so the loop ends one frame after the rectangle comes
        // within the limit.
        m_currentOffset = glm::distance(rect->anchoredPosition, target);
        // With m_damp 3 and a frame of 1/60 s the share is 0.05: 100 units left become 95. The cap
        // at 1 stops a long frame from overshooting.
        const float share = std::clamp(m_damp * Time::deltaTime, 0.0f, 1.0f);
        rect->anchoredPosition += (target - rect->anchoredPosition) * share;
        co_await NextFrame();
    }
    m_isInLerp = false;
    m_move = {};
    PlaceOnTarget();
}

void RectTransformPositionsLerp::PlaceOnTarget()
{
    if (UI::RectTransform* rect = m_rect.get(); rect != nullptr && HasPose(m_currentIndex))
    {
        rect->anchoredPosition = m_poses[static_cast<std::size_t>(m_currentIndex)];
    }
}

void RectTransformPositionsLerp::OnDisable()
{
    StopCoroutine(m_move);
    m_move = {};
    // A glide cut short jumps to its target, so the rectangle is not left between two positions.
    if (m_isInLerp)
    {
        m_isInLerp = false;
        PlaceOnTarget();
    }
}

} // namespace Corvel
