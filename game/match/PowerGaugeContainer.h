#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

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

/// The power gauge of the HUD: shown while the player drags, with the power in percent and a bar
/// whose height follows it. Its widgets show its values every frame: the fade group takes the group
/// alpha, the bar (a vertically filled image) the height and colour, the label the percent text in
/// the face colour. Widgets left unset are made on creation, on a screen canvas of its own object
/// when there is no canvas above it.
class PowerGaugeContainer : public Component
{
    CORVEL_COMPONENT(PowerGaugeContainer)
public:
    static constexpr float kFadeSeconds = 0.5f;   ///< OutSine
    static constexpr float kGaugeHeight = 300.0f; ///< reference pixels at full power, before the stretch
    static constexpr float kGaugeStretch = 1.2f;
    static constexpr float kFullPower = 0.99f;
    static constexpr int kThemeWithOwnColours = 2; ///< this theme keeps the text's own colour

    /// The gauge image's size in reference pixels; its height shows the power.
    glm::vec2 gaugeSize{60.0f, 0.0f};
    Ref<UI::FadeGroup> m_canvasGroup;
    Ref<UI::Image> m_gaugeImg;
    Ref<UI::Text> m_percentLabel;
    static constexpr int kSortingOrder = 10;

    void Fields(FieldVisitor& v) override;

    void Show();
    void Hide();
    void UpdateGauge(float ratio);

    /// Alpha the group shows or fades towards.
    float groupAlpha() const { return m_groupAlpha; }
    const std::string& percentText() const { return m_percentText; }
    /// The text's "_FaceColor".
    glm::vec4 faceColor() const { return m_faceColor; }
    /// "62%" for 0.625 (halves go to the even neighbour).
    static std::string PercentText(float ratio);

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void FadeTo(float alpha);
    void BuildWidgets();
    void ApplyWidgets();

    float m_groupAlpha = 0.0f;
    std::string m_percentText = "0%";
    glm::vec4 m_faceColor{0.0f, 1.0f, 0.0f, 1.0f};
    Subscription m_dragStart;
    Subscription m_drag;
    Subscription m_dragEnd;
};

} // namespace Corvel
