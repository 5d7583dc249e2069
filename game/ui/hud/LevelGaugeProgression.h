#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Corvel
{

namespace UI
{
class Image;
class Text;
} // namespace UI

/// A fill gauge between two labels (this level, the next).
class LevelGaugeProgression : public Component
{
    CORVEL_COMPONENT(LevelGaugeProgression)
public:
    std::vector<Ref<UI::Text>> m_levelTextArray;
    Ref<UI::Image> m_gaugeImg; ///< a filled image

    void Fields(FieldVisitor& v) override;

    void SetTexts(std::string p_text0, std::string p_text1);
    void UpdateGauge(float p_fillAmount);
};

} // namespace Corvel
