/*
 * Blends a RawImage's colour from colors[0] to colors[1] each frame, and leaves it alone without
 * an image or a second colour.
 */
#include "game/presentation/AutoAnimateRawImgColor.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Time.h"
#include "engine/ui/RawImage.h"

namespace Corvel
{

void AutoAnimateRawImgColor::Fields(FieldVisitor& v)
{
    v("img", img);
    v("colors", colors);
    v("curve", curve);
    v("speed", speed);
}

void AutoAnimateRawImgColor::Update()
{
    UI::RawImage* image = img.get();
    if (image == nullptr || colors.size() < 2)
    {
        return;
    }
    const float elapsed = static_cast<float>(Time::time);
    // At speed 0.5, 3 seconds read the curve at 1.5; clamping keeps an overshooting curve between
    // the two colours.
    const float t = std::clamp(curve.Evaluate(elapsed * speed), 0.0f, 1.0f);
    image->color = colors[0] + (colors[1] - colors[0]) * t;
}

} // namespace Corvel
