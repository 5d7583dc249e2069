/*
 * Finishes publisher start-up at once, so subscribers must be attached before Initialize() is
 * called.
 */
#include "game/app/APublisherInterface.h"

#include "engine/core/Log.h"

namespace Corvel
{

void APublisherInterface::Initialize()
{
    Log::Info("APublisherInterface", "Initialize()");
    if (onInitialised.hasSubscribers())
    {
        onInitialised.Raise();
    }
}

} // namespace Corvel
