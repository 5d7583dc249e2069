#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/tween/Tween.h"

namespace Corvel::UI
{

class FadeGroup;
class Graphic;
class Image;
class RectTransform;

// Tweens of interface elements on the current runtime's tween manager. Each has the tweened
// component as its target (for Kill/Complete by target) and dies silently with its object.

Tween DOAnchorPos(RectTransform& rect, const glm::vec2& anchoredPosition, float duration);
Tween DOSizeDelta(RectTransform& rect, const glm::vec2& sizeDelta, float duration);
/// The element's local scale (its Transform's).
Tween DOScale(RectTransform& rect, const glm::vec3& localScale, float duration);
Tween DOScale(RectTransform& rect, float uniformScale, float duration);
Tween DOColor(Graphic& graphic, const glm::vec4& color, float duration);
/// The colour's alpha only.
Tween DOFade(Graphic& graphic, float alpha, float duration);
Tween DOFade(FadeGroup& group, float alpha, float duration);
Tween DOFillAmount(Image& image, float fillAmount, float duration);

} // namespace Corvel::UI
