/*
 * Passes level names and a fill amount straight to the widgets wired in the fields, keeping no
 * copy of either and skipping references that are unset.
 */
#include "game/ui/hud/LevelGaugeProgression.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/RefField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Corvel
{

void LevelGaugeProgression::Fields(FieldVisitor& v)
{
    v("m_levelTextArray", m_levelTextArray);
    v("m_gaugeImg", m_gaugeImg);
}

void LevelGaugeProgression::SetTexts(std::string p_text0, std::string p_text1)
{
    std::string texts[] = {std::move(p_text0), std::move(p_text1)};
    // Bounded by both the two texts and the wired labels, so a shorter array drops the second text
    // and further labels stay untouched.
    for (std::size_t i = 0; i < 2 && i < m_levelTextArray.size(); ++i)
    {
        if (UI::Text* label = m_levelTextArray[i].get())
        {
            label->text = std::move(texts[i]);
        }
    }
}

void LevelGaugeProgression::UpdateGauge(float p_fillAmount)
{
    if (UI::Image* gauge = m_gaugeImg.get())
    {
        gauge->fillAmount = p_fillAmount;
    }
}

} // namespace Corvel
