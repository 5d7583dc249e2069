/*
 * Passes the thrown object's references and length to a field visitor, each under its member name.
 */
#include "game/match/ObjectToShoot.h"

#include "engine/core/FieldVisitor.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Corvel
{

void ObjectToShoot::Fields(FieldVisitor& v)
{
    v("collider", collider);
    v("rb", rb);
    v("cameraTarget", cameraTarget);
    v("length", length);
}

} // namespace Corvel
