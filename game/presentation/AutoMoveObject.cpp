/*
 * Loops one slide by letting each finished tween start the next: StartLeg snaps the moved object
 * to pose 0, slides it to pose 1 and is called again from the completion callback. m_currentPause
 * carries the wait between these calls, loaded by OnEnable and replaced by StartLeg once a leg has
 * used it.
 */
#include "game/presentation/AutoMoveObject.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace Corvel
{

void AutoMoveObject::Fields(FieldVisitor& v)
{
    v("m_delay", m_delay);
    v("m_pause", m_pause);
    v("m_duration", m_duration);
    v("m_ease", m_ease);
    v("m_target", m_target);
    v("m_localPoses", m_localPoses);
}

void AutoMoveObject::OnEnable()
{
    m_currentPause = m_delay;
    StartLeg();
}

void AutoMoveObject::OnDisable()
{
    m_tween.Pause();
}

void AutoMoveObject::OnDestroy()
{
    m_tween.Kill();
}

void AutoMoveObject::StartLeg()
{
    // After a disable the paused slide is still held; it has to go before a new one drives the
    // same transform.
    m_tween.Kill();
    m_tween = Tween{};
    if (m_localPoses.size() < 2)
    {
        Log::Warning("AutoMoveObject", gameObject().name() + ": m_localPoses needs two poses; nothing moves");
        return;
    }
    GameObject* target = m_target.get();
    Transform& moved = target != nullptr ? target->transform() : transform();
    moved.SetLocalPosition(m_localPoses[0]);
    m_tween = DOLocalMove(moved, m_localPoses[1], m_duration)
                  .SetDelay(m_currentPause)
                  .SetEase(m_ease)
                  .OnComplete(
                      [this]
                      {
                          // The finished slide is let go before the next leg starts.
                          m_tween = Tween{};
                          StartLeg();
                      });
    // With m_delay 2 and m_pause 0.5, the first leg waits 2 s and later ones 0.5 s.
    m_currentPause = m_pause;
}

} // namespace Corvel
