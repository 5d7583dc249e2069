#pragma once

#include "engine/core/Component.h"

namespace Corvel
{

class Collider;
class Rigidbody;

/// The one object a slingshot throws: its collider sets where it sits in the rope, its body takes
/// the launch.
class ObjectToShoot : public Component
{
    CORVEL_COMPONENT(ObjectToShoot)
public:
    Ref<Collider> collider;
    Ref<Rigidbody> rb;
    Ref<GameObject> cameraTarget; ///< a follow target a designer may hand to a camera
    float length = 1.0f;          ///< m, the object's own length, for designers' cameras

    void Fields(FieldVisitor& v) override;
};

} // namespace Corvel
