/*
 * Slides both plates in when a match starts and passes valid score updates to the shared display.
 * Init works in two passes: both plates go to their start positions, the texts are filled, then
 * the delayed slides begin.
 */
#include "game/ui/hud/VsPlayerInfo.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/RefField.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/hud/HudTweens.h"

namespace Corvel
{

void VsPlayerInfo::Fields(FieldVisitor& v)
{
    VsPlayerDisplay::Fields(v);
    v("m_playerInfoRectTfmArray", m_playerInfoRectTfmArray);
    v("m_playerInfoPosArray", m_playerInfoPosArray);
}

void VsPlayerInfo::Init(std::string p_playerName)
{
    for (std::size_t side = 0; side < kSides; ++side)
    {
        // Killed even when the plate is skipped below; a slide left from an earlier Init would
        // pull the plate away from its start position.
        m_playerInfoMoveTweenArray[side].Kill();
        // Both lists are filled separately, so a side needs an entry in each to move.
        if (side >= m_playerInfoRectTfmArray.size() || side >= m_playerInfoPosArray.size())
        {
            continue;
        }
        if (UI::RectTransform* plate = m_playerInfoRectTfmArray[side].get())
        {
            plate->anchoredPosition.x = m_playerInfoPosArray[side].x;
        }
    }
    InitTexts(std::move(p_playerName));
    for (std::size_t side = 0; side < kSides; ++side)
    {
        if (side >= m_playerInfoRectTfmArray.size() || side >= m_playerInfoPosArray.size())
        {
            continue;
        }
        if (UI::RectTransform* plate = m_playerInfoRectTfmArray[side].get())
        {
            m_playerInfoMoveTweenArray[side] =
                DOAnchorPosX(*plate, m_playerInfoPosArray[side].y, kSlideDuration)
                    .SetEase(Ease::OutQuad)
                    .SetDelay(kSlideDelay);
        }
    }
}

void VsPlayerInfo::UpdateValues(int p_index, int p_score)
{
    if (ValidSide(p_index))
    {
        ShowScore(p_index, p_score);
    }
}

} // namespace Corvel
