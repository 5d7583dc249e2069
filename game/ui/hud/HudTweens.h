#pragma once

#include <string>

#include "engine/tween/Tween.h"

namespace Corvel
{

class TweenManager;

namespace UI
{
class RectTransform;
class Text;
} // namespace UI

// Single-axis tweens of a rectangle, so two tweens can move the same rectangle along different
// axes (a bob in y while the arrow is placed in x). Each has the rectangle as its target and
// dies silently with its object.

Tween DOAnchorPosX(UI::RectTransform& rect, float x, float duration);
Tween DOAnchorPosY(UI::RectTransform& rect, float y, float duration);
/// The width only; the height is kept.
Tween DOSizeDeltaX(UI::RectTransform& rect, float width, float duration);

/// Writes `text` into the label and punches its scale from 1 (a score that changed).
Tween PunchLabel(UI::Text& label, std::string text, float punch, float duration, int vibrato,
                 float elasticity);

/// The tween manager the interface widgets use.
TweenManager& HudTweenManager();

} // namespace Corvel
