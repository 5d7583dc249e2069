#pragma once

#include <span>
#include <string_view>

namespace Corvel
{

/// The standard easings. `Unset` means "the tween library's default easing" (OutQuad), which
/// is what a tween gets when nobody names one. Values keep this order so designer data may
/// store either the name or the number.
enum class Ease
{
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The easing a tween uses when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
/// Back overshoot and Elastic amplitude used unless a tween sets its own.
inline constexpr float kDefaultOvershoot = 1.70158f;

/// Names indexed by value, for the field visitor ("OutBack").
std::span<const std::string_view> EnumNames(Ease);

/// Eased progress for t in [0, 1] (0 at t = 0, 1 at t = 1; Back and Elastic leave [0, 1] in
/// between). `overshootOrAmplitude`: Back's overshoot (larger overshoots further) or
/// Elastic's amplitude (below 1 counts as 1). `period`: Elastic's oscillation period as a
/// fraction of the duration; 0 picks the usual 0.3 (0.45 for InOutElastic).
float EaseEvaluate(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot, float period = 0.0f);

} // namespace Corvel
