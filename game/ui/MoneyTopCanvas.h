#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/ui/AUITopCanvas.h"

namespace Corvel
{
class CurrencyCounter;
}

namespace Corvel::UI
{

/// The currency bar: counters that follow every change of the player's coins (the hard counter
/// only while its object is active) and slide in and out with the bar.
class MoneyTopCanvas : public AUITopCanvas
{
    CORVEL_COMPONENT(MoneyTopCanvas)
public:
    Ref<CurrencyCounter> m_softCounter;
    Ref<CurrencyCounter> m_hardCounter;

    void Fields(FieldVisitor& v) override;

    void SetVisible(bool visible) override;
    void ShakeSoftDisplay();
    void ShakeHardDisplay();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    /// The hard counter, when it takes part (its object is active).
    CurrencyCounter* hardCounter() const;

    Subscription m_softChange;
    Subscription m_hardChange;
};

} // namespace Corvel::UI
