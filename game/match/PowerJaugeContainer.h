#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Corvel
{

namespace UI
{
class FadeGroup;
class Image;
class Text;
} // namespace UI

/// The slingshot's power gauge: the power in percent and a bar whose height follows the slingshot's
/// power ratio (300 reference pixels at full power, no stretch and no colour change, unlike the
/// match's gauge). Widgets left unset are made on creation, on a screen canvas of its own object
/// when there is no canvas above it.
class PowerJaugeContainer : public Component
{
    CORVEL_COMPONENT(PowerJaugeContainer)
public:
    static constexpr float kGaugeHeight = 300.0f; ///< reference pixels at full power
    static constexpr float kGaugeWidth = 64.0f;   ///< reference pixels of the bar made on creation
    static constexpr int kSortingOrder = 10;

    Ref<UI::FadeGroup> m_group;
    Ref<UI::Text> m_percentText;
    Ref<UI::Image> m_gaugeImage;

    void Fields(FieldVisitor& v) override;

    /// Shows the ratio: "62%" for 0.625 (halves go to the even neighbour), the bar ratio x 300 high.
    void UpdateGauge(float ratio);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void BuildWidgets();

    Subscription m_drag;
};

} // namespace Corvel
