#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Corvel
{

/// The power gauge of the HUD: shown while the player drags, with the power in percent and a bar
/// whose height follows it. It keeps the values its widgets show; the widgets draw them.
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
    void OnDestroy() override;

private:
    void FadeTo(float alpha);

    float m_groupAlpha = 0.0f;
    std::string m_percentText = "0%";
    glm::vec4 m_faceColor{0.0f, 1.0f, 0.0f, 1.0f};
    Subscription m_dragStart;
    Subscription m_drag;
    Subscription m_dragEnd;
};

} // namespace Corvel
