#pragma once

#include "game/ui/hud/VsPlayerDisplay.h"

namespace Corvel
{

/// Head-to-head display with a bar between the sides whose width follows the player's share.
class VsPlayerGauge : public VsPlayerDisplay
{
    CORVEL_COMPONENT(VsPlayerGauge)
public:
    static constexpr float kStartWidth = 50.0f;   ///< canvas units
    static constexpr float kFullWidth = 100.0f;   ///< width for the whole share
    static constexpr float kGaugeDuration = 1.0f; ///< s

    Ref<UI::RectTransform> m_playerGaugeRctTfm;
    glm::vec2 m_gaugeSizeDelta{0.0f}; ///< the bar's size when the display was made

    void Fields(FieldVisitor& v) override;

    void Init(std::string p_playerName);
    void UpdateValues(int p_index, int p_score, float p_playerValue, float p_maxValue);

protected:
    void Awake() override;

private:
    Tween m_gaugeTween;
};

} // namespace Corvel
