#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

class ParticleSystem;

namespace UI
{
class FadeGroup;
class RectTransform;
class Text;
} // namespace UI

/// A currency amount on screen that follows changes of the balance: small changes show at once
/// with a burst, bigger ones count over a few seconds while the label pulses. It also slides and
/// fades its parent in and out and can shake to say "not enough".
class CurrencyCounter : public Component
{
    CORVEL_COMPONENT(CurrencyCounter)
public:
    /// Elapsed counting time while the counter is idle.
    static constexpr float kIdle = 99.0f;

    float m_minCurrencyToInstantAndBurstUpdate = 3.0f; ///< changes up to this size show at once
    Ref<UI::RectTransform> m_iconRect;
    std::vector<Ref<UI::Text>> m_counterTextArray; ///< all show the same text; the first is the reference
    Ref<UI::FadeGroup> m_canvasGroup;
    Ref<UI::RectTransform> m_rectTransformParent;
    glm::vec2 m_hiddenOffset{0.0f};
    float m_moveDuration = 0.5f; ///< s
    bool m_useFade = false;
    bool m_useEndLoopBurst = false;
    bool m_useDynamicWidthOffset = false;
    Ref<ParticleSystem> m_burstParticleSystem;
    glm::vec3 m_burstPunchScale{0.2f};
    float m_burstDuration = 0.4f; ///< s
    Ref<ParticleSystem> m_loopParticleSystem;
    glm::vec3 m_loopTweenScale{1.0f, 1.2f, 1.0f};
    float m_loopDuration = 0.1f; ///< s, half a pulse
    Ref<UI::RectTransform> m_shakeParent;
    float m_shakeForceX = 20.0f; ///< canvas units
    AnimationCurve m_shakeCurveX;
    float m_shakeDuration = 1.0f; ///< s
    glm::vec4 m_shakeTextColor{1.0f, 0.0f, 0.0f, 1.0f};

    void Fields(FieldVisitor& v) override;

    void Init();
    void ResetToHiddenPos();
    void SetVisible(bool visible, bool instant);
    void Fade(bool visible);
    void BurstFx(bool withPS);
    void StartLoopTweenAndPS(bool withPS);
    void ShakeFx();
    void SetCurrencyInstant(float currency, std::string prefix, bool useEngineeringNotation,
                            std::string stringFormat);
    /// Counts to `newCurrency` over `time` seconds (-1: the configured default for a gain or a loss).
    void UpdateDisplay(std::uint64_t newCurrency, std::string prefix, float time, bool useEngineeringNotation,
                       std::string stringFormat);

    float currentCurrency() const { return m_currentCurrency; }
    bool isCounting() const { return m_t < m_timer; }
    /// The reference label's text (empty without labels).
    std::string text() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void ResetAll();
    void ShowValue(float value);
    void SetScale(float scale);
    UI::Text* referenceText() const;

    glm::vec2 m_hiddenPos{0.0f};
    glm::vec2 m_shownPos{0.0f};
    Tween m_moveTween;
    Tween m_fadeTween;
    std::vector<Tween> m_burstTweens;
    std::vector<Tween> m_loopTweens;
    Tween m_shakeTween;
    Tween m_shakeColorTween;
    float m_currencyStart = 0.0f;
    float m_currencyInc = 0.0f;
    float m_currencyFinal = 0.0f;
    float m_currentCurrency = 0.0f;
    float m_t = kIdle;
    float m_timer = 0.0f;
    glm::vec4 m_initColor{1.0f};
    std::string m_prefix;
    bool m_useEngineeringNotation = true;
    std::string m_stringFormat = "0";
};

} // namespace Corvel
