#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

namespace UI
{
class Image;
}

/// The cover over the screen at launch: opaque from creation, it fades out `m_delay` seconds after
/// the first level has loaded, over `m_duration` seconds (Linear), then switches its own object off.
class LaunchGameFade : public Component
{
    CORVEL_COMPONENT(LaunchGameFade)
public:
    Ref<UI::Image> m_img;
    float m_duration = 0.5f;
    float m_delay = 0.15f;

    void Fields(FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnLevelLoaded();

    Subscription m_levelLoaded;
    Tween m_fade;
};

} // namespace Corvel
