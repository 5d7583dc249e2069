#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Corvel
{

class Disc;
class ParticleSystem;

/// A disc's dust spray: it plays while the disc ploughs into untouched dust and stops emitting
/// (letting live particles finish) while the disc slides over ground already wiped.
class DustEffect : public Component
{
    CORVEL_COMPONENT(DustEffect)
public:
    Ref<Disc> m_disc;
    Ref<ParticleSystem> m_dustPs;

    void Fields(FieldVisitor& v) override;

    /// Follows a wipe result; results for other discs are ignored.
    void EnableDustEffect(bool enable, Disc& disc);

protected:
    void Awake() override;

private:
    Subscription m_cleanDustSubscription;
};

} // namespace Corvel
