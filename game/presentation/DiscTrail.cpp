/*
 * Switches a trail on while its disc is in play, by polling the disc's state in Update and
 * comparing it with the last result in m_inPlay.
 */
#include "game/presentation/DiscTrail.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/render/TrailRenderer.h"
#include "game/match/Disc.h"

namespace Corvel
{

void DiscTrail::Fields(FieldVisitor& v)
{
    v("m_disc", m_disc);
    v("m_trail", m_trail);
}

void DiscTrail::Awake()
{
    if (!m_disc)
    {
        m_disc = Ref<Disc>(gameObject().GetComponentInParent<Disc>());
    }
    if (!m_trail)
    {
        m_trail = Ref<TrailRenderer>(GetComponent<TrailRenderer>());
    }
    if (TrailRenderer* trail = m_trail.get())
    {
        trail->emitting = false;
    }
}

void DiscTrail::Update()
{
    const Disc* disc = m_disc.get();
    TrailRenderer* trail = m_trail.get();
    if (disc == nullptr || trail == nullptr)
    {
        return;
    }
    const DiscState state = disc->State();
    // Relies on the order of DiscState: Shot and the values after it count as in play, except
    // Dead.
    const bool inPlay =
        static_cast<int>(state) >= static_cast<int>(DiscState::Shot) && state != DiscState::Dead;
    if (inPlay && !m_inPlay)
    {
        // Cleared only on entering play, so old points are not joined to the new path.
        trail->Clear();
    }
    m_inPlay = inPlay;
    trail->emitting = inPlay;
}

} // namespace Corvel
