/*
 * Adds a share bar to the two-sided display: Init puts it at its starting width and UpdateValues
 * slides it to the new share after the score effects start.
 */
#include "game/ui/hud/VsPlayerGauge.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/RefField.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/hud/HudTweens.h"

namespace Corvel
{

void VsPlayerGauge::Fields(FieldVisitor& v)
{
    VsPlayerDisplay::Fields(v);
    v("m_playerGaugeRctTfm", m_playerGaugeRctTfm);
}

void VsPlayerGauge::Awake()
{
    if (UI::RectTransform* bar = m_playerGaugeRctTfm.get())
    {
        m_gaugeSizeDelta = bar->sizeDelta;
    }
}

void VsPlayerGauge::Init(std::string p_playerName)
{
    m_gaugeTween.Kill();
    if (UI::RectTransform* bar = m_playerGaugeRctTfm.get())
    {
        bar->sizeDelta.x = kStartWidth;
    }
    InitTexts(std::move(p_playerName));
}

void VsPlayerGauge::UpdateValues(int p_index, int p_score, float p_playerValue, float p_maxValue)
{
    // Must come before ShowScore, which indexes arrays of two by this value.
    if (!ValidSide(p_index))
    {
        return;
    }
    ShowScore(p_index, p_score);
    UI::RectTransform* bar = m_playerGaugeRctTfm.get();
    // No share of nothing: a zero maximum leaves the bar where it is.
    if (bar == nullptr || p_maxValue == 0.0f)
    {
        return;
    }
    m_gaugeTween.Kill();
    // A value of 3 out of 4 gives 0.75 * 100 = 75 canvas units, reached from whatever width the
    // bar has now.
    m_gaugeTween =
        DOSizeDeltaX(*bar, p_playerValue / p_maxValue * kFullWidth, kGaugeDuration).SetEase(Ease::OutQuad);
}

} // namespace Corvel
