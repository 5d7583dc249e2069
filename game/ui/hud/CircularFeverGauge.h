#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Gradient.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

namespace UI
{
class Image;
class RawImage;
class RectTransform;
class Text;
} // namespace UI

/// A round gauge that climbs by steps (good throws) and, once full, turns into a timed fever that
/// drains it; while filling it may also drain slowly on its own.
class CircularFeverGauge : public Component
{
    CORVEL_COMPONENT(CircularFeverGauge)
public:
    /// Raised when a fever starts (true) and when it ends (false).
    static inline Event<bool> OnFeverStatusChangeAction;

    /// A fill at or above this counts as full.
    static constexpr float kFullFill = 0.99f;
    static constexpr float kDecorationFade = 0.3f; ///< s

    Ref<UI::Image> m_fillMaskImg; ///< the fill (a filled image)
    Ref<UI::Image> m_fillBackColorImg;
    Ref<UI::Image> m_iconBackImg;
    Ref<UI::Image> m_iconAddImg;
    Ref<UI::Image> m_fillFXImg; ///< the sweep
    Ref<UI::Image> m_feverfillImg;
    Ref<UI::RawImage> m_feverIconRawImg;
    Ref<UI::RawImage> m_feverIconAddRawImg;
    Ref<UI::RectTransform> m_feverIconAddRectTfm;
    Ref<UI::Text> m_feverTxt; ///< the fever label
    Ref<UI::Text> m_feverAddTxt;
    glm::vec4 m_iconBackColor{0.16f, 0.18f, 0.3f, 1.0f};
    glm::vec4 m_fillFXColor{1.0f, 1.0f, 1.0f, 0.8f};
    glm::vec4 m_badColor{0.9f, 0.2f, 0.2f, 1.0f};
    glm::vec4 m_feverIconAddColor{1.0f, 0.75f, 0.2f, 1.0f};
    glm::vec4 m_feverAddTxtColor{1.0f, 0.9f, 0.3f, 1.0f};
    Gradient m_fillColorGradient;
    bool m_gaugeDecreaseOnTime = false;
    float m_gaugeDecreaseSpeed = 0.05f; ///< fill per second
    bool m_colorizeIcon = true;
    std::int32_t m_incCountToMaxFill = 5;
    float m_fillTweenDuration = 0.5f; ///< s
    Ease m_fillTweenEase = Ease::OutQuad;
    float m_feverDuration = 5.0f; ///< s

    void Fields(FieldVisitor& v) override;

    void ResetAll();
    /// To `_newFillAmout` (0..1), or one step up with -1. Ignored during a fever.
    void UpdateGaugeFill(float _newFillAmout, bool _instant, bool _playFillFX);
    void CancelGaugeFX();
    void OnFillFx();

    bool feverModeActive() const { return m_feverModeActive; }
    bool fillTweenActive() const { return m_maskFillTweenActive; }
    bool inCancelAnimation() const { return m_inCancelAnimation; }
    float targetFillAmount() const { return m_targetFillAmount; }
    float feverIncreaseValue() const { return m_feverIncreaseValue; }
    /// The fill shown now (0 without a fill image).
    float fillAmount() const;
    glm::vec4 currentFillColor() const { return m_currentFillColor; }

protected:
    void Awake() override;
    void Update() override;

private:
    void SetFill(float amount);
    void RefreshFillColor();
    void StartFever();
    void EndFever();
    void SetFeverDecorations(bool active, bool withFx);
    void KillDecorationTweens();

    float m_feverIncreaseValue = 0.2f;
    bool m_feverModeActive = false;
    glm::vec4 m_currentFillColor{1.0f};
    bool m_maskFillTweenActive = false;
    float m_targetFillAmount = 0.0f;
    bool m_inCancelAnimation = false;

    Tween m_fillTween;
    Tween m_feverDrainTween;
    Tween m_addIconScaleTween;
    Tween m_addIconAlphaTween;
    Tween m_fillFXRotateTween;
    Tween m_fillFXColorTween;
    Tween m_feverFillAlphaTween;
    Tween m_feverIconAlphaTween;
    Tween m_iconBackAlphaTween;
    Tween m_feverIconAddAlphaTween;
    Tween m_feverIconAddScaleTween;
    Tween m_feverTxtPunchTween;
    Tween m_feverTxtAlphaTween;
    Tween m_feverAddTxtAlphaTween;
    Tween m_feverAddTxtScaleTween;
    Sequence m_fillBackColorCancelSeq;
};

} // namespace Corvel
