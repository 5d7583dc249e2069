#pragma once

#include "engine/core/Component.h"

namespace Corvel
{

namespace UI
{
class RawImage;
}

/// Scrolls a raw image's texture: every frame its UV rectangle starts at (real seconds ·
/// scroolSpeedX, real seconds · scroolSpeedY) and keeps its size, so it moves while the game is
/// paused too.
class RawImgScroll : public Component
{
    CORVEL_COMPONENT(RawImgScroll)
public:
    Ref<UI::RawImage> _img;
    float scroolSpeedX = 2.0f;
    float scroolSpeedY = 2.0f;

    void Fields(FieldVisitor& v) override;

protected:
    void Update() override;
};

} // namespace Corvel
