/*
 * Hands its dying object to listeners by reference, for use during the call only.
 */
#include "game/presentation/OnDestroyEvent.h"

#include "engine/core/GameObject.h"

namespace Corvel
{

void OnDestroyEvent::OnDestroy()
{
    onDestroy.Raise(gameObject());
}

} // namespace Corvel
