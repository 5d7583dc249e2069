#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

class SmallScore;

namespace UI
{
class Image;
class RectTransform;
class Text;
} // namespace UI

/// One side's score plate: name, total, one slot per throw and an arrow over the throw being
/// played. The plate slides out and lights up while its side has the turn.
class PlayerInfo : public Component
{
    CORVEL_COMPONENT(PlayerInfo)
public:
    /// Outer stroke colour of the side that has the turn.
    static constexpr glm::vec4 kFocusColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    static constexpr float kShadowAlpha = 0.2f;
    static constexpr float kIndicatorBobY = 50.0f; ///< canvas units

    Ref<UI::Text> m_nameTxt;
    Ref<UI::Text> m_scoreTxt;
    Ref<UI::RectTransform> m_containerRect;
    std::vector<float> m_containerXposes{0.0f, 0.0f}; ///< anchored X unfocused, focused
    Ref<UI::Image> m_backImg;
    Ref<UI::Image> m_outerStrokeImg;
    Ref<UI::Image> m_outerShadow;
    Ref<UI::Image> m_biggerOuterStrokeImg;
    Ref<UI::Image> m_indicatorImg;
    std::vector<Ref<SmallScore>> m_smallScore;
    std::int32_t m_currentBagFocusIndex = 0;

    void Fields(FieldVisitor& v) override;

    void Init(std::string name);
    void SetFocus(bool focus, int currentThrow);
    void SetScore(int score);
    void SetDiscScore(int index, int scoreInc);

protected:
    void Awake() override;

private:
    void MoveIndicatorOver(const SmallScore& slot);

    Tween m_scoreTween;
    Tween m_containerPosTween;
    Tween m_containerAlphaTween;
    Tween m_containerShadowAlphaTween;
    Tween m_containerShadowPosTween;
    Tween m_strokeSizeTween;
    Tween m_strokeAlphaTween;
    Tween m_strokeColorTween;
    Tween m_indicatorAlphaTween;
    Tween m_indicatorBobTween;
    float m_indicatorRestY = 0.0f; ///< the arrow's anchored Y when the plate was made
};

} // namespace Corvel
