#pragma once

#include "game/ui/hud/VsPlayerDisplay.h"

namespace Corvel
{

/// Head-to-head display whose two plates slide in from the sides when a match starts.
class VsPlayerInfo : public VsPlayerDisplay
{
    CORVEL_COMPONENT(VsPlayerInfo)
public:
    static constexpr float kSlideDelay = 0.3f;    ///< s
    static constexpr float kSlideDuration = 0.6f; ///< s

    std::vector<Ref<UI::RectTransform>> m_playerInfoRectTfmArray;
    std::vector<glm::vec2> m_playerInfoPosArray; ///< x: anchored X before sliding in, y: after

    void Fields(FieldVisitor& v) override;

    void Init(std::string p_playerName);
    void UpdateValues(int p_index, int p_score);

private:
    std::array<Tween, kSides> m_playerInfoMoveTweenArray;
};

} // namespace Corvel
