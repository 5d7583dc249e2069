/*
 * Switches one disc's particle spray on and off from the results that Dust::onCleanDust raises
 * after its wipes.
 */
#include "game/board/DustEffect.h"

#include "engine/core/FieldVisitor.h"
#include "engine/render/ParticleSystem.h"
#include "game/board/Dust.h"
#include "game/match/Disc.h"

namespace Corvel
{

void DustEffect::Fields(FieldVisitor& v)
{
    v("m_disc", m_disc);
    v("m_dustPs", m_dustPs);
}

void DustEffect::Awake()
{
    m_cleanDustSubscription =
        Dust::onCleanDust.Subscribe([this](bool enable, Disc& disc) { EnableDustEffect(enable, disc); });
}

void DustEffect::EnableDustEffect(bool enable, Disc& disc)
{
    // The event is static and carries the wipes of all discs, so they are told apart by address;
    // an unset m_disc matches none.
    if (m_disc.get() != &disc)
    {
        return;
    }
    ParticleSystem* dust = m_dustPs.get();
    if (dust == nullptr)
    {
        return;
    }
    if (enable)
    {
        dust->Play(true);
    }
    else
    {
        dust->Stop(true, ParticleStopBehavior::StopEmitting);
    }
}

} // namespace Corvel
