#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

class ParticleSystem;

namespace UI
{
class Image;
class RawImage;
class RectTransform;
class Text;
} // namespace UI

/// The win panel's bar towards the next skin: one step per won level, the previewed item's icon
/// beside it. Its progress is GameDatas.levelGiftProgression; a full bar starts again from 0.
class ItemUnlockGauge : public Component
{
    CORVEL_COMPONENT(ItemUnlockGauge)
public:
    /// Raised once at the end of every fill; true when that fill completed the gauge.
    static inline Event<bool> onAnimationFinishAction;

    float m_gaugeTimer = 1.0f;              ///< s of the fill
    Ref<UI::RectTransform> m_parentRectTfm; ///< punched on completion
    Ref<UI::RectTransform> m_gaugeRectTfm;  ///< the fill bar; its width is progression × m_gaugeFullWidth
    Ref<UI::RawImage> m_innerGaugeRawImg;   ///< glow over the bar while it fills
    Ref<UI::Text> m_completionPercentTxt;
    Ref<UI::Image> m_perviewImg; ///< the previewed item's icon
    std::vector<Ref<GameObject>> m_notCompleteGOArray;
    std::vector<Ref<GameObject>> m_completedGOArray;
    Ref<ParticleSystem> m_completePS; ///< optional
    float m_currentProgression = 0.0f;
    float m_targetProgression = 0.0f;
    float m_gaugeInc = 0.25f;
    /// Canvas units of the full bar: the look's own (100 keeps the bar's width in percent).
    float m_gaugeFullWidth = 100.0f;

    static constexpr float kGlowInDuration = 0.2f;   ///< s
    static constexpr float kGlowOutDuration = 0.5f;  ///< s
    static constexpr float kCompleteDelay = 0.2f;    ///< s before the completed look
    static constexpr float kPunch = 0.12f;           ///< scale added by the punch, per axis
    static constexpr float kPunchDuration = 0.5f;    ///< s
    static constexpr float kPunchElasticity = 0.3f;  ///< 0..1
    static constexpr float kCompletedHold = 1.0f;    ///< s the completed look shows before the event
    static constexpr float kNotCompletedHold = 0.5f; ///< s after a fill that does not complete

    void Fields(FieldVisitor& v) override;

    /// Shows the saved progression with `p_previewSprite` as the previewed item; reads the step
    /// from meta.levelCountToUnlockBonus. Stops a fill under way.
    void SetInstantInitValue(TexturePtr p_previewSprite);
    /// Fills one step, saves the progression and raises onAnimationFinishAction at the end.
    void AnimateGauge();

    /// True when the step under way (or the next one) fills the gauge: the sum of
    /// levelCountToUnlockBonus steps counts as full, whatever the float sums come to.
    bool completesOnThisFill() const;
    bool animating() const { return m_animating; }

    /// `percent` written as the game writes a float: the shortest decimals that read back the
    /// same value, in the current culture's format, followed by "%".
    static std::string PercentText(float percent);
    /// `percent` rounded to the nearest whole number (halves to even), followed by "%".
    static std::string RoundedPercentText(float percent);

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    Coroutine AnimateGaugeCR();
    void SetBarWidth(float progression);
    void ShowCompleted(bool completed);
    void KillTweens();

    bool m_animating = false;
    Tween m_glowTween;
    Tween m_barTween;
    Tween m_progressionTween;
    Tween m_punchTween;
};

} // namespace Corvel
