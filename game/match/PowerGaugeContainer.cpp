#include "game/match/PowerGaugeContainer.h"

#include <cfenv>
#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/match/ControlDragShoot.h"

namespace Corvel
{

void PowerGaugeContainer::Fields(FieldVisitor& v)
{
    v("gaugeSize", gaugeSize);
}

void PowerGaugeContainer::Awake()
{
    m_dragStart = ControlDragShoot::onDragStart.Subscribe([this] { Show(); });
    m_drag = ControlDragShoot::onDrag.Subscribe([this](float ratio) { UpdateGauge(ratio); });
    m_dragEnd = ControlDragShoot::onDragEnd.Subscribe([this] { Hide(); });
}

void PowerGaugeContainer::OnDestroy()
{
    m_dragStart.Reset();
    m_drag.Reset();
    m_dragEnd.Reset();
    if (Runtime* runtime = Runtime::TryCurrent())
    {
        runtime->tweens().Kill(&m_groupAlpha);
    }
}

void PowerGaugeContainer::Show()
{
    FadeTo(1.0f);
    m_percentText = "0%";
}

void PowerGaugeContainer::Hide()
{
    FadeTo(0.0f);
}

void PowerGaugeContainer::UpdateGauge(float ratio)
{
    m_percentText = PercentText(ratio);
    gaugeSize.y = ratio * kGaugeHeight * kGaugeStretch;
    if (ApplicationManager::config().theme.selectedTheme != kThemeWithOwnColours)
    {
        m_faceColor =
            ratio > kFullPower ? glm::vec4(1.0f, 0.0f, 0.0f, 1.0f) : glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
    }
}

std::string PowerGaugeContainer::PercentText(float ratio)
{
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long percent = std::lrint(static_cast<double>(ratio) * 100.0);
    std::fesetround(saved);
    return std::to_string(percent) + "%";
}

void PowerGaugeContainer::FadeTo(float alpha)
{
    TweenManager& tweens = Runtime::Current().tweens();
    tweens.Kill(&m_groupAlpha);
    tweens
        .To([this] { return m_groupAlpha; }, [this](float value) { m_groupAlpha = value; }, alpha,
            kFadeSeconds)
        .SetEase(Ease::OutSine)
        .SetTarget(&m_groupAlpha);
}

} // namespace Corvel
