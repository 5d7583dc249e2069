/*
 * Builds whichever gauge widgets were not assigned, then redraws the percentage and the bar height
 * each time Slingshot::onDrag reports a power ratio. Awake makes the widgets before the first draw
 * and before subscribing, so both find something to write to. The event is static, so the gauge
 * follows whichever slingshot raises it and needs no reference to one. The handler captures this,
 * so the subscription has to end with the component.
 */
#include "game/match/PowerJaugeContainer.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/PowerGaugeContainer.h"
#include "game/match/Slingshot.h"

namespace Corvel
{

void PowerJaugeContainer::Fields(FieldVisitor& v)
{
    v("m_group", m_group);
    v("m_percentText", m_percentText);
    v("m_gaugeImage", m_gaugeImage);
}

void PowerJaugeContainer::BuildWidgets()
{
    GameObject& self = gameObject();
    Runtime& runtime = this->runtime();
    if (UI::Canvas::RootOf(self) == nullptr)
    {
        self.AddComponent<UI::Canvas>()->sortingOrder = kSortingOrder;
        self.AddComponent<UI::RectTransform>();
    }
    if (m_group.get() == nullptr)
    {
        UI::FadeGroup* group = self.AddComponent<UI::FadeGroup>();
        group->blocksRaycasts = false;
        m_group = Ref<UI::FadeGroup>(group);
    }
    if (m_gaugeImage.get() == nullptr)
    {
        // A rounded frame at the left of the screen with the bar growing from its bottom.
        GameObject& frame = runtime.CreateObject("GaugeFrame", &self);
        UI::RectTransform* frameRect = frame.AddComponent<UI::RectTransform>();
        // Both anchors sit on one point, so sizeDelta is the frame's real size: 64 + 16 = 80 wide
        // and 300 + 16 = 316 high.
        frameRect->anchorMin = frameRect->anchorMax = glm::vec2(0.1f, 0.45f);
        frameRect->sizeDelta = glm::vec2(kGaugeWidth + 16.0f, kGaugeHeight + 16.0f);
        UI::Image* back = frame.AddComponent<UI::Image>();
        back->color = glm::vec4(0.08f, 0.1f, 0.18f, 0.7f);
        back->cornerRadius = (kGaugeWidth + 16.0f) * 0.5f;
        back->outlineWidth = 4.0f;
        back->outlineColor = glm::vec4(1.0f);
        back->raycastTarget = false;
        GameObject& bar = runtime.CreateObject("Gauge", &frame);
        UI::RectTransform* barRect = bar.AddComponent<UI::RectTransform>();
        // Anchor and pivot are both at the bottom centre, so a change of height moves only the top
        // edge. The offset of 8 is half of the 16 added to the frame, which leaves an even margin.
        barRect->anchorMin = barRect->anchorMax = glm::vec2(0.5f, 0.0f);
        barRect->pivot = glm::vec2(0.5f, 0.0f);
        barRect->anchoredPosition = glm::vec2(0.0f, 8.0f);
        barRect->sizeDelta = glm::vec2(kGaugeWidth, 0.0f);
        UI::Image* fill = bar.AddComponent<UI::Image>();
        fill->color = glm::vec4(1.0f, 0.72f, 0.2f, 1.0f);
        fill->cornerRadius = kGaugeWidth * 0.5f;
        fill->raycastTarget = false;
        m_gaugeImage = Ref<UI::Image>(fill);
    }
    if (m_percentText.get() == nullptr)
    {
        GameObject& labelObject = runtime.CreateObject("Percent", &self);
        UI::RectTransform* rect = labelObject.AddComponent<UI::RectTransform>();
        rect->anchorMin = rect->anchorMax = glm::vec2(0.1f, 0.45f);
        rect->anchoredPosition = glm::vec2(0.0f, kGaugeHeight * 0.5f + 60.0f);
        rect->sizeDelta = glm::vec2(240.0f, 80.0f);
        UI::Text* label = labelObject.AddComponent<UI::Text>();
        label->fontSize = 56.0f;
        label->effect = UI::TextEffect::Outline;
        label->effectColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.6f);
        m_percentText = Ref<UI::Text>(label);
    }
}

void PowerJaugeContainer::Awake()
{
    BuildWidgets();
    // Draws the empty gauge now, since no event arrives until a drag starts.
    UpdateGauge(0.0f);
    m_drag = Slingshot::onDrag.Subscribe([this](float ratio) { UpdateGauge(ratio); });
}

void PowerJaugeContainer::OnDestroy()
{
    m_drag.Reset();
}

void PowerJaugeContainer::UpdateGauge(float ratio)
{
    if (UI::Text* label = m_percentText.get())
    {
        label->text = PowerGaugeContainer::PercentText(ratio);
    }
    // Label and bar are checked separately, so a missing one does not stop the other.
    if (UI::Image* image = m_gaugeImage.get())
    {
        if (UI::RectTransform* rect = image->gameObject().GetComponent<UI::RectTransform>())
        {
            // Only the height is written, so an assigned bar keeps its own width. The ratio is not
            // clamped here: 0.5 gives 150, and a value above 1 would outgrow the frame.
            rect->sizeDelta.y = ratio * kGaugeHeight;
        }
    }
}

} // namespace Corvel
