/*
 * Shows the strength of the player's drag as a bar and a percentage. Awake builds the widgets that
 * were left unset and subscribes to the drag events, whose handlers change only the stored alpha,
 * text, height and colour. LateUpdate copies those values to the widgets each frame, so a running
 * fade needs no widget access of its own. OnDestroy ends both the subscriptions and the fade,
 * since their callbacks capture this object.
 */
#include "game/match/PowerGaugeContainer.h"

#include <cfenv>
#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/match/ControlDragShoot.h"

namespace Corvel
{

void PowerGaugeContainer::Fields(FieldVisitor& v)
{
    v("gaugeSize", gaugeSize);
    v("m_canvasGroup", m_canvasGroup);
    v("m_gaugeImg", m_gaugeImg);
    v("m_percentLabel", m_percentLabel);
}

void PowerGaugeContainer::BuildWidgets()
{
    GameObject& self = gameObject();
    Runtime& runtime = this->runtime();
    // A canvas is added only when none is found, and before the children are made, so that they
    // have one above them.
    if (UI::Canvas::RootOf(self) == nullptr)
    {
        self.AddComponent<UI::Canvas>()->sortingOrder = kSortingOrder;
        self.AddComponent<UI::RectTransform>();
    }
    if (m_canvasGroup.get() == nullptr)
    {
        UI::FadeGroup* group = self.AddComponent<UI::FadeGroup>();
        // The gauge is display only and must not take the touches the drag needs.
        group->blocksRaycasts = false;
        m_canvasGroup = Ref<UI::FadeGroup>(group);
    }
    // 300 * 1.2 = 360 reference pixels, the bar's height at full power.
    const float fullHeight = kGaugeHeight * kGaugeStretch;
    if (m_gaugeImg.get() == nullptr)
    {
        // A rounded frame at the right of the screen with the bar filling it from the bottom.
        GameObject& frame = runtime.CreateObject("GaugeFrame", &self);
        UI::RectTransform* frameRect = frame.AddComponent<UI::RectTransform>();
        frameRect->anchorMin = frameRect->anchorMax = glm::vec2(0.9f, 0.4f);
        // The 16 extra pixels leave a rim of 8 on each side of the bar.
        frameRect->sizeDelta = glm::vec2(gaugeSize.x + 16.0f, fullHeight + 16.0f);
        UI::Image* back = frame.AddComponent<UI::Image>();
        back->color = glm::vec4(0.08f, 0.1f, 0.18f, 0.7f);
        back->cornerRadius = (gaugeSize.x + 16.0f) * 0.5f;
        back->outlineWidth = 4.0f;
        back->outlineColor = glm::vec4(1.0f);
        back->raycastTarget = false;
        GameObject& bar = runtime.CreateObject("Gauge", &frame);
        UI::RectTransform* barRect = bar.AddComponent<UI::RectTransform>();
        // The rectangle keeps its full height; the power shows through fillAmount alone.
        barRect->sizeDelta = glm::vec2(gaugeSize.x, fullHeight);
        UI::Image* fill = bar.AddComponent<UI::Image>();
        fill->type = UI::ImageType::Filled;
        fill->fillMethod = UI::FillMethod::Vertical;
        fill->cornerRadius = gaugeSize.x * 0.5f;
        fill->raycastTarget = false;
        m_gaugeImg = Ref<UI::Image>(fill);
    }
    if (m_percentLabel.get() == nullptr)
    {
        GameObject& labelObject = runtime.CreateObject("Percent", &self);
        UI::RectTransform* rect = labelObject.AddComponent<UI::RectTransform>();
        rect->anchorMin = rect->anchorMax = glm::vec2(0.9f, 0.4f);
        // Half the bar plus 60 puts the label's anchored position 240 pixels above the bar's
        // anchor.
        rect->anchoredPosition = glm::vec2(0.0f, fullHeight * 0.5f + 60.0f);
        rect->sizeDelta = glm::vec2(240.0f, 80.0f);
        UI::Text* label = labelObject.AddComponent<UI::Text>();
        label->fontSize = 56.0f;
        label->effect = UI::TextEffect::Outline;
        label->effectColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.6f);
        m_percentLabel = Ref<UI::Text>(label);
    }
}

void PowerGaugeContainer::ApplyWidgets()
{
    if (UI::FadeGroup* group = m_canvasGroup.get())
    {
        group->alpha = m_groupAlpha;
    }
    if (UI::Image* fill = m_gaugeImg.get())
    {
        // Undoes the scaling in UpdateGauge: a ratio of 0.625 is stored as a height of 225, and
        // 225 / 360 gives 0.625 again.
        fill->fillAmount = gaugeSize.y / (kGaugeHeight * kGaugeStretch);
        fill->color = m_faceColor;
    }
    if (UI::Text* label = m_percentLabel.get())
    {
        label->text = m_percentText;
        label->color = m_faceColor;
    }
}

void PowerGaugeContainer::LateUpdate()
{
    ApplyWidgets();
}

void PowerGaugeContainer::Awake()
{
    BuildWidgets();
    // Applied at once so that the new widgets start with alpha 0 instead of their own defaults.
    ApplyWidgets();
    m_dragStart = ControlDragShoot::onDragStart.Subscribe([this] { Show(); });
    m_drag = ControlDragShoot::onDrag.Subscribe([this](float ratio) { UpdateGauge(ratio); });
    m_dragEnd = ControlDragShoot::onDragEnd.Subscribe([this] { Hide(); });
}

void PowerGaugeContainer::OnDestroy()
{
    m_dragStart.Reset();
    m_drag.Reset();
    m_dragEnd.Reset();
    // The runtime may already be gone at this point, and then there is no tween manager to ask.
    if (Runtime* runtime = runtimeOrNull())
    {
        runtime->OwnedSystem<TweenManager>().Kill(&m_groupAlpha);
    }
}

void PowerGaugeContainer::Show()
{
    FadeTo(1.0f);
    m_percentText = "0%";
}

void PowerGaugeContainer::Hide()
{
    // Text and bar are left alone, so the last reading stays visible while the gauge fades out.
    FadeTo(0.0f);
}

void PowerGaugeContainer::UpdateGauge(float ratio)
{
    m_percentText = PercentText(ratio);
    gaugeSize.y = ratio * kGaugeHeight * kGaugeStretch;
    if (ApplicationManager::config().theme.selectedTheme != kThemeWithOwnColours)
    {
        // Red begins above 0.99, not at it: 0.99 is still green and 0.995 is red.
        m_faceColor =
            ratio > kFullPower ? glm::vec4(1.0f, 0.0f, 0.0f, 1.0f) : glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
    }
}

std::string PowerGaugeContainer::PercentText(float ratio)
{
    const int saved = std::fegetround();
    // lrint follows the current rounding mode, so it is set for the call and then put back for
    // other code on the thread. Halves go to the even neighbour: 0.625 gives 62% and 0.375 gives
    // 38%.
    std::fesetround(FE_TONEAREST);
    const long percent = std::lrint(static_cast<double>(ratio) * 100.0);
    std::fesetround(saved);
    return std::to_string(percent) + "%";
}

void PowerGaugeContainer::FadeTo(float alpha)
{
    TweenManager& tweens = runtime().OwnedSystem<TweenManager>();
    // Ends a fade still under way, so that two do not write the same alpha. The new one starts
    // from the current value, so a quick release fades out from wherever the fade-in had got to.
    tweens.Kill(&m_groupAlpha);
    tweens
        .To([this] { return m_groupAlpha; }, [this](float value) { m_groupAlpha = value; }, alpha,
            kFadeSeconds)
        .SetEase(Ease::OutSine)
        .SetTarget(&m_groupAlpha);
}

} // namespace Corvel
