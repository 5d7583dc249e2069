#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

namespace Corvel
{

class SlideArea;

/// The match's view of the screen: the first touch only, and whether a finger is on the touch area.
/// A first touch that began over an interface element (the event system took it) is not seen:
/// no down, hold or up, so it never starts, drags or releases an aim. The touch area itself is the
/// exception: it lies under the screen's buttons, and a touch it received is an aim.
/// One per scene; a second one destroys its own object.
class InputManager : public Singleton<InputManager>
{
    CORVEL_COMPONENT(InputManager)
public:
    Ref<SlideArea> m_slideArea;

    void Fields(FieldVisitor& v) override;

    /// At least one touch, and the first touch began this frame.
    static bool touchDown();
    /// The first touch is held (moved or stationary this frame).
    static bool isTouching();
    /// The first touch ended this frame; a cancelled touch reports none of the three.
    static bool touchUp();
    /// The first touch's screen position in pixels with z = 0; zero without a touch.
    static glm::vec3 touchPosition();
    /// A finger is on the touch area.
    static bool isMoving();
};

} // namespace Corvel
