/*
 * Start builds an eased, looping rotation tween from the loaded fields, and OnDestroy kills it so
 * the endless loop cannot outlive its transform.
 */
#include "game/board/RotatingBar.h"

#include "engine/core/FieldVisitor.h"
#include "engine/tween/TransformTweens.h"

namespace Corvel
{

void RotatingBar::Fields(FieldVisitor& v)
{
    v("m_finalPos", m_finalPos);
    v("m_movingSpeed", m_movingSpeed);
}

void RotatingBar::Start()
{
    // Yoyo replays each sweep backwards, so at 2 s per sweep a full cycle takes 4 s.
    m_tween = DORotate(transform(), m_finalPos, m_movingSpeed, RotateMode::Fast)
                  .SetEase(Ease::InOutSine)
                  .SetLoops(-1, LoopType::Yoyo);
}

void RotatingBar::OnDestroy()
{
    m_tween.Kill();
}

} // namespace Corvel
