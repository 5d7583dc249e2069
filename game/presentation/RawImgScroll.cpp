/*
 * Derives a raw image's UV origin from the clock every frame.
 */
#include "game/presentation/RawImgScroll.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Time.h"
#include "engine/ui/RawImage.h"

namespace Corvel
{

void RawImgScroll::Fields(FieldVisitor& v)
{
    v("_img", _img);
    v("scroolSpeedX", scroolSpeedX);
    v("scroolSpeedY", scroolSpeedY);
}

void RawImgScroll::Update()
{
    UI::RawImage* image = _img.get();
    if (image == nullptr)
    {
        return;
    }
    // The offset is computed afresh, not accumulated, so it can't drift with the frame rate: 1.5 s
    // at speed 2 gives 3.
    const float t = static_cast<float>(Time::unscaledTime);
    image->uvRect = glm::vec4(t * scroolSpeedX, t * scroolSpeedY, image->uvRect.z, image->uvRect.w);
}

} // namespace Corvel
