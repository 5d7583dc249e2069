/*
 * Blends an image's colour between the first two entries of colors along a curve over time.
 * Further entries are reached only through SetValue, whose colour lasts until Update next blends.
 */
#include "game/presentation/AutoAnimateColor.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

namespace Corvel
{

void AutoAnimateColor::Fields(FieldVisitor& v)
{
    v("img", img);
    v("colors", colors);
    v("curve", curve);
    v("speed", speed);
}

void AutoAnimateColor::Update()
{
    UI::Image* image = img.get();
    // With fewer than two colours there is nothing to blend, so a colour from SetValue stays.
    if (image == nullptr || colors.size() < 2)
    {
        return;
    }
    const float elapsed = static_cast<float>(Time::time);
    const float t = std::clamp(curve.Evaluate(elapsed * speed), 0.0f, 1.0f);
    image->color = colors[0] + (colors[1] - colors[0]) * t;
}

void AutoAnimateColor::SetValue(int index)
{
    UI::Image* image = img.get();
    if (image != nullptr && index >= 0 && static_cast<std::size_t>(index) < colors.size())
    {
        image->color = colors[static_cast<std::size_t>(index)];
    }
}

} // namespace Corvel
