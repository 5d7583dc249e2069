/*
 * Feeds the counters in two ways: SetVisible loads the stored totals at once before sliding, and
 * the subscriptions made in Start pass on each later total until OnDestroy. Access to the hard
 * counter mostly goes through hardCounter(), which gives null while that counter is switched off,
 * so one check covers both an unset and an unused counter.
 */
#include "game/ui/MoneyTopCanvas.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameDatas.h"
#include "game/ui/CurrencyCounter.h"

namespace Corvel::UI
{
namespace
{
constexpr const char* kFormat = "0";
}

void MoneyTopCanvas::Fields(FieldVisitor& v)
{
    AUITopCanvas::Fields(v);
    v("m_softCounter", m_softCounter);
    v("m_hardCounter", m_hardCounter);
}

CurrencyCounter* MoneyTopCanvas::hardCounter() const
{
    CurrencyCounter* counter = m_hardCounter.get();
    // activeSelf looks at the counter's own flag only, so a sleeping parent does not make the
    // counter count as unused.
    return counter != nullptr && counter->gameObject().activeSelf() ? counter : nullptr;
}

void MoneyTopCanvas::Awake()
{
    // The bar starts hidden, and the counters are put in the same state so that flag and display
    // agree.
    m_visible = false;
    if (CurrencyCounter* soft = m_softCounter.get())
    {
        soft->SetVisible(false, true);
    }
    if (CurrencyCounter* hard = hardCounter())
    {
        hard->SetVisible(false, true);
    }
}

void MoneyTopCanvas::Start()
{
    m_softChange = ApplicationManager::onSoftChange.Subscribe(
        [this](std::uint64_t total)
        {
            // The counter is fetched anew at each event, so an unset reference is simply skipped.
            if (CurrencyCounter* soft = m_softCounter.get())
            {
                soft->UpdateDisplay(total, "", -1.0f, true, kFormat);
            }
        });
    // Tested once: a hard counter activated after Start gets its total from SetVisible but no
    // change events.
    if (hardCounter() != nullptr)
    {
        m_hardChange = ApplicationManager::onHardChange.Subscribe(
            [this](std::uint64_t total)
            {
                if (CurrencyCounter* hard = m_hardCounter.get())
                {
                    hard->UpdateDisplay(total, "", -1.0f, true, kFormat);
                }
            });
    }
}

// The handlers capture this, so they must be dropped before the object goes away.
void MoneyTopCanvas::OnDestroy()
{
    m_softChange.Reset();
    m_hardChange.Reset();
}

void MoneyTopCanvas::SetVisible(bool visible)
{
    m_visible = visible;
    // Without loaded data the totals are left as they are, and the counters still slide.
    const GameDatas* datas = ApplicationManager::datasOrNull();
    if (CurrencyCounter* soft = m_softCounter.get())
    {
        if (datas != nullptr)
        {
            soft->SetCurrencyInstant(static_cast<float>(datas->softCurrency()), "", true, kFormat);
        }
        soft->SetVisible(visible, false);
    }
    if (CurrencyCounter* hard = hardCounter())
    {
        if (datas != nullptr)
        {
            hard->SetCurrencyInstant(static_cast<float>(datas->hardCurrency()), "", true, kFormat);
        }
        hard->SetVisible(visible, false);
    }
}

void MoneyTopCanvas::ShakeSoftDisplay()
{
    if (CurrencyCounter* soft = m_softCounter.get())
    {
        soft->ShakeFx();
    }
}

void MoneyTopCanvas::ShakeHardDisplay()
{
    if (CurrencyCounter* hard = hardCounter())
    {
        hard->ShakeFx();
    }
}

} // namespace Corvel::UI
